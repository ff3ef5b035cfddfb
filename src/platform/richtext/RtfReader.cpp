// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/richtext/RtfReader.h"

#include "platform/richtext/CodePages.h"

#include <QColor>
#include <QHash>
#include <QIODevice>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// Groups deeper than this are skipped whole; real documents stay below 50.
constexpr int kMaxDepth = 512;
// Control words longer than this are unknown words; the rest is still read.
constexpr int kMaxWordLength = 32;
constexpr int kDefaultHalfPoints = 24;
constexpr int kMaxHalfPoints = 3276; // 1638 points, the largest size editors offer
constexpr double kTwipsPerPixel = 15.0;

enum class Dest : unsigned char { Text, Skip, FontTable, ColorTable };

struct CharProps {
    int font = -1; // -1: the default font (\deff)
    int halfPoints = kDefaultHalfPoints;
    int fg = 0; // colour table index; 0 is the automatic colour
    int bg = 0;
    signed char valign = 0; // 1 superscript, 2 subscript
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool hidden = false;

    bool operator==(const CharProps&) const = default;
};

struct ParaProps {
    Qt::Alignment align = Qt::AlignLeft;
    int leftTwips = 0;
    int rightTwips = 0;
    int firstTwips = 0;

    bool operator==(const ParaProps&) const = default;
};

struct GroupState {
    CharProps chr;
    ParaProps para;
    int uc = 1;
    Dest dest = Dest::Text;
};

struct FontEntry {
    QString name;
    int codePage = 0; // 0: the document's code page
    bool nameDone = false;
};

struct ColorEntry {
    int r = 0, g = 0, b = 0;
    bool set = false;
};

