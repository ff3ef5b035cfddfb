// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProxyStyle>

// The application's style, with the style's standard pictures (the menu
// bar's overflow arrow, the OK buttons' tick) looked up when first drawn
// rather than when a control is built. The look-up searches the icon theme
// and reads picture files through the image-format plugins; most of those
// pictures are never on show in a run.
class DeferredIconStyle : public QProxyStyle {
    Q_OBJECT
public:
    DeferredIconStyle();

    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;

    // Makes this style the application's; call before any window is built.
    static void Install();
};
