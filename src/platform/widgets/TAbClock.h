// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QDateTime>
#include <QWidget>
#include <functional>

class QTimer;

// Digital clock instrument: shows the time in the system's time format and
// keeps its hint at today's date in the system's short date format. It
// refreshes every second. A double-click (or Enter or Space while it has the
// focus) raises OnDblClick.
class TAbClock : public QWidget {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;

    explicit TAbClock(QWidget* parent = nullptr);

    // Replaces the clock it reads (tests); an empty clock restores the
    // system's.
    void SetClock(Clock clock);
    QDateTime Now() const;
    // The time shown and the date hint, for the present moment.
    QString Text() const;
    QString DateHint() const;
    // Reads the clock again: repaints and renews the hint.
    void Refresh();

    QColor FaceColor() const { return m_face; }
    QColor TextColor() const { return m_text; }
    void SetFaceColor(const QColor& color);
    void SetTextColor(const QColor& color);

    QSize sizeHint() const override { return {76, 26}; }

signals:
    void OnDblClick();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void ScheduleTick();

    Clock m_clock;
    QTimer* m_timer;
    QString m_shown;
    QColor m_face{0x73, 0x8C, 0x63};
    QColor m_text{0x40, 0x40, 0x40};
};
