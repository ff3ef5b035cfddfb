#include "app/Program.h"

#include "app/TfrmMain.h"
#include "help/TAboutBox.h"
#include "help/TfrmSplash.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <memory>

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

int Program::Run(QApplication& app) {
    // The window can be hidden to the tray: the program ends on Terminate,
    // not when its last window closes.
    QApplication::setQuitOnLastWindowClosed(false);

    auto splash = std::make_unique<TfrmSplash>();
    splash->ShowAndPaint();

    // The title comes before the main window: a second instance finds the
    // first one by it.
    QApplication::setApplicationName(QStringLiteral("Parlavo 2000"));

    TfrmMain frmMain;
    QObject::connect(&frmMain, &TfrmMain::Terminated, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);

    TAboutBox AboutBox(&frmMain);
    frmMain.SetAboutBox(&AboutBox);

    HoldSplashForDemo();
    frmMain.hide();
    splash->hide();
    splash.reset();

    // The event loop's first task: show the main window.
    QTimer::singleShot(0, &frmMain, [&frmMain] {
        frmMain.show();
        frmMain.raise();
        frmMain.activateWindow();
    });
    return app.exec();
}
