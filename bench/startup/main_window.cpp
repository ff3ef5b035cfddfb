// SPDX-License-Identifier: GPL-3.0-or-later
// The program's start, timed from launch to the main window's first expose
// (and to the splash's first painting), as the program itself starts.

#include "StartupProbe.h"

#include "app/Program.h"
#include "app/TfrmMain.h"
#include "help/TfrmSplash.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace {

class StartWatch : public QObject {
public:
    double splashMs = -1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && splashMs < 0 && qobject_cast<TfrmSplash*>(watched))
            splashMs = StartupProbe::MsSinceLaunch();
        if (event->type() == QEvent::Expose) {
            auto* window = qobject_cast<QWindow*>(watched);
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (window && top->windowHandle() == window && qobject_cast<TfrmMain*>(top) &&
                    window->isExposed())
                    StartupProbe::Mapped(top->frameGeometry().size(), splashMs);
            }
        }
        return false;
    }
};

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    StartWatch watch;
    app.installEventFilter(&watch);
    StartUp start;
    start.ScheduleFirstShow();
    return app.exec();
}
