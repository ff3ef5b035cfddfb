// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/richtext/RtfWriter.h"

#include "platform/richtext/text/CodePages.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QIODevice>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

#include <algorithm>
#include <cmath>

namespace {

// The reader uses the same factor, so lengths survive a round trip: 48 pixels are written as 720
// twips.
constexpr double kTwipsPerPixel = 15.0;

// The properties compared between runs. Font and halfPoints start at -1, so the first Switch
// always writes \f and \fs. An fg or bg of 0 is the automatic colour.
struct RunFormat {
    int font = -1;
    int halfPoints = -1;
    int fg = 0;
    int bg = 0;
    int valign = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;

    bool operator==(const RunFormat&) const = default;
};

// align holds the letter of the \q word: l, c, r or j.
struct ParaFormat {
    char align = 'l';
    int left = 0;
    int right = 0;
    int first = 0;

    bool operator==(const ParaFormat&) const = default;
};

class RtfEmitter {
public:
    // The default size stays at 24 half points unless the font gives a point or pixel size. Pixels
    // count three quarters of a point, so 16 pixels make 12 points, which is 24 half points.
    explicit RtfEmitter(const QTextDocument& doc) : m_doc(doc) {
        const QFont def = doc.defaultFont();
        m_defaultFamily = def.family();
        if (def.pointSizeF() > 0)
            m_defaultHalfPoints = HalfPoints(def.pointSizeF());
        else if (def.pixelSize() > 0)
            m_defaultHalfPoints = HalfPoints(def.pixelSize() * 0.75);
    }

    // The body is written first because the font and colour tables are only known once every run
    // has been seen. The header is then put in front of it.
    QByteArray Emit() {
        m_body.reserve(m_doc.characterCount() * 2 + 256);
        bool firstBlock = true;
        ParaFormat para;
        for (QTextBlock block = m_doc.begin(); block.isValid(); block = block.next()) {
            const ParaFormat p = ParaOf(block.blockFormat());
            // \pard resets every paragraph property, so the whole format is written again, but
            // only when it differs from the block before.
            if (firstBlock || !(p == para)) {
                WriteParagraphFormat(p);
                para = p;
            }
            firstBlock = false;
            bool empty = true;
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                if (!fragment.isValid())
                    continue;
                Switch(RunOf(fragment.charFormat()));
                WriteText(fragment.text());
                empty = false;
            }
            // An empty paragraph still switches to its block's character format, so its paragraph
            // mark keeps that block's font and size.
            if (empty)
                Switch(RunOf(block.charFormat()));
            m_body.append("\\par\r\n");
            // The line end after \par ends that control word, so the next text needs no blank.
            m_delimit = false;
        }
        // The closing brace ends the group that Header opens.
        return Header() + m_body + "}\r\n";
    }

private:
    static int HalfPoints(double points) {
        // Rounds to the nearest half point and clamps to 1..3276: 11.3 points give 23.
        return std::clamp(static_cast<int>(std::lround(points * 2)), 1, 3276);
    }

    // Fonts are numbered in the order they are first seen, and the number is the font's entry in
    // \fonttbl.
    int FontIndex(const QString& family) {
        auto it = m_fontIndex.constFind(family);
        if (it != m_fontIndex.constEnd())
            return *it;
        const int index = static_cast<int>(m_fonts.size());
        m_fonts.append(family);
        m_fontIndex.insert(family, index);
        return index;
    }

    int ColorIndex(const QColor& color) {
        // Alpha is dropped, so colours that differ only in alpha share one entry.
        const QRgb rgb = color.rgb() & 0xFFFFFF;
        auto it = m_colorIndex.constFind(rgb);
        if (it != m_colorIndex.constEnd())
            return *it;
        // Entries count from 1, because entry 0 of \colortbl is the empty automatic slot.
        m_colors.append(rgb);
        const int index = static_cast<int>(m_colors.size()); // 0 is the automatic colour
        m_colorIndex.insert(rgb, index);
        return index;
    }

