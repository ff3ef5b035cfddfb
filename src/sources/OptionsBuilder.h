// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;
struct OptionsControls;

// Builds the "Options" page's controls on `page` at their design places.
void BuildOptionsPage(QWidget* page, OptionsControls& o);
