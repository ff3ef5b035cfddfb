// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;
struct OptionsControls;
struct OptionsPanelControls;

// Builds the options panel, hidden, with its empty pages on `client`.
OptionsPanelControls BuildOptionsPanel(QWidget* client);
// Builds the "Options" page's controls on `page` at their design places.
void BuildOptionsPage(QWidget* page, OptionsControls& o);
