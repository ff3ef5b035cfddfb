// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/richtext/text/DocumentText.h"

#include <cstdint>
#include <cstring>

#include "platform/richtext/text/CodePages.h"
#include "platform/richtext/text/RtfParse.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace DocumentText {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

bool IsContinuation(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

// Appends the UTF-16 units of a code point.
void AppendCodePoint(char32_t cp, std::u16string& out) {
    if (cp < 0x10000) {
        out.push_back(static_cast<char16_t>(cp));
        return;
    }
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
}

// Strict UTF-8: no overlong forms, no surrogates, nothing beyond U+10FFFF and
// no sequence cut off at the end. False at the first fault. Without `out`
// only checks.
bool DecodeUtf8(std::string_view bytes, std::u16string* out) {
    const auto* d = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    if (out)
        out->reserve(n);
    for (size_t i = 0; i < n;) {
        // Checking only: runs of ASCII eight bytes at a time.
        if (!out) {
            uint64_t word = 0;
            while (i + sizeof word <= n &&
                   (std::memcpy(&word, d + i, sizeof word), (word & 0x8080808080808080u) == 0))
                i += sizeof word;
            if (i == n)
                break;
        }
        const unsigned char b0 = d[i];
        if (b0 < 0x80) {
            if (out)
                out->push_back(b0);
            ++i;
            continue;
        }
        size_t length = 0;
        unsigned char low = 0x80; // the range of the second byte
        unsigned char high = 0xBF;
        char32_t cp = 0;
        if (b0 >= 0xC2 && b0 <= 0xDF) {
            length = 2;
            cp = b0 & 0x1F;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            length = 3;
            cp = b0 & 0x0F;
            if (b0 == 0xE0)
                low = 0xA0;
            else if (b0 == 0xED)
                high = 0x9F;
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            length = 4;
            cp = b0 & 0x07;
            if (b0 == 0xF0)
                low = 0x90;
            else if (b0 == 0xF4)
                high = 0x8F;
        } else {
            return false;
        }
        if (i + length > n || d[i + 1] < low || d[i + 1] > high)
            return false;
        for (size_t k = 1; k < length; ++k) {
            if (!IsContinuation(d[i + k]))
                return false;
            cp = (cp << 6) | (d[i + k] & 0x3F);
        }
        if (out)
            AppendCodePoint(cp, *out);
        i += length;
    }
    return true;
}

// Collects the text of an RTF document as the editor gives it out.
class TextSink : public Rtf::Sink {
public:
    explicit TextSink(std::u16string& out) : m_out(out) {}

    void InsertText(std::u16string_view text, const Rtf::CharProps&, const Rtf::Tables&) override {
        for (const char16_t c : text)
            m_out.push_back(c == u'\u2028' ? u'\n' : c);
    }
    void InsertParagraph(const Rtf::ParaProps&, const Rtf::CharProps&,
                         const Rtf::Tables&) override {
        m_out.push_back(u'\n');
    }
    void SetParagraph(const Rtf::ParaProps&) override {}

private:
    std::u16string& m_out;
};

// The bytes after the byte-order marks; a doubled mark (from an editor that
// adds one to a file that has one) goes too.
std::string_view WithoutMarks(std::string_view bytes) {
    for (int marks = 0; marks < 2 && bytes.starts_with(kUtf8Bom); ++marks)
        bytes.remove_prefix(kUtf8Bom.size());
    return bytes;
}

} // namespace

std::u16string DecodePlainText(std::string_view bytes) {
    return DecodePlainPart(bytes, PlainFormOf(bytes).encoding, true);
}

std::u16string DecodePlainPart(std::string_view bytes, PlainForm::Encoding encoding, bool first) {
    std::u16string text;
    if (encoding != PlainForm::Encoding::Utf8 ||
        !DecodeUtf8(first ? WithoutMarks(bytes) : bytes, &text)) {
        text.clear();
        text.reserve(bytes.size());
        for (const char c : bytes)
            text.push_back(CodePages::FromCp1252(static_cast<unsigned char>(c)));
    }
    // One paragraph per line, whatever the line ends; no NULs in the editor.
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\r') {
            out.push_back(u'\n');
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else if (c != 0) {
            out.push_back(c);
        }
    }
    return out;
}

