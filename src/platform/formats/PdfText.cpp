// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/formats/PdfText.h"

#include <QRectF>
#include <QRegularExpression>

#include <algorithm>
#include <exception>
#include <poppler-qt6.h>
#include <thread>

using FlowText::Block;
using FlowText::ReadError;

namespace PdfText {

namespace {

using Line = Pages::Line;

void Quiet(const QString&, const QVariant&) {}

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

// The lines of one page, in reading order.
std::vector<Line> PageLines(const Poppler::Page& page, int number) {
    std::vector<Line> lines;
    Line line;
    for (const std::unique_ptr<Poppler::TextBox>& box : page.textList()) {
        if (!line.text.isEmpty() && !line.text.endsWith(QLatin1Char(' ')))
            line.text += QLatin1Char(' ');
        line.text += box->text();
        line.box = line.box.isNull() ? box->boundingBox() : line.box.united(box->boundingBox());
        if (box->nextWord())
            continue;
        line.page = number;
        line.text = line.text.simplified();
        if (!line.text.isEmpty())
            lines.push_back(line);
        line = Line{};
    }
    // A page number alone on the page's first or last line.
    if (!lines.empty() && PageNumber(lines.back().text))
        lines.pop_back();
    if (!lines.empty() && PageNumber(lines.front().text))
        lines.erase(lines.begin());
    return lines;
}

std::unique_ptr<Poppler::Document> Open(const QByteArray& data) {
    std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(data);
    if (!document)
        throw ReadError(QStringLiteral("The PDF document is damaged and cannot be read"));
    if (document->isLocked())
        throw ReadError(QStringLiteral("The PDF document is protected by a password"));
    return document;
}

void AddPages(const Poppler::Document& document, int first, int end, std::vector<Line>& lines) {
    for (int i = first; i < end; ++i) {
        const std::unique_ptr<Poppler::Page> page = document.page(i);
        if (!page)
            continue;
        std::vector<Line> pageLines = PageLines(*page, i);
        lines.insert(lines.end(), std::make_move_iterator(pageLines.begin()),
                     std::make_move_iterator(pageLines.end()));
    }
}

// Fewer pages than this are read by one thread: a second copy of the
// document costs more than it saves.
constexpr int kPagesForTwoThreads = 16;

qreal Median(std::vector<qreal>& values) {
    const auto middle = values.begin() + static_cast<qsizetype>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

} // namespace

Pages::Pages(QByteArrayView bytes) : m_bytes(bytes.toByteArray()) {
    Poppler::setDebugErrorFunction(Quiet, QVariant());
    m_document = Open(m_bytes);
    m_count = m_document->numPages();
}

Pages::~Pages() = default;

FlowText::Part Pages::Read(int first, int end) {
    first = std::clamp(first, 0, m_count);
    end = std::clamp(end, first, m_count);
    std::vector<Line> lines;
    if (end - first >= kPagesForTwoThreads) {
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
            out.Text(line.text);
        } else {
            if (newBlock)
                out.StartBlock(line.level ? Block::Type::Heading : Block::Type::Paragraph,
                               line.level);
            if (joinWord) {
                out.JoinWord();
                out.Text(line.text);
            } else {
                out.Text(QString(u' ' + line.text));
            }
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
