// SPDX-License-Identifier: GPL-3.0-or-later
// The RTF reader: small snippets for each rule, code pages, malformed input,
// and the corpus of files written by real programs. Every case also checks
// that the text printed without a document (pvdoc text) is the editor's text.

#include "RichTextSupport.h"
#include "platform/richtext/DocumentFile.h"
#include "platform/richtext/RtfReader.h"
#include "support/BuildPaths.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

using namespace Qt::StringLiterals;

using RichTextSupport::Describe;
using RichTextSupport::EditorText;
using RichTextSupport::TextWithoutDocument;

namespace {

// Resolves the corpus folder under the source tree through BuildPaths. Every corpus test builds
// its paths from it, so each .rtf file and its .expected.txt or .expected.html companion sit side
// by side there.
QString CorpusDir() {
    return BuildPaths::Source(u"tests/platform/richtext/corpus");
}

// A rejected input returns the marker "<not rtf>" instead of an empty description, so a snippet
// the reader refuses fails the QCOMPARE with a visible reason. withFonts is passed through to
// Describe; only the font rows turn it on, and those rows expect f= tags.
QString ReadRtf(const QByteArray& rtf, bool withFonts = false) {
    QTextDocument doc;
    if (!RtfReader::Read(rtf, doc))
        return QStringLiteral("<not rtf>");
    return Describe(doc, withFonts);
}

} // namespace

// Each slot with a _data twin is data-driven: QtTest calls the _data slot to fill named rows, then
// runs the matching slot once per row, and the slot fetches each column with QFETCH.
class TestRtfReader : public QObject {
    Q_OBJECT

private slots:
    void snippet_data();
    void snippet();
    void codePage_data();
    void codePage();
    void malformed_data();
    void malformed();
    void corpusWords_data();
    void corpusWords();
    void corpusFormats_data();
    void corpusFormats();
};

