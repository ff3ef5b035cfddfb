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

// Destinations whose content is never shown.
bool IsSkippedDestination(QByteArrayView w) {
    static const char* const kWords[] = {"aftncn",    "aftnsep",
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
                                         "xe",        "xmlnstbl"};
    for (const char* k : kWords) {
        if (w == QByteArrayView(k))
            return true;
    }
    return false;
}

// Puts text and paragraphs into the document through one cursor, in runs of
// equal format.
class DocumentBuilder {
public:
    explicit DocumentBuilder(QTextDocument& doc) : m_cursor(&doc) {}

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
        m_cursor.setBlockFormat(BlockFormat(para));
        m_parPending = true;
        m_hasContent = true;
    }

    void Finish() {
        FlushRun();
        if (!m_parPending && m_hasContent)
            m_cursor.setBlockFormat(BlockFormat(m_lastPara));
    }

private:
    void OpenParagraph(const QTextCharFormat& format) {
        if (!m_parPending)
            return;
        FlushRun();
        m_cursor.insertBlock(QTextBlockFormat(), format);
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
        m_run.clear();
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
    if (m_states.size() == m_uprLevel)
        m_uprLevel = 0;
    m_states.pop_back();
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
                m_states.pop_back();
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
    m_scratch.clear();
    m_decoder.Decode(CodePageOf(State()), m_bytes, m_scratch);
    m_bytes.clear();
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
        if (!f.nameDone)
            f.name.append(text);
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
    if (font != m_fonts.constEnd() && !font->name.trimmed().isEmpty())
        f.setFontFamilies(QStringList{font->name.trimmed()});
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
    GroupState& s = State();
    const bool on = !hasParam || param != 0;
    auto is = [&w](const char* name) { return w == QByteArrayView(name); };

    // Table and destination words first: they decide where text goes.
    if (is("fonttbl")) {
        s.dest = Dest::FontTable;
        m_currentFont = -1;
        m_fontTableLevel = m_states.size();
        return;
    }
    if (is("colortbl")) {
        s.dest = Dest::ColorTable;
        m_colors.clear();
        m_colorBeingRead = ColorEntry();
        return;
    }
    if (IsSkippedDestination(w)) {
        if (m_states.size() > 1)
            SkipRestOfGroup();
        return;
    }

    if (is("upr")) {
        m_uprLevel = m_states.size();
        return;
    }
    if (s.dest == Dest::FontTable) {
        if (is("f")) {
            m_currentFont = param;
            m_fonts[param] = FontEntry();
        } else if (is("fcharset") && m_currentFont >= 0) {
            m_fonts[m_currentFont].codePage = CodePages::FromCharset(param);
        } else if (is("cpg") && m_currentFont >= 0) {
            m_fonts[m_currentFont].codePage = param;
        } else if (is("u") && m_currentFont >= 0) {
            AddChar(UnicodeOf(param));
            ToUnicodeSkip();
        } else if (is("uc")) {
            s.uc = std::max(0, param);
        } else if ((is("pard") || is("par") || is("viewkind")) &&
                   m_states.size() == m_fontTableLevel) {
            // Body text inside a font table that was never closed.
            s.dest = Dest::Text;
            Word(w, hasParam, param);
        }
        return;
    }
    if (s.dest == Dest::ColorTable) {
        const int v = std::clamp(param, 0, 255);
        if (is("red")) {
            m_colorBeingRead.r = v;
            m_colorBeingRead.set = true;
        } else if (is("green")) {
            m_colorBeingRead.g = v;
            m_colorBeingRead.set = true;
        } else if (is("blue")) {
            m_colorBeingRead.b = v;
            m_colorBeingRead.set = true;
        }
        return;
    }
    if (s.dest != Dest::Text)
        return;

    switch (w[0]) {
    case 'a':
        if (is("ansi"))
            m_docCodePage = 1252;
        else if (is("ansicpg"))
            m_docCodePage = param > 0 ? param : 1252;
        break;
    case 'b':
        if (is("b"))
            s.chr.bold = on;
        else if (is("bullet"))
            AddChar(u'\u2022');
        break;
    case 'c':
        if (is("cf"))
            s.chr.fg = std::max(0, param);
        else if (is("cb") || is("chcbpat"))
            s.chr.bg = std::max(0, param);
        else if (is("cell"))
            m_cellTabPending = true;
        break;
    case 'd':
        if (is("deff")) {
            m_defaultFont = param;
            m_cacheValid = false;
        }
        break;
    case 'e':
        if (is("emdash"))
            AddChar(u'\u2014');
        else if (is("endash"))
            AddChar(u'\u2013');
        else if (is("emspace"))
            AddChar(u'\u2003');
        else if (is("enspace"))
            AddChar(u'\u2002');
        break;
    case 'f':
        if (is("f"))
            s.chr.font = param;
        else if (is("fs"))
            s.chr.halfPoints = param > 0 ? std::min(param, kMaxHalfPoints) : kDefaultHalfPoints;
        else if (is("fi"))
            s.para.firstTwips = param;
        break;
    case 'h':
        if (is("highlight"))
            s.chr.bg = std::max(0, param);
        break;
    case 'i':
        if (is("i"))
            s.chr.italic = on;
        break;
    case 'l':
        if (is("line"))
            AddChar(u'\u2028');
        else if (is("li"))
            s.para.leftTwips = param;
        else if (is("lquote"))
            AddChar(u'\u2018');
        else if (is("ldblquote"))
            AddChar(u'\u201C');
        else if (is("ltrmark"))
            AddChar(u'\u200E');
        break;
    case 'm':
        if (is("mac"))
            m_docCodePage = 10000;
        break;
    case 'n':
        if (is("nosupersub"))
            s.chr.valign = 0;
        else if (is("nestcell"))
            m_cellTabPending = true;
        else if (is("nestrow"))
            EndParagraph();
        break;
    case 'p':
        if (is("par") || is("page"))
            EndParagraph();
        else if (is("pard"))
            s.para = ParaProps();
        else if (is("plain"))
            s.chr = CharProps();
        else if (is("pc"))
            m_docCodePage = 437;
        else if (is("pca"))
            m_docCodePage = 850;
        break;
    case 'q':
        if (is("ql"))
            s.para.align = Qt::AlignLeft;
        else if (is("qc"))
            s.para.align = Qt::AlignHCenter;
        else if (is("qr"))
            s.para.align = Qt::AlignRight;
        else if (is("qj"))
            s.para.align = Qt::AlignJustify;
        else if (is("qmspace"))
            AddChar(u'\u2005');
        break;
    case 'r':
        if (is("row"))
            EndParagraph();
        else if (is("ri"))
            s.para.rightTwips = param;
        else if (is("rquote"))
            AddChar(u'\u2019');
        else if (is("rdblquote"))
            AddChar(u'\u201D');
        else if (is("rtlmark"))
            AddChar(u'\u200F');
        break;
    case 's':
        if (is("strike") || is("striked"))
            s.chr.strike = on;
        else if (is("super"))
            s.chr.valign = 1;
        else if (is("sub"))
            s.chr.valign = 2;
        else if (is("sect"))
            EndParagraph();
        break;
    case 't':
        if (is("tab"))
            AddChar(u'\t');
        break;
    case 'u':
        if (is("u")) {
            AddChar(UnicodeOf(param));
            ToUnicodeSkip();
        } else if (is("uc")) {
            s.uc = std::max(0, param);
        } else if (is("ulnone")) {
            s.chr.underline = false;
        } else if (w.size() >= 2 && w[1] == 'l' && !is("ulc")) {
            s.chr.underline = on; // \ul and its styles: \uld, \uldb, \ulwave, ...
        }
        break;
    case 'v':
        if (is("v"))
            s.chr.hidden = on;
        break;
    case 'z':
        if (is("zwj"))
            AddChar(u'\u200D');
        else if (is("zwnj"))
            AddChar(u'\u200C');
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
