// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/TAbDial.h"

#include "platform/widgets/AccessibleHint.h"
#include "platform/widgets/AccessibleRange.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>
#include <cmath>
#include <numbers>

namespace {

// Angles are in degrees, counter-clockwise from three o'clock. With a 270° sweep, the 90° gap sits
// at the bottom, centred on straight down.
constexpr double StartAngle = 225.0; // the minimum, lower left
constexpr double Sweep = 270.0;      // clockwise to the maximum, lower right

double Radians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

} // namespace

TAbDial::TAbDial(QWidget* parent) : QWidget(parent) {
    // StrongFocus lets the dial take the focus by both Tab and click.
    setFocusPolicy(Qt::StrongFocus);
    // The range view first: naming the control makes its accessible view,
    // which is kept for the control's life.
    AccessibleRange::Install();
    AccessibleHint::Follow(this);
}

void TAbDial::SetValue(int value) {
    // Using qMax keeps the upper bound valid even if m_max were below m_min. An unchanged value
    // returns early, with no repaint and no accessible event. OnValueChanged is never emitted
    // here; only gestures through FinishChange emit it.
    const int bounded = qBound(m_min, value, qMax(m_min, m_max));
    if (bounded == m_value)
        return;
    m_value = bounded;
    update();
    AccessibleRange::ValueChanged(this, m_value);
}

void TAbDial::SetRange(int min, int max) {
    m_min = min;
    // A maximum below the minimum collapses the range to the single value min. A value clamped
    // here sends no accessible notification.
    m_max = qMax(min, max);
    m_value = qBound(m_min, m_value, m_max);
    update();
}

QList<int> TAbDial::ScaleLabels() const {
    QList<int> labels;
    // Gives ScaleSteps + 1 labels from m_min to m_max, each rounded by lround. If ScaleSteps were
    // 4, the range 0..10 would give 0, 3, 5, 8 and 10, since 2.5 and 7.5 round away from zero.
    for (int step = 0; step <= ScaleSteps; ++step)
        labels.append(int(std::lround(m_min + double(m_max - m_min) * step / ScaleSteps)));
    return labels;
}

QPointF TAbDial::Centre() const {
    return QRectF(rect()).center();
}

double TAbDial::Radius() const {
    // One pixel inside the smaller half-side, so the bezel's outline fits in the widget.
    return qMin(width(), height()) / 2.0 - 1.0;
}

double TAbDial::AngleForValue(double value) const {
    // A one-value range divides by 1 instead of 0, which puts every value at StartAngle.
    const double span = m_max > m_min ? double(m_max - m_min) : 1.0;
    // For the range 0..100, the value 50 gives 225 − 0.5 × 270, which is 90°, straight up.
    return StartAngle - (value - m_min) / span * Sweep;
}

QPointF TAbDial::PointForValue(int value) const {
    // A point on the value's line just outside the knob, whose radius is 0.40 r.
    const double angle = Radians(AngleForValue(qBound(m_min, value, m_max)));
    const double length = Radius() * 0.42;
    return Centre() + QPointF(std::cos(angle) * length, -std::sin(angle) * length);
}

int TAbDial::ValueAtPoint(const QPointF& point) const {
    const QPointF d = point - Centre();
    // The exact centre has no angle, so the value stays as it is.
    if (qFuzzyIsNull(d.x()) && qFuzzyIsNull(d.y()))
        return m_value;
    // y is negated because screen y grows downward; this gives the same angles as StartAngle.
    const double angle = std::atan2(-d.y(), d.x()) * 180.0 / std::numbers::pi;
    // travel is the clockwise distance from the minimum, brought into [0, 360). The +720 keeps
    // fmod's argument positive. Straight up gives 90°, so travel is 135, half the sweep. Straight
    // down gives −90°, so travel is 315; that is not below the gap's middle of 315, so it maps to
    // the minimum.
    double travel = std::fmod(StartAngle - angle + 720.0, 360.0);
    if (travel > Sweep) // in the gap at the bottom: the nearer end
        travel = travel < Sweep + (360.0 - Sweep) / 2 ? Sweep : 0.0;
    return m_min + int(std::lround(travel / Sweep * (m_max - m_min)));
}

