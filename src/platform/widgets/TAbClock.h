#pragma once

#include <QColor>
#include <QDateTime>
#include <QWidget>
#include <functional>

// Digital clock instrument: shows the time in the system's time format and
// keeps its hint at today's date in the system's short date format.
class TAbClock : public QWidget {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;

    explicit TAbClock(QWidget* parent = nullptr);

    // Replaces the clock it reads (tests).
    void SetClock(Clock clock);
    QDateTime Now() const;
    QString Text() const;

    void SetFaceColor(const QColor& color);
    void SetTextColor(const QColor& color);

signals:
    void OnDblClick();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    Clock m_clock;
    QColor m_face{0x73, 0x8C, 0x63};
    QColor m_text{0x40, 0x40, 0x40};
};