// In the expected strings, "{...}" lists the character tags that begin at that point and "{}"
// returns to none. "[...]" gives paragraph tags and "\n" separates paragraphs, as the rows below
// show.
void TestRtfReader::snippet_data() {
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("withFonts");

    // The lambda keeps each row to one call. fonts defaults to false, so only rows that pass true
    // describe font names.
    auto row = [](const char* name, const char* rtf, QAnyStringView expected, bool fonts = false) {
        QTest::newRow(name) << QByteArray(rtf) << expected.toString() << fonts;
    };
    // Characters and their escapes.
    row("plain text", "{\\rtf1 Hello world}", "Hello world");
    // "\b0Text" shows a numeric parameter ending at a letter, so "Text" is body text. The blank
    // after the second "\b0" is that word's delimiter and is consumed, which leaves a single space
    // before "more".
    row("word ends at blank, digit param ends at letter", "{\\rtf1\\b0Text \\b0 more}",
        "Text more");
    row("escaped braces and backslash", "{\\rtf1 a\\{b\\}c\\\\d}", "a{b}c\\d");
    row("named punctuation",
        "{\\rtf1 \\lquote a\\rquote \\ldblquote b\\rdblquote  \\bullet \\endash \\emdash}",
        QString::fromUtf8("‘a’“b” •–—"));
    row("special symbols", "{\\rtf1 a\\~b\\-c\\_d}", QString::fromUtf8("a\u00A0b\u00ADc\u2011d"));
    // Under \ansi, hex escapes are decoded as cp1252, giving the two accented or currency
    // characters in the expected string.
    row("hex byte in cp1252", "{\\rtf1\\ansi caf\\'e9 \\'80}", QString::fromUtf8("café €"));
    row("control characters are not text", "{\\rtf1 a\\u1?\\u127?\\'01\\u65532?b}", "ab");
    row("line and tab", "{\\rtf1 a\\line b\\tab c}", QString::fromUtf8("a\u2028b\tc"));
    // Raw CR and LF bytes inside the body are dropped. A backslash directly before a line end is a
    // paragraph mark instead, as the next row shows.
    row("literal line ends are ignored", "{\\rtf1 a\r\nb\nc}", "abc");
    row("backslash line end is a paragraph", "{\\rtf1 a\\\nb\\\r\nc}", "a\nb\nc");
    // Unicode.
    row("unicode with one fallback", "{\\rtf1 \\u8364?x}", QString::fromUtf8("€x"));
    row("uc2 skips two fallbacks", "{\\rtf1\\uc2 \\u8364\\'80\\'81x}", QString::fromUtf8("€x"));
    row("uc0 skips nothing", "{\\rtf1\\uc0 \\u8364 x}", QString::fromUtf8("€x"));
    row("uc is group scoped", "{\\rtf1{\\uc2 \\u8364 ab}\\u8364 ab}", QString::fromUtf8("€€b"));
    // Negative parameters are offset by 65536: -3913 + 65536 = 61623, which is 0xF0B7.
    row("negative unicode", "{\\rtf1 \\u-3913?}", QString(QChar(0xF0B7)));
    // -10179 + 65536 = 0xD83D (a high surrogate) and -8704 + 65536 = 0xDE00 (a low surrogate). The
    // two escapes must combine into one character outside the BMP.
    row("surrogate pair", "{\\rtf1 \\u-10179?\\u-8704?}", QString::fromUtf8("😀"));
    // A high surrogate followed by a plain letter, not a low surrogate, becomes U+FFFD.
    row("lone surrogate replaced", "{\\rtf1 a\\u-10179?b}", QString::fromUtf8("a\uFFFDb"));
    row("fallback skipping stops at group end", "{\\rtf1\\uc3{\\u8364 a}b}",
        QString::fromUtf8("€b"));
    // Paragraphs.
    row("paragraphs", "{\\rtf1 one\\par two\\par three}", "one\ntwo\nthree");
    // A trailing \par ends the last paragraph without opening an empty one, so the result is two
    // paragraphs, not three.
    row("closing paragraph mark adds no paragraph", "{\\rtf1 one\\par two\\par}", "one\ntwo");
    row("empty paragraphs kept", "{\\rtf1 a\\par\\par\\par b}", "a\n\n\nb");
    row("alignment", "{\\rtf1\\qc c\\par\\pard\\qr r\\par\\pard\\qj j\\par\\pard l}",
        "[c]c\n[r]r\n[j]j\nl");
    // Alignment set after the text but before \par still belongs to that paragraph. \pard then
    // clears it for "b".
    row("alignment applies to its paragraph", "{\\rtf1 a\\qc\\par\\pard b}", "[c]a\nb");
    // Indent values come out exactly as written, including the negative first-line indent.
    row("indents", "{\\rtf1\\li720\\ri360\\fi-360 a}", "[li=720,ri=360,fi=-360]a");
    row("page and section break are paragraphs", "{\\rtf1 a\\page b\\sect c}", "a\nb\nc");
    // Cells in a row are joined by tabs, and each \row ends a paragraph.
    row("table cells and rows",
        "{\\rtf1\\trowd\\cellx100\\cellx200 \\intbl a\\cell b\\cell\\row\\trowd \\intbl c\\cell "
        "d\\cell\\row}",
        "a\tb\nc\td");
    // Character formats.
    row("bold on and off", "{\\rtf1 a\\b b\\b0 c}", "a{b}b{}c");
    row("italic underline strike", "{\\rtf1 \\i i\\i0\\ul u\\ulnone\\strike s\\strike0 n}",
        "{i}i{u}u{s}s{}n");
    row("underline styles and ul0", "{\\rtf1\\uldb d\\ul0 n\\ulwave w\\ulnone n}",
        "{u}d{}n{u}w{}n");
    row("group restores formats", "{\\rtf1 a{\\b\\i b}c}", "a{b,i}b{}c");
    // \plain drops bold, italic and size together. \fs40 is in half points, hence pt=20.
    row("plain resets", "{\\rtf1\\b\\i\\fs40 a\\plain b}", "{b,i,pt=20}a{}b");
    // Sizes are half points: 17 / 2 = 8.5 and 48 / 2 = 24.
    row("font size in half points", "{\\rtf1\\fs17 a\\fs48 b}", "{pt=8.5}a{pt=24}b");
    row("super and sub", "{\\rtf1 a\\super b\\nosupersub c\\sub d}", "a{sup}b{}c{sub}d");
    row("hidden text is not shown", "{\\rtf1 a{\\v hidden}b}", "ab");
    // The colour table starts with an empty entry, so index 0 means automatic and \cf0 and
    // \highlight0 clear the tag. Both \highlight and \cb set the background, and each picks its
    // index from the same table.
    row("colours with automatic index 0",
        "{\\rtf1{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}a\\cf1 b\\cf0 "
        "c\\highlight2 d\\highlight0 e\\cb1 f}",
        "a{fg=#ff0000}b{}c{bg=#0000ff}d{}e{bg=#ff0000}f");
    // Index 9 points past a table with one real colour, so the text keeps the automatic colour and
    // gets no fg tag.
    row("colour index out of table is automatic",
        "{\\rtf1{\\colortbl;\\red1\\green2\\blue3;}\\cf9 a}", "a");
    // Fonts.
    row("font table in groups",
        "{\\rtf1\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman Times New Roman;}}a\\f1 b}",
        "{f=Arial}a{f=Times New Roman}b", true);
    // Font entries not wrapped in groups are split at their semicolons.
    row("font table without groups",
        "{\\rtf1{\\fonttbl\\f0\\fnil Courier New;\\f1\\fnil Verdana;}\\f1 a}", "{f=Verdana}a",
        true);
    // The \*\panose and \*\falt groups inside an entry are not part of the font name.
    row("font table with panose and alternative",
        "{\\rtf1{\\fonttbl{\\f0\\froman{\\*\\panose 02020603050405020304}Times New Roman{\\*\\falt "
        "Times};}}a}",
        "{f=Times New Roman}a", true);
    // \deff1 makes font 1 the font for text before any \f, and also the font after \plain, so x
    // and y form one run with f=B.
    row("deff applies without f", "{\\rtf1\\deff1{\\fonttbl{\\f0 A;}{\\f1 B;}}x\\plain y}",
        "{f=B}xy", true);
    // Unicode escapes in a font name are decoded, and their "?" fallbacks are skipped.
    row("unicode font name", "{\\rtf1{\\fonttbl{\\f0\\fnil \\u23435?\\u20307?;}}a}",
        QString::fromUtf8("{f=宋体}a"), true);
    // Destinations.
    row("ignorable destination", "{\\rtf1 a{\\*\\unknown {\\b x}y}b}", "ab");
    row("info stylesheet header footer footnote skipped",
        "{\\rtf1{\\info{\\title T}}{\\stylesheet{\\s0 Normal;}}{\\header H}{\\footer "
        "F}a{\\footnote N}b}",
        "ab");
    row("picture and object skipped",
        "{\\rtf1 a{\\pict\\pngblip 89504e47}{\\object{\\objdata 00}}b}", "ab");
    // Only \fldrslt contributes text. The instruction is dropped whether or not it is marked with
    // \*.
    row("field shows its result", "{\\rtf1{\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt link}}}",
        "link");
    row("field instruction without star", "{\\rtf1{\\field{\\fldinst PAGE}{\\fldrslt 3}}}", "3");
    // The bytes counted by \bin are data, not syntax. \bin4 takes "{}\x" inside the picture group,
    // and \bin2 in the body drops "zz", so neither the braces nor the backslash are parsed, and
    // the result is "abc".
    row("binary data skipped", "{\\rtf1 a{\\pict\\bin4 {}\\x}b\\bin2 zzc}", "abc");
    row("list text shown", "{\\rtf1{\\listtext 1.\\tab}Item}", "1.\tItem");
    row("upr shows the unicode text", "{\\rtf1{\\upr{G}{\\*\\ud{\\u915?}}}}",
        QString::fromUtf8("Γ"));
}