// Clamps like SetValue but emits nothing itself; the gesture's FinishChange decides on
// OnValueChanged.
void TAbDial::UserSet(int value) {
    const int bounded = qBound(m_min, value, m_max);
    if (bounded == m_value)
        return;
    m_value = bounded;
    update();
    AccessibleRange::ValueChanged(this, m_value);
}

// Does nothing while a drag or a held key is under way, so it cannot cut into that gesture.
// Otherwise it makes a one-step gesture of its own.
void TAbDial::ChangeByUser(int value) {
    if (m_dragging || m_keyHeld)
        return;
    BeginChange();
    UserSet(value);
    FinishChange();
}

void TAbDial::BeginChange() {
    // A nested begin keeps the first start value, so keys and a drag together are compared against
    // the value before either began.
    if (m_gestureOpen)
        return;
    m_gestureOpen = true;
    m_gestureStart = m_value;
}

void TAbDial::FinishChange() {
    // The gesture stays open while a drag or a held key remains. It emits only if the value
    // differs from the start, so dragging away and back emits nothing.
    if (!m_gestureOpen || m_dragging || m_keyHeld)
        return;
    m_gestureOpen = false;
    if (m_value != m_gestureStart)
        emit OnValueChanged();
}

void TAbDial::keyPressEvent(QKeyEvent* event) {
    int target = m_value;
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Right:
        // Not clamped here; UserSet clamps. Page keys move by 10, whatever the range.
        target = m_value + 1;
        break;
    case Qt::Key_Down:
    case Qt::Key_Left:
        target = m_value - 1;
        break;
    case Qt::Key_PageUp:
        target = m_value + 10;
        break;
    case Qt::Key_PageDown:
        target = m_value - 10;
        break;
    case Qt::Key_Home:
        target = m_min;
        break;
    case Qt::Key_End:
        target = m_max;
        break;
    default:
        // Other keys go to QWidget, so Tab still moves the focus.
        QWidget::keyPressEvent(event);
        return;
    }
    BeginChange();
    // Every press, auto-repeats included, steps the value; m_keyHeld keeps the gesture open across
    // the repeats.
    m_keyHeld = true;
    UserSet(target);
    event->accept();
}

void TAbDial::keyReleaseEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        event->accept();
        // A held key repeats press and release; only the real release ends
        // the change.
        if (event->isAutoRepeat())
            return;
        // The flag is a single bool: with two keys held, the first real release ends the gesture.
        m_keyHeld = false;
        FinishChange();
        return;
    default:
        QWidget::keyReleaseEvent(event);
    }
}

void TAbDial::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // A press jumps the value straight to the angle clicked.
    BeginChange();
    m_dragging = true;
    UserSet(ValueAtPoint(event->position()));
    event->accept();
}

void TAbDial::mouseMoveEvent(QMouseEvent* event) {
    if (!m_dragging) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    // The pointer stops at the ends: passing through the gap at the bottom
    // does not throw it over to the other end.
    const int target = ValueAtPoint(event->position());
    // For the range 0..100, a pointer near 100 that crosses the gap reads 0. That jump of 100
    // exceeds 50, so it is ignored and the value stays near 100 until the pointer comes back.
    if (std::abs(target - m_value) <= (m_max - m_min) / 2)
        UserSet(target);
    event->accept();
}

void TAbDial::mouseReleaseEvent(QMouseEvent* event) {
    // A release of another button during a drag is passed on and leaves the drag open.
    if (event->button() != Qt::LeftButton || !m_dragging) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_dragging = false;
    // The gesture may stay open if a key is still held.
    FinishChange();
    event->accept();
}

void TAbDial::wheelEvent(QWheelEvent* event) {
    // Each notch of the wheel is a finished change of its own.
    m_wheelRest += event->angleDelta().y();
    // High-resolution wheels send less than 120 per event, so the remainder carries over. Three
    // deltas of 40 make one step. A delta of −150 gives −1 step and a rest of −30, since integer
    // division truncates toward zero.
    const int steps = m_wheelRest / 120;
    m_wheelRest -= steps * 120;
    // Notches during a drag or a held key still use up the remainder but do not change the value.
    if (steps != 0 && !m_dragging && !m_keyHeld) {
        BeginChange();
        UserSet(m_value + steps);
        FinishChange();
    }
    event->accept();
}

