// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/shell/TSpeedButton.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <qdrawutil.h>

TSpeedButton::TSpeedButton(Glyph glyph, QWidget* parent) : QAbstractButton(parent), m_glyph(glyph) {
    // The button takes focus by Tab only, so a mouse click leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);
}

void TSpeedButton::keyPressEvent(QKeyEvent* event) {
    // Enter or Return with no modifier clicks the button at once; any other key, including Space,
    // goes to the base class.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        event->modifiers() == Qt::NoModifier) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void TSpeedButton::enterEvent(QEnterEvent* event) {
    m_hover = true;
    update();
    QAbstractButton::enterEvent(event);
}

void TSpeedButton::leaveEvent(QEvent* event) {
    m_hover = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void TSpeedButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // While pressed, the face shifts one pixel right and down.
    const int shift = isDown() ? 1 : 0;
    const QRectF face = QRectF(rect()).translated(shift, shift);
    if (m_glyph == Glyph::Picture) {
        icon().paint(&p, face.toRect().adjusted(1, 1, -1, -1));
    } else {
        // Arrow size from the face: for a 20×20 face, w = min(12, 10) = 10 and h = 16.
        const double w = std::min(face.width() * 0.6, face.height() * 0.5);
        const double h = w * 1.6;
        const QPointF c = face.center();
        QPainterPath arrow;
        // The tip lies half the width before the centre, towards the arrow's side: for a left
        // arrow, the tip is at c.x − w/2 and the base at c.x + w/2.
        const double dir = m_glyph == Glyph::LeftArrow ? -1 : 1;
        arrow.moveTo(c.x() + dir * w / 2, c.y());
        arrow.lineTo(c.x() - dir * w / 2, c.y() - h / 2);
        arrow.lineTo(c.x() - dir * w / 2, c.y() + h / 2);
        arrow.closeSubpath();
        p.fillPath(arrow, isEnabled() ? QColor(0xE0, 0xE0, 0xE0) : QColor(0x80, 0x80, 0x80));
    }
    if (hasFocus()) {
        // With antialiasing off, the one-pixel dotted focus frame lands on whole pixels.
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(QColor(0xFF, 0xFF, 0xFF), 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    if (m_hover || isDown()) {
        p.setRenderHint(QPainter::Antialiasing, false);
        QPalette pal;
        pal.setColor(QPalette::Light, QColor(0xA0, 0xA0, 0xA0));
        pal.setColor(QPalette::Dark, QColor(0x10, 0x10, 0x10));
        // The edge is drawn only under the mouse or while pressed: raised on hover, sunken when
        // down.
        qDrawShadePanel(&p, rect(), pal, isDown(), 1);
    }
}