// Besides the described document, every row must give the same text from the document-free path as
// from the editor path, so a change to either path must keep the two in step.
void TestRtfReader::snippet() {
    QFETCH(QByteArray, rtf);
    QFETCH(QString, expected);
    QFETCH(bool, withFonts);
    QCOMPARE(ReadRtf(rtf, withFonts), expected);
    QCOMPARE(TextWithoutDocument(rtf), EditorText(rtf));
}

// Each row pairs bytes in one code page with the text they must decode to.
void TestRtfReader::codePage_data() {
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("expected");

    QTest::newRow("ansicpg1251")
        << QByteArray("{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2}")
        << QString::fromUtf8("Привет");
    QTest::newRow("ansicpg1250") << QByteArray("{\\rtf1\\ansicpg1250 Prosz\\'ea}")
                                 << QString::fromUtf8("Proszę");
    // Font 0 has no \fcharset, so the first hex byte uses \ansicpg1252. Font 1's \fcharset204
    // changes the code page for the same byte, giving a different letter.
    QTest::newRow("fcharset204 overrides ansicpg")
        << QByteArray(
               "{\\rtf1\\ansicpg1252{\\fonttbl{\\f0 A;}{\\f1\\fcharset204 B;}}\\'e9\\f1\\'e9}")
        << QString::fromUtf8("éй");
    // In a double-byte page, a lead byte given as a hex escape followed by a literal ASCII letter
    // as its trail byte must form one character. The trail byte does not have to be escaped.
    QTest::newRow("fcharset128 shift-jis with literal trail byte")
        << QByteArray(
               "{\\rtf1\\ansicpg1252{\\fonttbl{\\f0\\fcharset128 MS Gothic;}}\\f0\\'83A\\'93\\'fa}")
        << QString::fromUtf8("ア日");
    QTest::newRow("ansicpg932") << QByteArray("{\\rtf1\\ansicpg932 \\'93\\'fa\\'96\\'7b}")
                                << QString::fromUtf8("日本");
    QTest::newRow("fcharset134 gbk")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fcharset134 SimSun;}}\\f0\\'b2\\'e2\\'ca\\'d4}")
        << QString::fromUtf8("测试");
    QTest::newRow("ansicpg949") << QByteArray("{\\rtf1\\ansicpg949 \\'c7\\'d1\\'b1\\'db}")
                                << QString::fromUtf8("한글");
    QTest::newRow("fcharset136 big5")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fcharset136 M;}}\\f0\\'a4\\'a4\\'a4\\'e5}")
        << QString::fromUtf8("中文");
    QTest::newRow("fcharset222 thai")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fcharset222 T;}}\\f0\\'a1}")
        << QString::fromUtf8("ก");
    QTest::newRow("mac roman") << QByteArray("{\\rtf1\\mac \\'8e}") << QString::fromUtf8("é");
    QTest::newRow("cpg on font") << QByteArray("{\\rtf1{\\fonttbl{\\f0\\cpg1253 G;}}\\f0\\'e1}")
                                 << QString::fromUtf8("α");
    // \ansicpg0 is not a known page, so hex bytes are decoded as 1252.
    QTest::newRow("unknown code page falls back to 1252")
        << QByteArray("{\\rtf1\\ansicpg0 \\'e9}") << QString::fromUtf8("é");
    // A lead byte at the end of the text with no trail byte produces nothing.
    QTest::newRow("lead byte without trail byte")
        << QByteArray("{\\rtf1\\ansicpg932 a\\'93}") << u"a"_s;
    // A font name is decoded with its own \fcharset, not with the document code page.
    QTest::newRow("font name in its own charset")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}\\f0 x}")
        << QString::fromUtf8("{f=宋体}x");
}