PlainForm PlainFormOf(std::string_view bytes) {
    PlainForm form;
    const std::string_view body = WithoutMarks(bytes);
    if (DecodeUtf8(body, nullptr))
        form.byteOrderMark = body.size() != bytes.size();
    else
        form.encoding = PlainForm::Encoding::Windows1252;
    // CR, LF and the byte pair CR LF are the same in both encodings.
    // (Two searches for one byte each: find_first_of looks at every byte of
    // a file without line ends slowly.)
    const size_t lineFeed = bytes.find('\n');
    const size_t carriageReturn = bytes.substr(0, lineFeed).find('\r');
    const size_t end = carriageReturn != std::string_view::npos ? carriageReturn : lineFeed;
    if (end != std::string_view::npos && bytes[end] == '\r')
        form.lineEnd = end + 1 < bytes.size() && bytes[end + 1] == '\n' ? "\r\n" : "\r";
    return form;
}

bool EncodePlainText(std::u16string_view text, const PlainForm& form, std::string& bytes) {
    bytes.clear();
    if (form.encoding == PlainForm::Encoding::Utf8) {
        if (form.byteOrderMark)
            bytes.append(kUtf8Bom);
        for (std::u16string_view rest = text; !rest.empty();) {
            const size_t line = rest.find(u'\n');
            bytes += ToUtf8(rest.substr(0, line));
            if (line == std::u16string_view::npos)
                break;
            bytes += form.lineEnd;
            rest.remove_prefix(line + 1);
        }
        return true;
    }
    bytes.reserve(text.size());
    for (const char16_t c : text) {
        if (c == u'\n') {
            bytes += form.lineEnd;
            continue;
        }
        int byte = CodePages::ToCp1252(c);
        // The bytes the code page leaves undefined were read as the C1
        // controls of the same value: they go back as they came.
        if (byte < 0 && c >= 0x80 && c < 0xA0 &&
            CodePages::FromCp1252(static_cast<unsigned char>(c)) == c)
            byte = c;
        if (byte < 0) {
            bytes.clear();
            return false;
        }
        bytes.push_back(static_cast<char>(byte));
    }
    return true;
}

std::u16string TextOf(std::string_view bytes) {
    std::u16string out;
    TextSink sink(out);
    if (Rtf::Parse(bytes, sink))
        return out;
    // The editor makes a paragraph of every line of plain text, also where a
    // paragraph or frame mark stands; an object mark is not text.
    out = DecodePlainText(bytes);
    size_t kept = 0;
    for (const char16_t c : out) {
        if (c == u'\uFFFC')
            continue;
        const bool breaks = c == u'\u2028' || c == u'\u2029' || c == u'\uFDD0' || c == u'\uFDD1';
        out[kept++] = breaks ? u'\n' : c;
    }
    out.resize(kept);
    return out;
}

std::string ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[++i] - 0xDC00);
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

bool ReadFile(const char* path, std::int64_t maxBytes, std::string& bytes) {
    bytes.clear();
    // Opening a FIFO without a writer would wait for one: the descriptor
    // opens at once and is refused below.
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= maxBytes;
    if (ok)
        bytes.reserve(static_cast<size_t>(st.st_size));
    char chunk[64 * 1024];
    while (ok) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        // A file may grow while it is read: the limit holds for what is read.
        if (static_cast<std::int64_t>(bytes.size()) + n > maxBytes) {
            ok = false;
            break;
        }
        bytes.append(chunk, static_cast<size_t>(n));
    }
    ::close(fd);
    if (!ok)
        bytes.clear();
    return ok;
}

} // namespace DocumentText
