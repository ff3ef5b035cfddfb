// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/MainControls.h"

class QWidget;

// Builders of the main window, one per area. Each creates its controls at
// their design geometry (design pixels on an 800 x 600 screen), names them
// after their design names and records them in MainControls. The window's
// proportional scaler takes it from there.
namespace MainBuilders {

// Design geometry of the window's parts.
inline constexpr int kDesignWidth = 640;
inline constexpr int kDesignHeight = 470;
inline constexpr int kBorder = 4;
inline constexpr int kCaptionHeight = 18;
inline constexpr int kMenuHeight = 20;
inline constexpr int kClientWidth = 632;
inline constexpr int kClientHeight = 424;

// Caption bar, menu bar and client area inside the window's border.
void BuildFrame(QWidget* form, MainControls& c);
// Background picture and the labels painted over it.
void BuildDecorations(MainControls& c);
// The editor in its panel.
void BuildEditorArea(MainControls& c);
// The options panel and its empty pages.
void BuildOptionsPanel(MainControls& c);
// Round buttons, sliders, dial, face, scanner, clock and brightness button.
void BuildControlColumn(MainControls& c);
void BuildStatusBar(MainControls& c);
// Main menu titles and items.
void BuildMainMenu(QWidget* form, MainControls& c);
// Editor and tray pop-up menus.
void BuildPopupMenus(QWidget* form, MainControls& c);

} // namespace MainBuilders
