// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/richtext/text/CodePages.h"

#include <cerrno>
#include <iconv.h>
#include <string>
#include <unordered_map>
#include <vector>

namespace CodePages {

namespace {

// Bytes 0x80..0x9F of Windows-1252; zero where the code page has no character.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The converter names of a code page, tried in order.
std::vector<std::string> NamesOf(int codePage) {
    switch (codePage) {
    case 932:
    case 10001: // Mac Japanese: Shift-JIS with a few Mac symbols
        return {"CP932", "SHIFT_JIS"};
    case 936:
    case 10008:
        return {"CP936", "GBK"};
    case 949:
    case 10003:
        return {"CP949", "EUC-KR"};
    case 950:
    case 10002:
        return {"CP950", "BIG5"};
    case 1361:
        return {"JOHAB"};
    case 10000:
        return {"MACINTOSH"};
    case 10007:
        return {"MAC-CYRILLIC"};
    case 10029:
        return {"MAC-CENTRALEUROPE"};
    case 20866:
        return {"KOI8-R"};
    case 21866:
        return {"KOI8-U"};
    case 65001:
        return {"UTF-8"};
    default:
        break;
    }
    if (codePage >= 28591 && codePage <= 28605)
        return {"ISO-8859-" + std::to_string(codePage - 28590)};
    const std::string n = std::to_string(codePage);
    return {"CP" + n, "IBM" + n};
}

// Code pages that documents name and the system may convert. Others are not
// looked up at all: a file naming thousands of made-up code pages costs no
// converter searches.
bool IsKnown(int cp) {
    return (cp >= 437 && cp <= 1258) || cp == 1361 || (cp >= 10000 && cp <= 10082) || cp == 20866 ||
           cp == 21866 || (cp >= 28591 && cp <= 28605) || cp == 65001;
}

bool IsMultiByte(int cp) {
    return cp == 932 || cp == 936 || cp == 949 || cp == 950 || cp == 1361 ||
           (cp >= 10001 && cp <= 10003) || cp == 10008 || cp == 65001;
}

} // namespace

char16_t FromCp1252(unsigned char byte) {
    if (byte >= 0x80 && byte < 0xA0) {
        const char16_t ch = kCp1252High[byte - 0x80];
        return ch ? ch : char16_t(byte);
    }
    return char16_t(byte);
}

int ToCp1252(char16_t ch) {
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF))
        return ch;
    for (int i = 0; i < 32; ++i) {
        if (kCp1252High[i] == ch)
            return 0x80 + i;
    }
    return -1;
}

int FromCharset(int charset) {
    switch (charset) {
    case 77:
        return 10000;
    case 78:
        return 10001;
    case 79:
        return 10003;
    case 80:
        return 10008;
    case 81:
        return 10002;
    case 83:
        return 10005;
    case 84:
        return 10004;
    case 85:
        return 10006;
    case 86:
        return 10081;
    case 87:
        return 10021;
    case 88:
        return 10029;
    case 89:
        return 10007;
    case 128:
        return 932;
    case 129:
        return 949;
    case 130:
        return 1361;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    case 254:
        return 437;
    case 255:
        return 850;
    default:
        return 0;
    }
}

namespace {

constexpr char16_t kReplacement = 0xFFFD;

// One converter from a code page to UTF-16 (little-endian bytes, whatever the
// machine: the units are put together below).
class Converter {
public:
    Converter(iconv_t cd, bool multiByte) : m_cd(cd), m_multiByte(multiByte) {}
    ~Converter() { iconv_close(m_cd); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    void Decode(std::string_view bytes, std::u16string& out) {
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        // iconv's interface is not const-correct; it never writes the input.
        char* in = const_cast<char*>(bytes.data());
        size_t inLeft = bytes.size();
        char buffer[4096];
        while (inLeft > 0) {
            char* outPtr = buffer;
            size_t outLeft = sizeof buffer;
            const size_t done = iconv(m_cd, &in, &inLeft, &outPtr, &outLeft);
            Append(buffer, static_cast<size_t>(outPtr - buffer), out);
            if (done != static_cast<size_t>(-1))
                continue;
            if (errno == E2BIG)
                continue;
            if (errno == EILSEQ && inLeft > 0) {
                // A byte sequence the code page does not define: one
                // replacement character, then go on with the next byte. In a
                // single-byte code page the undefined bytes 0x80..0x9F map to
                // the C1 control of the same value, as Windows does.
                const auto byte = static_cast<unsigned char>(*in);
                out.push_back(!m_multiByte && byte >= 0x80 && byte < 0xA0 ? char16_t(byte)
                                                                          : kReplacement);
                ++in;
                --inLeft;
                iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
                continue;
            }
            break; // EINVAL: a lead byte cut off at the end is dropped
        }
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        iconv(m_cd, nullptr, nullptr, &outPtr, &outLeft);
        Append(buffer, static_cast<size_t>(outPtr - buffer), out);
    }

private:
    static void Append(const char* units, size_t size, std::u16string& out) {
        const auto* u = reinterpret_cast<const unsigned char*>(units);
        for (size_t i = 0; i + 1 < size; i += 2)
            out.push_back(static_cast<char16_t>(u[i] | (u[i + 1] << 8)));
    }

    iconv_t m_cd;
    bool m_multiByte;
};

} // namespace

struct Decoder::Impl {
    // One converter per code page met; null where none exists.
    std::unordered_map<int, std::unique_ptr<Converter>> converters;

    Converter* Find(int codePage) {
        auto it = converters.find(codePage);
        if (it != converters.end())
            return it->second.get();
        std::unique_ptr<Converter> found;
        for (const std::string& name : NamesOf(codePage)) {
            const iconv_t cd = iconv_open("UTF-16LE", name.c_str());
            // (iconv_t)-1 is how iconv_open says it has no such converter.
            if (cd != reinterpret_cast<iconv_t>(-1)) { // NOLINT(performance-no-int-to-ptr)
                found = std::make_unique<Converter>(cd, IsMultiByte(codePage));
                break;
            }
        }
        Converter* converter = found.get();
        converters.emplace(codePage, std::move(found));
        return converter;
    }
};

Decoder::Decoder() : m_impl(std::make_unique<Impl>()) {}
Decoder::~Decoder() = default;

void Decoder::Decode(int codePage, std::string_view bytes, std::u16string& out) {
    if (bytes.empty())
        return;
    Converter* c = (codePage == 1252 || !IsKnown(codePage)) ? nullptr : m_impl->Find(codePage);
    if (!c) {
        out.reserve(out.size() + bytes.size());
        for (char b : bytes)
            out.push_back(FromCp1252(static_cast<unsigned char>(b)));
        return;
    }
    c->Decode(bytes, out);
}

} // namespace CodePages