void TAbDial::focusOutEvent(QFocusEvent* event) {
    // Focus lost while a key was held: the key's release will not reach us.
    if (m_keyHeld) {
        // Closes the gesture here, emitting OnValueChanged if the value moved.
        m_keyHeld = false;
        FinishChange();
    }
    QWidget::focusOutEvent(event);
}

void TAbDial::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QPointF c = Centre();
    const double r = Radius();
    // Below 8 pixels of radius, nothing at all is drawn, not even the bezel.
    if (r < 8)
        return;

    // Bezel.
    QRadialGradient bezel(c + QPointF(-r * 0.3, -r * 0.3), r * 1.4);
    bezel.setColorAt(0.0, QColor(0x4a, 0x4a, 0x4a));
    bezel.setColorAt(1.0, QColor(0x10, 0x10, 0x10));
    p.setPen(QPen(QColor(0x70, 0x70, 0x70), 1.0));
    p.setBrush(bezel);
    p.drawEllipse(c, r, r);

    // Scale: a tick at every step and a small one halfway between.
    for (int half = 0; half <= ScaleSteps * 2; ++half) {
        // Ticks divide the sweep evenly, while labels sit at their rounded values. So in the 0..10
        // example, label 3 sits at 30% of the sweep, beside a tick at 25%.
        const double a = Radians(StartAngle - Sweep * half / (ScaleSteps * 2));
        const bool major = half % 2 == 0;
        const double inner = r * (major ? 0.84 : 0.89);
        const double outer = r * 0.97;
        const QPointF dir(std::cos(a), -std::sin(a));
        p.setPen(QPen(major ? QColor(0xe0, 0xe0, 0xe0) : QColor(0x90, 0x90, 0x90),
                      major ? 1.4 : 1.0, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(c + dir * inner, c + dir * outer);
    }

    QFont labelFont = font();
    labelFont.setBold(false);
    // The label size follows the radius, with 6 pixels as its least.
    labelFont.setPixelSize(qMax(6, int(r * 0.22)));
    p.setFont(labelFont);
    p.setPen(QColor(0xd8, 0xd8, 0xd8));
    const QFontMetricsF fm(labelFont);
    for (const int label : ScaleLabels()) {
        const double a = Radians(AngleForValue(label));
        // Labels sit at 0.64 r, between the knob (0.40 r) and the ticks (from 0.84 r).
        const QPointF at = c + QPointF(std::cos(a), -std::sin(a)) * (r * 0.64);
        const QString text = QString::number(label);
        const QSizeF size(fm.horizontalAdvance(text), fm.height());
        // A box of the text's size centred on the point.
        p.drawText(QRectF(at - QPointF(size.width() / 2, size.height() / 2), size), Qt::AlignCenter,
                   text);
    }

    // Knob with its pointer.
    const double knob = r * 0.40;
    QRadialGradient knobFace(c + QPointF(-knob * 0.4, -knob * 0.4), knob * 1.6);
    knobFace.setColorAt(0.0, QColor(0x6a, 0x6a, 0x6a));
    knobFace.setColorAt(1.0, QColor(0x14, 0x14, 0x14));
    p.setPen(QPen(QColor(0x08, 0x08, 0x08), 1.0));
    p.setBrush(knobFace);
    p.drawEllipse(c, knob, knob);

    const double a = Radians(AngleForValue(m_value));
    const QPointF dir(std::cos(a), -std::sin(a));
    p.setPen(QPen(QColor(0xff, 0x30, 0x20), qMax(1.5, r * 0.06), Qt::SolidLine, Qt::RoundCap));
    // The pointer runs from a quarter of the knob's radius to just past its edge.
    p.drawLine(c + dir * (knob * 0.25), c + dir * (knob * 1.05));

    // The value in the gap at the bottom.
    QFont valueFont = labelFont;
    valueFont.setBold(true);
    p.setFont(valueFont);
    p.setPen(QColor(0xff, 0xff, 0xff));
    // The box is r wide, centred, and begins 0.62 r below the centre, inside the bottom gap where
    // no ticks or labels are drawn.
    const QRectF valueBox(c.x() - r * 0.5, c.y() + r * 0.62, r, r * 0.34);
    p.drawText(valueBox, Qt::AlignCenter, QString::number(m_value));

    if (hasFocus()) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(0xff, 0x00, 0x00), 1.0, Qt::DotLine));
        // The focus ring sits just inside the bezel's edge.
        p.drawEllipse(c, r - 0.5, r - 0.5);
    }
}
