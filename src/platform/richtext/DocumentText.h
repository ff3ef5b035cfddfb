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
