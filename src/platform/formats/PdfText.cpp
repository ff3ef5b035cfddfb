// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/formats/PdfText.h"

#include <QRectF>
#include <QRegularExpression>

#include <algorithm>
#include <poppler-qt6.h>

using FlowText::Block;
using FlowText::ReadError;

namespace PdfText {

namespace {

struct Line {
    QString text;
    QRectF box;
    int page = 0;
};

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

} // namespace

std::vector<Block> Read(QByteArrayView bytes) {
    Poppler::setDebugErrorFunction(Quiet, QVariant());
    const QByteArray data = QByteArray::fromRawData(bytes.data(), bytes.size());
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(data);
    if (!document)
        throw ReadError(QStringLiteral("The PDF document is damaged and cannot be read"));
    if (document->isLocked())
        throw ReadError(QStringLiteral("The PDF document is protected by a password"));

    std::vector<Line> lines;
    for (int i = 0; i < document->numPages(); ++i) {
        const std::unique_ptr<Poppler::Page> page = document->page(i);
        if (!page)
            continue;
        std::vector<Line> pageLines = PageLines(*page, i);
        lines.insert(lines.end(), std::make_move_iterator(pageLines.begin()),
                     std::make_move_iterator(pageLines.end()));
    }
    if (lines.empty())
        return {};

    // The body type's height: the median of the lines' heights.
    std::vector<qreal> heights;
    heights.reserve(lines.size());
    for (const Line& line : lines)
        heights.push_back(line.box.height());
    std::nth_element(heights.begin(), heights.begin() + static_cast<qsizetype>(heights.size() / 2),
                     heights.end());
    const qreal body = std::max<qreal>(1, heights[heights.size() / 2]);
    const auto headingLevel = [body](const Line& line) {
        const qreal ratio = line.box.height() / body;
        return ratio >= 1.5 ? 1 : ratio >= 1.15 ? 2 : 0;
    };
    // The usual gap between the lines of a paragraph: the median of the
    // gaps between lines that follow each other down a page.
    std::vector<qreal> gaps;
    for (size_t i = 1; i < lines.size(); ++i) {
        const qreal gap = lines[i].box.top() - lines[i - 1].box.bottom();
        if (lines[i].page == lines[i - 1].page && gap > -0.5 * body && gap < 2 * body)
            gaps.push_back(gap);
    }
    qreal lineGap = 0;
    if (!gaps.empty()) {
        std::nth_element(gaps.begin(), gaps.begin() + static_cast<qsizetype>(gaps.size() / 2),
                         gaps.end());
        lineGap = gaps[gaps.size() / 2];
    }

    FlowText::FlowBuilder out;
    const Line* previous = nullptr;
    for (const Line& line : lines) {
        const int level = headingLevel(line);
        bool newBlock = previous == nullptr;
        if (previous) {
            const qreal height = std::max(previous->box.height(), line.box.height());
            const qreal gap = line.box.top() - previous->box.bottom();
            const bool samePage = previous->page == line.page;
            // A new page continues a sentence that the last one left open.
            const QChar last = previous->text.back();
            const bool open =
                !QStringLiteral(".!?:;\"\u201d)").contains(last) && line.text.front().isLower();
            newBlock = (samePage && (gap > lineGap + 0.3 * height || gap < -height)) ||
                       (!samePage && !open) || level != headingLevel(*previous);
        }
        if (newBlock)
            out.StartBlock(level ? Block::Type::Heading : Block::Type::Paragraph, level);
        if (!newBlock && EndsWithHyphen(previous->text) && line.text.front().isLower()) {
            // "exam-" + "ple": the hyphen goes, the word is whole again.
            out.JoinWord();
            out.Text(line.text);
        } else {
            out.Text(QString(u' ' + line.text));
        }
        previous = &line;
    }
    return out.Take();
}

} // namespace PdfText
