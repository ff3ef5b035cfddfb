// SPDX-License-Identifier: GPL-3.0-or-later
// GLib's headers come first: Qt's keyword macros ("signals") would clash
// with GIO's.
#include <poppler.h>

#include "platform/formats/PdfText.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <thread>

using FlowText::Block;
using FlowText::ReadError;
using FlowText::Run;

namespace PdfText {

struct Pages::Source {
    GBytes* bytes = nullptr;
    PopplerDocument* document = nullptr;
    ~Source() {
        if (document)
            g_object_unref(document);
        if (bytes)
            g_bytes_unref(bytes);
    }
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

// A stretch of a page's text (in characters, ends included) in one font.
struct Styled {
    int start = 0;
    int end = -1;
    bool bold = false;
    bool italic = false;
};

// Bold or italic by the font's name ("Arial-BoldItalicMT"; Poppler leaves
// out a subset's prefix).
Styled StyleOf(const char* fontName) {
    Styled style;
    const QString name = QString::fromUtf8(fontName ? fontName : "");
    for (const char* word : {"bold", "black", "heavy", "semibold"})
        style.bold = style.bold || name.contains(QLatin1StringView(word), Qt::CaseInsensitive);
    for (const char* word : {"italic", "oblique"})
        style.italic = style.italic || name.contains(QLatin1StringView(word), Qt::CaseInsensitive);
    return style;
}

std::vector<Styled> Styles(PopplerPage* page) {
    std::vector<Styled> styles;
    GList* attributes = poppler_page_get_text_attributes(page);
    for (GList* item = attributes; item; item = item->next) {
        const auto* attribute = static_cast<const PopplerTextAttributes*>(item->data);
        Styled style = StyleOf(attribute->font_name);
        if (!style.bold && !style.italic)
            continue;
        style.start = attribute->start_index;
        style.end = attribute->end_index;
        styles.push_back(style);
    }
    poppler_page_free_text_attributes(attributes);
    return styles;
}

// Ends `line`: its text collapsed, kept when it holds any.
void EndLine(Line& line, int number, std::vector<Line>& lines) {
    QString text;
    for (const Run& run : line.runs)
        text += run.text;
    line.text = text.simplified();
    line.page = number;
    if (!line.text.isEmpty())
        lines.push_back(std::move(line));
    line = Line{};
}

// Adds the lines of one page to `lines`, in reading order.
void AddPageLines(PopplerPage* page, int number, std::vector<Line>& lines) {
    const size_t pageStart = lines.size();
    char* utf8 = poppler_page_get_text(page);
    const QString text = QString::fromUtf8(utf8);
    g_free(utf8);
    // A box for each character of the text, line ends included.
    PopplerRectangle* boxes = nullptr;
    guint boxCount = 0;
    if (!poppler_page_get_text_layout(page, &boxes, &boxCount))
        boxCount = 0;
    const std::vector<Styled> styles = Styles(page);
    auto style = styles.begin();
    Line line;
    // The line's box so far (none while left > right).
    double left = HUGE_VAL;
    double right = -HUGE_VAL;
    double top = HUGE_VAL;
    double bottom = -HUGE_VAL;
    const auto endLine = [&] {
        if (left <= right)
            line.box = QRectF(QPointF(left, top), QPointF(right, bottom));
        left = top = HUGE_VAL;
        right = bottom = -HUGE_VAL;
        EndLine(line, number, lines);
    };
    // The run being gathered: from `runStart` in one look.
    qsizetype runStart = 0;
    bool runBold = false;
    bool runItalic = false;
    const auto endRun = [&](qsizetype end) {
        if (end > runStart)
            line.runs.push_back(
                Run{text.sliced(runStart, end - runStart), runBold, runItalic, QString()});
        runStart = end;
    };
    int character = 0; // the text's characters are counted in code points
    for (qsizetype i = 0; i < text.size(); ++i, ++character) {
        const QChar c = text.at(i);
        if (c == u'\n') {
            endRun(i);
            runStart = i + 1;
            endLine();
            continue;
        }
        while (style != styles.end() && style->end < character)
            ++style;
        const bool styled = style != styles.end() && style->start <= character;
        if ((styled && style->bold) != runBold || (styled && style->italic) != runItalic) {
            endRun(i);
            runBold = styled && style->bold;
            runItalic = styled && style->italic;
        }
        if (static_cast<guint>(character) < boxCount && !c.isSpace()) {
            const PopplerRectangle& box = boxes[character];
            left = std::min({left, box.x1, box.x2});
            right = std::max({right, box.x1, box.x2});
            top = std::min({top, box.y1, box.y2});
            bottom = std::max({bottom, box.y1, box.y2});
        }
        if (c.isHighSurrogate() && i + 1 < text.size())
            ++i; // one character, two units
    }
    endRun(text.size());
    endLine();
    g_free(boxes);
    // A page number alone on the page's first or last line.
    if (lines.size() > pageStart && PageNumber(lines.back().text))
        lines.pop_back();
    if (lines.size() > pageStart && PageNumber(lines[pageStart].text))
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(pageStart));
}

std::unique_ptr<Pages::Source> Open(const QByteArray& data) {
    auto source = std::make_unique<Pages::Source>();
    source->bytes = g_bytes_new_static(data.constData(), static_cast<gsize>(data.size()));
    GError* error = nullptr;
    source->document = poppler_document_new_from_bytes(source->bytes, nullptr, &error);
    if (!source->document) {
        const bool locked =
            error && error->domain == POPPLER_ERROR && error->code == POPPLER_ERROR_ENCRYPTED;
        if (error)
            g_error_free(error);
        throw ReadError(locked ? QStringLiteral("The PDF document is protected by a password")
                               : QStringLiteral("The PDF document is damaged and cannot be read"));
    }
    return source;
}

void AddPages(const Pages::Source& source, int first, int end, std::vector<Line>& lines) {
    for (int i = first; i < end; ++i) {
        PopplerPage* page = poppler_document_get_page(source.document, i);
        if (!page)
            continue;
        AddPageLines(page, i, lines);
        g_object_unref(page);
    }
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
    m_count = poppler_document_get_n_pages(m_document->document);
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
