// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <memory>

class QApplication;
class TAboutBox;
class TMainInstance;
class TfrmMain;
class TfrmSplash;

// The program's start, in order: the splash is shown and painted, the
// application gets its title, the main window and the about box are created,
// the main window is kept hidden and the splash goes. The event loop then
// shows the main window, and ends when the main window grants a close.
class StartUp {
public:
    StartUp();
    ~StartUp();

    TfrmMain& MainWindow() { return *m_main; }
    TAboutBox& AboutBox() { return *m_about; }
    bool SplashGone() const { return !m_splash; }

    // What the start saw when it created the main window.
    bool SplashVisibleAtMainWindow() const { return m_splashVisibleAtMain; }
    QString TitleAtMainWindow() const { return m_titleAtMain; }

    // The event loop's first task: show the main window.
    void ScheduleFirstShow();

private:
    std::unique_ptr<TfrmSplash> m_splash;
    std::unique_ptr<TfrmMain> m_main;
    std::unique_ptr<TAboutBox> m_about;
    bool m_splashVisibleAtMain = false;
    QString m_titleAtMain;
};

namespace Program {

// The program entry: start, then run the event loop. Returns the exit code.
// `instance`, when given, is this process's claim as the single instance:
// later launches hand over to the main window through it.
int Run(QApplication& app, TMainInstance* instance = nullptr);

} // namespace Program
