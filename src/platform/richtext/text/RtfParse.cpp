// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/richtext/text/RtfParse.h"

#include "platform/richtext/text/CodePages.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <unordered_map>
#include <vector>

namespace Rtf {

namespace {

// Groups deeper than this are skipped whole; real documents stay below 50.
constexpr int kMaxDepth = 512;
// Control words longer than this are unknown words; the rest is still read.
constexpr int kMaxWordLength = 32;
// Word clamps every positive \fs value to this, so \fs5000 becomes 3276; zero or a negative value
// gives kDefaultHalfPoints instead.
constexpr int kMaxHalfPoints = 3276; // 1638 points, the largest size editors offer

using Index = std::ptrdiff_t;

// Where the text bytes of a group go: Text to the paragraph builder, FontTable into the name of
// the font being read, ColorTable only counts ';' separators, Skip drops everything.
enum class Dest : unsigned char { Text, Skip, FontTable, ColorTable };

struct GroupState {
    CharProps chr;
    ParaProps para;
    int uc = 1;
    Dest dest = Dest::Text;
};

// nameDone is set by ';' or by the end of the entry's group; text after that is not added to the
// name.
struct FontEntry {
    std::u16string name;
    int codePage = 0; // 0: the document's code page
    bool nameDone = false;
};

// `set` stays false for an entry with no \red, \green or \blue word, such as the empty first entry
// of most colour tables; ColorAt refuses such entries.
struct ColorEntry {
    Color color;
    bool set = false;
};

bool IsLetter(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

// -1 for anything that is not a hex digit; Symbol stops reading \' digits there.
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
    Lang,
    DefLang,
    Char
};

// The result of Lookup; a default Keyword (Kw::None) means the word is not acted on.
struct Keyword {
    Kw kw = Kw::None;
    char16_t ch = 0; // the character a Kw::Char word stands for
};

// The table is built once, on the first call. Its keys view string literals, which live as long as
// the program. emplace keeps the first entry for a word, so each word has one meaning.
Keyword Lookup(std::string_view word) {
    static const std::unordered_map<std::string_view, Keyword> table = [] {
        std::unordered_map<std::string_view, Keyword> t;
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
            t.emplace(d, Keyword{Kw::SkipDest});
        // Underline in all its styles.
        for (const char* u : {"ul", "uld", "uldash", "uldashd", "uldashdd", "uldb", "ulhwave",
                              "ulldash", "ulth", "ulthd", "ulthdash", "ulthdashd", "ulthdashdd",
                              "ulthldash", "ululdbwave", "ulw", "ulwave"})
            t.emplace(u, Keyword{Kw::Ul});
        // \page, \sect, \row and \nestrow end a paragraph just as \par does.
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
                                                    {"nestcell", Kw::Cell},
                                                    {"lang", Kw::Lang},
                                                    {"deflang", Kw::DefLang}};
        for (const auto& [w, k] : words)
            t.emplace(w, Keyword{k});
        // Control words that stand for one character; \line becomes U+2028, which FlushRun keeps
        // as text.
        const std::pair<const char*, char16_t> chars[] = {
            {"line", u'\u2028'},    {"tab", u'\t'},           {"bullet", u'\u2022'},
            {"emdash", u'\u2014'},  {"endash", u'\u2013'},    {"emspace", u'\u2003'},
            {"enspace", u'\u2002'}, {"qmspace", u'\u2005'},   {"lquote", u'\u2018'},
            {"rquote", u'\u2019'},  {"ldblquote", u'\u201C'}, {"rdblquote", u'\u201D'},
            {"ltrmark", u'\u200E'}, {"rtlmark", u'\u200F'},   {"zwj", u'\u200D'},
            {"zwnj", u'\u200C'}};
        for (const auto& [w, c] : chars)
            t.emplace(w, Keyword{Kw::Char, c});
        return t;
    }();
    const auto it = table.find(word);
    return it == table.end() ? Keyword() : it->second;
}

// Hands text and paragraphs to the sink, in runs of equal properties, and
// decides where paragraphs begin and end.
class Paragraphs {
public:
    // Holds references only: the sink and the tables (the Parser itself) must outlive it.
    Paragraphs(Sink& sink, const Tables& tables) : m_sink(sink), m_tables(tables) {}

