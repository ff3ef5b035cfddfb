// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTabBar>

// Tab bar of TExtPageControlTag: every tab a raised button of its own, the
// selected one pressed in.
class ButtonTabBar : public QTabBar {
    Q_OBJECT
public:
    explicit ButtonTabBar(QWidget* parent = nullptr);

    // Index of the tab under the mouse, or -1.
    int HotTab() const { return m_hot; }
    // Colour of a tab's caption as drawn now.
    QColor CaptionColor(int index) const;

protected:
    QSize tabSizeHint(int index) const override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void SetHot(int index);

    int m_hot = -1;
};
