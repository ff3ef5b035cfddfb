// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/THemisphereButton.h"

#include "platform/widgets/AccessibleHint.h"

#include <QKeyEvent>
#include <QPainter>

// The caption is drawn with font(), so this bold copy of the widget font is what paintEvent uses;
// a later setFont replaces it.
THemisphereButton::THemisphereButton(QWidget* parent) : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    QFont f = font();
    f.setBold(true);
    setFont(f);
    AccessibleHint::Follow(this);
}

// Repaints at once; the rim, dome and highlight colours are all derived from this one colour on
// each paint.
void THemisphereButton::SetFaceColor(const QColor& color) {
    m_face = color;
    update();
}

bool THemisphereButton::hitButton(const QPoint& pos) const {
    const QPointF d = QPointF(pos) - QRectF(rect()).center();
    const double r = qMin(width(), height()) / 2.0;
    return d.x() * d.x() + d.y() * d.y() <= r * r;
}

// Enter and Return click on the press itself, and auto-repeats are dropped so a held key clicks
// once. Space and every other key go to the base class.
void THemisphereButton::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        !event->isAutoRepeat()) {
        event->accept();
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void THemisphereButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // One pixel less than the shorter side, so the 1-pixel outline of the ball stays inside the
    // widget.
    const double side = qMin(width(), height()) - 1.0;
    const QRectF ball(QRectF(rect()).center() - QPointF(side / 2, side / 2), QSizeF(side, side));
    const bool pressed = isDown() || isChecked();

    // Rim: light from the upper left, shadow to the lower right; reversed
    // while pressed.
    QLinearGradient rim(ball.topLeft(), ball.bottomRight());
    // The face mixed a third of the way towards white.
    const auto towardsWhite = [](int c) { return c + (255 - c) * 35 / 100; };
    // The mix uses integer arithmetic: for the default face 0x14 (20), each channel becomes 20 +
    // 235*35/100 = 20 + 82 = 102.
    const QColor light(towardsWhite(m_face.red()), towardsWhite(m_face.green()),
                       towardsWhite(m_face.blue()));
    const QColor dark = m_face.darker(250);
    // Swapping the two ends flips the lighting, so the rim reads as sunk rather than raised.
    rim.setColorAt(0.0, pressed ? dark : light);
    rim.setColorAt(1.0, pressed ? light : dark);
    p.setPen(QPen(QColor(0, 0, 0), 1.0));
    p.setBrush(rim);
    p.drawEllipse(ball);

    // Dome: lit from above while up; pressed in, its hollow is dark above
    // and catches the light below.
    const QRectF dome = ball.adjusted(2.5, 2.5, -2.5, -2.5);
    p.setPen(Qt::NoPen);
    if (pressed) {
        QLinearGradient hollow(dome.topLeft(), dome.bottomLeft());
        hollow.setColorAt(0.0, m_face.darker(300));
        hollow.setColorAt(1.0, light);
        p.setBrush(hollow);
    } else {
        // The highlight's centre sits up and to the left of the dome's middle, on the same side as
        // the rim's light.
        const QPointF glint = dome.center() - QPointF(dome.width() * 0.18, dome.height() * 0.22);
        QRadialGradient face(glint, dome.width() * 0.75);
        face.setColorAt(0.0, light);
        face.setColorAt(0.55, m_face);
        face.setColorAt(1.0, m_face);
        p.setBrush(face);
    }
    p.drawEllipse(dome);

    // Caption, sunk by a pixel while pressed.
    p.setFont(font());
    p.setPen(isEnabled() ? QColor(0xff, 0xff, 0xff) : QColor(0x90, 0x90, 0x90));
    const QRectF textBox = QRectF(rect()).translated(pressed ? 1 : 0, pressed ? 1 : 0);
    p.drawText(textBox, Qt::AlignCenter | Qt::TextShowMnemonic, text());

    // The focus ring is a dotted red circle one pixel inside the dome, drawn last so it lies over
    // the caption.
    if (hasFocus()) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(0xff, 0x00, 0x00), 1.0, Qt::DotLine));
        p.drawEllipse(dome.adjusted(1, 1, -1, -1));
    }
}
