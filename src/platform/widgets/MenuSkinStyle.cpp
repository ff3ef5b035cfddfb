// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/MenuSkinStyle.h"

#include <QApplication>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QStyleFactory>
#include <QStyleOptionMenuItem>

#include <algorithm>

namespace {

// Layout sizes in pixels: the icon sits centred in a 24-pixel column left of the caption, with
// extra room for padding, a shortcut, a submenu arrow, separators and a minimum row.
constexpr int IconColumn = 24; // left edge to the caption
constexpr int IconSize = 16;
constexpr int TextGap = 4;
constexpr int RightPad = 14;
constexpr int ShortcutGap = 20;
constexpr int ArrowWidth = 12;
constexpr int SeparatorHeight = 7;
constexpr int MinItemHeight = 22;

// A menu text split at its first tab: label before it, shortcut after it.
struct Caption {
    QString label;
    QString shortcut;
};

// "&Open\tCtrl+O" gives label "&Open" and shortcut "Ctrl+O"; text without a tab is all label with
// no shortcut.
Caption SplitCaption(const QString& text) {
    const qsizetype tab = text.indexOf(QLatin1Char('\t'));
    if (tab < 0)
        return {text, {}};
    return {text.left(tab), text.mid(tab + 1)};
}

} // namespace

// Elements not drawn here fall to Fusion, so they look alike on every platform.
MenuSkinStyle::MenuSkinStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

MenuSkinStyle* MenuSkinStyle::Instance() {
    // One shared instance, made on the first call and parented to the application object so it is
    // destroyed with it.
    static MenuSkinStyle* style = [] {
        auto* s = new MenuSkinStyle;
        s->setParent(qApp);
        return s;
    }();
    return style;
}

int MenuSkinStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                               const QWidget* widget) const {
    // Menus get a 1-pixel panel border, no side margin, 2 pixels above and below, and 16-pixel
    // small icons.
    switch (metric) {
    case PM_MenuPanelWidth:
        return 1;
    case PM_MenuHMargin:
        return 0;
    case PM_MenuVMargin:
        return 2;
    case PM_SmallIconSize:
        return IconSize;
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

void MenuSkinStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                  QPainter* painter, const QWidget* widget) const {
    // The panel is a vertical gradient from GradientTop to GradientBottom, with the widget's
    // optional background picture laid over it faintly, 4 pixels in from the bottom-right corner.
    if (element == PE_PanelMenu) {
        QLinearGradient shade(option->rect.topLeft(), option->rect.bottomLeft());
        shade.setColorAt(0.0, GradientTop());
        shade.setColorAt(1.0, GradientBottom());
        painter->fillRect(option->rect, shade);
        const QPixmap picture =
            widget ? widget->property(BackgroundProperty).value<QPixmap>() : QPixmap();
        if (!picture.isNull()) {
            painter->save();
            painter->setOpacity(0.16);
            // Placed by its logical size, so a 128 by 128 picture with ratio 2 takes a 64 by 64
            // area.
            const QSize size = picture.deviceIndependentSize().toSize();
            painter->drawPixmap(option->rect.right() - size.width() - 4,
                                option->rect.bottom() - size.height() - 4, picture);
            painter->restore();
        }
        return;
    }
    if (element == PE_FrameMenu) {
        painter->save();
        painter->setPen(QColor(0x5A, 0x6A, 0x50));
        painter->setBrush(Qt::NoBrush);
        // Shrunk by one pixel so the right and bottom lines of the 1-pixel frame fall inside the
        // rectangle.
        painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
        painter->restore();
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void MenuSkinStyle::drawControl(ControlElement element, const QStyleOption* option,
                                QPainter* painter, const QWidget* widget) const {
    // Menu items and menu bar titles are drawn here; the empty area draws nothing, and every other
    // element goes to the base style.
    switch (element) {
    case CE_MenuItem:
        DrawMenuItem(option, painter);
        return;
    case CE_MenuEmptyArea:
        return; // the panel's shade shows through
    case CE_MenuBarItem:
        DrawMenuBarItem(option, painter, widget);
        return;
    default:
        QProxyStyle::drawControl(element, option, painter, widget);
    }
}

QSize MenuSkinStyle::sizeFromContents(ContentsType type, const QStyleOption* option,
                                      const QSize& size, const QWidget* widget) const {
    // qstyleoption_cast gives null for any other kind of option, which then goes to the base
    // style.
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (type == CT_MenuItem && item) {
        if (item->menuItemType == QStyleOptionMenuItem::Separator)
            return {IconColumn + RightPad, SeparatorHeight};
        const Caption caption = SplitCaption(item->text);
        const QFontMetrics fm(item->font);
        // Measured with the mnemonic flag, so the '&' takes no width; the large box keeps the
        // measure from being cut short.
        const QRect text = fm.boundingRect(QRect(0, 0, 4000, 4000),
                                           Qt::TextShowMnemonic | Qt::AlignLeft, caption.label);
        // A 60-pixel label gives 24 + 4 + 60 + 14 = 102; a shortcut adds 20 and a submenu 12,
        // making 134 with both.
        int width = IconColumn + TextGap + text.width() + RightPad;
        if (!caption.shortcut.isEmpty())
            width += ShortcutGap; // the menu adds the shortcut column itself
        if (item->menuItemType == QStyleOptionMenuItem::SubMenu)
            width += ArrowWidth;
        // At least 22 high, or the text height plus 6.
        return {width, qMax(MinItemHeight, text.height() + 6)};
    }
    if (type == CT_MenuBarItem && item) {
        // Measured in the font the title is drawn in: the bar's own, which
        // follows the window's scaling.
        const QFontMetrics fm(widget ? widget->font() : item->font);
        // A title is its text without '&' plus 14, and 20 more with an icon.
        int width = fm.horizontalAdvance(QString(item->text).remove(QLatin1Char('&'))) + 14;
        if (!item->icon.isNull())
            width += IconSize + 4;
        int height = qMax(MinItemHeight, fm.height() + 6);
        // The bar's height follows the window's scaling: a title taller than
        // the bar would be moved behind the overflow button.
        if (const auto* bar = qobject_cast<const QMenuBar*>(widget); bar && bar->height() > 0) {
            // Frame is twice the bar's panel width plus its vertical margin. A bar 24 high with a
            // frame of 4 caps the title at 20; height starts at 22 or more, so the clamp's bounds
            // are always in order.
            const int frame = 2 * (pixelMetric(PM_MenuBarPanelWidth, option, widget) +
                                   pixelMetric(PM_MenuBarVMargin, option, widget));
            height = std::clamp(bar->height() - frame, 1, height);
        }
        return {width, height};
    }
    return QProxyStyle::sizeFromContents(type, option, size, widget);
}

void MenuSkinStyle::DrawMenuItem(const QStyleOption* option, QPainter* painter) const {
    // Options of another kind draw nothing.
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (!item)
        return;
    const QRect r = item->rect;
    // Every path after save restores the painter before returning, so the caller's pen, brush and
    // hints stay as they were.
    painter->save();
    if (item->menuItemType == QStyleOptionMenuItem::Separator) {
        const int y = r.center().y();
        painter->setPen(QColor(0x8C, 0x98, 0x84));
        // A dark line over a white one a pixel lower, from the icon column to 4 pixels short of
        // the right edge, gives an etched rule.
        painter->drawLine(r.left() + IconColumn, y, r.right() - 4, y);
        painter->setPen(QColor(0xFF, 0xFF, 0xFF));
        painter->drawLine(r.left() + IconColumn, y + 1, r.right() - 4, y + 1);
        painter->restore();
        return;
    }

    const bool enabled = item->state & State_Enabled;
    // A disabled item never shows as selected.
    const bool selected = enabled && (item->state & State_Selected);
    if (selected) {
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(Highlight());
        // The highlight is inset 2 pixels on each side, with slightly rounded corners.
        painter->drawRoundedRect(QRectF(r).adjusted(2, 0.5, -2, -0.5), 2, 2);
        painter->setRenderHint(QPainter::Antialiasing, false);
    }

    // Picture, or a tick for a checked item without one.
    const QRect iconBox(r.left() + (IconColumn - IconSize) / 2,
                        r.top() + (r.height() - IconSize) / 2, IconSize, IconSize);
    const bool checked = item->checkType != QStyleOptionMenuItem::NotCheckable && item->checked;
    if (!item->icon.isNull()) {
        // A checked item with a picture shows a half-transparent framed box behind it instead of a
        // tick.
        if (checked) {
            painter->setPen(QColor(0x40, 0x40, 0x40));
            painter->setBrush(QColor(0xFF, 0xFF, 0xFF, 0x80));
            painter->drawRect(iconBox.adjusted(-2, -2, 1, 1));
        }
        item->icon.paint(painter, iconBox, Qt::AlignCenter,
                         enabled ? QIcon::Normal : QIcon::Disabled);
    } else if (checked) {
        // The tick is a three-point line around the icon box's centre, white on the highlight and
        // black otherwise.
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(selected ? Qt::white : Qt::black, 2.0));
        const QPointF c = QRectF(iconBox).center();
        painter->drawPolyline(
            QList<QPointF>{c + QPointF(-4, 0), c + QPointF(-1, 3), c + QPointF(4, -3)});
        painter->setRenderHint(QPainter::Antialiasing, false);
    }

    // Grey when disabled, white on the highlight, black otherwise; the caption, shortcut and arrow
    // all use it.
    const QColor ink = !enabled ? QColor(0x80, 0x80, 0x80) : selected ? Qt::white : Qt::black;
    painter->setPen(ink);
    painter->setFont(item->font);
    const Caption caption = SplitCaption(item->text);
    const int arrow = item->menuItemType == QStyleOptionMenuItem::SubMenu ? ArrowWidth : 0;
    QRect textBox(r.left() + IconColumn + TextGap, r.top(), r.width(), r.height());
    // The label's right edge leaves room for the padding, the arrow and the shortcut width the
    // menu reserves.
    textBox.setRight(r.right() - RightPad - arrow - item->reservedShortcutWidth);
    painter->drawText(textBox,
                      Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic | Qt::TextDontClip,
                      caption.label);
    if (!caption.shortcut.isEmpty()) {
        // The shortcut is right-aligned, ending before the padding and the arrow.
        QRect shortcutBox = r.adjusted(0, 0, -RightPad - arrow, 0);
        painter->drawText(shortcutBox, Qt::AlignRight | Qt::AlignVCenter, caption.shortcut);
    }

    if (arrow) {
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(ink);
        // A right-pointing triangle, its tip 8 pixels in from the right edge and its base 4 pixels
        // back, 8 pixels tall.
        const QPointF tip(r.right() - 8, r.center().y() + 0.5);
        painter->drawPolygon(QPolygonF{tip, tip + QPointF(-4, -4), tip + QPointF(-4, 4)});
    }
    painter->restore();
}

void MenuSkinStyle::DrawMenuBarItem(const QStyleOption* option, QPainter* painter,
                                    const QWidget* widget) const {
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (!item)
        return;
    const QRect r = item->rect;
    const bool enabled = item->state & State_Enabled;
    // A title is highlighted while selected or pressed, and only if enabled.
    const bool open = enabled && (item->state & (State_Selected | State_Sunken));
    painter->save();
    if (open)
        painter->fillRect(r.adjusted(1, 1, -1, -1), Highlight());
    // The title starts 7 pixels in; an icon moves it 20 pixels further.
    int x = r.left() + 7;
    if (!item->icon.isNull()) {
        const QRect iconBox(x, r.top() + (r.height() - IconSize) / 2, IconSize, IconSize);
        item->icon.paint(painter, iconBox, Qt::AlignCenter,
                         enabled ? QIcon::Normal : QIcon::Disabled);
        x += IconSize + 4;
    }
    // Text is the palette's window text, white on the highlight, or the disabled colour when
    // disabled.
    QColor ink = item->palette.color(QPalette::WindowText);
    if (open)
        ink = Qt::white;
    else if (!enabled)
        ink = item->palette.color(QPalette::Disabled, QPalette::WindowText);
    painter->setPen(ink);
    // The same font sizeFromContents measured with, so the drawn title matches the width it was
    // given.
    painter->setFont(widget ? widget->font() : item->font);
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic;
    painter->drawText(QRect(x, r.top(), r.right() - x, r.height()), flags, item->text);
    painter->restore();
}
