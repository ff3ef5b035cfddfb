// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/formats/FlowText.h"

#include "platform/richtext/DocumentLanguages.h"

#include <QFont>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

namespace FlowText {

namespace {

// U+2028: a line break inside a paragraph.
constexpr char16_t kLineBreak = 0x2028;

// A no-break space (U+00A0) is not white: it is never collapsed or trimmed, so the words it joins
// stay together.
bool IsWhite(QChar c) {
    return c.isSpace() && c != QChar(0xA0);
}

// White space, and the characters a text drops (nothing, an object's
// placeholder).
bool Special(char16_t unit) {
    return unit == 0 || unit == QChar::ObjectReplacementCharacter || IsWhite(QChar(unit));
}

} // namespace

QString LanguageCode(QStringView tag) {
    // Lowercased, with '_' made '-': "en_US" gives "en-us". Each subtag has 1 to 8 characters; the
    // first has at least 2, all letters; later ones may also hold digits.
    QString code = tag.trimmed().toString().toLower().replace(u'_', u'-');
    const QStringList parts = code.split(u'-');
    // A primary language of letters, then subtags of letters and digits.
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString& part = parts.at(i);
        if (part.isEmpty() || part.size() > 8 || (i == 0 && part.size() < 2))
            return {};
        for (const QChar c : part) {
            const bool letter = c >= u'a' && c <= u'z';
            if (!letter && (i == 0 || !(c >= u'0' && c <= u'9')))
                return {};
        }
    }
    // "none", "und" and "zxx" name no language and give an empty code, as any malformed tag does.
    if (parts.front() == u"none" || parts.front() == u"und" || parts.front() == u"zxx")
        return {};
    return code;
}

Block& FlowBuilder::Current() {
    // Text that comes before any StartBlock opens a paragraph.
    if (!m_open)
        StartBlock(Block::Type::Paragraph);
    return m_blocks.back();
}

void FlowBuilder::StartBlock(Block::Type type, int level, const QString& marker) {
    // An open block with no runs yet is reused, not left empty. A heading or preformatted request
    // changes its type; a marker is taken only when none is set. A request for another type keeps
    // the open block's type.
    if (m_open && m_blocks.back().runs.empty()) {
        Block& open = m_blocks.back();
        if (type == Block::Type::Heading || type == Block::Type::Preformatted) {
            open.type = type;
            open.level = level;
        }
        if (!marker.isEmpty() && open.marker.isEmpty()) {
            open.marker = marker;
            open.level = level;
        }
        return;
    }
    EndBlock();
    Block block;
    block.type = type;
    block.level = level;
    block.marker = marker;
    m_blocks.push_back(std::move(block));
    m_open = true;
    // A new block starts with no pending space, so no space opens a block.
    m_pendingSpace = false;
}

void FlowBuilder::EndBlock() {
    if (!m_open)
        return;
    m_open = false;
    Block& block = m_blocks.back();
    // Trailing white space and line breaks are trimmed, except in preformatted blocks; runs left
    // empty are removed, and a block with no runs is dropped entirely.
    if (block.type != Block::Type::Preformatted) {
        // No line break or space at the block's end.
        while (!block.runs.empty()) {
            QString& text = block.runs.back().text;
            while (!text.isEmpty() && (text.back() == QChar(kLineBreak) || IsWhite(text.back())))
                text.chop(1);
            if (!text.isEmpty())
                break;
            block.runs.pop_back();
        }
    }
    if (block.runs.empty()) {
        m_blocks.pop_back();
        return;
    }
    // A heading is bold as a whole: its runs differ only in italic.
    if (block.type == Block::Type::Heading) {
        // Bold is cleared because InsertBlocks makes every heading bold; runs that then look alike
        // are merged, so bold "A" and plain "B" become one run "AB".
        std::vector<Run> runs;
        for (Run& run : block.runs) {
            run.bold = false;
            if (!runs.empty() && runs.back().SameLook(run))
                runs.back().text += run.text;
            else
                runs.push_back(std::move(run));
        }
        block.runs = std::move(runs);
    }
}

