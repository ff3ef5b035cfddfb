// SPDX-License-Identifier: GPL-3.0-or-later
// The anchor of the start-up benchmark: a bare Qt window holding a text
// editor, timed from outside by pv-window-watch like the program.

#include <QApplication>
#include <QTextEdit>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QTextEdit editor;
    editor.setWindowTitle(QStringLiteral("Bare window"));
    // PV_BARE_SIZE=WxH gives it another size, such as the program's window's.
    QSize size(640, 480);
    if (const QStringList wh = qEnvironmentVariable("PV_BARE_SIZE").split(u'x'); wh.size() == 2)
        size = QSize(wh[0].toInt(), wh[1].toInt());
    editor.resize(size);
    editor.show();
    return app.exec();
}
