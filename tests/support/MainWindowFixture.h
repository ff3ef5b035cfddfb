// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/TfrmMain.h"
#include "app/TrayMode.h"
#include "platform/base/AppFiles.h"
#include "platform/shell/Dialogs.h"
#include "platform/shell/ErrorReport.h"
#include "platform/shell/TElasticForm.h"
#include "support/TestSupport.h"

#include <QRect>
#include <memory>
#include <optional>

namespace TestSupport {

// A main window over a fresh copy of the shipped files, laid out for an
// 800 x 600 screen, with the dialogs answering for the test, on a desktop
// with a system tray (a test may take it away).
class MainWindowFixture {
public:
    MainWindowFixture() : MainWindowFixture(std::nullopt) {}

    // Over a program folder whose pv.ini holds `iniText` (none: the shipped
    // one).
    explicit MainWindowFixture(const std::optional<QByteArray>& iniText) {
        if (iniText)
            WriteAll(m_folder.file(QStringLiteral("pv.ini")), *iniText);
        Dialogs::SetTestMode(true);
        Dialogs::Reset();
        AppFiles::SetProgramFolder(m_folder.path());
        TrayMode::SetTrayAvailableForTests([] { return true; });
        // A control wired before it was built stops the test.
        ErrorReport::SetStrictWiring(true);
        m_frm = std::make_unique<TfrmMain>();
        m_frm->ElasticForm1()->SetAreaSource([] { return QRect(0, 0, 800, 600); });
        m_frm->ElasticForm1()->Rescale();
    }

    ~MainWindowFixture() {
        m_frm.reset();
        TrayMode::SetTrayAvailableForTests({});
        AppFiles::SetProgramFolder(QString());
        Dialogs::Reset();
    }

    MainWindowFixture(const MainWindowFixture&) = delete;
    MainWindowFixture& operator=(const MainWindowFixture&) = delete;

    TfrmMain& frm() { return *m_frm; }
    const TempAppFolder& folder() const { return m_folder; }

private:
    TempAppFolder m_folder;
    std::unique_ptr<TfrmMain> m_frm;
};

} // namespace TestSupport