bool IsLetter(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

int HexValue(unsigned char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The UTF-16 unit of \uN: negative values count from 65536; values beyond
// 16 bits are not characters.
char16_t UnicodeOf(int param) {
    if (param < -32768 || param > 65535)
        return u'\uFFFD';
    return char16_t(param < 0 ? param + 65536 : param);
}

// The control words the reader acts on, found with one lookup.
enum class Kw : unsigned char {
    None,
    SkipDest,
    FontTable,
    ColorTable,
    Upr,
    F,
    FCharset,
    Cpg,
    U,
    Uc,
    Pard,
    Par,
    ViewKind,
    Red,
    Green,
    Blue,
    Ansi,
    AnsiCpg,
    Mac,
    Pc,
    Pca,
    Deff,
    B,
    I,
    Ul,
    UlNone,
    Strike,
    V,
    Super,
    Sub,
    NoSuperSub,
    Plain,
    Fs,
    Cf,
    Cb,
    Ql,
    Qc,
    Qr,
    Qj,
    Li,
    Ri,
    Fi,
    Cell,
    Char
};

struct Keyword {
    Kw kw = Kw::None;
    char16_t ch = 0; // the character a Kw::Char word stands for
};

Keyword Lookup(QByteArrayView word) {
    static const QHash<QByteArrayView, Keyword> table = [] {
        QHash<QByteArrayView, Keyword> t;
        // Destinations whose content is never shown.
        for (const char* d : {"aftncn",    "aftnsep",
                              "aftnsepc",  "annotation",
                              "atnauthor", "atnid",
                              "atrfend",   "atrfstart",
                              "author",    "background",
                              "bkmkend",   "bkmkstart",
                              "buptim",    "colorschememapping",
                              "comment",   "company",
                              "creatim",   "datastore",
                              "do",        "doccomm",
                              "docvar",    "falt",
                              "fchars",    "filetbl",
                              "fldinst",   "fontemb",
                              "fontfile",  "footer",
                              "footerf",   "footerl",
                              "footerr",   "footnote",
                              "ftncn",     "ftnsep",
                              "ftnsepc",   "generator",
                              "header",    "headerf",
                              "headerl",   "headerr",
                              "hlinkbase", "info",
                              "keywords",  "latentstyles",
                              "lchars",    "listoverridetable",
                              "listtable", "manager",
                              "mmathPr",   "nonshppict",
                              "object",    "objdata",
                              "operator",  "panose",
                              "pict",      "pn",
                              "pntxta",    "pntxtb",
                              "printim",   "private",
                              "revtbl",    "revtim",
                              "rsidtbl",   "shpinst",
                              "sp",        "stylesheet",
                              "subject",   "tc",
                              "tcn",       "template",
                              "themedata", "title",
                              "txe",       "userprops",
                              "xe",        "xmlnstbl"})
            t.insert(QByteArrayView(d), {Kw::SkipDest});
        // Underline in all its styles.
        for (const char* u : {"ul", "uld", "uldash", "uldashd", "uldashdd", "uldb", "ulhwave",
                              "ulldash", "ulth", "ulthd", "ulthdash", "ulthdashd", "ulthdashdd",
                              "ulthldash", "ululdbwave", "ulw", "ulwave"})
            t.insert(QByteArrayView(u), {Kw::Ul});
        const std::pair<const char*, Kw> words[] = {{"fonttbl", Kw::FontTable},
                                                    {"colortbl", Kw::ColorTable},
                                                    {"upr", Kw::Upr},
                                                    {"f", Kw::F},
                                                    {"fcharset", Kw::FCharset},
                                                    {"cpg", Kw::Cpg},
                                                    {"u", Kw::U},
                                                    {"uc", Kw::Uc},
                                                    {"pard", Kw::Pard},
                                                    {"par", Kw::Par},
                                                    {"page", Kw::Par},
                                                    {"sect", Kw::Par},
                                                    {"row", Kw::Par},
                                                    {"nestrow", Kw::Par},
                                                    {"viewkind", Kw::ViewKind},
                                                    {"red", Kw::Red},
                                                    {"green", Kw::Green},
                                                    {"blue", Kw::Blue},
                                                    {"ansi", Kw::Ansi},
                                                    {"ansicpg", Kw::AnsiCpg},
                                                    {"mac", Kw::Mac},
                                                    {"pc", Kw::Pc},
                                                    {"pca", Kw::Pca},
                                                    {"deff", Kw::Deff},
                                                    {"b", Kw::B},
                                                    {"i", Kw::I},
                                                    {"ulnone", Kw::UlNone},
                                                    {"strike", Kw::Strike},
                                                    {"striked", Kw::Strike},
                                                    {"v", Kw::V},
                                                    {"super", Kw::Super},
                                                    {"sub", Kw::Sub},
                                                    {"nosupersub", Kw::NoSuperSub},
                                                    {"plain", Kw::Plain},
                                                    {"fs", Kw::Fs},
                                                    {"cf", Kw::Cf},
                                                    {"cb", Kw::Cb},
                                                    {"chcbpat", Kw::Cb},
                                                    {"highlight", Kw::Cb},
                                                    {"ql", Kw::Ql},
                                                    {"qc", Kw::Qc},
                                                    {"qr", Kw::Qr},
                                                    {"qj", Kw::Qj},
                                                    {"li", Kw::Li},
                                                    {"ri", Kw::Ri},
                                                    {"fi", Kw::Fi},
                                                    {"cell", Kw::Cell},
                                                    {"nestcell", Kw::Cell}};
        for (const auto& [w, k] : words)
            t.insert(QByteArrayView(w), {k});
        const std::pair<const char*, char16_t> chars[] = {
            {"line", u'\u2028'},    {"tab", u'\t'},           {"bullet", u'\u2022'},
            {"emdash", u'\u2014'},  {"endash", u'\u2013'},    {"emspace", u'\u2003'},
            {"enspace", u'\u2002'}, {"qmspace", u'\u2005'},   {"lquote", u'\u2018'},
            {"rquote", u'\u2019'},  {"ldblquote", u'\u201C'}, {"rdblquote", u'\u201D'},
            {"ltrmark", u'\u200E'}, {"rtlmark", u'\u200F'},   {"zwj", u'\u200D'},
            {"zwnj", u'\u200C'}};
        for (const auto& [w, c] : chars)
            t.insert(QByteArrayView(w), {Kw::Char, c});
        return t;
    }();
    return table.value(word);
}

// Puts text and paragraphs into the document through one cursor, in runs of
// equal format.
class DocumentBuilder {
public:
    // One edit block for the whole document: the cursor then skips the
    // layout work it does after each single edit.
    explicit DocumentBuilder(QTextDocument& doc) : m_cursor(&doc) { m_cursor.beginEditBlock(); }

    void AddText(QStringView text, const QTextCharFormat& format, const ParaProps& para) {
        if (text.isEmpty())
            return;
        OpenParagraph(format);
        if (!m_runOpen || format != m_runFormat) {
            FlushRun();
            m_runFormat = format;
            m_runOpen = true;
        }
        m_run.append(text);
        m_lastPara = para;
        m_hasContent = true;
    }

    // Ends the current paragraph with `para` as its format. The break itself
    // is made when more content follows, so that the paragraph mark that
    // closes a document does not add an empty last paragraph.
    void EndParagraph(const ParaProps& para, const QTextCharFormat& format) {
        OpenParagraph(format);
        FlushRun();
        if (!(para == m_blockPara)) {
            m_cursor.setBlockFormat(BlockFormat(para));
            m_blockPara = para;
        }
        m_parPending = true;
        m_hasContent = true;
    }

    void Finish() {
        FlushRun();
        if (!m_parPending && m_hasContent && !(m_lastPara == m_blockPara))
            m_cursor.setBlockFormat(BlockFormat(m_lastPara));
        m_cursor.endEditBlock();
    }

private:
    void OpenParagraph(const QTextCharFormat& format) {
        if (!m_parPending)
            return;
        FlushRun();
        // Most paragraphs repeat the format of the one before.
        m_cursor.insertBlock(BlockFormat(m_blockPara), format);
        m_parPending = false;
    }

    void FlushRun() {
        if (m_run.isEmpty())
            return;
        // Lone surrogates from broken \u pairs become replacement characters;
        // controls other than tab, and the characters the document uses for
        // its own structure, are not text.
        qsizetype out = 0;
        for (qsizetype i = 0; i < m_run.size(); ++i) {
            const QChar c = m_run.at(i);
            const char16_t u = c.unicode();
            if (c.isHighSurrogate() && i + 1 < m_run.size() && m_run.at(i + 1).isLowSurrogate()) {
                m_run[out++] = c;
                m_run[out++] = m_run.at(++i);
            } else if (c.isSurrogate()) {
                m_run[out++] = QChar::ReplacementCharacter;
            } else if ((u >= 0x20 && u != 0x7F && u != 0xFFFC && u != 0xFDD0 && u != 0xFDD1 &&
                        u != 0x2029) ||
                       u == '\t') {
                m_run[out++] = c;
            }
        }
        m_run.truncate(out);
        if (m_run.isEmpty())
            return;
        m_cursor.insertText(m_run, m_runFormat);
        m_run.resize(0); // keeps the buffer for the next run
    }

    static QTextBlockFormat BlockFormat(const ParaProps& p) {
        QTextBlockFormat f;
        f.setAlignment(p.align);
        if (p.leftTwips)
            f.setLeftMargin(p.leftTwips / kTwipsPerPixel);
        if (p.rightTwips)
            f.setRightMargin(p.rightTwips / kTwipsPerPixel);
        if (p.firstTwips)
            f.setTextIndent(p.firstTwips / kTwipsPerPixel);
        return f;
    }

    QTextCursor m_cursor;
    QString m_run;
    QTextCharFormat m_runFormat;
    ParaProps m_lastPara;
    ParaProps m_blockPara; // the format the current paragraph has in the document
    bool m_runOpen = false;
    bool m_parPending = false;
    bool m_hasContent = false;
};

class RtfParser {
public:
    RtfParser(QByteArrayView bytes, QTextDocument& doc) : m_data(bytes), m_builder(doc) {}

    void Run();

private:
    GroupState& State() { return m_states.back(); }

    // Tokens
    void OpenGroup();
    void CloseGroup();
    void ControlItem();
    void TextByte(unsigned char c);
    void SkipRestOfGroup();
    void PopState();
    void Word(QByteArrayView word, bool hasParam, int param);
    void Symbol(unsigned char c);
    void SkipBinary(int count);

    // Content
    void FlushBytes();
    void AddChar(char16_t ch);
    void AddText(QStringView text);
    void EndParagraph();
    void EmitCellTab();
    void ToUnicodeSkip() { m_ucSkip = State().uc; }
    int CodePageOf(const GroupState& s) const;
    const QTextCharFormat& CharFormat(const CharProps& props);

    QByteArrayView m_data;
    qsizetype m_pos = 0;
    DocumentBuilder m_builder;
    std::vector<GroupState> m_states;
    bool m_done = false;

    int m_docCodePage = 1252;
    int m_defaultFont = 0;
    QHash<int, FontEntry> m_fonts;
    int m_currentFont = -1; // entry being read in the font table
    std::vector<ColorEntry> m_colors;
    ColorEntry m_colorBeingRead;

    // Text bytes not yet decoded; a change of font or group decodes them.
    QByteArray m_bytes;
    CodePages::Decoder m_decoder;
    size_t m_fontTableLevel = 0; // depth of the font table's own group
    size_t m_uprLevel = 0;       // depth of the innermost \upr group
    int m_ucSkip = 0;
    bool m_cellTabPending = false;

    CharProps m_cachedProps;
    QTextCharFormat m_cachedFormat;
    bool m_cacheValid = false;
    QString m_scratch;
};

void RtfParser::Run() {
    // Position after "{": the caller has checked the start.
    while (m_pos < m_data.size() && m_data[m_pos] != '{')
        ++m_pos;
    m_fonts.reserve(16);
    m_states.reserve(64);
    const qsizetype n = m_data.size();
    const auto* d = reinterpret_cast<const unsigned char*>(m_data.data());
    while (m_pos < n && !m_done) {
        const unsigned char c = d[m_pos];
        switch (c) {
        case '{':
            ++m_pos;
            OpenGroup();
            break;
        case '}':
            ++m_pos;
            CloseGroup();
            break;
        case '\\':
            ControlItem();
            break;
        case '\r':
        case '\n':
            ++m_pos;
            break;
        default:
            ++m_pos;
            if (!m_states.empty())
                TextByte(c);
            break;
        }
    }
    FlushBytes();
    m_builder.Finish();
}

void RtfParser::OpenGroup() {
    FlushBytes();
    m_ucSkip = 0;
    if (m_states.empty()) {
        m_states.push_back(GroupState());
        return;
    }
    const QByteArrayView ahead = m_data.sliced(m_pos);
    // In {\upr{ansi text}{\*\ud{unicode text}}} only the Unicode text counts.
    const bool uprAnsi = m_states.size() == m_uprLevel && !ahead.startsWith("\\*\\ud");
    // "{*\" is a broken "{\*\" that some writers produce.
    const bool brokenIgnorable = ahead.startsWith("*\\");
    if (static_cast<int>(m_states.size()) >= kMaxDepth || State().dest == Dest::Skip || uprAnsi ||
        brokenIgnorable) {
        // Nothing of a skipped group is shown: scan past it without a state.
        m_states.push_back(State());
        State().dest = Dest::Skip;
        SkipRestOfGroup();
        return;
    }
    m_states.push_back(State());
}

void RtfParser::PopState() {
    if (m_states.size() == m_uprLevel)
        m_uprLevel = 0;
    m_states.pop_back();
}

void RtfParser::CloseGroup() {
    FlushBytes();
    m_ucSkip = 0;
    if (m_states.empty())
        return;
    const Dest closing = State().dest;
    if (closing == Dest::FontTable || closing == Dest::ColorTable)
        m_cacheValid = false;
    if (closing == Dest::FontTable && m_currentFont >= 0) {
        // A font entry ends with its group even without a ';'.
        m_fonts[m_currentFont].nameDone = true;
    }
    PopState();
    if (closing == Dest::FontTable && (m_states.empty() || State().dest != Dest::FontTable))
        m_currentFont = -1;
    if (m_states.empty())
        m_done = true; // the document's own group is closed; the rest is ignored
}

// Consumes the rest of the current group, nested groups included, and closes
// it. Only \bin needs care: its bytes may hold braces.
void RtfParser::SkipRestOfGroup() {
    const auto* d = reinterpret_cast<const unsigned char*>(m_data.data());
    const qsizetype n = m_data.size();
    qsizetype depth = 1;
    while (m_pos < n) {
        const unsigned char c = d[m_pos++];
        if (c == '{') {
            ++depth;
        } else if (c == '}') {
            if (--depth == 0) {
                PopState();
                if (m_states.empty())
                    m_done = true;
                return;
            }
        } else if (c == '\\' && m_pos < n) {
            if (!IsLetter(d[m_pos])) {
                ++m_pos; // an escaped character, perhaps a brace
                continue;
            }
            const qsizetype start = m_pos;
            while (m_pos < n && IsLetter(d[m_pos]))
                ++m_pos;
            const bool isBin = (m_pos - start == 3 && std::memcmp(d + start, "bin", 3) == 0);
            qint64 param = 0;
            bool neg = false;
            if (m_pos < n && d[m_pos] == '-') {
                neg = true;
                ++m_pos;
            }
            while (m_pos < n && IsDigit(d[m_pos])) {
                param = std::min<qint64>(param * 10 + (d[m_pos] - '0'), n);
                ++m_pos;
            }
            if (m_pos < n && d[m_pos] == ' ')
                ++m_pos;
            if (isBin && !neg)
                m_pos += std::min<qint64>(param, n - m_pos);
        }
    }
    // The file ended inside the group.
    m_states.clear();
    m_done = true;
}

void RtfParser::ControlItem() {
    const auto* d = reinterpret_cast<const unsigned char*>(m_data.data());
    const qsizetype n = m_data.size();
    ++m_pos; // the backslash
    if (m_pos >= n)
        return;
    if (m_states.empty()) {
        ++m_pos;
        return;
    }
    const unsigned char first = d[m_pos];
    if (!IsLetter(first)) {
        ++m_pos;
        if (m_ucSkip > 0 && first != '*') {
            --m_ucSkip;
            if (first == '\'') // the two hex digits belong to the skipped character
                m_pos += std::min<qsizetype>(2, n - m_pos);
            return;
        }
        Symbol(first);
        return;
    }
    const qsizetype start = m_pos;
    while (m_pos < n && IsLetter(d[m_pos]))
        ++m_pos;
    const qsizetype length = m_pos - start;
    bool hasParam = false;
    bool negative = false;
    qint64 value = 0;
    if (m_pos < n && d[m_pos] == '-' && m_pos + 1 < n && IsDigit(d[m_pos + 1])) {
        negative = true;
        ++m_pos;
    }
    while (m_pos < n && IsDigit(d[m_pos])) {
        hasParam = true;
        value = std::min<qint64>(value * 10 + (d[m_pos] - '0'),
                                 qint64(std::numeric_limits<int>::max()) + 1);
        ++m_pos;
    }
    if (m_pos < n && d[m_pos] == ' ')
        ++m_pos;
    if (negative)
        value = -value;
    const int param = static_cast<int>(std::clamp<qint64>(value, std::numeric_limits<int>::min(),
                                                          std::numeric_limits<int>::max()));
    const QByteArrayView word(m_data.data() + start, length > kMaxWordLength ? 0 : length);

    if (word == QByteArrayView("bin")) {
        // Binary data counts as one character where \u fallbacks are skipped.
        if (m_ucSkip > 0)
            --m_ucSkip;
        SkipBinary(hasParam ? param : 0);
        return;
    }
    if (m_ucSkip > 0) {
        --m_ucSkip;
        return;
    }
    if (word.isEmpty())
        return;
    Word(word, hasParam, param);
}

void RtfParser::SkipBinary(int count) {
    FlushBytes();
    if (count > 0)
        m_pos += std::min<qsizetype>(count, m_data.size() - m_pos);
}

void RtfParser::TextByte(unsigned char c) {
    if (m_ucSkip > 0) {
        --m_ucSkip;
        return;
    }
    GroupState& s = State();
    switch (s.dest) {
    case Dest::Text:
        if (s.chr.hidden)
            return;
        if (c < 0x20) {
            if (c == '\t') {
                FlushBytes();
                AddChar(u'\t');
            }
            return;
        }
        if (m_cellTabPending) {
            FlushBytes();
            EmitCellTab();
        }
        m_bytes.append(char(c));
        return;
    case Dest::FontTable:
        if (c == ';') {
            FlushBytes();
            if (m_currentFont >= 0)
                m_fonts[m_currentFont].nameDone = true;
            return;
        }
        if (c >= 0x20)
            m_bytes.append(char(c));
        return;
    case Dest::ColorTable:
        if (c == ';') {
            m_colors.push_back(m_colorBeingRead);
            m_colorBeingRead = ColorEntry();
        }
        return;
    case Dest::Skip:
        return;
    }
}

int RtfParser::CodePageOf(const GroupState& s) const {
    int font = -1;
    if (s.dest == Dest::FontTable)
        font = m_currentFont;
    else
        font = s.chr.font < 0 ? m_defaultFont : s.chr.font;
    auto it = m_fonts.constFind(font);
    if (it != m_fonts.constEnd() && it->codePage > 0)
        return it->codePage;
    return m_docCodePage;
}

void RtfParser::FlushBytes() {
    if (m_bytes.isEmpty() || m_states.empty())
        return;
    m_scratch.resize(0);
    m_decoder.Decode(CodePageOf(State()), m_bytes, m_scratch);
    m_bytes.resize(0);
    AddText(m_scratch);
}

void RtfParser::AddText(QStringView text) {
    GroupState& s = State();
    if (s.dest == Dest::Text) {
        if (s.chr.hidden)
            return;
        if (m_cellTabPending)
            EmitCellTab();
        m_builder.AddText(text, CharFormat(s.chr), s.para);
    } else if (s.dest == Dest::FontTable && m_currentFont >= 0) {
        FontEntry& f = m_fonts[m_currentFont];
        if (f.nameDone)
            return;
        // A name holds no control characters, line or paragraph breaks and
        // no ";": none of them could be written back.
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            if (u >= 0x20 && u != 0x7F && u != u';' && u != 0x2028 && u != 0x2029 && u != 0xFFFC &&
                u != 0xFDD0 && u != 0xFDD1)
                f.name.append(c);
        }
    }
}

void RtfParser::AddChar(char16_t ch) {
    const QChar c(ch);
    AddText(QStringView(&c, 1));
}

void RtfParser::EmitCellTab() {
    m_cellTabPending = false;
    GroupState& s = State();
    const QChar tab(u'\t');
    m_builder.AddText(QStringView(&tab, 1), CharFormat(s.chr), s.para);
}

void RtfParser::EndParagraph() {
    GroupState& s = State();
    if (s.dest != Dest::Text)
        return;
    m_cellTabPending = false;
    m_builder.EndParagraph(s.para, CharFormat(s.chr));
}

const QTextCharFormat& RtfParser::CharFormat(const CharProps& p) {
    if (m_cacheValid && p == m_cachedProps)
        return m_cachedFormat;
    QTextCharFormat f;
    auto font = m_fonts.constFind(p.font < 0 ? m_defaultFont : p.font);
    if (font != m_fonts.constEnd()) {
        const QString name = font->name.trimmed();
        if (!name.isEmpty())
            f.setFontFamilies(QStringList{name});
    }
    f.setFontPointSize(p.halfPoints / 2.0);
    if (p.bold)
        f.setFontWeight(QFont::Bold);
    if (p.italic)
        f.setFontItalic(true);
    if (p.underline)
        f.setFontUnderline(true);
    if (p.strike)
        f.setFontStrikeOut(true);
    auto color = [this](int index) -> QColor {
        if (index <= 0 || index >= static_cast<int>(m_colors.size()) || !m_colors[index].set)
            return QColor();
        const ColorEntry& c = m_colors[index];
        return QColor(c.r, c.g, c.b);
    };
    if (QColor fg = color(p.fg); fg.isValid())
        f.setForeground(fg);
    if (QColor bg = color(p.bg); bg.isValid())
        f.setBackground(bg);
    if (p.valign == 1)
        f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (p.valign == 2)
        f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    m_cachedProps = p;
    m_cachedFormat = f;
    m_cacheValid = true;
    return m_cachedFormat;
}

void RtfParser::Symbol(unsigned char c) {
    GroupState& s = State();
    switch (c) {
    case '\'': {
        const auto* d = reinterpret_cast<const unsigned char*>(m_data.data());
        const qsizetype n = m_data.size();
        int value = 0;
        int digits = 0;
        while (digits < 2 && m_pos < n && HexValue(d[m_pos]) >= 0) {
            value = value * 16 + HexValue(d[m_pos]);
            ++m_pos;
            ++digits;
        }
        if (digits == 0 || (value < 0x20 && value != '\t'))
            return; // control characters are not text
        if (s.dest == Dest::Text && !s.chr.hidden) {
            if (m_cellTabPending) {
                FlushBytes();
                EmitCellTab();
            }
            m_bytes.append(char(value));
        } else if (s.dest == Dest::FontTable) {
            m_bytes.append(char(value));
        }
        return;
    }
    case '*': {
        // An ignorable destination: its content is unknown or not shown.
        // Nested table rows are the exception: some writers put the cells
        // of inner tables into them.
        FlushBytes();
        const QByteArrayView ahead = m_data.sliced(m_pos);
        if (ahead.startsWith("\\nesttableprops") ||
            (ahead.startsWith("\\ud") && (ahead.size() == 3 || !IsLetter(ahead[3]))))
            return;
        if (m_states.size() > 1)
            SkipRestOfGroup();
        return;
    }
    case '\\':
    case '{':
    case '}':
        if (s.dest == Dest::FontTable || (s.dest == Dest::Text && !s.chr.hidden))
            m_bytes.append(char(c));
        return;
    default:
        break;
    }
    FlushBytes();
    switch (c) {
    case '~':
        AddChar(u'\u00A0');
        break;
    case '-':
        AddChar(u'\u00AD');
        break;
    case '_':
        AddChar(u'\u2011');
        break;
    case '\r':
    case '\n':
        EndParagraph();
        break;
    case '\t':
        AddChar(u'\t');
        break;
    default:
        break; // \: \| and unknown symbols
    }
}

void RtfParser::Word(QByteArrayView w, bool hasParam, int param) {
    FlushBytes();
    const Keyword k = Lookup(w);
    if (k.kw == Kw::None)
        return;
    GroupState& s = State();
    const bool on = !hasParam || param != 0;

    // Table and destination words first: they decide where text goes.
    switch (k.kw) {
    case Kw::FontTable:
        s.dest = Dest::FontTable;
        m_currentFont = -1;
        m_fontTableLevel = m_states.size();
        return;
    case Kw::ColorTable:
        s.dest = Dest::ColorTable;
        m_colors.clear();
        m_colorBeingRead = ColorEntry();
        return;
    case Kw::SkipDest:
        if (m_states.size() > 1)
            SkipRestOfGroup();
        return;
    case Kw::Upr:
        m_uprLevel = m_states.size();
        return;
    default:
        break;
    }

    if (s.dest == Dest::FontTable) {
        if (k.kw == Kw::F) {
            m_currentFont = param;
            m_fonts[param] = FontEntry();
        } else if (k.kw == Kw::FCharset && m_currentFont >= 0) {
            m_fonts[m_currentFont].codePage = CodePages::FromCharset(param);
        } else if (k.kw == Kw::Cpg && m_currentFont >= 0) {
            m_fonts[m_currentFont].codePage = param;
        } else if (k.kw == Kw::U && m_currentFont >= 0) {
            AddChar(UnicodeOf(param));
            ToUnicodeSkip();
        } else if (k.kw == Kw::Uc) {
            s.uc = std::max(0, param);
        } else if ((k.kw == Kw::Pard || k.kw == Kw::Par || k.kw == Kw::ViewKind) &&
                   m_states.size() == m_fontTableLevel) {
            // Body text inside a font table that was never closed.
            s.dest = Dest::Text;
            Word(w, hasParam, param);
        }
        return;
    }
    if (s.dest == Dest::ColorTable) {
        const int v = std::clamp(param, 0, 255);
        if (k.kw == Kw::Red)
            m_colorBeingRead.r = v;
        else if (k.kw == Kw::Green)
            m_colorBeingRead.g = v;
        else if (k.kw == Kw::Blue)
            m_colorBeingRead.b = v;
        else
            return;
        m_colorBeingRead.set = true;
        return;
    }
    if (s.dest != Dest::Text)
        return;

    switch (k.kw) {
    case Kw::Char:
        AddChar(k.ch);
        break;
    case Kw::U:
        AddChar(UnicodeOf(param));
        ToUnicodeSkip();
        break;
    case Kw::Uc:
        s.uc = std::max(0, param);
        break;
    case Kw::Par:
        EndParagraph();
        break;
    case Kw::Cell:
        m_cellTabPending = true;
        break;
    case Kw::Pard:
        s.para = ParaProps();
        break;
    case Kw::Plain:
        s.chr = CharProps();
        break;
    case Kw::Ansi:
        m_docCodePage = 1252;
        break;
    case Kw::AnsiCpg:
        m_docCodePage = param > 0 ? param : 1252;
        break;
    case Kw::Mac:
        m_docCodePage = 10000;
        break;
    case Kw::Pc:
        m_docCodePage = 437;
        break;
    case Kw::Pca:
        m_docCodePage = 850;
        break;
    case Kw::Deff:
        m_defaultFont = param;
        m_cacheValid = false;
        break;
    case Kw::F:
        s.chr.font = param;
        break;
    case Kw::Fs:
        s.chr.halfPoints = param > 0 ? std::min(param, kMaxHalfPoints) : kDefaultHalfPoints;
        break;
    case Kw::B:
        s.chr.bold = on;
        break;
    case Kw::I:
        s.chr.italic = on;
        break;
    case Kw::Ul:
        s.chr.underline = on;
        break;
    case Kw::UlNone:
        s.chr.underline = false;
        break;
    case Kw::Strike:
        s.chr.strike = on;
        break;
    case Kw::V:
        s.chr.hidden = on;
        break;
    case Kw::Super:
        s.chr.valign = 1;
        break;
    case Kw::Sub:
        s.chr.valign = 2;
        break;
    case Kw::NoSuperSub:
        s.chr.valign = 0;
        break;
    case Kw::Cf:
        s.chr.fg = std::max(0, param);
        break;
    case Kw::Cb:
        s.chr.bg = std::max(0, param);
        break;
    case Kw::Ql:
        s.para.align = Qt::AlignLeft;
        break;
    case Kw::Qc:
        s.para.align = Qt::AlignHCenter;
        break;
    case Kw::Qr:
        s.para.align = Qt::AlignRight;
        break;
    case Kw::Qj:
        s.para.align = Qt::AlignJustify;
        break;
    case Kw::Li:
        s.para.leftTwips = param;
        break;
    case Kw::Ri:
        s.para.rightTwips = param;
        break;
    case Kw::Fi:
        s.para.firstTwips = param;
        break;
    default:
        break;
    }
}

qsizetype RtfStart(QByteArrayView bytes) {
    qsizetype i = 0;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        i = 3;
    while (i < bytes.size() &&
           (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' || bytes[i] == '\n'))
        ++i;
    if (bytes.sliced(i).startsWith("{\\rtf"))
        return i;
    return -1;
}

} // namespace

bool RtfReader::IsRtf(QByteArrayView bytes) {
    return RtfStart(bytes) >= 0;
}

bool RtfReader::Read(QByteArrayView bytes, QTextDocument& doc) {
    const qsizetype start = RtfStart(bytes);
    if (start < 0)
        return false;
    const bool undo = doc.isUndoRedoEnabled();
    doc.setUndoRedoEnabled(false);
    doc.clear();
    {
        RtfParser parser(bytes.sliced(start), doc);
        parser.Run();
    }
    doc.setUndoRedoEnabled(undo);
    return true;
}

bool RtfReader::Read(QIODevice& device, QTextDocument& doc) {
    if (!device.isReadable())
        return false;
    const QByteArray bytes = device.readAll();
    return Read(QByteArrayView(bytes), doc);
}
