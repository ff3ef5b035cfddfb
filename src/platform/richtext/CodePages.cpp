// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/richtext/CodePages.h"

#include <QHash>
#include <QStringDecoder>

namespace CodePages {

namespace {

// Bytes 0x80..0x9F of Windows-1252; zero where the code page has no character.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The converter name of a code page, tried in order.
QList<QByteArray> NamesOf(int codePage) {
    // Find tries these names in the order given and keeps the first one that gives a valid
    // QStringDecoder.
    switch (codePage) {
    case 932:
    case 10001: // Mac Japanese: Shift-JIS with a few Mac symbols
        return {"Shift_JIS", "windows-932"};
    case 936:
    case 10008:
        return {"GBK", "windows-936"};
    case 949:
    case 10003:
        return {"windows-949", "CP949", "EUC-KR"};
    case 950:
    case 10002:
        return {"Big5", "windows-950"};
    case 1361:
        return {"ibm-1363", "johab"};
    case 10000:
        return {"macintosh", "x-mac-roman"};
    case 10007:
        return {"x-mac-cyrillic"};
    case 10006:
        return {"x-mac-greek"};
    case 10029:
        return {"x-mac-centraleurroman"};
    case 20866:
        return {"KOI8-R"};
    case 28591:
        return {"ISO-8859-1"};
    case 65001:
        return {"UTF-8"};
    default:
        break;
    }
    // Any other code page gets three generic spellings; for example, 1251 gives "windows-1251",
    // "cp1251" and "IBM1251".
    const QByteArray n = QByteArray::number(codePage);
    return {"windows-" + n, "cp" + n, "IBM" + n};
}

// Code pages that documents name and the system may convert. Others are not
// looked up at all: a file naming thousands of made-up code pages costs no
// converter searches.
bool IsKnown(int cp) {
    // Decode only looks up a converter when this returns true; every other number is decoded with
    // the built-in Windows-1252 table.
    return (cp >= 437 && cp <= 1258) || cp == 1361 || (cp >= 10000 && cp <= 10082) || cp == 20866 ||
           cp == 21866 || (cp >= 28591 && cp <= 28605) || cp == 65001;
}

} // namespace

// Bytes outside 0x80..0x9F, and table entries that are zero, map to the code point equal to the
// byte itself. For example, 0x41 gives U+0041.
char16_t FromCp1252(unsigned char byte) {
    if (byte >= 0x80 && byte < 0xA0) {
        const char16_t ch = kCp1252High[byte - 0x80];
        return ch ? ch : char16_t(byte);
    }
    return char16_t(byte);
}

// This is the inverse of FromCp1252, returning -1 when no byte gives `ch`. The zero entries in the
// table never match, because `ch` 0 has already returned through the first test.
int ToCp1252(char16_t ch) {
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF))
        return ch;
    for (int i = 0; i < 32; ++i) {
        if (kCp1252High[i] == ch)
            return 0x80 + i;
    }
    return -1;
}

// A charset with no case gives 0. Zero lies outside IsKnown's ranges, so if it is passed to
// Decode, the bytes are read as Windows-1252.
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

// The cache lives only as long as the Decoder, so each Decoder searches for converters afresh.
struct Decoder::Impl {
    // One converter per code page met; null where none exists.
    QHash<int, std::shared_ptr<QStringDecoder>> decoders;

    // Misses are cached as null, so a code page that the system cannot convert costs one search
    // per Decoder, not one per call.
    QStringDecoder* Find(int codePage) {
        auto it = decoders.find(codePage);
        if (it != decoders.end())
            return it->get();
        std::shared_ptr<QStringDecoder> found;
        // Windows-1252 never gets a converter; it is always decoded through kCp1252High, whether
        // or not the system has it.
        if (IsKnown(codePage) && codePage != 1252) {
            for (const QByteArray& name : NamesOf(codePage)) {
                // Because the decoder is stateless, each Decode call converts its bytes on their
                // own, and no partial sequence is carried over to the next call.
                auto d = std::make_shared<QStringDecoder>(name.constData(),
                                                          QStringConverter::Flag::Stateless);
                if (d->isValid()) {
                    found = d;
                    break;
                }
            }
        }
        // The entry is inserted even when `found` is null; this is what makes the miss cached.
        decoders.insert(codePage, found);
        return found.get();
    }
};

Decoder::Decoder() : m_impl(std::make_unique<Impl>()) {}
Decoder::~Decoder() = default;

// The decoded characters are appended to `out`; its earlier contents are kept.
void Decoder::Decode(int codePage, QByteArrayView bytes, QString& out) {
    if (bytes.isEmpty())
        return;
    // This null path covers three cases: code page 1252, numbers that IsKnown rejects, and known
    // code pages for which no converter exists.
    QStringDecoder* d = (codePage == 1252 || !IsKnown(codePage)) ? nullptr : m_impl->Find(codePage);
    if (!d) {
        // Each byte gives exactly one UTF-16 unit here, so this reservation is exact.
        out.reserve(out.size() + bytes.size());
        for (char c : bytes)
            out.append(QChar(FromCp1252(static_cast<unsigned char>(c))));
        return;
    }
    out.append(d->decode(bytes));
}

} // namespace CodePages
