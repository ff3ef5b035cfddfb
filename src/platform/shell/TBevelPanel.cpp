// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/shell/TBevelPanel.h"

#include <QPainter>
#include <qdrawutil.h>

TBevelPanel::TBevelPanel(QWidget* parent) : QWidget(parent) {}

void TBevelPanel::SetColor(const QColor& color) {
    m_color = color;
    update();
}

void TBevelPanel::SetBevelWidth(int width) {
    m_bevel = width;
    update();
}

void TBevelPanel::SetSingleBorder(bool on) {
    m_border = on;
    update();
}

void TBevelPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The whole widget is filled first, so the border and bevels are drawn over the plain colour.
    p.fillRect(rect(), m_color);
    QPalette pal;
    // Both bevels take their highlight and shadow shades from this palette, all derived from
    // m_color, so changing the colour recolours the bevels too.
    pal.setColor(QPalette::Light, m_color.lighter(150));
    pal.setColor(QPalette::Dark, m_color.darker(170));
    pal.setColor(QPalette::Mid, m_color.darker(130));
    QRect r = rect();
    if (m_border) {
        p.setPen(Qt::black);
        // Adjusting by -1 keeps the one-pixel outline inside the widget; the bevels then start one
        // pixel in.
        p.drawRect(r.adjusted(0, 0, -1, -1));
        r.adjust(1, 1, -1, -1);
    }
    qDrawShadePanel(&p, r, pal, false, m_bevel);
    // The sunken inner bevel starts inside the raised outer one: for a 100x50 rect with a bevel of
    // 2, it gets 96x46.
    r.adjust(m_bevel, m_bevel, -m_bevel, -m_bevel);
    qDrawShadePanel(&p, r, pal, true, m_bevel);
}