void FlowBuilder::Append(QStringView text) {
    Block& block = Current();
    // m_bold and m_italic count nesting depth: any depth above zero means bold or italic.
    Run look{QString(), m_bold > 0, m_italic > 0, Language()};
    if (block.runs.empty() || !block.runs.back().SameLook(look))
        block.runs.push_back(std::move(look));
    block.runs.back().text += text;
}

void FlowBuilder::Text(QStringView text) {
    if (text.isEmpty())
        return;
    // Preformatted text keeps its white space; CR is dropped and LF becomes U+2028, so "a\r\nb"
    // stays one block with a line break.
    if (m_open && m_blocks.back().type == Block::Type::Preformatted) {
        QString kept = text.toString();
        kept.replace(QLatin1Char('\r'), QString());
        kept.replace(QLatin1Char('\n'), QChar(kLineBreak));
        Append(kept);
        return;
    }
    QString collapsed;
    collapsed.reserve(text.size());
    // The characters kept as they are go over in stretches, a single space
    // between two of them too; the loop stops only at other white space, at
    // a character dropped, and at the first character after white space.
    const char16_t* const units = text.utf16();
    const qsizetype size = text.size();
    // An ASCII character above space is always kept; every other one is kept unless Special.
    const auto plainAt = [units](qsizetype i) {
        const char16_t unit = units[i];
        return unit > 0x20 ? unit < 0x80 || !Special(unit) : !Special(unit);
    };
    qsizetype from = 0;
    // Trace "a  b" with no pending space: 'a' is skipped over. The first space is followed by a
    // space, so "a" is copied and a space becomes pending. The second space copies nothing. At 'b'
    // the pending space is written ("a "), and 'b' starts the next stretch, giving "a b".
    for (qsizetype i = 0; i < size; ++i) {
        const bool plain = plainAt(i);
        if (plain && !m_pendingSpace)
            continue;
        // A lone space between two kept characters stays inside the stretch; i > from keeps a
        // space at the start of a stretch from being copied.
        if (units[i] == u' ' && !m_pendingSpace && i > from && i + 1 < size && plainAt(i + 1))
            continue;
        const char16_t unit = units[i];
        collapsed += text.sliced(from, i - from);
        from = i + 1;
        if (!plain) {
            m_pendingSpace = m_pendingSpace || IsWhite(QChar(unit));
            continue;
        }
        m_pendingSpace = false;
        SpaceBefore(collapsed);
        from = i; // this character starts the next stretch
    }
    collapsed += text.sliced(from);
    if (!collapsed.isEmpty())
        Append(collapsed);
}

// With text already collected, a plain space is added. At the start of this call's text, the space
// is added only after a run in the open block that doesn't end in a line break, so no space starts
// a block or a line.
void FlowBuilder::SpaceBefore(QString& collapsed) {
    if (!collapsed.isEmpty()) {
        collapsed += QLatin1Char(' ');
    } else if (m_open && !m_blocks.back().runs.empty() &&
               !m_blocks.back().runs.back().text.endsWith(QChar(kLineBreak))) {
        // The space between two runs goes with the plainer one, so that in
        // "a <b>b</b> c" only the "b" is bold.
        Run& last = m_blocks.back().runs.back();
        // Weights are bold plus italic: for "a <b>b</b> c", the space before "b" (weight 1 over 0)
        // ends "a ", and the space after "b" goes with " c".
        const int before = int(last.bold) + int(last.italic);
        const int now = int(m_bold > 0) + int(m_italic > 0);
        if (now <= before)
            collapsed += QLatin1Char(' ');
        else
            last.text += QLatin1Char(' ');
    }
}