// Font tags are requested only when the expected text starts with "{f=", which in these rows is
// only the last one.
void TestRtfReader::codePage() {
    QFETCH(QByteArray, rtf);
    QFETCH(QString, expected);
    QCOMPARE(ReadRtf(rtf, expected.startsWith(u"{f="_s)), expected);
    QCOMPARE(TextWithoutDocument(rtf), EditorText(rtf));
}

// isRtf is what RtfReader::IsRtf must answer. text is the plain text after loading through
// DocumentFile, which shows bytes that are not RTF verbatim.
void TestRtfReader::malformed_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("isRtf");
    QTest::addColumn<QString>("text");

    // Groups still open at the end of input are closed implicitly, and their text is kept.
    QTest::newRow("truncated: missing braces")
        << QByteArray("{\\rtf1 abc{\\b def") << true << "abcdef";
    // An unfinished control word, a lone backslash or a partial hex escape at the end is dropped,
    // together with these rows' neighbours.
    QTest::newRow("truncated in control word") << QByteArray("{\\rtf1 abc\\pa") << true << "abc";
    QTest::newRow("truncated after backslash") << QByteArray("{\\rtf1 abc\\") << true << "abc";
    QTest::newRow("truncated hex escape") << QByteArray("{\\rtf1 abc\\'e") << true << "abc";
    QTest::newRow("truncated in skipped group")
        << QByteArray("{\\rtf1 a{\\*\\x {{{") << true << "a";
    // \bin99 with only a few bytes left consumes them all.
    QTest::newRow("truncated in bin") << QByteArray("{\\rtf1 a\\bin99 xy") << true << "a";
    // Reading stops at the brace that closes the outer group; nothing after it is read.
    QTest::newRow("junk after the document")
        << QByteArray("{\\rtf1 a}junk{\\b more}") << true << "a";
    QTest::newRow("extra closing braces") << QByteArray("{\\rtf1 a}}}}") << true << "a";
    // The length 12 is given so the trailing NUL is part of the array, not a terminator.
    QTest::newRow("nul after the document") << QByteArray("{\\rtf1 a}\r\n\0", 12) << true << "a";
    // A UTF-8 byte order mark and whitespace may precede the opening brace.
    QTest::newRow("bom and blanks before")
        << QByteArray("\xEF\xBB\xBF \r\n{\\rtf1 a}") << true << "a";
    // Any other byte before "{\rtf" makes the whole input plain text, shown as it is.
    QTest::newRow("junk before is plain text")
        << QByteArray("/{\\rtf1 a}") << false << "/{\\rtf1 a}";
    QTest::newRow("other text is plain text") << QByteArray("foobar") << false << "foobar";
    // The bare prefix is detected as RTF and gives empty text.
    QTest::newRow("rtf prefix only") << QByteArray("{\\rtf") << true << "";
    // "\'zz" is not a valid hex escape, and the letters stay as text.
    QTest::newRow("invalid hex digits") << QByteArray("{\\rtf1 a\\'zzb}") << true << "azzb";
    QTest::newRow("huge numbers") << QByteArray(
                                         "{\\rtf1\\fs99999999999999999999 a\\u99999999999999 "
                                         "b\\uc999999999999 \\u65 c\\cf-99999999999 "
                                         "\\f123456789012 d\\li-999999999999 e\\bin-5 f}")
                                  << true << QString::fromUtf8("a\uFFFDA");
    // A control word of 100000 letters is dropped whole, and the text around it survives.
    QTest::newRow("very long control word")
        << QByteArray("{\\rtf1 a\\") + QByteArray(100000, 'x') + QByteArray(" b}") << true << "ab";
    QTest::newRow("very long number")
        << QByteArray("{\\rtf1 a\\fs") + QByteArray(100000, '9') + QByteArray(" b}") << true
        << "ab";
    // At 100000 levels the innermost text is lost, while 100 levels keep it (two rows down). Depth
    // is therefore limited somewhere between these counts.
    QTest::newRow("100000 open braces")
        << QByteArray("{\\rtf1 a") + QByteArray(100000, '{') + QByteArray("deep") << true << "a";
    // Once all the deep groups close, text at the top level is read again, so "b" appears.
    QTest::newRow("100000 balanced braces")
        << QByteArray("{\\rtf1 a") + QByteArray(100000, '{') + QByteArray("deep") +
               QByteArray(100000, '}') + QByteArray("b}")
        << true << "ab";
    QTest::newRow("deep but allowed nesting keeps text")
        << QByteArray("{\\rtf1 ") + QByteArray(100, '{') + QByteArray("x") + QByteArray(100, '}') +
               QByteArray("}")
        << true << "x";
    // Surplus closing braces end the document after "a".
    QTest::newRow("100000 closing braces")
        << QByteArray("{\\rtf1 a") + QByteArray(100000, '}') << true << "a";
    // The font table's closing brace is missing, so the body sits inside it, yet "text" must still
    // be shown.
    QTest::newRow("body inside unclosed font table")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fnil Verdana;} \\pard\\f0 text\\par}") << true
        << "text";
}

