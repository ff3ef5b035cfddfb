// SPDX-License-Identifier: GPL-3.0-or-later
#include "sources/OptionsWiring.h"

#include "app/MainControls.h"
#include "platform/shell/ErrorReport.h"
#include "platform/widgets/THemisphereButton.h"
#include "sources/OptionsArea.h"

#include <QAction>
#include <QPushButton>
#include <QRadioButton>

using ErrorReport::Wire;

namespace {
// A choice's handler runs when the choice becomes the selected one; the
// handlers select their own choice without coming back here.
void WireChoice(QObject* context, QRadioButton* choice, std::function<void()> handler) {
    // toggled fires on the choice being left as well as on the one being chosen. Reacting only to
    // selected == true runs exactly one handler per change, and Guarded sends any Failure it
    // throws to the error report.
    QObject::connect(choice, &QAbstractButton::toggled, context,
                     ErrorReport::Guarded([handler](bool selected) {
                         if (selected)
                             handler();
                     }));
}

} // namespace

// context is the receiver of every connection, so under Qt's rules the connections end when
// context is destroyed. The Help button and the OptionsSettings1 menu open the panel on whatever
// tab it last showed; Options1 also switches to the Options page.
void WireOptions(OptionsArea& options, const MainControls& c, QObject* context) {
    OptionsArea* a = &options;
    const OptionsControls& o = options.Controls();
    Wire(context, c.btnHelp, &QAbstractButton::clicked, [a] { a->btnHelpClick(); });
    Wire(context, c.OptionsSettings1, &QAction::triggered, [a] { a->btnHelpClick(); });
    Wire(context, c.Options1, &QAction::triggered, [a] { a->Options1Click(); });
    Wire(context, c.btnOptionOK, &QAbstractButton::clicked, [a] { a->btnOptionOKClick(); });

    WireChoice(context, o.radStartInstructions, [a] { a->radStartInstructionsClick(); });
    WireChoice(context, o.radStartBlank, [a] { a->radStartBlankClick(); });
    WireChoice(context, o.radStartFile, [a] { a->radStartFileClick(); });
    WireChoice(context, o.radStartURL, [a] { a->radStartURLClick(); });

    Wire(context, o.btnStartBrowse, &QAbstractButton::clicked, [a] { a->btnStartBrowseClick(); });
    Wire(context, o.btnURLTest, &QAbstractButton::clicked, [a] { a->btnURLTestClick(); });
}
