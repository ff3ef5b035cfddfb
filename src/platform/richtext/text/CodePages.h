// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>
#include <string_view>

// Windows code pages as RTF files name them (\ansicpg, \cpg, \fcharset), and
// the one the editor uses for plain text and for saving: Windows-1252.
// Plain C++ and the C library's converters only, so that tools which print a
// document's text load nothing else.
namespace CodePages {

// The Unicode character of a Windows-1252 byte. The five bytes the code page
// leaves undefined map to the C1 control of the same value, as Windows does.
char16_t FromCp1252(unsigned char byte);

// The Windows-1252 byte of a character, or -1 when the code page lacks it.
// C1 controls (U+0080..U+009F) count as lacking.
int ToCp1252(char16_t ch);

// The code page of a font character set (\fcharsetN); 0 for "the document's
// code page" (ANSI and default sets) and for sets without a code page.
int FromCharset(int charset);

// Decodes bytes of one code page into text. Unknown or unavailable code pages
// decode as Windows-1252. Other code pages, the double-byte ones (932, 936,
// 949, 950) among them, are decoded through the C library's converters
// (iconv): a byte sequence the code page does not define becomes U+FFFD
// (undefined bytes 0x80..0x9F of a single-byte code page: the C1 control of
// the same value, as Windows does), and a lead byte without its trail byte at
// the end is dropped.
class Decoder {
public:
    Decoder();
    ~Decoder();
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    // Appends the text of `bytes` in code page `codePage` to `out`.
    void Decode(int codePage, std::string_view bytes, std::u16string& out);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace CodePages
