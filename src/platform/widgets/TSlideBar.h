// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

// Vertical slide bar with the maximum at the top, no tick marks and a red
// focus colour. Setting the position takes a value only within Min..Max, and
// reports OnChange every time a position is set at run time, taken or not;
// dragging reports every step. Setting Min or Max does not move the position
// and makes the page step a tenth of the range (at least 1).
class TSlideBar : public QWidget {
    Q_OBJECT
public:
    explicit TSlideBar(QWidget* parent = nullptr);

    int Min() const { return m_min; }
    int Max() const { return m_max; }
    int Position() const { return m_position; }
    int PageSize() const { return m_pageSize; }
    void SetMin(int min);
    void SetMax(int max);
    void SetPosition(int position);
    void SetPageSize(int pageSize);

    // The thumb's rectangle, and the position a thumb centred at this height
    // would show (widget coordinates).
    QRect ThumbRect() const;
    int PositionAtY(double y) const;

    QSize sizeHint() const override { return {17, 76}; }

signals:
    void OnChange();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void UserMove(int position);
    void AdjustPageSize();
    int ThumbHeight() const;
    double TrackTop() const;
    double TrackLength() const;

    int m_min = 0;
    int m_max = 100;
    int m_position = 0;
    int m_pageSize = 10;
    bool m_dragging = false;
    double m_grabOffset = 0;
    int m_wheelRest = 0;
};
