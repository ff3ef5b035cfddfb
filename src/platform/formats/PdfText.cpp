// SPDX-License-Identifier: GPL-3.0-or-later
// Poppler's own layout classes: each page is laid out once and its flows,
// blocks, lines and words are walked in the order pdftotext writes them.
#include <Error.h>
#include <ErrorCodes.h>
#include <GlobalParams.h>
#include <PDFDoc.h>
#include <Stream.h>
#include <TextOutputDev.h>

#include "platform/formats/PdfText.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <thread>

using FlowText::Block;
using FlowText::ReadError;
using FlowText::Run;

namespace PdfText {

struct Pages::Source {
    std::unique_ptr<PDFDoc> document;
    // Lays out one page at a time (pdftotext's settings: reading order, no
    // physical layout).
    TextOutputDev device{nullptr, false, 0, false, false};
};

namespace {

using Line = Pages::Line;

bool PageNumber(const QString& text) {
    static const QRegularExpression kNumber(
        QStringLiteral("^(?:(?:page|p\\.)\\s*)?[-\u2013\u2014(\\[]?\\s*(?:\\d{1,4}|[ivxlcdm]{1,7})"
                       "\\s*[-\u2013\u2014)\\]]?"
                       "(?:\\s*(?:of|/)\\s*\\d{1,4})?$"),
        QRegularExpression::CaseInsensitiveOption);
    return kNumber.match(text.trimmed()).hasMatch();
}

bool EndsWithHyphen(const QString& text) {
    return text.size() > 1 &&
           (text.back() == u'-' || text.back() == QChar(0x2010) || text.back() == QChar(0xAD)) &&
           text.at(text.size() - 2).isLetter();
}

struct Look {
    bool bold = false;
    bool italic = false;
    bool operator==(const Look&) const = default;
};

// Bold or italic by the font's name ("Arial-BoldItalicMT"), without a
// subset's prefix ("ABCDEF+", capitals and a plus).
Look LookOf(const GooString* fontName) {
    Look look;
    if (!fontName)
        return look;
    QByteArrayView name(fontName->c_str(), fontName->getLength());
    qsizetype capitals = 0;
    while (capitals < name.size() && name.at(capitals) >= 'A' && name.at(capitals) <= 'Z')
        ++capitals;
    if (capitals > 0 && capitals < name.size() && name.at(capitals) == '+')
        name = name.sliced(capitals + 1);
    const QString text = QString::fromLatin1(name);
    for (const char* word : {"bold", "black", "heavy", "semibold"})
        look.bold = look.bold || text.contains(QLatin1StringView(word), Qt::CaseInsensitive);
    for (const char* word : {"italic", "oblique"})
        look.italic = look.italic || text.contains(QLatin1StringView(word), Qt::CaseInsensitive);
    return look;
}

// The looks of a page's fonts, each font's name read once.
class Looks {
public:
    Look Of(const TextFontInfo* font) {
        if (font == m_last)
            return m_lastLook;
        auto known = std::find_if(m_known.begin(), m_known.end(),
                                  [font](const auto& entry) { return entry.first == font; });
        if (known == m_known.end()) {
            m_known.emplace_back(font, LookOf(font ? font->getFontName() : nullptr));
            known = m_known.end() - 1;
        }
        m_last = font;
        m_lastLook = known->second;
        return m_lastLook;
    }
    // A new page's fonts are new objects.
    void Clear() {
        m_known.clear();
        m_last = nullptr;
        m_lastLook = Look{};
    }

private:
    std::vector<std::pair<const TextFontInfo*, Look>> m_known;
    const TextFontInfo* m_last = nullptr;
    Look m_lastLook;
};

// The characters' directions, by their Unicode classes.
bool RightToLeft(Unicode c) {
    const QChar::Direction direction = QChar::direction(c);
    return direction == QChar::DirR || direction == QChar::DirAL;
}
bool LeftToRight(Unicode c) {
    return QChar::direction(c) == QChar::DirL;
}
bool Number(Unicode c) {
    const QChar::Direction direction = QChar::direction(c);
    return direction == QChar::DirEN || direction == QChar::DirAN;
}

// A character of a line with its look.
struct Glyph {
    Unicode code;
    Look look;
};

// The characters of a line as pdftotext writes them: each word's, a space
// after a word that has one (not after the last), and the characters of a
// run of right-to-left script, laid out from the right, in the order they
// are read.
std::vector<Glyph> LineGlyphs(const TextLine& line, Looks& looks, bool leftToRight) {
    std::vector<Glyph> glyphs;
    for (const TextWord* word = line.getWords(); word; word = word->getNext()) {
        for (int i = 0; i < word->getLength(); ++i)
            glyphs.push_back(Glyph{*word->getChar(i), looks.Of(word->getFontInfo(i))});
        if (word->getSpaceAfter() && word->getNext())
            glyphs.push_back(Glyph{0x20, glyphs.empty() ? Look{} : glyphs.back().look});
    }
    const auto rightToLeft = [](Unicode c) { return RightToLeft(c); };
    const auto leftOrNumber = [](Unicode c) { return LeftToRight(c) || Number(c); };
    std::vector<Glyph> read;
    read.reserve(glyphs.size());
    const auto size = static_cast<std::ptrdiff_t>(glyphs.size());
    const auto at = [&glyphs](std::ptrdiff_t k) -> const Glyph& {
        return glyphs[static_cast<size_t>(k)];
    };
    if (leftToRight) {
        // Runs of right-to-left characters (and the spaces and marks between
        // them) turn; the spaces and marks after a run's last such character
        // stay after it, before the left-to-right text that follows
        // (pdftotext turns them too, which glues the run's first word to
        // that text).
        std::ptrdiff_t i = 0;
        while (i < size) {
            std::ptrdiff_t j = i;
            while (j < size && !rightToLeft(at(j).code))
                ++j;
            read.insert(read.end(), glyphs.begin() + i, glyphs.begin() + j);
            i = j;
            while (j < size && !leftOrNumber(at(j).code))
                ++j;
            std::ptrdiff_t last = j;
            while (last > i && !rightToLeft(at(last - 1).code))
                --last;
            read.insert(read.end(), std::make_reverse_iterator(glyphs.begin() + last),
                        std::make_reverse_iterator(glyphs.begin() + i));
            read.insert(read.end(), glyphs.begin() + last, glyphs.begin() + j);
            i = j;
        }
    } else {
        // The line turns as a whole, its left-to-right runs (numbers too)
        // keeping their order; the spaces and marks left of such a run's
        // first character follow it, as above.
        std::ptrdiff_t i = size - 1;
        while (i >= 0) {
            std::ptrdiff_t j = i;
            while (j >= 0 && !leftOrNumber(at(j).code))
                --j;
            for (std::ptrdiff_t k = i; k > j; --k)
                read.push_back(at(k));
            i = j;
            while (j >= 0 && !rightToLeft(at(j).code))
                --j;
            std::ptrdiff_t first = j + 1;
            while (first < i && !leftOrNumber(at(first).code))
                ++first;
            read.insert(read.end(), glyphs.begin() + first, glyphs.begin() + i + 1);
            for (std::ptrdiff_t k = first - 1; k > j; --k)
                read.push_back(at(k));
            i = j;
        }
    }
    return read;
}

// Calls `f` with each character of the page's words, in Poppler's order,
// until it returns false.
template <typename F> void ForEachChar(const TextFlow* flows, F f) {
    for (const TextFlow* flow = flows; flow; flow = flow->getNext())
        for (const TextBlock* block = flow->getBlocks(); block; block = block->getNext())
            for (const TextLine* line = block->getLines(); line; line = line->getNext())
                for (const TextWord* word = line->getWords(); word; word = word->getNext())
                    for (int i = 0; i < word->getLength(); ++i)
                        if (!f(*word->getChar(i)))
                            return;
}

// Whether the page's text is mostly left to right (Poppler's count).
bool PageLeftToRight(const TextFlow* flows) {
    int count = 0;
    ForEachChar(flows, [&](Unicode c) {
        count += LeftToRight(c) ? 1 : RightToLeft(c) ? -1 : 0;
        return true;
    });
    return count >= 0;
}

// Reading order for a page's lines: as laid out, or with right-to-left
// script turned on a page mostly left to right, or on one mostly right to
// left.
enum class Order { AsLaidOut, LeftToRight, RightToLeft };

// Adds a line of the page to `lines` (when it holds any text); says whether
// a character of it lies past the left-to-right scripts (from Hebrew on),
// when it was taken as laid out.
bool ReadLine(const TextLine& textLine, int number, Order order, Looks& looks,
              std::vector<Line>& lines) {
    // The line's box (its words') and room for its text: two units for
    // each character at most, and a space after each word.
    double left = HUGE_VAL;
    double right = -HUGE_VAL;
    double top = HUGE_VAL;
    double bottom = -HUGE_VAL;
    qsizetype room = 0;
    for (const TextWord* word = textLine.getWords(); word; word = word->getNext()) {
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        word->getBBox(&x0, &y0, &x1, &y1);
        left = std::min({left, x0, x1});
        right = std::max({right, x0, x1});
        top = std::min({top, y0, y1});
        bottom = std::max({bottom, y0, y1});
        room += 2 * qsizetype(word->getLength()) + 1;
    }
    QString text(room, Qt::Uninitialized);
    char16_t* const begin = reinterpret_cast<char16_t*>(text.data());
    char16_t* out = begin;
    // Where each run starts, with its look.
    std::vector<std::pair<qsizetype, Look>> runs;
    // Whether the text holds white space, control characters or object
    // placeholders of its own (besides the spaces between words).
    bool white = false;
    const auto put = [&](Unicode code, Look look) {
        if (runs.empty() || runs.back().second != look)
            runs.emplace_back(out - begin, look);
        if (code < 0x10000) {
            white = white || code <= 0x20 || code == QChar::ObjectReplacementCharacter ||
                    QChar::isSpace(code);
            *out++ = static_cast<char16_t>(code);
        } else if (code <= 0x10FFFF) {
            *out++ = QChar::highSurrogate(code);
            *out++ = QChar::lowSurrogate(code);
        }
    };
    bool beyond = false;
    if (order == Order::AsLaidOut) {
        const TextFontInfo* font = nullptr;
        Look look;
        for (const TextWord* word = textLine.getWords(); word; word = word->getNext()) {
            const int length = word->getLength();
            const Unicode* codes = word->getChar(0);
            for (int i = 0; i < length; ++i) {
                if (word->getFontInfo(i) != font || runs.empty()) {
                    font = word->getFontInfo(i);
                    look = looks.Of(font);
                    if (runs.empty() || runs.back().second != look)
                        runs.emplace_back(out - begin, look);
                }
                const Unicode code = codes[i];
                if (code > 0x20 && code < 0x80) {
                    *out++ = static_cast<char16_t>(code);
                } else {
                    beyond = beyond || code >= 0x590;
                    put(code, look);
                }
            }
            if (word->getSpaceAfter() && word->getNext() && out != begin) {
                // A space between words, in the look of the word before.
                *out++ = u' ';
            }
        }
    } else {
        for (const Glyph& glyph : LineGlyphs(textLine, looks, order == Order::LeftToRight)) {
            if (glyph.code == 0x20 && out != begin)
                *out++ = u' ';
            else
                put(glyph.code, glyph.look);
        }
    }
    text.truncate(out - begin);
    if (text.isEmpty())
        return beyond;
    Line line;
    line.page = number;
    line.text = white ? text.simplified() : text;
    line.clean = !white;
    if (line.text.isEmpty())
        return beyond;
    if (runs.size() == 1) {
        line.runs.push_back(Run{text, runs.front().second.bold, runs.front().second.italic, {}});
    } else {
        for (size_t i = 0; i < runs.size(); ++i) {
            const qsizetype start = runs[i].first;
            const qsizetype end = i + 1 < runs.size() ? runs[i + 1].first : text.size();
            const Look look = runs[i].second;
            line.runs.push_back(Run{text.sliced(start, end - start), look.bold, look.italic, {}});
        }
    }
    if (left <= right)
        line.box = QRectF(QPointF(left, top), QPointF(right, bottom));
    lines.push_back(std::move(line));
    return beyond;
}

void ReadLines(const TextFlow* flows, int number, Order order, Looks& looks,
               std::vector<Line>& lines, bool* beyond = nullptr) {
    for (const TextFlow* flow = flows; flow; flow = flow->getNext()) {
        for (const TextBlock* block = flow->getBlocks(); block; block = block->getNext()) {
            for (const TextLine* line = block->getLines(); line; line = line->getNext()) {
                if (ReadLine(*line, number, order, looks, lines) && beyond)
                    *beyond = true;
            }
        }
    }
}

// Whether a page holds a character of a right-to-left script.
bool HasRightToLeft(const TextFlow* flows) {
    bool found = false;
    ForEachChar(flows, [&](Unicode c) {
        found = c >= 0x590 && RightToLeft(c);
        return !found;
    });
    return found;
}

// Adds the lines of one page to `lines`, in reading order.
void AddPage(Pages::Source& source, int number, std::vector<Line>& lines) {
    source.document->displayPage(&source.device, number + 1, 72, 72, 0, true, false, false);
    const TextFlow* flows = source.device.getFlows();
    const size_t pageStart = lines.size();
    Looks looks;
    bool beyond = false;
    ReadLines(flows, number, Order::AsLaidOut, looks, lines, &beyond);
    if (beyond && HasRightToLeft(flows)) {
        // Again, with the right-to-left script in the order it is read.
        lines.resize(pageStart);
        ReadLines(flows, number, PageLeftToRight(flows) ? Order::LeftToRight : Order::RightToLeft,
                  looks, lines);
    }
    // A page number alone on the page's first or last line.
    if (lines.size() > pageStart && PageNumber(lines.back().text))
        lines.pop_back();
    if (lines.size() > pageStart && PageNumber(lines[pageStart].text))
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(pageStart));
}

// Poppler's settings, made once for the process before its first document.
// Its complaints about a damaged file or a wrong password are not for the
// terminal: the reader says what went wrong.
void StartPoppler() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (!globalParams)
            globalParams = std::make_unique<GlobalParams>();
        setErrorCallback([](ErrorCategory, Goffset, const char*) {});
    });
}

