// SPDX-License-Identifier: GPL-3.0-or-later
// Documents of other kinds: telling them apart by content, what the readers
// make of real files (made with pandoc and LibreOffice), and bad input that
// must end in a clear message, never in a crash, a hang or a flood of memory.

#include "platform/base/Failure.h"
#include "platform/formats/DocumentFormats.h"
#include "platform/formats/PdfText.h"
#include "platform/formats/Readers.h"
#include "platform/formats/ZipArchive.h"
#include "platform/richtext/DocumentFeed.h"
#include "platform/richtext/DocumentFile.h"
#include "platform/richtext/DocumentLanguages.h"
#include "support/BuildPaths.h"

#include <QFile>
#include <QFont>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QThreadPool>

#include <zip.h>

using Kind = DocumentFormats::Kind;
Q_DECLARE_METATYPE(DocumentFormats::Kind)

namespace {

QString Fixture(const QString& name) {
    return BuildPaths::Source(u"tests/platform/formats/fixtures/") + name;
}

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A ZIP archive of `entries` (name, content), the first stored, the others
// deflated; `password` encrypts all but the first.
QByteArray Zip(const QList<std::pair<QByteArray, QByteArray>>& entries,
               const char* password = nullptr) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_source_keep(target);
    zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QByteArray& content = entries[i].second;
        zip_source_t* source = zip_source_buffer(archive, content.constData(),
                                                 static_cast<zip_uint64_t>(content.size()), 0);
        const zip_int64_t index =
            zip_file_add(archive, entries[i].first.constData(), source, ZIP_FL_OVERWRITE);
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index),
                                 i == 0 ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 9);
        if (password && i > 0)
            zip_file_set_encryption(archive, static_cast<zip_uint64_t>(index), ZIP_EM_AES_256,
                                    password);
    }
    zip_close(archive);
    QByteArray bytes;
    zip_stat_t st;
    zip_source_stat(target, &st);
    bytes.resize(static_cast<qsizetype>(st.size));
    zip_source_open(target);
    zip_source_read(target, bytes.data(), st.size);
    zip_source_close(target);
    zip_source_free(target);
    zip_error_fini(&error);
    return bytes;
}

const QByteArray kWordNs = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
const QByteArray kOdfNs =
    "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
    "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
    "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
    "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\"";

QByteArray Docx(const QByteArray& body) {
    return Zip({{"[Content_Types].xml", "<Types/>"},
                {"word/document.xml",
                 "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/"
                 "main\"><w:body>" +
                     body + "</w:body></w:document>"}});
}

QByteArray Epub(const QByteArray& chapter, const QByteArray& metadata = {}) {
    return Zip({{"mimetype", "application/epub+zip"},
                {"META-INF/container.xml",
                 "<container><rootfiles><rootfile full-path=\"OPS/book.opf\"/></rootfiles>"
                 "</container>"},
                {"OPS/book.opf",
                 "<package xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><metadata>" + metadata +
                     "</metadata><manifest><item id=\"nav\" href=\"nav.xhtml\" properties=\"nav\"/>"
                     "<item id=\"c1\" href=\"text/one%20a.xhtml\"/></manifest>"
                     "<spine><itemref idref=\"nav\"/><itemref idref=\"c1\"/></spine></package>"},
                {"OPS/nav.xhtml", "<html><body><nav>Contents</nav></body></html>"},
                {"OPS/text/one a.xhtml", chapter}});
}

// The text of the blocks, and the runs set in bold ("*...*") and italic
// ("_..._"), one line per block.
QString Marked(const std::vector<FlowText::Block>& blocks) {
    QStringList lines;
    for (const FlowText::Block& block : blocks) {
        QString line;
        if (block.type == FlowText::Block::Type::Heading)
            line += QStringLiteral("#%1 ").arg(block.level);
        if (!block.marker.isEmpty())
            line += block.marker + QLatin1Char(' ');
        for (const FlowText::Run& run : block.runs) {
            QString text = run.text;
            if (run.italic)
                text = QLatin1Char('_') + text + QLatin1Char('_');
            if (run.bold)
                text = QLatin1Char('*') + text + QLatin1Char('*');
            line += text;
        }
        lines << line;
    }
    return lines.join(QLatin1Char('\n')).replace(QChar(0x2028), QLatin1Char('\n'));
}

