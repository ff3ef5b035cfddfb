// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPalette>

class QColor;

// The program's own colours for every role, light whatever the desktop's
// theme. The program's windows paint their surfaces in colours of their own,
// so they must give the text its colour too: a dark theme's near-white text
// on a pale surface cannot be read. `window` is the window's background.
QPalette SkinPalette(const QColor& window);