// Each row checks detection, the document path through DocumentFile, and the document-free text
// path against one expected text.
void TestRtfReader::malformed() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, isRtf);
    QFETCH(QString, text);
    QCOMPARE(RtfReader::IsRtf(bytes), isRtf);
    QTextDocument doc;
    DocumentFile::LoadBytes(bytes, doc);
    QCOMPARE(DocumentFile::PlainText(doc), text);
    QCOMPARE(TextWithoutDocument(bytes), text);
}

// Every corpus file loads; the words of its expected text or HTML come out
// in the same order.
void TestRtfReader::corpusWords_data() {
    QTest::addColumn<QString>("file");
    const QStringList files = QDir(CorpusDir()).entryList({u"*.rtf"_s}, QDir::Files, QDir::Name);
    // Requiring at least 60 files means a wrong CorpusDir fails here instead of silently producing
    // no rows.
    QVERIFY(files.size() >= 60);
    for (const QString& f : files)
        QTest::newRow(qPrintable(f)) << f;
}

void TestRtfReader::corpusWords() {
    QFETCH(QString, file);
    const QString path = CorpusDir() + u"/"_s + file;
    QTextDocument doc;
    DocumentFile::Load(path, doc);
    const QString text = DocumentFile::PlainText(doc);

    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // Files are expected to be detected as RTF unless their names contain leading_junk or not_rtf.
    const bool expectRtf = !file.contains(u"leading_junk"_s) && !file.contains(u"not_rtf"_s);
    QCOMPARE(RtfReader::IsRtf(bytes), expectRtf);
    QCOMPARE(TextWithoutDocument(bytes), text);

    // chopped(4) removes ".rtf", so the companion files share the base name.
    const QString base = path.chopped(4);
    QString expected;
    // The .txt companion takes precedence over the .html one. With neither, only non-empty text is
    // required, except for files whose names contain "png".
    if (QFile txt(base + u".expected.txt"_s); txt.open(QIODevice::ReadOnly)) {
        expected = QString::fromUtf8(txt.readAll());
        // Links are written as text("address"); the editor shows the text only.
        expected.remove(QRegularExpression(u"\\(\"[^\"]*\"\\)"_s));
    } else if (QFile html(base + u".expected.html"_s); html.open(QIODevice::ReadOnly)) {
        expected = QString::fromUtf8(html.readAll());
        // Tags become blanks so that words on either side of a tag stay apart.
        expected.replace(QRegularExpression(u"<[^>]*>"_s), u" "_s);
        // The first pass parses escaped text, which gives back the tag-free text with its
        // whitespace collapsed as HTML collapses it. The second pass then decodes the entities
        // that remain.
        expected = QTextDocumentFragment::fromHtml(expected.toHtmlEscaped()).toPlainText();
        expected = QTextDocumentFragment::fromHtml(expected).toPlainText();
    } else {
        QVERIFY2(!text.trimmed().isEmpty() || file.contains(u"png"_s), "no text loaded");
        return;
    }
    // This file holds two documents one after the other; a document ends
    // with its closing brace, so only the first one is read.
    if (file == u"striprtf__encoding_uc0.rtf"_s)
        expected = expected.left(expected.indexOf(u"*Text2:*"_s));
    // Hidden text is not shown in the editor.
    if (file == u"rtfjs__sample_word2003.rtf"_s)
        expected.replace(u"hidden"_s, u" "_s);

    // Each expected word must occur in text at or after the end of the previous match. indexOf
    // matches substrings, so a word may match inside a longer one, and extra words in text are
    // allowed. For example, expected "a b" passes against "xa yb".
    static const QRegularExpression word(u"\\w+"_s, QRegularExpression::UseUnicodePropertiesOption);
    qsizetype at = 0;
    int count = 0;
    for (const auto& m : word.globalMatch(expected)) {
        const qsizetype found = text.indexOf(m.captured(), at);
        if (found < 0)
            QFAIL(qPrintable(u"word %1 \"%2\" not found after position %3"_s.arg(count)
                                 .arg(m.captured())
                                 .arg(at)));
        at = found + m.capturedLength();
        ++count;
    }
}

