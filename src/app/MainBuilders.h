// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/MainControls.h"
#include "areas/DesignPlace.h"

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

// Places of the window's own controls on the client area (the editor's in
// its panel). The options panel's and the voice controls' places are in
// their areas' tables (kOptionsPanelPlaces, kVoiceControlPlaces).
inline constexpr DesignPlace kMainPlaces[] = {
    {"imgBackGround", QRect(0, 0, 631, 403)},  {"lblParlavo", QRect(28, 28, 100, 15)},
    {"lblUpgrade", QRect(139, 26, 376, 20)},   {"panMemo", QRect(61, 55, 371, 274)},
    {"Memo1", QRect(6, 5, 359, 265)},          {"btnPlay", QRect(482, 57, 37, 37)},
    {"btnPause", QRect(495, 105, 37, 37)},     {"btnPopUp", QRect(486, 237, 37, 37)},
    {"btnHelp", QRect(478, 288, 37, 37)},      {"KITTScanner1", QRect(553, 311, 36, 4)},
    {"lblQuillmoor", QRect(32, 345, 103, 14)}, {"StatusBar1", QRect(0, 403, 632, 21)},
};

// Caption bar, menu bar and client area inside the window's border.
void BuildFrame(QWidget* form, MainControls& c);
// Background picture and the labels painted over it.
void BuildDecorations(MainControls& c);
// The editor in its panel.
void BuildEditorArea(MainControls& c);
// The options panel and its empty pages (the options area's builder).
void BuildOptionsPanel(MainControls& c);
// Round buttons and scanner, with the voice controls (the voice area's
// builder) among them.
void BuildControlColumn(MainControls& c);
void BuildStatusBar(MainControls& c);
// Main menu titles and items.
void BuildMainMenu(QWidget* form, MainControls& c);
// Editor and tray pop-up menus.
void BuildPopupMenus(QWidget* form, MainControls& c);

} // namespace MainBuilders