    RunFormat RunOf(const QTextCharFormat& f) {
        RunFormat r;
        // Only the first family is written; a run with none takes the document's default family.
        const QStringList families = f.fontFamilies().toStringList();
        QString family = families.isEmpty() ? QString() : families.first();
        if (family.isEmpty())
            family = m_defaultFamily;
        r.font = FontIndex(family);
        // An explicit point size wins, then a pixel size, then the default. A pixel size of 20
        // gives 15 points, written as 30.
        if (f.hasProperty(QTextFormat::FontPointSize) && f.fontPointSize() > 0)
            r.halfPoints = HalfPoints(f.fontPointSize());
        else if (f.hasProperty(QTextFormat::FontPixelSize) &&
                 f.intProperty(QTextFormat::FontPixelSize) > 0)
            r.halfPoints = HalfPoints(f.intProperty(QTextFormat::FontPixelSize) * 0.75);
        else
            r.halfPoints = m_defaultHalfPoints;
        // DemiBold and anything heavier count as bold.
        r.bold = f.fontWeight() >= QFont::DemiBold;
        r.italic = f.fontItalic();
        r.underline = f.fontUnderline();
        r.strike = f.fontStrikeOut();
        // Without a brush property, or with Qt::NoBrush, fg or bg stays 0, the automatic colour.
        if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush)
            r.fg = ColorIndex(f.foreground().color());
        if (f.hasProperty(QTextFormat::BackgroundBrush) && f.background().style() != Qt::NoBrush)
            r.bg = ColorIndex(f.background().color());
        if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript)
            r.valign = 1;
        else if (f.verticalAlignment() == QTextCharFormat::AlignSubScript)
            r.valign = 2;
        return r;
    }

    static ParaFormat ParaOf(const QTextBlockFormat& f) {
        ParaFormat p;
        // Tested in the order centre, justify, right. Anything else, including left or no
        // alignment, stays 'l'.
        const Qt::Alignment a = f.alignment() & Qt::AlignHorizontal_Mask;
        if (a & Qt::AlignHCenter)
            p.align = 'c';
        else if (a & Qt::AlignJustify)
            p.align = 'j';
        else if (a & Qt::AlignRight)
            p.align = 'r';
        // Pixels become twips, rounded: 48 pixels give 720.
        p.left = static_cast<int>(std::lround(f.leftMargin() * kTwipsPerPixel));
        p.right = static_cast<int>(std::lround(f.rightMargin() * kTwipsPerPixel));
        p.first = static_cast<int>(std::lround(f.textIndent() * kTwipsPerPixel));
        return p;
    }

    // Setting m_delimit makes any literal text that follows get a separating blank.
    void Word(const char* word) {
        m_body.append(word);
        m_delimit = true;
    }

    void Word(const char* word, int param) {
        m_body.append(word);
        m_body.append(QByteArray::number(param));
        m_delimit = true;
    }

    void WriteParagraphFormat(const ParaFormat& p) {
        Word("\\pard");
        if (p.align != 'l') {
            // Builds \qc, \qr or \qj from the letter.
            const char word[] = {'\\', 'q', p.align, 0};
            Word(word);
        }
        if (p.left)
            Word("\\li", p.left);
        if (p.right)
            Word("\\ri", p.right);
        if (p.first)
            Word("\\fi", p.first);
    }

    void Switch(const RunFormat& to) {
        RunFormat& c = m_current;
        if (to == c)
            return;
        if (to.font != c.font)
            Word("\\f", to.font);
        if (to.halfPoints != c.halfPoints)
            Word("\\fs", to.halfPoints);
        if (to.bold != c.bold)
            Word(to.bold ? "\\b" : "\\b0");
        if (to.italic != c.italic)
            Word(to.italic ? "\\i" : "\\i0");
        if (to.underline != c.underline)
            Word(to.underline ? "\\ul" : "\\ulnone");
        if (to.strike != c.strike)
            Word(to.strike ? "\\strike" : "\\strike0");
        if (to.fg != c.fg)
            Word("\\cf", to.fg);
        if (to.bg != c.bg)
            Word("\\highlight", to.bg);
        if (to.valign != c.valign)
            Word(to.valign == 1 ? "\\super" : to.valign == 2 ? "\\sub" : "\\nosupersub");
        c = to;
    }

    void WriteText(const QString& text) { AppendText(m_body, text, m_delimit); }

