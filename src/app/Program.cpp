// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Program.h"

#include "app/DesktopWiring.h"
#include "app/HandOff.h"
#include "app/TfrmMain.h"
#include "help/TAboutBox.h"
#include "help/TfrmSplash.h"
#include "platform/widgets/DeferredIconStyle.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

namespace {

// Keeps the splash up for a while when PARLAVO_SPLASH_MS asks for it, so the
// splash can be looked at (screenshots, demos). Zero in normal use.
void HoldSplashForDemo() {
    const int ms = qEnvironmentVariableIntValue("PARLAVO_SPLASH_MS");
    if (ms <= 0)
        return;
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

StartUp::StartUp() {
    // The window can be hidden to the tray: the program ends on Terminate,
    // not when its last window closes.
    QApplication::setQuitOnLastWindowClosed(false);
    DeferredIconStyle::Install();

    m_splash = std::make_unique<TfrmSplash>();
    m_splash->ShowAndPaint();

    // The title comes before the main window: a second instance finds the
    // first one by it.
    QApplication::setApplicationName(QStringLiteral("Parlavo 2000"));

    m_splashVisibleAtMain = m_splash->isVisible();
    m_titleAtMain = QApplication::applicationName();
    m_main = std::make_unique<TfrmMain>();
    QObject::connect(m_main.get(), &TfrmMain::Terminated, qApp, &QCoreApplication::quit,
                     Qt::QueuedConnection);

    m_about = std::make_unique<TAboutBox>(m_main.get());
    m_main->SetAboutBox(m_about.get());

    HoldSplashForDemo();
    m_main->hide();
    m_splash->hide();
    m_splash.reset();
}

StartUp::~StartUp() {
    // The about box belongs to the main window: it goes first.
    m_about.reset();
    m_main.reset();
}

void StartUp::ScheduleFirstShow() {
    TfrmMain* main = m_main.get();
    QTimer::singleShot(0, main, [main] {
        main->show();
        main->raise();
        main->activateWindow();
    });
}

int Program::Run(QApplication& app, TMainInstance* instance) {
    StartUp start;
    if (instance)
        HandOff::Serve(*instance, start.MainWindow());
    // The media controls, desktop actions and global shortcuts join the
    // session bus once the window has been painted.
    const std::unique_ptr<QObject> desktop = WireDesktop(start.MainWindow());
    start.ScheduleFirstShow();
    return app.exec();
}
