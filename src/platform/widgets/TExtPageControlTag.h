// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTabWidget>

// Page control whose tabs are drawn as 20-pixel buttons: the selected tab
// light yellow, the others green, the page a lighter green. Captions are
// black; under the mouse the selected tab's caption turns red, and another
// tab keeps a black caption on a lighter face.
class TExtPageControlTag : public QTabWidget {
    Q_OBJECT
public:
    explicit TExtPageControlTag(QWidget* parent = nullptr);

    static QColor SelectedTabColor() { return {0xFF, 0xFF, 0xCF}; }
    static QColor TabColor() { return {0x73, 0x8C, 0x63}; }
    static QColor PageColor() { return {0x93, 0xA8, 0x84}; }
    static QColor SelectedHotColor() { return {0xFF, 0x00, 0x00}; }
    static QColor HotColor() { return {0x00, 0x00, 0x00}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void tabInserted(int index) override;
};
