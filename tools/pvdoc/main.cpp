// SPDX-License-Identifier: GPL-3.0-or-later
// pvdoc: the editor's document load and save rules on the command line.
//
//   pvdoc text FILE      prints the text the editor holds after loading FILE
//                        (paragraphs and line breaks as line feeds)
//   pvdoc rtf FILE OUT   loads FILE and saves it to OUT as the editor saves
//
// Exit status: 0 done, 1 wrong usage, 2 a file could not be read or written.

#include "platform/base/Failure.h"
#include "platform/richtext/DocumentFile.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

int Usage() {
    std::fputs("usage: pvdoc text FILE\n       pvdoc rtf FILE OUT\n", stderr);
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    // Printing the text needs no fonts, so no display connection either:
    // only saving, which writes the fonts, starts the GUI side of Qt.
    const bool textOnly = argc > 1 && std::strcmp(argv[1], "text") == 0;
    std::unique_ptr<QCoreApplication> app;
    if (textOnly) {
        app = std::make_unique<QCoreApplication>(argc, argv);
    } else {
        // Text documents need no display; fonts resolve without one.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    }
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 3)
        return Usage();
    const QString command = args.at(1);
    if (!((command == "text" && args.size() == 3) || (command == "rtf" && args.size() == 4)))
        return Usage();

    QTextDocument doc;
    try {
        DocumentFile::Load(args.at(2), doc);
        if (command == "text") {
            const QByteArray out = DocumentFile::PlainText(doc).toUtf8();
            std::fwrite(out.constData(), 1, out.size(), stdout);
            std::fputc('\n', stdout);
            return std::fflush(stdout) == 0 ? 0 : 2;
        }
        DocumentFile::Save(doc, args.at(3));
        return 0;
    } catch (const Failure& failure) {
        std::fprintf(stderr, "pvdoc: %s\n", failure.message().toLocal8Bit().constData());
        return 2;
    }
}
