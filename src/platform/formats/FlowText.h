// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>

#include <stdexcept>
#include <vector>

class QTextDocument;

// What the readers make of a document before it reaches the editor: blocks
// of runs of text in reading order. A reader fills a FlowBuilder and the
// editor's document changes only once the whole document has been read.
namespace FlowText {

// A document a reader cannot read, with the reason for the user.
class ReadError : public std::runtime_error {
public:
    explicit ReadError(const QString& reason)
        : std::runtime_error(reason.toStdString()), m_reason(reason) {}
    const QString& reason() const noexcept { return m_reason; }

private:
    QString m_reason;
};

struct Run {
    QString text;
    bool bold = false;
    bool italic = false;
    // The language the document declares for the text ("fr", "en-us"),
    // empty when it declares none.
    QString language;

    bool SameLook(const Run& other) const {
        return bold == other.bold && italic == other.italic && language == other.language;
    }
};

// A document's language tag ("fr-FR", "en_us", "de") as the program names
// languages: lower case, parts joined by "-". Empty for what is not a
// language tag, and for the tags that say "no language" ("none", "und",
// "zxx").
QString LanguageCode(QStringView tag);

struct Block {
    enum class Type { Paragraph, Heading, ListItem, Preformatted };
    Type type = Type::Paragraph;
    int level = 0;  // heading level (1..6) or list depth (1..)
    QString marker; // a list item's bullet or number ("•", "3.")
    std::vector<Run> runs;
};

// Builds the blocks. Text is added with its white space collapsed, as a
// browser shows it (one space between words, none at a block's ends),
// except in preformatted blocks. Text outside any block opens a paragraph;
// blocks that end with no text are dropped.
class FlowBuilder {
public:
    // Ends the open block and opens one of `type`. An open block that has
    // no text yet (a list item whose text sits in a paragraph of its own)
    // stays open instead, taking a heading's type when one starts.
    void StartBlock(Block::Type type, int level = 0, const QString& marker = {});
    void EndBlock();
    void Text(QStringView text);
    // Text that needs no collapsing: words with single spaces between them
    // (and perhaps one at either end), no other white space and nothing to
    // drop. It lands as Text would place it.
    void Words(QStringView text);
    // The next text continues the open block's last word: its last
    // character (a hyphen at a line's end) goes, and no space follows.
    void JoinWord();
    // A line break inside the block.
    void LineBreak();
    // Bold and italic nest: each Push has its Pop.
    void PushBold() { ++m_bold; }
    void PopBold() { --m_bold; }
    void PushItalic() { ++m_italic; }
    void PopItalic() { --m_italic; }
    // The language of the text that follows, until its Pop (empty: none
    // declared); they nest too.
    void PushLanguage(const QString& code) { m_languages.push_back(code); }
    void PopLanguage() {
        if (!m_languages.empty())
            m_languages.pop_back();
    }
    // The language in force.
    QString Language() const { return m_languages.empty() ? QString() : m_languages.back(); }

    const std::vector<Block>& Blocks() const { return m_blocks; }
    std::vector<Block> Take();

private:
    Block& Current();
    void Append(QStringView text);
    // The space pending before the text that follows, at the end of
    // `collapsed` (that text so far), or, when it is empty, at the end of
    // the last run or the start of the next, whichever is plainer.
    void SpaceBefore(QString& collapsed);

    std::vector<Block> m_blocks;
    bool m_open = false;
    bool m_pendingSpace = false;
    int m_bold = 0;
    int m_italic = 0;
    std::vector<QString> m_languages;
};

// A part of a document read in parts (a PDF, a page at a time): its blocks,
// and how the first of them meets the end of what came before: as a block of
// its own, going on with the last block (a paragraph that runs over a
// page's end), or going on with its last word too (a word hyphenated at a
// page's end: the hyphen goes).
struct Part {
    enum class Joint { NewBlock, SameBlock, SameWord };
    Joint joint = Joint::NewBlock;
    std::vector<Block> blocks;
};

// Adds `part` to the end of `blocks` by its joint.
void Join(std::vector<Block>& blocks, Part part);

// The editor's font for text read from a document.
inline constexpr const char* kFamily = "Arial";
inline constexpr int kPixelSize = 12;

// Replaces the whole content of `doc` with the blocks: paragraphs in the
// editor's font, headings bold (the first two levels larger), list items
// indented after their marker, each run's language as the character
// format's DocumentLanguages::kProperty (a list marker takes its item's).
void Emit(const std::vector<Block>& blocks, QTextDocument& doc);

// Adds `part` to the end of `doc` as Emit would have placed it, by its
// joint. `doc` ends where the part before ended.
void Append(const Part& part, QTextDocument& doc);

// The blocks' text, one line per block: what the editor will hold.
QString PlainText(const std::vector<Block>& blocks);

} // namespace FlowText
