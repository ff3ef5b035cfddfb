// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProxyStyle>

// The look of the skinned menus: the panel shades from a soft green at the
// top to white at the bottom; items show their picture in a column of their
// own, captions may run over several lines, the shortcut stands at the right.
class MenuSkinStyle : public QProxyStyle {
    Q_OBJECT
public:
    // The one instance the skinned menus share.
    static MenuSkinStyle* Instance();

    static QColor GradientTop() { return {0xA6, 0xB8, 0x98}; }
    static QColor GradientBottom() { return {0xFF, 0xFF, 0xFF}; }
    static QColor Highlight() { return {0x1C, 0x2F, 0x6E}; }
    // Property of a menu holding a picture to show behind its items.
    static constexpr const char* BackgroundProperty = "pvBackground";

    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override;

private:
    MenuSkinStyle();
    void DrawMenuItem(const QStyleOption* option, QPainter* painter) const;
    void DrawMenuBarItem(const QStyleOption* option, QPainter* painter,
                         const QWidget* widget) const;
};
