// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/TSlideBar.h"

#include "platform/widgets/AccessibleHint.h"
#include "platform/widgets/AccessibleRange.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <cmath>

namespace {

// Colour of the thumb's outline and of the dotted frame while the bar has the focus.
const QColor FocusColor(0xff, 0x00, 0x00);

} // namespace

TSlideBar::TSlideBar(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    // The range view first: naming the control makes its accessible view,
    // which is kept for the control's life.
    AccessibleRange::Install();
    AccessibleHint::Follow(this);
}

void TSlideBar::AdjustPageSize() {
    // A tenth of the span, at least 1: 0..100 gives 10 and 0..5 gives 1. This replaces any page
    // size set before.
    m_pageSize = qMax(1, (m_max - m_min) / 10);
}

void TSlideBar::SetMin(int min) {
    m_min = min;
    AdjustPageSize();
    update();
}

void TSlideBar::SetMax(int max) {
    m_max = max;
    AdjustPageSize();
    update();
}

void TSlideBar::SetPosition(int position) {
    // Values outside Min..Max, or equal to the current position, change nothing, yet OnChange is
    // still emitted below.
    if (position >= m_min && position <= m_max && position != m_position) {
        m_position = position;
        update();
        AccessibleRange::ValueChanged(this, m_position);
    }
    emit OnChange();
}

void TSlideBar::SetPageSize(int pageSize) {
    m_pageSize = qMax(1, pageSize);
}

void TSlideBar::UserMove(int position) {
    // Clamps to Min..Max; when Max is below Min the upper bound becomes Min, so the position lands
    // on Min. Unlike SetPosition, nothing is emitted when the clamped value is the current one.
    const int bounded = qBound(m_min, position, qMax(m_min, m_max));
    if (bounded == m_position)
        return;
    m_position = bounded;
    update();
    AccessibleRange::ValueChanged(this, m_position);
    emit OnChange();
}

int TSlideBar::ThumbHeight() const {
    // An eighth of the height, kept between 5 and 11 pixels: a 76-pixel bar gets 9.
    return qBound(5, height() / 8, 11);
}

double TSlideBar::TrackTop() const {
    // The track runs between thumb centres, inset 2 pixels plus half a thumb at each end; at
    // height 76 it starts at 6.5 and is 76 - 4 - 9 = 63 long.
    return 2 + ThumbHeight() / 2.0;
}

double TSlideBar::TrackLength() const {
    // At least 1, so the division in PositionAtY stays defined on a tiny widget.
    return qMax(1.0, height() - 4 - double(ThumbHeight()));
}

QRect TSlideBar::ThumbRect() const {
    const int span = m_max - m_min;
    // A position outside the bounds (kept from before they changed) shows at
    // the nearer end.
    const double fraction = span > 0 ? qBound(0.0, double(m_max - m_position) / span, 1.0) : 0.0;
    // Max maps to the top: on 0..100 at height 76, position 0 gives fraction 1, centre 6.5 + 63 =
    // 69.5, and a thumb starting at row 65.
    const double centre = TrackTop() + fraction * TrackLength();
    const int h = ThumbHeight();
    return QRect(1, int(std::lround(centre - h / 2.0)), width() - 2, h);
}

int TSlideBar::PositionAtY(double y) const {
    const int span = m_max - m_min;
    if (span <= 0)
        return m_min;
    const double fraction = qBound(0.0, (y - TrackTop()) / TrackLength(), 1.0);
    // The inverse of ThumbRect: y = 38 on that bar gives (38 - 6.5)/63 = 0.5, so position 100 - 50
    // = 50. With no span, every height maps to Min.
    return m_max - int(std::lround(fraction * span));
}

void TSlideBar::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Right:
        UserMove(m_position + 1);
        break;
    case Qt::Key_Down:
    case Qt::Key_Left:
        UserMove(m_position - 1);
        break;
    case Qt::Key_PageUp:
        UserMove(m_position + m_pageSize);
        break;
    case Qt::Key_PageDown:
        UserMove(m_position - m_pageSize);
        break;
    case Qt::Key_Home:
        UserMove(m_min);
        break;
    case Qt::Key_End:
        UserMove(m_max);
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void TSlideBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QRect thumb = ThumbRect();
    const double y = event->position().y();
    // The thumb's hit area reaches one pixel above and below its rectangle.
    if (thumb.adjusted(0, -1, 0, 1).contains(event->position().toPoint())) {
        m_dragging = true;
        // The offset from the thumb's centre to the grab point keeps the thumb from jumping under
        // the pointer as the drag starts; mouseMoveEvent subtracts it again.
        m_grabOffset = y - (thumb.top() + thumb.height() / 2.0);
    } else {
        // A click on the track moves a page towards the click.
        UserMove(y < thumb.top() ? m_position + m_pageSize : m_position - m_pageSize);
    }
    event->accept();
}

void TSlideBar::mouseMoveEvent(QMouseEvent* event) {
    if (!m_dragging) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    // Each move that lands on a new position emits OnChange through UserMove.
    UserMove(PositionAtY(event->position().y() - m_grabOffset));
    event->accept();
}

void TSlideBar::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
    event->accept();
}

void TSlideBar::wheelEvent(QWheelEvent* event) {
    // Wheel deltas gather until a full notch of 120 and the remainder carries over, so two 60-unit
    // deltas make one step. Division truncates toward zero, so negative deltas gather the same way
    // downwards.
    m_wheelRest += event->angleDelta().y();
    const int steps = m_wheelRest / 120;
    m_wheelRest -= steps * 120;
    // Wheel up raises the position by one per notch.
    if (steps != 0)
        UserMove(m_position + steps);
    event->accept();
}

void TSlideBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);

    // The groove down the middle.
    const double cx = width() / 2.0;
    // A 4-pixel groove centred across the width, reaching one pixel past the track at both ends.
    const QRectF groove(cx - 2, TrackTop() - 1, 4, TrackLength() + 2);
    p.setPen(QPen(QColor(0x0c, 0x0c, 0x0c), 1.0));
    p.setBrush(QColor(0x1e, 0x1e, 0x1e));
    p.drawRoundedRect(groove, 1.5, 1.5);
    p.setPen(QPen(QColor(0x6a, 0x6a, 0x6a), 1.0));
    // A lighter line runs along the groove's right edge.
    p.drawLine(QPointF(groove.right() + 0.5, groove.top() + 1),
               QPointF(groove.right() + 0.5, groove.bottom()));

    // The thumb: a raised bar across the groove.
    const QRectF thumb = QRectF(ThumbRect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient face(thumb.topLeft(), thumb.bottomLeft());
    face.setColorAt(0.0, QColor(0xd8, 0xd8, 0xd8));
    face.setColorAt(1.0, QColor(0x8a, 0x8a, 0x8a));
    // The thumb rectangle was inset by half a pixel so this 1-pixel pen falls on whole pixels with
    // antialiasing on.
    p.setPen(QPen(hasFocus() ? FocusColor : QColor(0x20, 0x20, 0x20), 1.0));
    p.setBrush(face);
    p.drawRoundedRect(thumb, 1.5, 1.5);
    p.setPen(QPen(QColor(0x50, 0x50, 0x50), 1.0));
    p.drawLine(QPointF(thumb.left() + 3, thumb.center().y()),
               QPointF(thumb.right() - 3, thumb.center().y()));

    if (hasFocus()) {
        // Antialiasing is turned off so the dotted focus frame stays crisp.
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(FocusColor, 1.0, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}
