// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/ButtonTabBar.h"

#include "platform/widgets/TExtPageControlTag.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>

namespace {

// TabHeight is the least tab height; TabGap is taken from the right of each tab's cell so
// neighbouring buttons stand apart.
constexpr int TabHeight = 20;
constexpr int TabGap = 3;

} // namespace

ButtonTabBar::ButtonTabBar(QWidget* parent) : QTabBar(parent) {
    // Tracking delivers mouse moves without a pressed button, so the hot tab follows the pointer.
    setMouseTracking(true);
    setDrawBase(false);
    setExpanding(false);
    setElideMode(Qt::ElideNone);
    // Captions are never shortened; tabs that do not fit are reached by the scroll buttons
    // instead.
    setUsesScrollButtons(true);
}

QColor ButtonTabBar::CaptionColor(int index) const {
    const bool selected = index == currentIndex();
    // Only the tab under the mouse gets a special caption colour, which also depends on whether it
    // is selected; all others are black.
    if (index == m_hot)
        return selected ? TExtPageControlTag::SelectedHotColor() : TExtPageControlTag::HotColor();
    return {0x00, 0x00, 0x00};
}

QSize ButtonTabBar::tabSizeHint(int index) const {
    const QFontMetrics fm(font());
    // Width is the caption without '&', plus 14 of padding, plus the gap: a caption 50 pixels wide
    // gives 67. Height is at least 20, or the font height plus 6.
    const int textWidth = fm.horizontalAdvance(tabText(index).remove(QLatin1Char('&')));
    return {textWidth + 14 + TabGap, qMax(TabHeight, fm.height() + 6)};
}

void ButtonTabBar::SetHot(int index) {
    // Repaints only when the hot tab actually changes, not on every mouse move.
    if (index == m_hot)
        return;
    m_hot = index;
    update();
}

void ButtonTabBar::mouseMoveEvent(QMouseEvent* event) {
    // tabAt gives -1 away from any tab, which clears the hot tab.
    SetHot(tabAt(event->position().toPoint()));
    QTabBar::mouseMoveEvent(event);
}

void ButtonTabBar::leaveEvent(QEvent* event) {
    SetHot(-1);
    QTabBar::leaveEvent(event);
}

void ButtonTabBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    for (int i = 0; i < count(); ++i) {
        const QRect cell = tabRect(i);
        // The button is the cell less the gap on the right and one pixel at the bottom.
        const QRect button = cell.adjusted(0, 0, -TabGap, -1);
        const bool selected = i == currentIndex();
        // A tab under the mouse lights up a little besides its caption's
        // hot colour.
        QColor face =
            selected ? TExtPageControlTag::SelectedTabColor() : TExtPageControlTag::TabColor();
        if (i == m_hot && !selected)
            face = face.lighter(118);
        p.fillRect(button, face);
        // Raised, or pressed in for the selected tab.
        const QColor light(0xff, 0xff, 0xff);
        const QColor dark(0x30, 0x30, 0x30);
        // Light top and left edges with dark bottom and right ones look raised; the selected tab
        // swaps them to look pressed in.
        p.setPen(selected ? dark : light);
        p.drawLine(button.topLeft(), button.topRight());
        p.drawLine(button.topLeft(), button.bottomLeft());
        p.setPen(selected ? light : dark);
        p.drawLine(button.bottomLeft(), button.bottomRight());
        p.drawLine(button.topRight(), button.bottomRight());

        p.setPen(isTabEnabled(i) ? CaptionColor(i) : QColor(0x50, 0x50, 0x50));
        // The selected tab's caption moves one pixel right and down, matching the pressed look.
        const QRect textBox = button.translated(selected ? 1 : 0, selected ? 1 : 0);
        p.drawText(textBox, Qt::AlignCenter | Qt::TextShowMnemonic, tabText(i));

        // Focus shows only on the selected tab, as a dotted red rectangle inside its button.
        if (selected && hasFocus()) {
            p.setPen(QPen(QColor(0xff, 0x00, 0x00), 1.0, Qt::DotLine));
            p.drawRect(button.adjusted(2, 2, -3, -3));
        }
    }
}
