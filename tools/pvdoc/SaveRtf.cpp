// SPDX-License-Identifier: GPL-3.0-or-later
// pvdoc-rtf: the save half of pvdoc, which runs it for `pvdoc rtf FILE OUT`
// and `pvdoc save FILE OUT`, and for `pvdoc text FILE` when FILE may be a
// document of another kind (PDF, EPUB, DOCX, ODT, HTML, Markdown), which
// the formats module reads.
// Saving writes the fonts of the document, so this half needs Qt's GUI
// library; printing the text (pvdoc itself) needs no Qt at all.
//
// Exit status: 0 done, 1 wrong usage, 2 a file could not be read or written.

#include "platform/base/Failure.h"
#include "platform/richtext/DocumentFeed.h"
#include "platform/richtext/DocumentFile.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <cstdio>

int main(int argc, char** argv) {
    // Text documents need no display; fonts resolve without one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const bool asEditor = args.size() == 4 && args.at(1) == QLatin1StringView("save");
    const bool text = args.size() == 3 && args.at(1) == QLatin1StringView("text");
    if (!text && (args.size() != 4 || (args.at(1) != QLatin1StringView("rtf") && !asEditor))) {
        std::fputs(
            "usage: pvdoc text FILE\n       pvdoc rtf FILE OUT\n       pvdoc save FILE OUT\n",
            stderr);
        return 1;
    }
    QTextDocument doc;
    try {
        const DocumentFile::Form loaded = DocumentFile::Load(args.at(2), doc);
        // A PDF's pages after the first arrive after the load.
        DocumentFeed::Finish(doc);
        if (text) {
            const QByteArray out = DocumentFile::PlainText(doc).toUtf8() + '\n';
            const bool written = std::fwrite(out.constData(), 1, static_cast<size_t>(out.size()),
                                             stdout) == static_cast<size_t>(out.size());
            return std::fflush(stdout) == 0 && written ? 0 : 2;
        }
        // Save As from the editor with the save dialog's first entry chosen.
        const DocumentFile::Form form = asEditor
                                            ? DocumentFile::FormForSaveAs(args.at(3), false, loaded)
                                            : DocumentFile::Form{};
        // Text read from a file always fits its own encoding again.
        DocumentFile::Save(doc, args.at(3), form);
        return 0;
    } catch (const Failure& failure) {
        std::fprintf(stderr, "pvdoc: %s\n", failure.message().toLocal8Bit().constData());
        return 2;
    }
}