QString ReasonOf(Kind kind, const QByteArray& bytes, const DocumentFormats::Options& options = {}) {
    try {
        Readers::Read(kind, bytes, options);
    } catch (const FlowText::ReadError& error) {
        return error.reason();
    }
    return QString();
}

const QString kRivers =
    QStringLiteral("#1 Rivers of Europe\n"
                   "The *Danube* flows through _ten countries_ before it reaches the Black Sea.\n"
                   "#2 Facts\n"
                   "\u2022 It is the second longest river.\n"
                   "\u2022 Vienna lies on its banks.\n"
                   "1. Source in the Black Forest\n"
                   "2. Mouth in the delta\n"
                   "City\nCountry\nBudapest\nHungary\nBelgrade\nSerbia\n"
                   "A last paragraph with a closing sentence.");

} // namespace

class TestFormats : public QObject {
    Q_OBJECT

private slots:
    // The kind comes from the content; the name matters only for Markdown
    // and for HTML fragments. RTF and plain text stay with the load rule.
    void sniff_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("name");
        QTest::addColumn<Kind>("kind");
        QTest::newRow("pdf under a text name")
            << QByteArray("%PDF-1.7\n...") << "a.txt" << Kind::Pdf;
        QTest::newRow("epub") << ReadAll(Fixture(QStringLiteral("rivers.epub"))) << ""
                              << Kind::Epub;
        QTest::newRow("odt (LibreOffice)")
            << ReadAll(Fixture(QStringLiteral("rivers.odt"))) << "" << Kind::Odt;
        QTest::newRow("docx under an rtf name")
            << ReadAll(Fixture(QStringLiteral("rivers.docx"))) << "x.rtf" << Kind::Docx;
        QTest::newRow("zip of something else")
            << Zip({{"a.txt", "hello"}}) << "a.zip" << Kind::None;
        QTest::newRow("html5") << QByteArray("\xEF\xBB\xBF  <!DOCTYPE html><p>x") << ""
                               << Kind::Html;
        QTest::newRow("xhtml") << QByteArray(
                                      "<?xml version=\"1.0\"?>\n<!-- c -->\n<html xmlns=\"x\">")
                               << "" << Kind::Html;
        QTest::newRow("bare body") << QByteArray("<BODY>hi</BODY>") << "" << Kind::Html;
        QTest::newRow("fragment with an html name")
            << QByteArray("<p>hi</p>") << "a.htm" << Kind::Html;
        QTest::newRow("markup in a text file") << QByteArray("<p>hi</p>") << "a.txt" << Kind::None;
        QTest::newRow("a tag name that only starts alike")
            << QByteArray("<htmlx>") << "" << Kind::None;
        QTest::newRow("markdown by name")
            << QByteArray("# Title\n") << "notes.md" << Kind::Markdown;
        QTest::newRow("markdown text under a text name")
            << QByteArray("# Title\n") << "n.txt" << Kind::None;
        QTest::newRow("markdown by content")
            << QByteArray("# Title\n\nSome **bold** words.\n") << "notes" << Kind::Markdown;
        QTest::newRow("markdown content under a text name")
            << QByteArray("# Title\n\n- item\n") << "notes.txt" << Kind::None;
        QTest::newRow("a comment line is not a heading")
            << QByteArray("#!/bin/sh\n- x **y**\n") << "run" << Kind::None;
        QTest::newRow("a heading alone is not enough")
            << QByteArray("# Title\nplain words\n") << "notes" << Kind::None;
        QTest::newRow("rtf") << QByteArray("{\\rtf1 <html>}") << "a.html" << Kind::None;
        QTest::newRow("plain text") << QByteArray("Hello") << "" << Kind::None;
        QTest::newRow("empty") << QByteArray() << "a.md" << Kind::Markdown;
    }
    void sniff() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, name);
        QFETCH(Kind, kind);
        QCOMPARE(DocumentFormats::Sniff(bytes, name), kind);
    }

    // One document, written by pandoc and LibreOffice in each format, reads
    // alike: headings, bold and italic, lists with their markers, table
    // cells one after another. HTML and EPUB carry the title page pandoc
    // gives them.
    void readsRealFiles_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("expected");
        QTest::newRow("docx (pandoc)") << "rivers.docx" << kRivers;
        QTest::newRow("odt (LibreOffice)") << "rivers.odt" << kRivers;
        // pandoc's ODT styles set its second level of headings in italic and
        // the table's header in bold; so does Qt's Markdown reader.
        QString headerBold = kRivers;
        headerBold.replace(QStringLiteral("City\nCountry"), QStringLiteral("*City*\n*Country*"));
        QString headingItalic = headerBold;
        headingItalic.replace(QStringLiteral("#2 Facts"), QStringLiteral("#2 _Facts_"));
        QTest::newRow("odt (pandoc)") << "rivers-pandoc.odt" << headingItalic;
        QTest::newRow("markdown") << "rivers.md" << headerBold;
        QTest::newRow("html (pandoc)") << "rivers.html" << QStringLiteral("#1 Rivers\n") + kRivers;
        QTest::newRow("epub (pandoc)") << "rivers.epub" << QStringLiteral("#1 Rivers\n") + kRivers;
    }
    void readsRealFiles() {
        QFETCH(QString, file);
        QFETCH(QString, expected);
        const QByteArray bytes = ReadAll(Fixture(file));
        const Kind kind = DocumentFormats::Sniff(bytes, file);
        QCOMPARE(Marked(Readers::Read(kind, bytes)), expected);
    }

    // PDF (LibreOffice's): the words in pdftotext's reading order, lines
    // gathered into paragraphs, the larger title a heading, bold and italic
    // where the fonts say so.
    void readsPdf() {
        const QByteArray bytes = ReadAll(Fixture(QStringLiteral("rivers.pdf")));
        const std::vector<FlowText::Block> blocks = Readers::Read(Kind::Pdf, bytes);
        QVERIFY(blocks.size() >= 4);
        QCOMPARE(Marked({blocks[0]}), QStringLiteral("#2 Rivers of Europe"));
        QCOMPARE(Marked({blocks[1]}), QStringLiteral("The *Danube* flows through _ten countries_ "
                                                     "before it reaches the Black Sea."));
        QCOMPARE(Marked({blocks.back()}),
                 QStringLiteral("A last paragraph with a closing sentence."));
    }

    // A PDF's bold and italic come from its fonts' names, the words set in
    // them and only those (styles.pdf, by make-styles-pdf.py): Bold, Black,
    // Oblique, BoldItalic; a subset's prefix that spells "BOLD" does not
    // count. In the editor the same words carry the formats.
    void pdfBoldAndItalic() {
        const QByteArray bytes = ReadAll(Fixture(QStringLiteral("styles.pdf")));
        QCOMPARE(Marked(Readers::Read(Kind::Pdf, bytes)),
                 QStringLiteral("Plain words, *bold words* and an _oblique_ one. *_Both at once_* "
                                "and *heavy* type. A prefix that spells nothing."));
        QTextDocument doc;
        Readers::ReadInto(Kind::Pdf, bytes, doc);
        QStringList bold, italic;
        for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                if (fragment.charFormat().fontWeight() >= QFont::Bold)
                    bold << fragment.text();
                if (fragment.charFormat().fontItalic())
                    italic << fragment.text();
            }
        }
        QCOMPARE(bold, (QStringList{QStringLiteral("bold words"), QStringLiteral("Both at once"),
                                    QStringLiteral("heavy")}));
        QCOMPARE(italic, (QStringList{QStringLiteral("oblique"), QStringLiteral("Both at once")}));
    }

    // Right-to-left script in a PDF is set from the left, each letter at its
    // place; its words come in their reading order, as pdftotext reads them,
    // on a page of English (two Hebrew words in a line) and on a page of
    // Hebrew (an English word in a line), and the spaces stay between the
    // words (directions.pdf, by make-directions-pdf.py).
    void pdfRightToLeftWords() {
        const QByteArray bytes = ReadAll(Fixture(QStringLiteral("directions.pdf")));
        const QString shalom = QStringLiteral("\u05e9\u05dc\u05d5\u05dd");
        const QString olam = QStringLiteral("\u05e2\u05d5\u05dc\u05dd");
        QCOMPARE(Marked(Readers::Read(Kind::Pdf, bytes)),
                 QStringLiteral("The words %1 %2 mean hello world. The reading goes on in English "
                                "on the next line.\n%1 hello %2 %1 %2")
                     .arg(shalom, olam));
    }

    // A PDF read a page at a time: the first page alone, then the rest
    // (by one thread or by two, each over its own copy), each part meeting the
    // one before as the whole document reads. The fixture's paragraph runs
    // over page 1's end with a hyphenated word, page 2's over its end
    // without one; page numbers stand alone at a page's foot and head.
    void readsPdfInParts() {
        const QByteArray bytes = ReadAll(Fixture(QStringLiteral("pages.pdf")));
        QString whole = QStringLiteral(
            "#1 Paged Reading\n"
            "The first page opens with a paragraph of several lines that the reader gathers "
            "into one block, and it runs over the end of the page with a word that is broken "
            "by a hyphen, an example that the reader joins into one word again.\n"
            "A second paragraph starts after a gap and goes on over the end of the second page "
            "without a break.\n"
            "Page three ends here.");
        for (int page = 4; page <= 20; ++page)
            whole += QStringLiteral("\nPage %1 holds one short paragraph.").arg(page);
        QCOMPARE(Marked(Readers::Read(Kind::Pdf, bytes)), whole);
        for (const auto threads : {PdfText::Pages::Threads::One, PdfText::Pages::Threads::Two}) {
            PdfText::Pages pages(bytes);
            pages.SetThreads(threads);
            std::vector<FlowText::Block> blocks = pages.Read(0, 1).blocks;
            FlowText::Join(blocks, pages.Read(1, pages.Count()));
            QCOMPARE(Marked(blocks), whole);
        }

        using Joint = FlowText::Part::Joint;
        PdfText::Pages pages(bytes);
        QCOMPARE(pages.Count(), 20);
        const FlowText::Part first = pages.Read(0, 1);
        QCOMPARE(first.joint, Joint::NewBlock);
        QVERIFY(Marked(first.blocks).endsWith(QStringLiteral("an exam-")));
        const FlowText::Part second = pages.Read(1, 2);
        QCOMPARE(second.joint, Joint::SameWord);
        QVERIFY(Marked(second.blocks).startsWith(QStringLiteral("ple that")));
        const FlowText::Part third = pages.Read(2, 3);
        QCOMPARE(third.joint, Joint::SameBlock);
        QVERIFY(Marked(third.blocks).startsWith(QStringLiteral("over the end")));
        QCOMPARE(pages.Read(3, 100).joint, Joint::NewBlock);
    }

    // The editor gets the same text and the same look whether a PDF comes
    // whole or in parts split at any page.
    void addsPartsToTheEditor_data() {
        QTest::addColumn<int>("split");
        QTest::newRow("a word going on over the split") << 1;
        QTest::newRow("a paragraph going on over the split") << 2;
        QTest::newRow("a paragraph starting after the split") << 3;
    }
    void addsPartsToTheEditor() {
        QFETCH(int, split);
        const QByteArray bytes = ReadAll(Fixture(QStringLiteral("pages.pdf")));
        QTextDocument whole;
        FlowText::Emit(Readers::Read(Kind::Pdf, bytes), whole);

        PdfText::Pages pages(bytes);
        QTextDocument parts;
        FlowText::Emit(pages.Read(0, split).blocks, parts);
        FlowText::Append(pages.Read(split, pages.Count()), parts);
        QCOMPARE(DocumentFile::PlainText(parts), DocumentFile::PlainText(whole));
        QCOMPARE(parts.blockCount(), whole.blockCount());
        for (QTextBlock a = parts.begin(), b = whole.begin(); a.isValid();
             a = a.next(), b = b.next()) {
            for (auto at = a.begin(), bt = b.begin(); !at.atEnd(); ++at, ++bt) {
                QVERIFY(!bt.atEnd());
                QCOMPARE(at.fragment().text(), bt.fragment().text());
                QCOMPARE(at.fragment().charFormat().fontWeight(),
                         bt.fragment().charFormat().fontWeight());
            }
        }
    }

    // The editor's load of a PDF: the first page is there on return, the
    // rest follows from the event loop without marking the document as
    // changed; a document replaced meanwhile is left alone.
    void editorLoadsPdfFirstPageFirst() {
        const QString path = Fixture(QStringLiteral("pages.pdf"));
        QTextDocument doc;
        QVERIFY(DocumentFile::Load(path, doc).converted);
        doc.setModified(false); // as the editor marks a document it has just loaded
        QCOMPARE(DocumentFile::PlainText(doc),
                 QStringLiteral("Paged Reading\nThe first page opens with a paragraph of several "
                                "lines that the reader gathers into one block, and it runs over "
                                "the end of the page with a word that is broken by a hyphen, an "
                                "exam-"));
        QTRY_VERIFY(DocumentFile::PlainText(doc).endsWith(
            QStringLiteral("Page 20 holds one short paragraph.")));
        QVERIFY(DocumentFile::PlainText(doc).contains(QStringLiteral("an example that")));
        QVERIFY(!doc.isModified());

        QTextDocument replaced;
        DocumentFile::Load(path, replaced);
        replaced.setPlainText(QStringLiteral("Another text"));
        QTextDocument cleared;
        DocumentFile::Load(path, cleared);
        cleared.clear();
        auto* gone = new QTextDocument;
        DocumentFile::Load(path, *gone);
        delete gone;
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        QCOMPARE(DocumentFile::PlainText(replaced), QStringLiteral("Another text"));
        QVERIFY(cleared.isEmpty());
    }

    // Play right after a PDF was opened, while its later pages are still
    // being read: reading gets every page once, in order, as a whole read
    // gives them, and the pages arriving afterwards add nothing more.
    void readingGetsTheWholePdfWhileItArrives() {
        const QString path = Fixture(QStringLiteral("pages.pdf"));
        QTextDocument whole;
        Readers::ReadInto(Kind::Pdf, ReadAll(path), whole);
        const QString expected = whole.toPlainText();
        QVERIFY(expected.endsWith(QStringLiteral("Page 20 holds one short paragraph.")));

        QTextDocument doc;
        DocumentFile::Load(path, doc);
        QVERIFY(!doc.toPlainText().contains(QStringLiteral("Page 20")));
        QCOMPARE(DocumentFeed::PlainText(doc), expected);
        QThreadPool::globalInstance()->waitForDone();
        QTest::qWait(50);
        QVERIFY(!DocumentFeed::Running(doc));
        QCOMPARE(doc.toPlainText(), expected);
    }

    // A fetched answer: its Content-Type header decides its kind when it
    // names HTML, plain text or RTF, else its content does. The receive
    // file's name (".pvs") says nothing.
    void fetchedAnswerByItsType_data() {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("converted");
        QTest::addColumn<QString>("text");
        QTest::newRow("html without an html tag")
            << QByteArray("text/html; charset=utf-8")
            << QByteArray("<title>T</title><nav>Menu</nav><p>Story <b>told</b>.</p>") << true
            << "Story told.";
        QTest::newRow("xhtml, type in capitals")
            << QByteArray("Application/XHTML+XML") << QByteArray("<div><p>Body</p></div>") << true
            << "Body";
        QTest::newRow("plain text")
            << QByteArray("text/plain") << QByteArray("a <b> c") << false << "a <b> c";
        QTest::newRow("rtf") << QByteArray("application/rtf") << QByteArray("{\\rtf1 Rich}")
                             << false << "Rich";
        QTest::newRow("no header: a page by its content")
            << QByteArray() << QByteArray("<!DOCTYPE html><body><p>Page</p></body>") << true
            << "Page";
        QTest::newRow("another type: by its content")
            << QByteArray("application/octet-stream") << QByteArray("just text") << false
            << "just text";
    }
    void fetchedAnswerByItsType() {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(bool, converted);
        QFETCH(QString, text);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("pvURLFile.pvs"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(body);
        file.close();
        QTextDocument doc;
        QCOMPARE(DocumentFile::Load(path, doc, true, false, contentType).converted, converted);
        QCOMPARE(DocumentFile::PlainText(doc), text);
    }

    // HTML as a browser shows it, and a fetched page's article alone.
    void html_data() {
        QTest::addColumn<QByteArray>("html");
        QTest::addColumn<bool>("article");
        QTest::addColumn<QString>("expected");
        QTest::newRow("white space collapses; br; pre keeps its lines")
            << QByteArray("<body><p>  one\n  two <b>three</b>four<br>five </p><pre>a\n  b</pre>")
            << false << "one two *three*four\nfive\na\n  b";
        QTest::newRow("scripts, styles, forms' controls and hidden parts are left out")
            << QByteArray("<body><script>x()</script><style>p{}</style><p>seen<img alt=i>"
                          "<button>no</button><span hidden>no</span>"
                          "<span style=\"display: none\">no</span></p>")
            << false << "seen";
        QTest::newRow("nested lists count on; start")
            << QByteArray("<ol start=3><li>a<ul><li>b</li></ul></li><li><p>c</p></li></ol>")
            << false << "3. a\n\u2022 b\n4. c";
        QTest::newRow("a page: its article without the furniture")
            << QByteArray("<html><head><title>T</title></head><body><nav>Home News</nav>"
                          "<header>Site</header><main><article><h1>Story</h1><p>Body "
                          "<i>text</i>.</p><div class=\"share\">Share</div><form>Name</form>"
                          "</article><aside>More</aside></main><footer>(c)</footer></body></html>")
            << true << "#1 Story\nBody _text_.";
        QTest::newRow("a page without an article: its main part")
            << QByteArray("<body><div id=\"nav\">Menu</div><div role=\"main\"><p>Main</p></div>"
                          "<div class=\"sidebar\">Side</div></body>")
            << true << "Main";
        QTest::newRow("the same page as a file keeps everything")
            << QByteArray("<body><nav>Home</nav><article><p>Story</p></article></body>") << false
            << "Home\nStory";
        QTest::newRow("encoding: declared, else UTF-8, else Windows-1252")
            << QByteArray("<p>caf\xC3\xA9</p><p>na\xC3\xAFve</p>") << false
            << QString::fromUtf8("caf\xC3\xA9\nna\xC3\xAFve");
        QTest::newRow("Windows-1252 bytes")
            << QByteArray("<p>caf\xE9 \x93q\x94</p>") << false
            << QString::fromUtf8("caf\xC3\xA9 \xE2\x80\x9Cq\xE2\x80\x9D");
    }
    void html() {
        QFETCH(QByteArray, html);
        QFETCH(bool, article);
        QFETCH(QString, expected);
        QCOMPARE(Marked(Readers::Read(Kind::Html, html, DocumentFormats::Options{article})),
                 expected);
    }

    // DOCX details: deleted text, field codes and drawings are not read;
    // run properties switch bold off again; a tab is a space.
    // The languages a document declares, on the whole or on a part of it,
    // reach the editor's text as the stretches the reading speaks in them
    // (start:language; an empty language is text that declares none).
    void declaredLanguages_data() {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");
        QTest::newRow("html: the page's and inner elements'")
            << Kind::Html
            << QByteArray("<html lang=\"en\"><body><p>Hello <span lang=\"fr-FR\">bonjour</span> "
                          "world</p><p xml:lang=\"de\">Hallo</p></body></html>")
            << QStringLiteral("0:en 5:fr-fr 13:en 20:de");
        QTest::newRow("html: none, an odd tag, a list's marker")
            << Kind::Html
            << QByteArray("<body><p lang=\"EN_us\">One <b lang=\"\">two</b> <i lang=\"x y\">three"
                          "</i></p><ul lang=\"it\"><li>Uno</li></ul></body>")
            << QStringLiteral("0:en-us 4: 14:it");
        QTest::newRow("epub: the book's and a paragraph's")
            << Kind::Epub
            << Epub("<html xmlns=\"http://www.w3.org/1999/xhtml\"><body><p>Bonjour</p>"
                    "<p xml:lang=\"en\">Hello</p></body></html>",
                    "<dc:language>fr</dc:language>")
            << QStringLiteral("0:fr 8:en");
        QTest::newRow("docx: the defaults, a run's and a style's")
            << Kind::Docx
            << Zip({{"[Content_Types].xml", "<Types/>"},
                    {"word/styles.xml",
                     "<w:styles xmlns:w=\"" + kWordNs +
                         "\"><w:docDefaults><w:rPrDefault><w:rPr><w:lang w:val=\"de-DE\"/>"
                         "</w:rPr></w:rPrDefault></w:docDefaults><w:style w:type=\"paragraph\" "
                         "w:styleId=\"Quote\"><w:rPr><w:lang w:val=\"it-IT\"/></w:rPr>"
                         "</w:style></w:styles>"},
                    {"word/document.xml",
                     "<w:document xmlns:w=\"" + kWordNs +
                         "\"><w:body><w:p><w:r><w:t xml:space=\"preserve\">Guten Tag </w:t>"
                         "</w:r><w:r><w:rPr><w:lang w:val=\"en-GB\"/></w:rPr><w:t>good day"
                         "</w:t></w:r></w:p><w:p><w:pPr><w:pStyle w:val=\"Quote\"/></w:pPr>"
                         "<w:r><w:t>Ciao</w:t></w:r></w:p></w:body></w:document>"}})
            << QStringLiteral("0:de-de 9:en-gb 19:it-it");
        QTest::newRow("odt: the default style's and a span's")
            << Kind::Odt
            << Zip({{"mimetype", "application/vnd.oasis.opendocument.text"},
                    {"styles.xml",
                     "<office:document-styles " + kOdfNs +
                         "><office:styles><style:default-style style:family=\"paragraph\">"
                         "<style:text-properties fo:language=\"es\" fo:country=\"ES\"/>"
                         "</style:default-style></office:styles></office:document-styles>"},
                    {"content.xml",
                     "<office:document-content " + kOdfNs +
                         "><office:automatic-styles><style:style style:name=\"T1\" "
                         "style:family=\"text\"><style:text-properties fo:language=\"pt\" "
                         "fo:country=\"BR\"/></style:style></office:automatic-styles><office:body>"
                         "<office:text><text:p>Hola <text:span text:style-name=\"T1\">ol\xc3\xa1"
                         "</text:span></text:p></office:text></office:body>"
                         "</office:document-content>"}})
            << QStringLiteral("0:es-es 4:pt-br");
        QTest::newRow("nothing declared")
            << Kind::Html << QByteArray("<html><body><p>Plain text.</p></body></html>")
            << QString();
    }
    void declaredLanguages() {
        QFETCH(Kind, kind);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        QTextDocument doc;
        Readers::ReadInto(kind, bytes, doc);
        QStringList stretches;
        for (const LanguageStretch& stretch : DocumentLanguages::Declared(doc))
            stretches << QString::number(stretch.start) + u':' + stretch.language;
        QCOMPARE(stretches.join(u' '), expected);
    }

    void docxDetails() {
        const QByteArray body =
            "<w:p><w:r><w:rPr><w:b/></w:rPr><w:t>Bold</w:t></w:r>"
            "<w:r><w:rPr><w:b w:val=\"0\"/></w:rPr><w:t xml:space=\"preserve\"> not</w:t></w:r>"
            "<w:del><w:r><w:delText>gone</w:delText></w:r></w:del>"
            "<w:r><w:instrText>PAGE</w:instrText><w:tab/><w:t>kept</w:t></w:r>"
            "<w:r><w:drawing><w:t>picture</w:t></w:drawing></w:r></w:p>";
        QCOMPARE(Marked(Readers::Read(Kind::Docx, Docx(body))), QStringLiteral("*Bold* not kept"));
    }

    // EPUB: the spine in order, by names relative to the package document
    // and percent-encoded; the navigation document is left out; a chapter
    // that is not well-formed XHTML is still read.
    void epubSpine() {
        QCOMPARE(Marked(Readers::Read(Kind::Epub, Epub("<html><body><p>One &amp; only</p>"
                                                       "</body></html>"))),
                 QStringLiteral("One & only"));
        QCOMPARE(Marked(Readers::Read(Kind::Epub, Epub("<html><body><p>Broken<br></p><p>on"))),
                 QStringLiteral("Broken\non"));
    }

    // Bad input ends in a clear reason; nothing crashes, hangs or grows
    // without bound.
    void badInput_data() {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason"); // empty: read, whatever it gives
        QTest::newRow("pdf with a password")
            << Kind::Pdf << ReadAll(Fixture(QStringLiteral("locked.pdf")))
            << "The PDF document is protected by a password";
        QTest::newRow("pdf cut short")
            << Kind::Pdf << ReadAll(Fixture(QStringLiteral("rivers.pdf"))).left(600)
            << "The PDF document is damaged and cannot be read";
        QTest::newRow("not a zip") << Kind::Docx << QByteArray("PK\x03\x04garbage")
                                   << "The file is damaged: its ZIP archive cannot be read";
        QTest::newRow("docx without its document")
            << Kind::Docx << Zip({{"[Content_Types].xml", "<Types/>"}})
            << "The file is damaged: it lacks its part word/document.xml";
        QTest::newRow("docx with a password")
            << Kind::Docx
            << Zip({{"[Content_Types].xml", "<Types/>"}, {"word/document.xml", "<d/>"}}, "pw")
            << "The document is protected by a password";
        QTest::newRow("zip bomb: 17 MiB of blanks in a few kilobytes")
            << Kind::Docx << Docx(QByteArray(17 * 1024 * 1024, ' '))
            << "The document unpacks to more than 16 MiB";
        QTest::newRow("docx that is not XML")
            << Kind::Docx << Docx("<w:p>")
            << "The file is damaged: its part word/document.xml is not well-formed XML";
        QByteArray deep;
        for (int i = 0; i < 5000; ++i)
            deep += "<w:sdt>";
        QTest::newRow("docx nested too deep")
            << Kind::Docx << Docx(deep + "<w:p/>")
            << "The file is damaged: its part word/document.xml is not well-formed XML";
        const QByteArray laughs =
            "<!DOCTYPE d [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
            "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d "
            "\"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
            "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\"><!ENTITY f "
            "\"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\">"
            "<!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\"><!ENTITY h "
            "\"&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;\">"
            "<!ENTITY i \"&h;&h;&h;&h;&h;&h;&h;&h;&h;&h;\">]>";
        QTest::newRow("billion laughs in an epub chapter")
            << Kind::Epub << Epub(laughs + "<html><body><p>&i;</p></body></html>") << "";
        QTest::newRow("external entity in an epub chapter")
            << Kind::Epub
            << Epub("<!DOCTYPE h [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><html><body><p>a&x;b"
                    "</p></body></html>")
            << "";
        QByteArray divs;
        for (int i = 0; i < 200000; ++i)
            divs += "<div><b>";
        QTest::newRow("html nested very deep") << Kind::Html << divs + "deep"
                                               << "";
    }
    void badInput() {
        QFETCH(Kind, kind);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        QCOMPARE(ReasonOf(kind, bytes), reason);
        if (reason.isEmpty()) {
            const QString text = FlowText::PlainText(Readers::Read(kind, bytes));
            QVERIFY2(text.size() < 1000, qPrintable(text.left(200)));
            QVERIFY(!text.contains(QStringLiteral("root:")));
        }
    }

    // The limit on what one archive may unpack.
    void unpackLimit() {
        QCOMPARE(ZipArchive::UnpackLimit(1000), 16LL * 1024 * 1024);
        QCOMPARE(ZipArchive::UnpackLimit(1024 * 1024), 100LL * 1024 * 1024);
        QCOMPARE(ZipArchive::UnpackLimit(50LL * 1024 * 1024), 200LL * 1024 * 1024);
    }

    // The editor's load: a document of another kind goes through the
    // formats module and says so in its form; one that cannot be read names
    // the file and the reason and leaves the editor's document as it was.
    void editorLoad() {
        QTextDocument doc;
        const DocumentFile::Form form =
            DocumentFile::Load(Fixture(QStringLiteral("rivers.docx")), doc);
        QVERIFY(form.converted);
        QVERIFY(DocumentFile::PlainText(doc).startsWith(
            QStringLiteral("Rivers of Europe\nThe Danube")));
        const QTextBlock heading = doc.begin();
        QCOMPARE(heading.charFormat().fontWeight(), int(QFont::Bold));
        QCOMPARE(heading.charFormat().fontFamilies().toStringList(),
                 QStringList{QStringLiteral("Arial")});

        doc.setPlainText(QStringLiteral("kept"));
        const QString locked = Fixture(QStringLiteral("locked.pdf"));
        QString message;
        try {
            DocumentFile::Load(locked, doc);
        } catch (const Failure& failure) {
            message = failure.message();
        }
        QCOMPARE(message, Failure::CannotOpenFile(locked).message() +
                              QStringLiteral(": the PDF document is protected by a password"));
        QCOMPARE(doc.toPlainText(), QStringLiteral("kept"));

        // RTF and text keep the load rule, whatever their names say.
        QTemporaryDir dir;
        const QString text = dir.filePath(QStringLiteral("page.html"));
        QFile file(text);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("{\\rtf1 <html>x}") > 0);
        file.close();
        QVERIFY(!DocumentFile::Load(text, doc).converted);
    }
};

QTEST_MAIN(TestFormats)
#include "tst_formats.moc"