std::unique_ptr<Pages::Source> Open(const QByteArray& data) {
    StartPoppler();
    auto source = std::make_unique<Pages::Source>();
    // The stream reads `data` in place: it outlives the document.
    source->document =
        std::make_unique<PDFDoc>(new MemStream(data.constData(), 0, data.size(), Object(objNull)));
    if (!source->document->isOk()) {
        const bool locked = source->document->getErrorCode() == errEncrypted;
        throw ReadError(locked ? QStringLiteral("The PDF document is protected by a password")
                               : QStringLiteral("The PDF document is damaged and cannot be read"));
    }
    return source;
}

void AddPages(Pages::Source& source, int first, int end, std::vector<Line>& lines) {
    for (int i = first; i < end; ++i)
        AddPage(source, i, lines);
}

// Adds a line's runs to the open block, after a space when `space`.
void AddLine(FlowText::FlowBuilder& out, const Line& line, bool space) {
    if (space)
        out.Text(u" ");
    for (const Run& run : line.runs) {
        if (run.bold)
            out.PushBold();
        if (run.italic)
            out.PushItalic();
        if (line.clean)
            out.Words(run.text);
        else
            out.Text(run.text);
        if (run.italic)
            out.PopItalic();
        if (run.bold)
            out.PopBold();
    }
}

