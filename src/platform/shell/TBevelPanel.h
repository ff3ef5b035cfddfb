// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QWidget>

// A panel with a raised outer and a sunken inner bevel over a plain colour,
// optionally inside a single dark border.
class TBevelPanel : public QWidget {
    Q_OBJECT
public:
    explicit TBevelPanel(QWidget* parent = nullptr);

    void SetColor(const QColor& color);
    QColor Color() const { return m_color; }
    // Width of each bevel, in pixels at design scale.
    void SetBevelWidth(int width);
    void SetSingleBorder(bool on);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color{0x73, 0x8C, 0x63};
    int m_bevel = 2;
    bool m_border = false;
};
