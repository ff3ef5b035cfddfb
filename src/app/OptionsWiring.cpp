// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/OptionsWiring.h"

#include "app/MainControls.h"
#include "options/OptionsArea.h"
#include "options/StartupSource.h"
#include "platform/shell/ErrorReport.h"
#include "platform/widgets/THemisphereButton.h"

#include <QAction>
#include <QPushButton>
#include <QRadioButton>

using ErrorReport::Wire;

namespace {
// A choice's handler runs when the choice becomes the selected one; the
// handlers select their own choice without coming back here.
void WireChoice(QObject* context, QRadioButton* choice, const std::function<void()>& handler) {
    // A null choice is reported with the radio button's class name and left unconnected, so one
    // missing control does not stop the rest of the wiring.
    if (!choice) {
        ErrorReport::MissingSender(QRadioButton::staticMetaObject.className());
        return;
    }
    // toggled fires on both selection and deselection; only the selected side runs the handler, so
    // moving from Blank to File runs File's handler once and Blank's not at all.
    QObject::connect(choice, &QAbstractButton::toggled, context,
                     ErrorReport::Guarded([handler](bool selected) {
                         if (selected)
                             handler();
                     }));
}

} // namespace

void WireOptions(OptionsArea& options, StartupSource& startup, const MainControls& c,
                 QObject* context) {
    OptionsArea* a = &options;
    const OptionsControls& o = options.Controls();
    // The round "?" button and the pop-up "Options && Settings" entry share btnHelpClick.
    Wire(context, c.btnHelp, &QAbstractButton::clicked, [a] { a->btnHelpClick(); });
    Wire(context, c.OptionsSettings1, &QAction::triggered, [a] { a->btnHelpClick(); });
    Wire(context, c.Options1, &QAction::triggered, [a] { a->Options1Click(); });
    Wire(context, c.options.btnOptionOK, &QAbstractButton::clicked, [a] { a->btnOptionOKClick(); });

    // The four start-up choices react to programmatic selection too, such as a restored setting.
    WireChoice(context, o.radStartInstructions, [a] { a->radStartInstructionsClick(); });
    WireChoice(context, o.radStartBlank, [a] { a->radStartBlankClick(); });
    WireChoice(context, o.radStartFile, [a] { a->radStartFileClick(); });
    WireChoice(context, o.radStartURL, [a] { a->radStartURLClick(); });

    Wire(context, o.btnStartBrowse, &QAbstractButton::clicked, [a] { a->btnStartBrowseClick(); });
    // Test goes to the start-up source, not the options area; the lambda keeps only a pointer, so
    // `startup` must outlive `context`.
    Wire(context, o.btnURLTest, &QAbstractButton::clicked,
         [s = &startup] { s->btnURLTestClick(); });
}