// Fewer pages than this are read by one thread: a second copy of the
// document costs more than it saves.
constexpr int kPagesForTwoThreads = 16;

// Whether a core is free for a second thread: the load of the last minute
// leaves one of the machine's cores idle.
bool CoreFree() {
    const unsigned cores = std::thread::hardware_concurrency();
    double load = 0;
    return cores > 1 && getloadavg(&load, 1) == 1 && load + 1 <= cores;
}

qreal Median(std::vector<qreal>& values) {
    const auto middle = values.begin() + static_cast<qsizetype>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

} // namespace

Pages::Pages(QByteArrayView bytes) : m_bytes(bytes.toByteArray()) {
    m_document = Open(m_bytes);
    m_count = m_document->document->getNumPages();
}

Pages::~Pages() = default;

FlowText::Part Pages::Read(int first, int end) {
    first = std::clamp(first, 0, m_count);
    end = std::clamp(end, first, m_count);
    std::vector<Line> lines;
    const bool two =
        m_threads == Threads::Two ||
        (m_threads == Threads::ByLoad && end - first >= kPagesForTwoThreads && CoreFree());
    if (two) {
        // The second half on a thread of its own, over its own document:
        // Poppler's documents are not to be shared between threads.
        const int middle = first + (end - first) / 2;
        std::vector<Line> later;
        std::exception_ptr failure;
        std::thread second([&] {
            try {
                AddPages(*Open(m_bytes), middle, end, later);
            } catch (...) {
                failure = std::current_exception();
            }
        });
        try {
            AddPages(*m_document, first, middle, lines);
        } catch (...) {
            second.join();
            throw;
        }
        second.join();
        if (failure)
            std::rethrow_exception(failure);
        lines.insert(lines.end(), std::make_move_iterator(later.begin()),
                     std::make_move_iterator(later.end()));
    } else {
        AddPages(*m_document, first, end, lines);
    }
    FlowText::Part part;
    if (lines.empty())
        return part;

    // The body type's height: the median of the lines' heights.
    std::vector<qreal> heights;
    heights.reserve(lines.size());
    for (const Line& line : lines)
        heights.push_back(line.box.height());
    const qreal body = std::max<qreal>(1, Median(heights));
    for (Line& line : lines) {
        const qreal ratio = line.box.height() / body;
        line.level = ratio >= 1.5 ? 1 : ratio >= 1.15 ? 2 : 0;
    }
    // The usual gap between the lines of a paragraph: the median of the
    // gaps between lines that follow each other down a page.
    std::vector<qreal> gaps;
    for (size_t i = 1; i < lines.size(); ++i) {
        const qreal gap = lines[i].box.top() - lines[i - 1].box.bottom();
        if (lines[i].page == lines[i - 1].page && gap > -0.5 * body && gap < 2 * body)
            gaps.push_back(gap);
    }
    const qreal lineGap = gaps.empty() ? 0 : Median(gaps);

    FlowText::FlowBuilder out;
    const Line* previous = m_previous.get();
    bool firstLine = true;
    for (const Line& line : lines) {
        bool newBlock = previous == nullptr;
        bool joinWord = false;
        if (previous) {
            const qreal height = std::max(previous->box.height(), line.box.height());
            const qreal gap = line.box.top() - previous->box.bottom();
            const bool samePage = previous->page == line.page;
            // A new page continues a sentence that the last one left open.
            const QChar last = previous->text.back();
            const bool open =
                !QStringView(u".!?:;\"\u201d)").contains(last) && line.text.front().isLower();
            newBlock = (samePage && (gap > lineGap + 0.3 * height || gap < -height)) ||
                       (!samePage && !open) || line.level != previous->level;
            // "exam-" + "ple": the hyphen goes, the word is whole again.
            joinWord = !newBlock && EndsWithHyphen(previous->text) && line.text.front().isLower();
        }
        if (firstLine && previous && !newBlock) {
            // The part goes on with the last block of the part before.
            part.joint =
                joinWord ? FlowText::Part::Joint::SameWord : FlowText::Part::Joint::SameBlock;
            out.StartBlock(line.level ? Block::Type::Heading : Block::Type::Paragraph, line.level);
            AddLine(out, line, false);
        } else {
            if (newBlock)
                out.StartBlock(line.level ? Block::Type::Heading : Block::Type::Paragraph,
                               line.level);
            if (joinWord)
                out.JoinWord();
            AddLine(out, line, !joinWord);
        }
        firstLine = false;
        previous = &line;
    }
    m_previous = std::make_unique<Line>(lines.back());
    part.blocks = out.Take();
    return part;
}

std::vector<Block> Read(QByteArrayView bytes) {
    Pages pages(bytes);
    std::vector<Block> blocks = pages.Read(0, 1).blocks;
    FlowText::Join(blocks, pages.Read(1, pages.Count()));
    return blocks;
}

} // namespace PdfText
