// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Helpers shared by the rich-text tests: a compact description of a
// document's text and formats, so that a table row can state what a file
// must give in one string.

#include "platform/richtext/DocumentFile.h"
#include "platform/richtext/text/DocumentText.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextFragment>

#include <cmath>

namespace RichTextSupport {

// The formats of a run that differ from plain 12-point text, e.g. "b,i,pt=16".
inline QString Tags(const QTextCharFormat& f) {
    QStringList tags;
    if (f.fontWeight() >= QFont::DemiBold)
        tags << QStringLiteral("b");
    if (f.fontItalic())
        tags << QStringLiteral("i");
    if (f.fontUnderline())
        tags << QStringLiteral("u");
    if (f.fontStrikeOut())
        tags << QStringLiteral("s");
    if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        tags << QStringLiteral("sup");
    if (f.verticalAlignment() == QTextCharFormat::AlignSubScript)
        tags << QStringLiteral("sub");
    const QStringList families = f.fontFamilies().toStringList();
    if (!families.isEmpty())
        tags << QStringLiteral("f=") + families.first();
    if (f.hasProperty(QTextFormat::FontPointSize) && f.fontPointSize() != 12.0)
        tags << QStringLiteral("pt=") + QString::number(f.fontPointSize());
    if (f.hasProperty(QTextFormat::FontPixelSize))
        tags << QStringLiteral("px=") + QString::number(f.intProperty(QTextFormat::FontPixelSize));
    if (f.hasProperty(QTextFormat::ForegroundBrush))
        tags << QStringLiteral("fg=") + f.foreground().color().name();
    if (f.hasProperty(QTextFormat::BackgroundBrush))
        tags << QStringLiteral("bg=") + f.background().color().name();
    return tags.join(u',');
}

// Paragraph formats that differ from a plain left-aligned paragraph.
inline QString BlockTags(const QTextBlockFormat& f) {
    QStringList tags;
    const Qt::Alignment a = f.alignment() & Qt::AlignHorizontal_Mask;
    if (a & Qt::AlignHCenter)
        tags << QStringLiteral("c");
    else if (a & Qt::AlignJustify)
        tags << QStringLiteral("j");
    else if (a & Qt::AlignRight)
        tags << QStringLiteral("r");
    auto twips = [](double px) { return QString::number(std::lround(px * 15)); };
    if (f.leftMargin() != 0)
        tags << QStringLiteral("li=") + twips(f.leftMargin());
    if (f.rightMargin() != 0)
        tags << QStringLiteral("ri=") + twips(f.rightMargin());
    if (f.textIndent() != 0)
        tags << QStringLiteral("fi=") + twips(f.textIndent());
    return tags.join(u',');
}

// One line per paragraph: "[paragraph tags]" then the text, with "{tags}"
// wherever the format changes ("{}" back to plain). Line breaks show as
// "\u2028".
inline QString Describe(const QTextDocument& doc, bool withFonts = false) {
    QStringList blocks;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        QString line;
        const QString btags = BlockTags(block.blockFormat());
        if (!btags.isEmpty())
            line += u'[' + btags + u']';
        QString last;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QTextCharFormat format = fragment.charFormat();
            if (!withFonts)
                format.clearProperty(QTextFormat::FontFamilies);
            // Neighbours that look the same are one run.
            const QString tags = Tags(format);
            if (tags != last)
                line += u'{' + tags + u'}';
            last = tags;
            line += fragment.text();
        }
        blocks << line;
    }
    return blocks.join(u'\n');
}

// The text the editor holds after loading `bytes`, through the document.
inline QString EditorText(const QByteArray& bytes) {
    QTextDocument doc;
    DocumentFile::LoadBytes(bytes, doc);
    return DocumentFile::PlainText(doc);
}

// The same text through the plain C++ path that tools use, without a document.
inline QString TextWithoutDocument(const QByteArray& bytes) {
    const std::u16string text =
        DocumentText::TextOf(std::string_view(bytes.constData(), size_t(bytes.size())));
    return QString(reinterpret_cast<const QChar*>(text.data()), qsizetype(text.size()));
}

} // namespace RichTextSupport