    // Text with the same CharProps as the open run is appended to it, so "ab" and "cd" in equal
    // formats reach the sink as one InsertText("abcd"). The paragraph properties of the latest
    // text are kept for Finish.
    void AddText(std::u16string_view text, const CharProps& chr, const ParaProps& para) {
        if (text.empty())
            return;
        OpenParagraph(chr);
        if (!m_runOpen || !(chr == m_runProps)) {
            FlushRun();
            m_runProps = chr;
            m_runOpen = true;
        }
        m_run.append(text);
        m_lastPara = para;
        m_hasContent = true;
    }

    // Ends the current paragraph with `para` as its properties. The break
    // itself is made when more content follows, so that the paragraph mark
    // that closes a document does not add an empty last paragraph.
    void EndParagraph(const ParaProps& para, const CharProps& chr) {
        // A break still pending from an earlier \par is made first, so two \par in a row give one
        // empty paragraph. SetParagraph is called only when the properties differ from those the
        // paragraph already has in the sink.
        OpenParagraph(chr);
        FlushRun();
        if (!(para == m_blockPara)) {
            m_sink.SetParagraph(para);
            m_blockPara = para;
        }
        m_parPending = true;
        m_hasContent = true;
    }

    // Fonts or colours changed: the text so far keeps the ones it had.
    void TablesChanged() {
        // Flushing first hands over the text read so far while the old tables are still in effect.
        FlushRun();
        m_sink.TablesChanged();
    }

    // Ends the document. When no \par is pending, the last paragraph gets the properties of its
    // last text if they differ; when one is pending, that paragraph got its properties in
    // EndParagraph and no break is made.
    void Finish() {
        FlushRun();
        if (!m_parPending && m_hasContent && !(m_lastPara == m_blockPara))
            m_sink.SetParagraph(m_lastPara);
    }

private:
    // Makes the break a pending \par asked for, now that content follows. The new paragraph starts
    // with the previous paragraph's properties (m_blockPara) until EndParagraph sets others.
    void OpenParagraph(const CharProps& chr) {
        if (!m_parPending)
            return;
        FlushRun();
        // Most paragraphs repeat the properties of the one before.
        m_sink.InsertParagraph(m_blockPara, chr, m_tables);
        m_parPending = false;
    }

    static bool IsHighSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
    static bool IsLowSurrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

    // Filters the run in place: `out` never passes `i`. Example: "a", U+D800, "b" becomes "a",
    // U+FFFD, "b"; "a", U+0001, "b" becomes "ab"; a high surrogate followed by a low one is kept
    // as a pair.
    void FlushRun() {
        if (m_run.empty())
            return;
        // Lone surrogates from broken \u pairs become replacement characters;
        // controls other than tab, and the characters a document uses for
        // its own structure, are not text.
        size_t out = 0;
        for (size_t i = 0; i < m_run.size(); ++i) {
            const char16_t u = m_run[i];
            if (IsHighSurrogate(u) && i + 1 < m_run.size() && IsLowSurrogate(m_run[i + 1])) {
                // A valid pair: both units are copied and `i` moves past the low one.
                m_run[out++] = u;
                m_run[out++] = m_run[++i];
            } else if (IsHighSurrogate(u) || IsLowSurrogate(u)) {
                m_run[out++] = u'\uFFFD';
            } else if ((u >= 0x20 && u != 0x7F && u != 0xFFFC && u != 0xFDD0 && u != 0xFDD1 &&
                        u != 0x2029) ||
                       u == '\t') {
                m_run[out++] = u;
            }
        }
        m_run.resize(out);
        // When every unit was filtered out, nothing is sent; the run is already empty.
        if (m_run.empty())
            return;
        m_sink.InsertText(m_run, m_runProps, m_tables);
        m_run.clear(); // keeps the buffer for the next run
    }

