// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/richtext/RtfReader.h"

#include "platform/language/WindowsLanguages.h"
#include "platform/richtext/DocumentLanguages.h"
#include "platform/richtext/text/RtfParse.h"

#include <QColor>
#include <QIODevice>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <string_view>

namespace {

constexpr double kTwipsPerPixel = 15.0;

std::string_view BytesOf(QByteArrayView bytes) {
    return {bytes.data(), static_cast<size_t>(bytes.size())};
}

QStringView TextOf(std::u16string_view text) {
    return {text.data(), static_cast<qsizetype>(text.size())};
}

Qt::Alignment AlignmentOf(Rtf::Align align) {
    switch (align) {
    case Rtf::Align::Center:
        return Qt::AlignHCenter;
    case Rtf::Align::Right:
        return Qt::AlignRight;
    case Rtf::Align::Justify:
        return Qt::AlignJustify;
    case Rtf::Align::Left:
        break;
    }
    return Qt::AlignLeft;
}

// Puts the parsed text and paragraphs into the document through one cursor.
class DocumentSink : public Rtf::Sink {
public:
    // One edit block for the whole document: the cursor then skips the
    // layout work it does after each single edit.
    explicit DocumentSink(QTextDocument& doc) : m_cursor(&doc) { m_cursor.beginEditBlock(); }
    ~DocumentSink() override { m_cursor.endEditBlock(); }
    DocumentSink(const DocumentSink&) = delete;
    DocumentSink& operator=(const DocumentSink&) = delete;

    void InsertText(std::u16string_view text, const Rtf::CharProps& chr,
                    const Rtf::Tables& tables) override {
        m_cursor.insertText(TextOf(text).toString(), CharFormat(chr, tables));
    }

    void InsertParagraph(const Rtf::ParaProps& para, const Rtf::CharProps& chr,
                         const Rtf::Tables& tables) override {
        m_cursor.insertBlock(BlockFormat(para), CharFormat(chr, tables));
    }

    void SetParagraph(const Rtf::ParaProps& para) override {
        m_cursor.setBlockFormat(BlockFormat(para));
    }

    void TablesChanged() override { m_cacheValid = false; }

private:
    static QTextBlockFormat BlockFormat(const Rtf::ParaProps& p) {
        QTextBlockFormat f;
        f.setAlignment(AlignmentOf(p.align));
        if (p.leftTwips)
            f.setLeftMargin(p.leftTwips / kTwipsPerPixel);
        if (p.rightTwips)
            f.setRightMargin(p.rightTwips / kTwipsPerPixel);
        if (p.firstTwips)
            f.setTextIndent(p.firstTwips / kTwipsPerPixel);
        return f;
    }

    // Runs mostly repeat the properties of the one before.
    const QTextCharFormat& CharFormat(const Rtf::CharProps& p, const Rtf::Tables& tables) {
        if (m_cacheValid && p == m_cachedProps)
            return m_cachedFormat;
        QTextCharFormat f;
        const QString name = TextOf(tables.FontName(p.font)).toString().trimmed();
        if (!name.isEmpty())
            f.setFontFamilies(QStringList{name});
        f.setFontPointSize(p.halfPoints / 2.0);
        if (p.bold)
            f.setFontWeight(QFont::Bold);
        if (p.italic)
            f.setFontItalic(true);
        if (p.underline)
            f.setFontUnderline(true);
        if (p.strike)
            f.setFontStrikeOut(true);
        Rtf::Color c;
        if (tables.ColorAt(p.fg, c))
            f.setForeground(QColor(c.r, c.g, c.b));
        if (tables.ColorAt(p.bg, c))
            f.setBackground(QColor(c.r, c.g, c.b));
        if (p.valign == 1)
            f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
        else if (p.valign == 2)
            f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
        if (const QString language = WindowsLanguages::Code(p.lang); !language.isEmpty())
            f.setProperty(DocumentLanguages::kProperty, language);
        m_cachedProps = p;
        m_cachedFormat = f;
        m_cacheValid = true;
        return m_cachedFormat;
    }

    QTextCursor m_cursor;
    Rtf::CharProps m_cachedProps;
    QTextCharFormat m_cachedFormat;
    bool m_cacheValid = false;
};

} // namespace

bool RtfReader::IsRtf(QByteArrayView bytes) {
    return Rtf::Start(BytesOf(bytes)) >= 0;
}

bool RtfReader::Read(QByteArrayView bytes, QTextDocument& doc) {
    if (!IsRtf(bytes))
        return false;
    const bool undo = doc.isUndoRedoEnabled();
    doc.setUndoRedoEnabled(false);
    doc.clear();
    {
        DocumentSink sink(doc);
        Rtf::Parse(BytesOf(bytes), sink);
    }
    doc.setUndoRedoEnabled(undo);
    return true;
}

bool RtfReader::Read(QIODevice& device, QTextDocument& doc) {
    if (!device.isReadable())
        return false;
    const QByteArray bytes = device.readAll();
    return Read(QByteArrayView(bytes), doc);
}
