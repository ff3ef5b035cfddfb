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
public:
    explicit ExposeWatch(QWidget& window) : m_window(window) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Expose)
            StartupProbe::Mapped(m_window.frameGeometry().size());
        return false;
    }

private:
    QWidget& m_window;
};

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QTextEdit editor;
    // PV_BARE_SIZE=WxH gives it another size, such as the program's window's.
    QSize size(640, 480);
    if (const QStringList wh = qEnvironmentVariable("PV_BARE_SIZE").split(u'x'); wh.size() == 2)
        size = QSize(wh[0].toInt(), wh[1].toInt());
    editor.resize(size);
    ExposeWatch watch(editor);
    editor.winId();
    editor.windowHandle()->installEventFilter(&watch);
    editor.show();
    return app.exec();
}