// Formats that the expected HTML of the corpus shows, a sample per file.
void TestRtfReader::corpusFormats_data() {
    QTest::addColumn<QString>("file");
    // snippet is the text to find, tags is the expected RichTextSupport::Tags string, and
    // blockTags is the expected BlockTags string. An empty block means the paragraph has no tags.
    QTest::addColumn<QString>("snippet");
    QTest::addColumn<QString>("tags");
    QTest::addColumn<QString>("blockTags");

    auto row = [](const char* file, QAnyStringView snippet, const char* tags,
                  const char* block = "") {
        const QString name = QString::fromUtf8(file);
        QTest::newRow(qPrintable(name + u": "_s + snippet.toString()))
            << name << snippet.toString() << QString::fromUtf8(tags) << QString::fromUtf8(block);
    };
    row("rtfjs__colors_wordpad10", "Normal Line 1", "f=Courier New,pt=8.5");
    row("rtfjs__colors_wordpad10", "Colored Line", "f=Courier New,pt=8.5,fg=#00ff00");
    row("rtfjs__colors_wordpad10", "Highlighted Line", "f=Courier New,pt=8.5,bg=#ff0000");
    row("rtfjs__colors_wordpad10", "Colored & Highlighted",
        "f=Courier New,pt=8.5,fg=#ffffff,bg=#0000ff");
    row("rtfjs__paragraphs_wordpad7", "simple", "b,f=Calibri,pt=11");
    row("rtfjs__paragraphs_wordpad7", "five", "b,u,f=Calibri,pt=11");
    row("rtfjs__paragraphs_wordpad7", "second", "f=Calibri,pt=11,fg=#004dbb", "c");
    row("rtfjs__paragraphs_wordpad7", "centered", "f=Calibri,pt=11", "c");
    row("rtfjs__paragraphs_wordpad7", "right aligned", "f=Calibri,pt=11", "r");
    row("rtfjs__dbcs_sjis_gbk_wordpad10", QString::fromUtf8("要やフ"), "f=MS PGothic,pt=11");
    row("rtfjs__dbcs_sjis_gbk_wordpad10", QString::fromUtf8("。惑"), "f=SimSun,pt=11");
    row("rtfjs__dbcs_sjis_gbk_wordpad10", "8", "f=Calibri,pt=11");
    row("rtfjs__hyperlink_wordpad7", "centered", "f=Calibri,pt=11", "c");
    row("rtfjs__super_sub_textedit", "super", "sup,f=Helvetica");
    row("rtfjs__super_sub_textedit", "sub", "sub,f=Helvetica");
    row("rtfpipe__RtfParserTest_0_word_tiny", "Hello world", "f=Times New Roman,pt=16");
    row("rtfpipe__RtfParserTest_0_word_tiny", "{RTF}", "b,f=Courier New,pt=16");
    row("rtfpipe__Test01_txrtf14", "strikethrough", "s,f=Arial");
    row("rtfpipe__Test01_txrtf14", "underlined vs.", "b,i,u,f=Arial");
    row("rtfpipe__Issue35_highlight_ul", "Test Title:", "b,u,f=Arial,pt=10");
    row("rtfpipe__rtf2xml_textedit2003_faces", "color no", "f=Helvetica,fg=#ffffff");
    row("rtfpipe__rtf2xml_textedit2003_faces", "bold&italics", "b,i,f=Helvetica-BoldOblique");
}

void TestRtfReader::corpusFormats() {
    QFETCH(QString, file);
    QFETCH(QString, snippet);
    QFETCH(QString, tags);
    QFETCH(QString, blockTags);
    QTextDocument doc;
    // Rows name files without ".rtf", which is added here.
    DocumentFile::Load(CorpusDir() + u"/"_s + file + u".rtf"_s, doc);
    const QTextCursor found = doc.find(snippet);
    QVERIFY2(!found.isNull(), qPrintable(snippet));
    QTextCursor at(&doc);
    // A cursor's charFormat is that of the character before its position, so position
    // selectionStart() + 1 samples the snippet's first character.
    at.setPosition(found.selectionStart() + 1);
    QCOMPARE(RichTextSupport::Tags(at.charFormat()), tags);
    QCOMPARE(RichTextSupport::BlockTags(at.blockFormat()), blockTags);
}

QTEST_MAIN(TestRtfReader)
#include "tst_rtf_reader.moc"