    Sink& m_sink;
    const Tables& m_tables;
    std::u16string m_run;
    CharProps m_runProps;
    ParaProps m_lastPara;
    // m_lastPara is the ParaProps of the latest text, compared with this one in Finish.
    ParaProps m_blockPara; // the properties the current paragraph has in the sink
    // True once m_runProps holds the properties of the current run; false only before the first
    // text.
    bool m_runOpen = false;
    // A paragraph end was seen but its break is not yet made (see EndParagraph).
    bool m_parPending = false;
    // Set by any text or paragraph end; Finish sets paragraph properties only when there was some.
    bool m_hasContent = false;
};

// The parser is itself the Tables the sink asks for font names and colours, so answers follow the
// tables as read so far.
class Parser : public Tables {
public:
    // Only a view of the bytes is kept: they must outlive the parser. The builder gets *this as
    // its Tables.
    Parser(std::string_view bytes, Sink& sink) : m_data(bytes), m_builder(sink, *this) {}

    void Run();

    std::u16string_view FontName(int font) const override;
    bool ColorAt(int index, Color& color) const override;

private:
    // Needs at least one open group; callers check m_states first.
    GroupState& State() { return m_states.back(); }
    Index Size() const { return static_cast<Index>(m_data.size()); }

    // Tokens
    void OpenGroup();
    void CloseGroup();
    void ControlItem();
    void TextByte(unsigned char c);
    void SkipRestOfGroup();
    void PopState();
    void Word(std::string_view word, bool hasParam, int param);
    void Symbol(unsigned char c);
    void SkipBinary(int count);

    // Content
    void FlushBytes();
    void AddChar(char16_t ch);
    void AddText(std::u16string_view text);
    void EndParagraph();
    void EmitCellTab();
    void ToUnicodeSkip() { m_ucSkip = State().uc; }
    int CodePageOf(const GroupState& s) const;

    std::string_view m_data;
    Index m_pos = 0;
    Paragraphs m_builder;
    std::vector<GroupState> m_states;
    bool m_done = false;

    // Changed by \ansi, \ansicpg, \mac, \pc and \pca; used when a font has no code page of its
    // own.
    int m_docCodePage = 1252;
    // The font of text whose group names none (\deff).
    int m_defaultFont = 0;
    int m_defaultLang = 0; // \deflang
    std::unordered_map<int, FontEntry> m_fonts;
    // -1 outside an entry; set by \fN inside the font table.
    int m_currentFont = -1; // entry being read in the font table
    std::vector<ColorEntry> m_colors;
    ColorEntry m_colorBeingRead;

    // Text bytes not yet decoded; a change of font or group decodes them.
    std::string m_bytes;
    CodePages::Decoder m_decoder;
    // Lets \pard, \par or \viewkind at this depth end a font table whose group was never closed.
    size_t m_fontTableLevel = 0; // depth of the font table's own group
    size_t m_uprLevel = 0;       // depth of the innermost \upr group
    int m_ucSkip = 0;
    // Set by \cell. The tab is made only before further text in the same paragraph, so the last
    // cell of a row adds no trailing tab.
    bool m_cellTabPending = false;
    // Reused buffer for each decoded batch of text bytes.
    std::u16string m_scratch;
};

// Parse hands over bytes that start with "{\rtf", so this scan normally stops at once.
void Parser::Run() {
    // Position after "{": the caller has checked the start.
    while (m_pos < Size() && m_data[static_cast<std::size_t>(m_pos)] != '{')
        ++m_pos;
    m_fonts.reserve(16);
    m_states.reserve(64);
    const Index n = Size();
    const auto* d = reinterpret_cast<const unsigned char*>(m_data.data());
    // Dispatches byte by byte until the data ends or the outermost group closes (m_done).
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
        // Raw line ends are not content in RTF; only a backslash before them ends a paragraph (see
        // Symbol).
        case '\r':
        case '\n':
            ++m_pos;
            break;
        default:
            ++m_pos;
            // Bytes before the first group have nowhere to go.
            if (!m_states.empty())
                TextByte(c);
            break;
        }
    }
    // Text bytes of a group the file left open are still decoded, and the last paragraph is
    // finished.
    FlushBytes();
    m_builder.Finish();
}

