#pragma once

#include <QColor>
#include <QWidget>

// LED scanner bar: a row of LEDs; while scanning, a group of lit LEDs runs
// back and forth.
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

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_scanning = false;
    QColor m_color{Qt::red};
    int m_ledsLit = 1;
    int m_scanSpeed = 150;
};
