// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/TKITTScanner.h"

#include "platform/widgets/AccessibleHint.h"
#include "platform/widgets/AccessibleRole.h"

#include <QPainter>
#include <QTimer>

namespace {

// Pixels left empty between neighbouring LEDs, used both when counting how many fit and when
// laying them out.
constexpr int Gap = 1;

} // namespace

TKITTScanner::TKITTScanner(QWidget* parent) : QWidget(parent), m_timer(new QTimer(this)) {
    // The interval is set now, but the timer starts only when SetScanning(true) is called.
    m_timer->setInterval(m_scanSpeed);
    connect(m_timer, &QTimer::timeout, this, &TKITTScanner::Step);
    AccessibleRole::Set(this, QAccessible::Animation);
    setAccessibleName(tr("Reading indicator"));
    AccessibleHint::Follow(this);
}

void TKITTScanner::SetScanning(bool scanning) {
    if (scanning == m_scanning)
        return;
    m_scanning = scanning;
    if (scanning)
        m_timer->start(m_scanSpeed);
    else
        m_timer->stop();
    update();
}

void TKITTScanner::SetColor(const QColor& color) {
    m_color = color;
    update();
}

void TKITTScanner::SetLedsLit(int count) {
    // A negative count lights none; a count above LedCount is capped by GroupSize, and KeepInside
    // pulls the group back so it fits.
    m_ledsLit = qMax(0, count);
    KeepInside();
    update();
}

void TKITTScanner::SetScanSpeed(int milliseconds) {
    m_scanSpeed = qMax(1, milliseconds);
    m_timer->setInterval(m_scanSpeed);
}

// In the automatic mode each LED is square, as wide as the bar is tall but at least 3 pixels. A
// 36x4 bar holds (36+1)/(4+1) = 7 LEDs; a bar too narrow for one still reports 1.
int TKITTScanner::LedCount() const {
    if (m_ledCount > 0)
        return m_ledCount;
    const int ledWidth = qMax(3, height());
    return qMax(1, (width() + Gap) / (ledWidth + Gap));
}

void TKITTScanner::SetLedCount(int count) {
    m_ledCount = qMax(0, count);
    KeepInside();
    update();
}

int TKITTScanner::GroupSize() const {
    return qMin(m_ledsLit, LedCount());
}

void TKITTScanner::KeepInside() {
    // GroupSize never exceeds LedCount, so the upper bound is never below 0.
    m_start = qBound(0, m_start, LedCount() - GroupSize());
}

bool TKITTScanner::IsLit(int index) const {
    return index >= m_start && index < m_start + GroupSize();
}

void TKITTScanner::Step() {
    const int last = LedCount() - GroupSize(); // last start the group can take
    // When the group fills the whole row there is nowhere to move; it stays at 0 and nothing is
    // repainted.
    if (last <= 0) {
        m_start = 0;
        return;
    }
    // The direction turns before the move at each end, so with last = 2 the start runs 0, 1, 2, 1,
    // 0, 1.
    if (m_forward && m_start >= last)
        m_forward = false;
    else if (!m_forward && m_start <= 0)
        m_forward = true;
    m_start += m_forward ? 1 : -1;
    update();
}

void TKITTScanner::resizeEvent(QResizeEvent* event) {
    // A resize can change the automatic LED count, so the group is pulled back inside the new row.
    KeepInside();
    QWidget::resizeEvent(event);
}

void TKITTScanner::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const int count = LedCount();
    // LedCount is at least 1, so the division is defined. For the 36x4 bar each LED is (36 - 6)/7
    // = 4 pixels, using 4*7 + 6 = 34, so drawing starts at x = 1.
    const int ledWidth = (width() - Gap * (count - 1)) / count;
    // Spread what is left over evenly at both ends.
    const int used = ledWidth * count + Gap * (count - 1);
    int x = (width() - used) / 2;
    // Unlit LEDs show the colour at a quarter strength on each channel.
    const QColor off =
        QColor::fromRgbF(m_color.redF() * 0.25f, m_color.greenF() * 0.25f, m_color.blueF() * 0.25f);
    for (int i = 0; i < count; ++i) {
        const QRect led(x, 0, ledWidth, height());
        if (IsLit(i)) {
            p.fillRect(led, m_color);
            if (height() >= 3) // a glint along the top edge
                p.fillRect(QRect(led.left(), led.top(), led.width(), 1), m_color.lighter(150));
        } else {
            p.fillRect(led, off);
        }
        x += ledWidth + Gap;
    }
}