void Parser::OpenGroup() {
    FlushBytes();
    m_ucSkip = 0;
    // The document's own group starts from default properties.
    if (m_states.empty()) {
        m_states.push_back(GroupState());
        return;
    }
    const std::string_view ahead = m_data.substr(static_cast<std::size_t>(m_pos));
    // In {\upr{ansi text}{\*\ud{unicode text}}} only the Unicode text counts.
    const bool uprAnsi = m_states.size() == m_uprLevel && !ahead.starts_with("\\*\\ud");
    // "{*\" is a broken "{\*\" that some writers produce.
    const bool brokenIgnorable = ahead.starts_with("*\\");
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

void Parser::PopState() {
    if (m_states.size() == m_uprLevel)
        m_uprLevel = 0;
    m_states.pop_back();
}

// The bytes of the closing group are decoded with its own font before its state goes.
void Parser::CloseGroup() {
    FlushBytes();
    m_ucSkip = 0;
    if (m_states.empty())
        return;
    const Dest closing = State().dest;
    // Each group closing inside the font table (entry groups inherit FontTable) tells the builder,
    // so earlier text keeps the fonts it had.
    if (closing == Dest::FontTable || closing == Dest::ColorTable)
        m_builder.TablesChanged();
    if (closing == Dest::FontTable && m_currentFont >= 0) {
        // A font entry ends with its group even without a ';'.
        m_fonts[m_currentFont].nameDone = true;
    }
    PopState();
    // m_currentFont is cleared only when the font table itself closes, not when one of its entry
    // groups does.
    if (closing == Dest::FontTable && (m_states.empty() || State().dest != Dest::FontTable))
        m_currentFont = -1;
    if (m_states.empty())
        m_done = true; // the document's own group is closed; the rest is ignored
}

// Consumes the rest of the current group, nested groups included, and closes
// it. Only \bin needs care: its bytes may hold braces.
void Parser::SkipRestOfGroup() {
    // `depth` starts at 1 for the group just opened; braces are counted as they come, except those
    // escaped or inside \bin data.
    const auto* d = reinterpret_cast<const unsigned char*>(m_data.data());
    const Index n = Size();
    Index depth = 1;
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
            // A control symbol: the byte after the backslash is passed over, so "\{" and "\}" do
            // not change the depth.
            if (!IsLetter(d[m_pos])) {
                ++m_pos; // an escaped character, perhaps a brace
                continue;
            }
            const Index start = m_pos;
            while (m_pos < n && IsLetter(d[m_pos]))
                ++m_pos;
            const bool isBin = (m_pos - start == 3 && std::memcmp(d + start, "bin", 3) == 0);
            std::int64_t param = 0;
            bool neg = false;
            if (m_pos < n && d[m_pos] == '-') {
                neg = true;
                ++m_pos;
            }
            while (m_pos < n && IsDigit(d[m_pos])) {
                // The value is capped at the data size so that a long run of digits cannot
                // overflow; the jump below is capped again at what is left.
                param = std::min<std::int64_t>(param * 10 + (d[m_pos] - '0'), n);
                ++m_pos;
            }
            if (m_pos < n && d[m_pos] == ' ')
                ++m_pos;
            if (isBin && !neg)
                m_pos += std::min<std::int64_t>(param, n - m_pos);
        }
    }
    // The file ended inside the group.
    m_states.clear();
    m_done = true;
}

