// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/IniText.h"

#include <array>
#include <cstdint>

namespace IniText {

namespace {

// Windows-1252 differs from Latin-1 only in 0x80..0x9F. The five bytes the
// code page leaves undefined map to the control characters of the same
// value, as Windows itself does.
constexpr std::array<char16_t, 32> kHigh1252 = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// A UTF-8 continuation byte has the form 10xxxxxx.
bool IsContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

bool IsBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// Hex letters of either case are read, then rejected when not below `base`: 'f' gives 15, so -1 in
// base 10.
int DigitValue(QChar c, int base) {
    const char16_t u = c.unicode();
    int v = -1;
    if (u >= '0' && u <= '9')
        v = u - '0';
    else if (u >= 'a' && u <= 'f')
        v = u - 'a' + 10;
    else if (u >= 'A' && u <= 'F')
        v = u - 'A' + 10;
    return v < base ? v : -1;
}

} // namespace

// The lead byte fixes how many continuation bytes follow; a stray continuation byte or a lead of
// 0xF8 or above fails at once.
bool IsValidUtf8(const QByteArray& bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int extra = 0;
        char32_t cp = 0;
        char32_t min = 0;
        // For example C3 A9 gives (0x03 << 6) | 0x29 = 0xE9, not below 0x80, so it passes; C0 80
        // gives 0, below 0x80, an overlong form.
        if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
            min = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
            min = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
            min = 0x10000;
        } else {
            return false;
        }
        // A sequence cut by the end of the bytes fails: E2 82 as the last two bytes leaves n - i =
        // 2 for extra = 2.
        if (n - i <= extra)
            return false;
        for (int k = 1; k <= extra; ++k) {
            if (!IsContinuation(p[i + k]))
                return false;
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        // Overlong forms, surrogates and code points beyond Unicode are not
        // UTF-8 text.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

// One character per byte, so the text has the bytes' length; bytes below 0x80 and from 0xA0 keep
// their value (0xE9 gives U+00E9), and 0x80..0x9F are looked up at c - 0x80 in kHigh1252.
QString FromWindows1252(const QByteArray& bytes) {
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        out[i] = (c >= 0x80 && c < 0xA0) ? QChar(kHigh1252[c - 0x80]) : QChar(char16_t{c});
    }
    return text;
}

// CR, LF and CR LF each end one line; a break at the end adds no empty line and empty text gives
// no lines: "a\r\nb\n" gives ["a", "b"], "a\n\nb" gives ["a", "", "b"].
QStringList SplitLines(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines.append(text.mid(start, i - start));
        if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

// Splitting the bytes before decoding works for both encodings: CR and LF never occur inside a
// multi-byte UTF-8 sequence, and in Windows-1252 they are only themselves.
QStringList DecodeLines(const QByteArray& bytes) {
    // A byte order mark that an editor put in front would otherwise hide the
    // first section header.
    static const QByteArray bom("\xEF\xBB\xBF");
    const QByteArray body = bytes.startsWith(bom) ? bytes.mid(bom.size()) : bytes;
    // Each line on its own: one stray byte costs its line, not the file.
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = body.size();
    auto take = [&](qsizetype end) {
        const QByteArray line = body.mid(start, end - start);
        lines.append(IsValidUtf8(line) ? QString::fromUtf8(line) : FromWindows1252(line));
    };
    for (qsizetype i = 0; i < n; ++i) {
        const char c = body[i];
        if (c != '\r' && c != '\n')
            continue;
        take(i);
        if (c == '\r' && i + 1 < n && body[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        take(n);
    return lines;
}

// Every line, the last included, ends in CR LF; the reserve counts UTF-16 units, so lines with
// non-ASCII text still grow the array.
QByteArray EncodeLines(const QStringList& lines) {
    QByteArray out;
    qsizetype size = 0;
    for (const QString& line : lines)
        size += line.size() + 2;
    out.reserve(size);
    for (const QString& line : lines) {
        out += line.toUtf8();
        out += "\r\n";
    }
    return out;
}

// Leading blanks, one sign and a "$", "0x" or "0X" prefix for hex are taken, then every remaining
// character must be a digit: trailing blanks fail; "-$80000000" gives -2147483648 and "2147483648"
// fails.
std::optional<int> ParseInteger(const QString& text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && IsBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    int base = 10;
    if (i < n && text[i] == QLatin1Char('$')) {
        base = 16;
        i += 1;
    } else if (i + 1 < n && text[i] == QLatin1Char('0') &&
               (text[i + 1] == QLatin1Char('x') || text[i + 1] == QLatin1Char('X'))) {
        base = 16;
        i += 2;
    }
    // Nothing after the sign or prefix, as in "-", "$" or "0x", is not a number.
    if (i == n)
        return std::nullopt;
    // The magnitude may reach 2^31 only for a negative number.
    const std::int64_t limit = negative ? std::int64_t(1) << 31 : (std::int64_t(1) << 31) - 1;
    std::int64_t value = 0;
    for (; i < n; ++i) {
        const int digit = DigitValue(text[i], base);
        if (digit < 0)
            return std::nullopt;
        value = value * base + digit;
        // Checking after each digit keeps the 64-bit value from overflowing, since it is at most
        // 2^31 before the next multiply.
        if (value > limit)
            return std::nullopt;
    }
    return static_cast<int>(negative ? -value : value);
}

} // namespace IniText
