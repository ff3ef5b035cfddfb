// SPDX-License-Identifier: GPL-3.0-or-later
// The anchor of the start-up benchmark: a bare Qt window holding a text
// editor, timed from launch to its first expose like the program.

#include "StartupProbe.h"

#include <QApplication>
#include <QEvent>
#include <QTextEdit>
#include <QWindow>

namespace {

class ExposeWatch : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Expose)
            StartupProbe::Mapped();
        return false;
    }
};

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QTextEdit editor;
    editor.resize(640, 480);
    ExposeWatch watch;
    editor.winId();
    editor.windowHandle()->installEventFilter(&watch);
    editor.show();
    return app.exec();
}