public:
    // Appends text in RTF form; `delimit` tells whether a control word
    // precedes that needs a blank before literal text.
    static void AppendText(QByteArray& out, QStringView text, bool& delimit) {
        static const char kHex[] = "0123456789abcdef";
        // Some readers take the text right after a \uN? fallback for part of
        // the fallback; a printable character there goes out as hex instead.
        bool afterUnicode = false;
        for (const QChar qc : text) {
            const char16_t ch = qc.unicode();
            const bool follows = afterUnicode;
            afterUnicode = false;
            if (ch >= 0x20 && ch < 0x7F) {
                // A backslash or brace goes out escaped. The escape ends any control word before
                // it, so no blank is needed.
                if (ch == '\\' || ch == '{' || ch == '}') {
                    out.append('\\');
                    out.append(char(ch));
                    delimit = false;
                    continue;
                }
                if (follows && ch != ' ') {
                    out.append("\\'");
                    out.append(kHex[ch >> 4]);
                    out.append(kHex[ch & 15]);
                    continue;
                }
                // A reader takes one blank after a control word as its delimiter, so text that
                // follows a word gets exactly one.
                if (delimit) {
                    out.append(' ');
                    delimit = false;
                }
                out.append(char(ch));
                continue;
            }
            if (ch == u'\t') {
                out.append("\\tab");
                delimit = true;
                continue;
            }
            if (ch == 0x2028) {
                out.append("\\line");
                delimit = true;
                continue;
            }
            if (ch < 0x20 || ch == 0x7F || ch == 0x2029 || ch == 0xFFFC || ch == 0xFDD0 ||
                ch == 0xFDD1)
                continue; // controls, and the document's own marks for objects and frames
            // A character that ToCp1252 places at 0x80 or above goes out as \'hh in the declared
            // code page.
            const int b = CodePages::ToCp1252(ch);
            if (b >= 0x80) {
                out.append("\\'");
                out.append(kHex[b >> 4]);
                out.append(kHex[b & 15]);
                delimit = false;
                continue;
            }
            out.append("\\u");
            out.append(QByteArray::number(static_cast<int>(static_cast<short>(ch))));
            out.append('?');
            delimit = false;
            afterUnicode = true;
        }
    }

private:
    QByteArray Header() const {
        // \ansicpg1252 declares the code page that the \'hh escapes refer to.
        QByteArray h = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat\\deflang1033{\\fonttbl";
        QStringList fonts = m_fonts;
        // There is always at least one entry, so \deff0 names a font even in an empty document.
        if (fonts.isEmpty())
            fonts.append(m_defaultFamily);
        for (int i = 0; i < fonts.size(); ++i) {
            h.append("{\\f" + QByteArray::number(i) + "\\fnil\\fcharset0");
            // The blank goes in before the name, because \fcharset0 comes right before it.
            bool delimit = true;
            QString name = fonts[i];
            // A semicolon ends an entry in the font table, so names lose theirs.
            name.remove(u';');
            AppendText(h, name, delimit);
            h.append(";}");
        }
        h.append("}\r\n");
        if (!m_colors.isEmpty()) {
            // The leading semicolon is the empty automatic entry 0 that ColorIndex counts from.
            h.append("{\\colortbl ;");
            for (QRgb c : m_colors) {
                h.append("\\red" + QByteArray::number(qRed(c)) + "\\green" +
                         QByteArray::number(qGreen(c)) + "\\blue" + QByteArray::number(qBlue(c)) +
                         ";");
            }
            h.append("}\r\n");
        }
        h.append("{\\*\\generator Parlavo 2000;}\\viewkind4\\uc1 \r\n");
        return h;
    }

    const QTextDocument& m_doc;
    QString m_defaultFamily;
    int m_defaultHalfPoints = 24;
    QStringList m_fonts;
    QHash<QString, int> m_fontIndex;
    QList<QRgb> m_colors;
    QHash<QRgb, int> m_colorIndex;
    RunFormat m_current;
    QByteArray m_body;
    bool m_delimit = false;
};

} // namespace

QByteArray RtfWriter::ToRtf(const QTextDocument& doc) {
    return RtfEmitter(doc).Emit();
}

bool RtfWriter::Write(const QTextDocument& doc, QIODevice& device) {
    // An unwritable device fails before any RTF is built.
    if (!device.isWritable())
        return false;
    const QByteArray rtf = ToRtf(doc);
    qint64 done = 0;
    // write may take only part of the data, so the loop continues from where it stopped. A result
    // of zero or less ends the loop with false.
    while (done < rtf.size()) {
        const qint64 n = device.write(rtf.constData() + done, rtf.size() - done);
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}