void Parser::ControlItem() {
    const auto* d = reinterpret_cast<const unsigned char*>(m_data.data());
    const Index n = Size();
    ++m_pos; // the backslash
    if (m_pos >= n)
        return;
    // Without an open group the backslash and the byte after it are passed over.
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
                m_pos += std::min<Index>(2, n - m_pos);
            return;
        }
        Symbol(first);
        return;
    }
    const Index start = m_pos;
    while (m_pos < n && IsLetter(d[m_pos]))
        ++m_pos;
    const Index length = m_pos - start;
    bool hasParam = false;
    bool negative = false;
    std::int64_t value = 0;
    // A '-' is a sign only when a digit follows; otherwise it stays for the text.
    if (m_pos < n && d[m_pos] == '-' && m_pos + 1 < n && IsDigit(d[m_pos + 1])) {
        negative = true;
        ++m_pos;
    }
    while (m_pos < n && IsDigit(d[m_pos])) {
        hasParam = true;
        // Accumulation stops at INT_MAX + 1, so "-2147483648" stays exact and longer numbers
        // cannot overflow; \li99999999999 ends as INT_MAX after the clamp below.
        value = std::min<std::int64_t>(value * 10 + (d[m_pos] - '0'),
                                       std::int64_t(std::numeric_limits<int>::max()) + 1);
        ++m_pos;
    }
    // One space after a control word only ends it and is consumed.
    if (m_pos < n && d[m_pos] == ' ')
        ++m_pos;
    if (negative)
        value = -value;
    const int param = static_cast<int>(std::clamp<std::int64_t>(
        value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    // A word longer than kMaxWordLength becomes empty: its parameter is still read and it counts
    // as a skipped fallback item, but it does nothing.
    const std::string_view word(m_data.data() + start,
                                static_cast<std::size_t>(length > kMaxWordLength ? 0 : length));

    // \bin is handled before the skip check because its data must be jumped over even when the
    // word is itself a fallback item.
    if (word == std::string_view("bin")) {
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
    if (word.empty())
        return;
    Word(word, hasParam, param);
}

// A missing or negative count skips nothing; the jump stops at the end of the data.
void Parser::SkipBinary(int count) {
    FlushBytes();
    if (count > 0)
        m_pos += std::min<Index>(count, Size() - m_pos);
}

// Text bytes collect in m_bytes undecoded, so a multi-byte character spread over several bytes
// decodes whole at the next flush.
void Parser::TextByte(unsigned char c) {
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
            // Pending bytes are decoded first so the tab lands after the text before it.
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
        m_bytes.push_back(char(c));
        return;
    case Dest::FontTable:
        // Bytes before the ';' still go into the name, because they are decoded before nameDone is
        // set.
        if (c == ';') {
            FlushBytes();
            if (m_currentFont >= 0)
                m_fonts[m_currentFont].nameDone = true;
            return;
        }
        if (c >= 0x20)
            m_bytes.push_back(char(c));
        return;
    // Each ';' closes an entry, even one with no components: "\colortbl;\red255\green0\blue0;"
    // gives entry 0 (unset) and entry 1 (red).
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

// Inside the font table the entry being read decides, so a name under \fcharset128 decodes as code
// page 932. Elsewhere the group's font, or \deff when the group names none; a font without its own
// code page uses the document's.
int Parser::CodePageOf(const GroupState& s) const {
    int font = -1;
    if (s.dest == Dest::FontTable)
        font = m_currentFont;
    else
        font = s.chr.font < 0 ? m_defaultFont : s.chr.font;
    auto it = m_fonts.find(font);
    if (it != m_fonts.end() && it->second.codePage > 0)
        return it->second.codePage;
    return m_docCodePage;
}

// Decodes every pending byte with the current group's code page, which is why pending bytes are
// flushed before any font, destination or group change.
void Parser::FlushBytes() {
    if (m_bytes.empty() || m_states.empty())
        return;
    m_scratch.clear();
    m_decoder.Decode(CodePageOf(State()), m_bytes, m_scratch);
    m_bytes.clear();
    AddText(m_scratch);
}

// Text of a hidden group or of a font entry whose name is complete is dropped; other destinations
// take none.
void Parser::AddText(std::u16string_view text) {
    GroupState& s = State();
    if (s.dest == Dest::Text) {
        if (s.chr.hidden)
            return;
        if (m_cellTabPending)
            EmitCellTab();
        m_builder.AddText(text, s.chr, s.para);
    } else if (s.dest == Dest::FontTable && m_currentFont >= 0) {
        FontEntry& f = m_fonts[m_currentFont];
        if (f.nameDone)
            return;
        // A name holds no control characters, line or paragraph breaks and
        // no ";": none of them could be written back.
        for (const char16_t u : text) {
            // A name holds no tab either: u < 0x20 excludes it.
            if (u >= 0x20 && u != 0x7F && u != u';' && u != 0x2028 && u != 0x2029 && u != 0xFFFC &&
                u != 0xFDD0 && u != 0xFDD1)
                f.name.push_back(u);
        }
    }
}

void Parser::AddChar(char16_t ch) {
    AddText(std::u16string_view(&ch, 1));
}

// Goes straight to the builder; callers decode pending bytes first so the tab follows the earlier
// text.
void Parser::EmitCellTab() {
    m_cellTabPending = false;
    GroupState& s = State();
    m_builder.AddText(u"\t", s.chr, s.para);
}

// Outside body text a paragraph end does nothing. A cell tab still pending is dropped, so the
// row's last cell ends without one.
void Parser::EndParagraph() {
    GroupState& s = State();
    if (s.dest != Dest::Text)
        return;
    m_cellTabPending = false;
    m_builder.EndParagraph(s.para, s.chr);
}

// A negative font means the default font; an unknown one gives an empty name. The view points into
// the entry's own name and holds only while that entry stays unchanged.
std::u16string_view Parser::FontName(int font) const {
    const auto it = m_fonts.find(font < 0 ? m_defaultFont : font);
    return it == m_fonts.end() ? std::u16string_view() : std::u16string_view(it->second.name);
}

// Index 0 is never answered: it is the automatic colour of \cf0 and \cb0.
bool Parser::ColorAt(int index, Color& color) const {
    if (index <= 0 || index >= static_cast<int>(m_colors.size()) ||
        !m_colors[static_cast<std::size_t>(index)].set)
        return false;
    color = m_colors[static_cast<std::size_t>(index)].color;
    return true;
}

void Parser::Symbol(unsigned char c) {
    GroupState& s = State();
    switch (c) {
    case '\'': {
        const auto* d = reinterpret_cast<const unsigned char*>(m_data.data());
        const Index n = Size();
        int value = 0;
        int digits = 0;
        // At most two hex digits: "\'e9" adds byte 0xE9, decoded later in the font's code page;
        // "\'4x" reads one digit and gives 4, which is dropped below.
        while (digits < 2 && m_pos < n && HexValue(d[m_pos]) >= 0) {
            value = value * 16 + HexValue(d[m_pos]);
            ++m_pos;
            ++digits;
        }
        // A byte below 0x20 other than tab is dropped; "\'09" gives a tab.
        if (digits == 0 || (value < 0x20 && value != '\t'))
            return; // control characters are not text
        if (s.dest == Dest::Text && !s.chr.hidden) {
            if (m_cellTabPending) {
                FlushBytes();
                EmitCellTab();
            }
            m_bytes.push_back(char(value));
        } else if (s.dest == Dest::FontTable) {
            m_bytes.push_back(char(value));
        }
        return;
    }
    case '*': {
        // An ignorable destination: its content is unknown or not shown.
        // Nested table rows are the exception: some writers put the cells
        // of inner tables into them.
        FlushBytes();
        const std::string_view ahead = m_data.substr(static_cast<std::size_t>(m_pos));
        if (ahead.starts_with("\\nesttableprops") ||
            (ahead.starts_with("\\ud") &&
             (ahead.size() == 3 || !IsLetter(static_cast<unsigned char>(ahead[3])))))
            return;
        if (m_states.size() > 1)
            SkipRestOfGroup();
        return;
    }
    // An escaped backslash or brace is a literal byte of text or of a font name.
    case '\\':
    case '{':
    case '}':
        if (s.dest == Dest::FontTable || (s.dest == Dest::Text && !s.chr.hidden))
            m_bytes.push_back(char(c));
        return;
    default:
        break;
    }
    // Pending bytes are decoded first so that the characters below keep their order.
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
    // A backslash before a raw line end is a paragraph end, as \par is.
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

void Parser::Word(std::string_view w, bool hasParam, int param) {
    // Text before the word is decoded first, since the word may change the font, destination or
    // paragraph.
    FlushBytes();
    const Keyword k = Lookup(w);
    if (k.kw == Kw::None)
        return;
    GroupState& s = State();
    // A word without parameter or with a non-zero one switches on: \b and \b1 set bold, \b0 clears
    // it.
    const bool on = !hasParam || param != 0;

    // Table and destination words first: they decide where text goes.
    switch (k.kw) {
    // Records the depth of the table's group, which later lets \pard end a table left open.
    case Kw::FontTable:
        s.dest = Dest::FontTable;
        m_currentFont = -1;
        m_fontTableLevel = m_states.size();
        return;
    // A second colour table replaces the first.
    case Kw::ColorTable:
        s.dest = Dest::ColorTable;
        m_colors.clear();
        m_colorBeingRead = ColorEntry();
        return;
    // The whole group is skipped, except the document's own group, which would end the document.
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

    // \fN starts a new entry and replaces an earlier one of the same number; \fcharset and \cpg
    // set its code page.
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
            // With the destination now Text, the same word is acted on again as body text; the
            // call cannot repeat because the destination is no longer FontTable.
            Word(w, hasParam, param);
        }
        return;
    }
    if (s.dest == Dest::ColorTable) {
        // Components are clamped: \red300 gives 255. Other words leave the entry as it was.
        const int v = std::clamp(param, 0, 255);
        if (k.kw == Kw::Red)
            m_colorBeingRead.color.r = v;
        else if (k.kw == Kw::Green)
            m_colorBeingRead.color.g = v;
        else if (k.kw == Kw::Blue)
            m_colorBeingRead.color.b = v;
        else
            return;
        m_colorBeingRead.set = true;
        return;
    }
    // A skipped group takes no formatting.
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
        // \plain resets character formats but keeps the language \deflang set.
        s.chr = CharProps();
        s.chr.lang = m_defaultLang;
        break;
    case Kw::Lang:
        s.chr.lang = std::max(0, param);
        break;
    case Kw::DefLang:
        m_defaultLang = std::max(0, param);
        // Text without a language of its own takes the new default.
        if (s.chr.lang == 0)
            s.chr.lang = m_defaultLang;
        break;
    case Kw::Ansi:
        m_docCodePage = 1252;
        break;
    case Kw::AnsiCpg:
        // \ansicpg0 or a negative page means Windows-1252.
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
        // The default font decides text in groups without \f, so text before it keeps the old one.
        m_builder.TablesChanged();
        break;
    case Kw::F:
        s.chr.font = param;
        break;
    case Kw::Fs:
        // Half points: \fs24 is 12 points; \fs0 or a negative value restores the default size.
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
        // valign: 1 superscript, 2 subscript, 0 neither.
        s.chr.valign = 1;
        break;
    case Kw::Sub:
        s.chr.valign = 2;
        break;
    case Kw::NoSuperSub:
        s.chr.valign = 0;
        break;
    case Kw::Cf:
        // Negative indexes count as 0, the automatic colour that ColorAt refuses.
        s.chr.fg = std::max(0, param);
        break;
    case Kw::Cb:
        s.chr.bg = std::max(0, param);
        break;
    case Kw::Ql:
        s.para.align = Align::Left;
        break;
    case Kw::Qc:
        s.para.align = Align::Center;
        break;
    case Kw::Qr:
        s.para.align = Align::Right;
        break;
    case Kw::Qj:
        s.para.align = Align::Justify;
        break;
    case Kw::Li:
        // In twips, as written; negative indents are kept.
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

} // namespace

// The offset of "{\rtf" after an optional UTF-8 byte-order mark and spaces, tabs and line ends, or
// -1. Example: mark, CR, LF, then "{\rtf1" gives 5.
std::ptrdiff_t Start(std::string_view bytes) {
    size_t i = 0;
    if (bytes.starts_with("\xEF\xBB\xBF"))
        i = 3;
    while (i < bytes.size() &&
           (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' || bytes[i] == '\n'))
        ++i;
    if (bytes.substr(i).starts_with("{\\rtf"))
        return static_cast<std::ptrdiff_t>(i);
    return -1;
}

// False only when the bytes do not start as RTF; then the sink gets nothing. Otherwise true
// whatever follows, a cut-off file included.
bool Parse(std::string_view bytes, Sink& sink) {
    const std::ptrdiff_t start = Start(bytes);
    if (start < 0)
        return false;
    Parser parser(bytes.substr(static_cast<size_t>(start)), sink);
    parser.Run();
    return true;
}

} // namespace Rtf
