// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QWidget>

class QTimer;

// LED scanner bar: a row of LEDs; while scanning, a group of lit LEDs runs
// back and forth, one LED every ScanSpeed milliseconds. Stopped, the group
// stays where it is.
class TKITTScanner : public QWidget {
    Q_OBJECT
public:
    explicit TKITTScanner(QWidget* parent = nullptr);

    bool Scanning() const { return m_scanning; }
    void SetScanning(bool scanning);
    QColor Color() const { return m_color; }
    void SetColor(const QColor& color);
    int LedsLit() const { return m_ledsLit; }
    void SetLedsLit(int count);
    int ScanSpeed() const { return m_scanSpeed; }
    void SetScanSpeed(int milliseconds);

    // Number of LEDs in the row: fixed, or (0, the default) as many as fit.
    int LedCount() const;
    void SetLedCount(int count);
    // Index of the first lit LED, and whether the group now moves right.
    int GroupStart() const { return m_start; }
    bool MovingRight() const { return m_forward; }
    // Whether LED `index` is lit now.
    bool IsLit(int index) const;
    // Moves the group one LED on, turning at either end (the timer's step).
    void Step();

    QSize sizeHint() const override { return {36, 4}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int GroupSize() const;
    void KeepInside();

    QTimer* m_timer;
    bool m_scanning = false;
    QColor m_color{Qt::red};
    int m_ledsLit = 1;
    int m_scanSpeed = 150;
    int m_ledCount = 0;
    int m_start = 0;
    bool m_forward = true;
};
