// SPDX-License-Identifier: GPL-3.0-or-later
#include "options/StartupSource.h"

#include "areas/DocumentAccess.h"
#include "areas/LaunchRequest.h"
#include "areas/WebDownload.h"
#include "options/OptionsArea.h"

#include <QFileInfo>
#include <QLineEdit>

// This relative path is passed both to AppFile, for the check, and to LoadDocument, for the load.
const QString StartupSource::InstructionsFile = QStringLiteral("Help\\pvInstructions.rtf");

void StartupSource::btnURLTestClick() {
    m.fetch.FetchTest();
}

// Selects the radio button of the saved choice, then serves that choice. A pending command-line
// launch stops Instructions and File from loading anything, though their button is still selected.
// Blank and URL do not look at the launch. A value matching none of the four selects and loads
// nothing.
void StartupSource::RestoreStartupSource() {
    OptionsControls& o = m.options.Controls();
    const QString startWith = m.options.ReadStartFields();
    const bool launchPending = m.launch.Pending();
    if (startWith == QLatin1String("Blank")) {
        m.options.SelectStartChoice(o.radStartBlank);
        m.documents.ShowStatus(QStringLiteral("Untitled"));
    } else if (startWith == QLatin1String("URL")) {
        // Only an Internet address is fetched; anything else selects nothing.
        if (o.URLEdit->text().left(4).toUpper() != QLatin1String("HTTP"))
            return;
        m.options.SelectStartChoice(o.radStartURL);
        m.fetch.FetchStartUp();
    } else if (startWith == QLatin1String("Instructions")) {
        m.options.SelectStartChoice(o.radStartInstructions);
        if (launchPending)
            return;
        if (!m.documents.CheckAppFile(m.documents.AppFile(InstructionsFile)))
            m.documents.LoadDocument(InstructionsFile);
    } else if (startWith == QLatin1String("File")) {
        m.options.SelectStartChoice(o.radStartFile);
        const QString path = o.txtStartFileName->text();
        // Nothing is loaded for an empty name, or for a path that is not an existing regular file,
        // such as a folder. Otherwise the current file is set before the file is loaded.
        if (launchPending || path.isEmpty() || !QFileInfo(path).isFile())
            return;
        m.documents.SetCurrentFile(path);
        m.documents.LoadFile(path);
    }
}
