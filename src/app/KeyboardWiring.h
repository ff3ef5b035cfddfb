// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;
struct MainControls;

// The main window without a mouse:
// - Tab types a tab in the editor; Ctrl+Tab and Ctrl+Shift+Tab move the
//   focus out of it and round every control of the window in the order they
//   stand on the screen (the editor, then the control column top to bottom).
// - F5 Play, F6 Pause/Resume, F7 Rewind, F8 Paste & Play: the pop-up menu's
//   entries, shown there and in the tray menu with their keys.
// - Ctrl+] and Ctrl+[ step to the next and the previous voice, as the arrows
//   under the face do (not while the options panel hides them).
// - Shift+F10, like the Menu key, opens the editor's pop-up menu at the caret.
// - Esc closes the options panel as its OK button does.
void WireKeyboard(QWidget* window, const MainControls& c);

// Moves the focus to the next (or previous) control of `window` that takes
// the focus by Tab and is shown and enabled, in the window's focus order.
void StepFocus(QWidget* window, bool forward);
