// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The editor's load rule for the bytes of a file, and the text the editor
// then holds, in plain C++: tools that print a document's text use it without
// building a document.
namespace DocumentText {

// Files larger than this are not loaded ("Cannot open file %s").
inline constexpr std::int64_t kMaxLoadBytes = 256LL * 1024 * 1024;

// The text of bytes that are not RTF: UTF-8 when they are valid UTF-8 (after
// a byte-order mark, which is dropped), otherwise Windows-1252 byte by byte.
// Carriage returns, line feeds and CR LF pairs each become one line feed (one
// paragraph each in the editor); NUL characters are dropped.
std::u16string DecodePlainText(std::string_view bytes);

// How a plain-text file is written, so that saving it writes it back alike:
// its encoding (as DecodePlainText took it), a UTF-8 byte-order mark, and
// the line end it uses.
struct PlainForm {
    enum class Encoding { Utf8, Windows1252 };
    Encoding encoding = Encoding::Utf8;
    bool byteOrderMark = false;
    std::string lineEnd = "\n"; // "\n", "\r\n" or "\r": the file's first line end

    bool operator==(const PlainForm&) const = default;
};

// The form of bytes that are not RTF, as DecodePlainText reads them. A file
// without line ends gets line feeds.
PlainForm PlainFormOf(std::string_view bytes);

// A part of such bytes, decoded as DecodePlainText decodes the whole of them
// in `encoding` (the whole's PlainFormOf): parts cut after a line feed give
// the whole's text one after the other. Only the `first` part loses its
// byte-order marks.
std::u16string DecodePlainPart(std::string_view bytes, PlainForm::Encoding encoding, bool first);

// The bytes of the editor's text (paragraphs as line feeds) in `form`. False,
// with `bytes` empty, when the form is Windows-1252 and a character of the
// text is not in that code page.
bool EncodePlainText(std::u16string_view text, const PlainForm& form, std::string& bytes);

// The text the editor holds after loading `bytes` (as RTF when they count as
// RTF, otherwise by DecodePlainText), as the editor gives it out: paragraphs
// and line breaks as line feeds, the marks of objects and frames dropped.
std::u16string TextOf(std::string_view bytes);

// UTF-8 of UTF-16 text; a lone surrogate becomes U+FFFD.
std::string ToUtf8(std::u16string_view text);

// Reads a whole regular file of at most `maxBytes` bytes into `bytes`. False,
// with `bytes` empty, when the file cannot be opened or read to its end, is
// not a regular file (a folder, a FIFO, a device: never waited for) or is
// larger than the limit.
bool ReadFile(const char* path, std::int64_t maxBytes, std::string& bytes);

} // namespace DocumentText