// Text that is already spaced: one leading and one trailing ASCII space each become a pending
// space, and the words between are appended without collapsing. Preformatted blocks take the Text
// path.
void FlowBuilder::Words(QStringView text) {
    if (m_open && m_blocks.back().type == Block::Type::Preformatted) {
        Text(text);
        return;
    }
    const bool leading = text.startsWith(u' ');
    if (leading) {
        m_pendingSpace = true;
        text = text.sliced(1);
    }
    const bool trailing = text.endsWith(u' ');
    if (trailing)
        text.chop(1);
    if (!text.isEmpty()) {
        if (m_pendingSpace) {
            m_pendingSpace = false;
            QString spaced;
            SpaceBefore(spaced);
            spaced += text;
            Append(spaced);
        } else {
            Append(text);
        }
    }
    // A trailing space stays pending, so it is written only if more text follows in the same
    // block.
    m_pendingSpace = m_pendingSpace || trailing;
}

// Clears any pending space and removes the last character of the block's last run, so the next
// text continues that word.
void FlowBuilder::JoinWord() {
    m_pendingSpace = false;
    if (!m_open || m_blocks.back().runs.empty())
        return;
    m_blocks.back().runs.back().text.chop(1);
}

void FlowBuilder::LineBreak() {
    // A line break is ignored at the start of a block; EndBlock trims any at its end.
    if (!m_open || m_blocks.back().runs.empty())
        return;
    m_pendingSpace = false;
    Append(QStringView(u"\u2028"));
}

std::vector<Block> FlowBuilder::Take() {
    // Closing the open block first applies its trimming, and drops it if it is empty.
    EndBlock();
    return std::move(m_blocks);
}

namespace {

QTextCharFormat BaseChars() {
    QTextCharFormat base;
    // Family and size come from kFamily and kPixelSize, declared outside this file.
    base.setFontFamilies(QStringList{QString::fromLatin1(kFamily)});
    base.setProperty(QTextFormat::FontPixelSize, kPixelSize);
    return base;
}

void InsertRuns(QTextCursor& cursor, const std::vector<Run>& runs,
                const QTextCharFormat& blockChars) {
    for (const Run& run : runs) {
        // Each run starts from its block's character format, so a heading's size and weight carry
        // over; a language goes into the DocumentLanguages property.
        QTextCharFormat chars = blockChars;
        if (run.bold)
            chars.setFontWeight(QFont::Bold);
        if (run.italic)
            chars.setFontItalic(true);
        if (!run.language.isEmpty())
            chars.setProperty(DocumentLanguages::kProperty, run.language);
        cursor.insertText(run.text, chars);
    }
}

// Inserts `blocks` from `from` on at the cursor, each a block of its own;
// the first takes the cursor's (empty) block when `first`.
void InsertBlocks(QTextCursor& cursor, const std::vector<Block>& blocks, size_t from, bool first) {
    // Every block gets a bottom margin of 6. Headings also get a top margin, their level and bold,
    // with 18 px for level 1, 15 px for level 2, and the base size otherwise.
    const QTextCharFormat base = BaseChars();
    for (size_t i = from; i < blocks.size(); ++i) {
        const Block& block = blocks[i];
        QTextBlockFormat format;
        format.setBottomMargin(6);
        QTextCharFormat blockChars = base;
        if (block.type == Block::Type::Heading) {
            format.setTopMargin(6);
            format.setHeadingLevel(block.level);
            blockChars.setFontWeight(QFont::Bold);
            if (block.level == 1)
                blockChars.setProperty(QTextFormat::FontPixelSize, 18);
            else if (block.level == 2)
                blockChars.setProperty(QTextFormat::FontPixelSize, 15);
        }
        if (!block.marker.isEmpty() || block.type == Block::Type::ListItem) {
            // A list is indented 18 per level, at least one step: level 0 or 1 gives 18, and level
            // 3 gives 54.
            format.setLeftMargin(18.0 * std::max(1, block.level));
            format.setBottomMargin(2);
        }
        // The first block fills the cursor's existing empty block; inserting one would leave an
        // empty line above it.
        if (first) {
            cursor.setBlockFormat(format);
            cursor.setBlockCharFormat(blockChars);
        } else {
            cursor.insertBlock(format, blockChars);
        }
        first = false;
        if (!block.marker.isEmpty()) {
            QTextCharFormat markerChars = blockChars;
            // The marker takes the language of the block's first run and is followed by one space.
            if (!block.runs.empty() && !block.runs.front().language.isEmpty())
                markerChars.setProperty(DocumentLanguages::kProperty, block.runs.front().language);
            cursor.insertText(block.marker + u' ', markerChars);
        }
        InsertRuns(cursor, block.runs, blockChars);
    }
}

} // namespace

