// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The one RTF parser of the program, in plain C++: it turns the bytes of a
// document into text runs with their character properties and paragraphs
// with their paragraph properties, and hands them to a sink. The editor's
// sink builds a QTextDocument (RtfReader); the text sink of DocumentText
// keeps only the characters, for tools that print a document's text.
//
// What counts as RTF: the bytes start with "{\rtf", after at most a UTF-8
// byte-order mark and blanks (spaces, tabs, line breaks). Anything else before
// it (even one character) makes the bytes plain text. Once that start is seen
// the file is RTF whatever follows:
//  - a file that ends early (missing closing braces, cut in the middle of a
//    control word) gives what was read up to there;
//  - whatever follows the brace that closes the document (junk, more braces,
//    the NUL some writers append) is ignored;
//  - groups nested deeper than a fixed limit are skipped with their content,
//    so 100 000 open braces cost a counter, not memory;
//  - numbers are clamped to 32 bits, control words to a fixed length, and
//    \bin lengths to the bytes that are there.
// Parsing is one pass over the bytes without recursion; memory grows with
// the document, never with the nesting.
namespace Rtf {

inline constexpr int kDefaultHalfPoints = 24;

enum class Align : unsigned char { Left, Center, Right, Justify };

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
    // The Windows language number (\lang, else the document's \deflang); 0
    // when the document names none.
    int lang = 0;

    bool operator==(const CharProps&) const = default;
};

struct ParaProps {
    Align align = Align::Left;
    int leftTwips = 0;
    int rightTwips = 0;
    int firstTwips = 0;

    bool operator==(const ParaProps&) const = default;
};

struct Color {
    int r = 0, g = 0, b = 0;
};

// The font and colour tables as read so far.
class Tables {
public:
    virtual ~Tables() = default;
    // The name of a font (-1: the default font) as the font table gives it;
    // empty when the table lacks the font.
    virtual std::u16string_view FontName(int font) const = 0;
    // The colour of a colour table index; false for the automatic colour, an
    // index beyond the table and an entry without colour words.
    virtual bool ColorAt(int index, Color& color) const = 0;
};

// Receives a document in order. The text of InsertText is never empty and
// holds no control characters other than tab, no paragraph separator
// (U+2029), no object or frame marks (U+FFFC, U+FDD0, U+FDD1) and no lone
// surrogates; a line break (\line) is U+2028.
class Sink {
public:
    virtual ~Sink() = default;
    // Text at the end of the current paragraph.
    virtual void InsertText(std::u16string_view text, const CharProps& chr,
                            const Tables& tables) = 0;
    // Starts a new paragraph with these properties after the current one;
    // `chr` is the character format at the paragraph mark.
    virtual void InsertParagraph(const ParaProps& para, const CharProps& chr,
                                 const Tables& tables) = 0;
    // Gives the current paragraph these properties.
    virtual void SetParagraph(const ParaProps& para) = 0;
    // The font or colour table changed: names and colours may differ now.
    virtual void TablesChanged() {}
};

// Where the document starts in `bytes` ("{\rtf"), or -1 when they are not RTF.
std::ptrdiff_t Start(std::string_view bytes);

// Parses the RTF in `bytes` into `sink`. Returns false, having told the sink
// nothing, when the bytes are not RTF.
bool Parse(std::string_view bytes, Sink& sink);

} // namespace Rtf