void Emit(const std::vector<Block>& blocks, QTextDocument& doc) {
    const bool undo = doc.isUndoRedoEnabled();
    // Undo is switched off while the content is replaced, so the load is not recorded as an edit;
    // the earlier setting is then restored.
    doc.setUndoRedoEnabled(false);
    doc.clear();
    QTextCursor cursor(&doc);
    // One edit: the cursor does not lay out each block as it goes.
    cursor.beginEditBlock();
    InsertBlocks(cursor, blocks, 0, true);
    cursor.endEditBlock();
    doc.setUndoRedoEnabled(undo);
}

// An empty part changes nothing. With a joint other than NewBlock, the part's first block
// continues the document's last block: SameWord deletes the last character first, and otherwise
// one space joins them. The rest become new blocks, and the first of them fills an empty
// document's only block.
void Append(const Part& part, QTextDocument& doc) {
    if (part.blocks.empty())
        return;
    const bool undo = doc.isUndoRedoEnabled();
    doc.setUndoRedoEnabled(false);
    QTextCursor cursor(&doc);
    cursor.movePosition(QTextCursor::End);
    cursor.beginEditBlock();
    const bool empty = doc.isEmpty();
    size_t from = 0;
    if (part.joint != Part::Joint::NewBlock && !empty) {
        // The block goes on in the block's own characters (a heading stays
        // a heading), without the last run's bold or italic.
        QTextCharFormat blockChars = cursor.blockCharFormat();
        if (part.joint == Part::Joint::SameWord)
            cursor.deletePreviousChar();
        else
            cursor.insertText(QStringLiteral(" "), blockChars);
        InsertRuns(cursor, part.blocks.front().runs, blockChars);
        from = 1;
    }
    InsertBlocks(cursor, part.blocks, from, empty);
    cursor.endEditBlock();
    doc.setUndoRedoEnabled(undo);
}

// Does what Append does, on a list of blocks: the runs of the part's first block join the last
// block, merging where they look alike. If blocks is empty, every block of the part is added as it
// stands.
void Join(std::vector<Block>& blocks, Part part) {
    auto next = part.blocks.begin();
    if (part.joint != Part::Joint::NewBlock && !blocks.empty() && next != part.blocks.end()) {
        std::vector<Run>& runs = blocks.back().runs;
        if (part.joint == Part::Joint::SameWord && !runs.empty())
            runs.back().text.chop(1);
        else if (!runs.empty())
            runs.back().text += u' ';
        for (Run& run : next->runs) {
            if (!runs.empty() && runs.back().SameLook(run))
                runs.back().text += run.text;
            else
                runs.push_back(std::move(run));
        }
        ++next;
    }
    blocks.insert(blocks.end(), std::make_move_iterator(next),
                  std::make_move_iterator(part.blocks.end()));
}

// Blocks are separated by '\n', markers are followed by a space, and U+2028 becomes '\n': a block
// with marker "1." and text "a", then a block "b", gives "1. a\nb".
QString PlainText(const std::vector<Block>& blocks) {
    QString text;
    for (const Block& block : blocks) {
        if (!text.isEmpty())
            text += QLatin1Char('\n');
        if (!block.marker.isEmpty())
            text += block.marker + QLatin1Char(' ');
        for (const Run& run : block.runs)
            text += run.text;
    }
    text.replace(QChar(kLineBreak), QLatin1Char('\n'));
    return text;
}

} // namespace FlowText
