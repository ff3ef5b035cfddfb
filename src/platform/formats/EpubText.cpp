// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/formats/EpubText.h"

#include "platform/formats/HtmlText.h"
#include "platform/formats/XmlTree.h"
#include "platform/formats/ZipArchive.h"

#include <QHash>
#include <QStringList>
#include <QUrl>

using FlowText::Block;
using FlowText::ReadError;
using XmlTree::Attr;
using XmlTree::Child;
using XmlTree::Is;

namespace EpubText {

namespace {

// `href` (relative, percent-encoded) resolved against the folder `base`
// ("OEBPS/" or "") as a name inside the archive.
QString Resolve(const QString& base, const QString& href) {
    // Only the part before '#' is a file name; the fragment names a place inside the chapter, so
    // "ch1.xhtml#s2" reads "ch1.xhtml". Percent escapes are decoded as UTF-8.
    QString path = QUrl::fromPercentEncoding(href.section(QLatin1Char('#'), 0, 0).toUtf8());
    // An href starting with '/' counts from the archive's root; that slash goes with the empty
    // parts below.
    if (!path.startsWith(QLatin1Char('/')))
        path.prepend(base);
    QStringList parts;
    // Empty parts and "." are dropped, and ".." removes the folder before it. A ".." at the top is
    // dropped, so "OEBPS/" with "../../a.xhtml" gives "a.xhtml", which keeps every name inside the
    // archive.
    for (const QString& part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == u"..") {
            if (!parts.isEmpty())
                parts.removeLast();
        } else if (part != u".") {
            parts << part;
        }
    }
    return parts.join(QLatin1Char('/'));
}

} // namespace

std::vector<Block> Read(QByteArrayView bytes) {
    ZipArchive zip(bytes);
    QString opfPath;
    {
        // container.xml names the package document (OPF); the first "rootfile" found is taken. The
        // block frees the parsed container before the book is read.
        const XmlTree::Doc container = XmlTree::ParseXml(
            zip.Read(QStringLiteral("META-INF/container.xml")), QStringLiteral("container"));
        if (xmlNode* rootfile = XmlTree::Find(xmlDocGetRootElement(container.get()), "rootfile"))
            opfPath = Attr(rootfile, "full-path");
    }
    if (opfPath.isEmpty())
        throw ReadError(QStringLiteral("The EPUB book names no package document"));
    // The package's folder with a trailing slash: "OEBPS/content.opf" gives "OEBPS/", and a
    // package at the root gives an empty base.
    const QString base = opfPath.contains(QLatin1Char('/'))
                             ? opfPath.section(QLatin1Char('/'), 0, -2) + QLatin1Char('/')
                             : QString();
    const XmlTree::Doc opf = XmlTree::ParseXml(zip.Read(opfPath), opfPath);
    xmlNode* package = xmlDocGetRootElement(opf.get());

    struct Item {
        QString href;
        bool nav = false;
    };
    // Each item's id maps to its href and whether its space-separated properties include "nav".
    // With a duplicate id, the later item replaces the earlier one.
    QHash<QString, Item> manifest;
    if (xmlNode* items = Child(package, "manifest")) {
        for (xmlNode* item = items->children; item; item = item->next) {
            if (!Is(item, "item"))
                continue;
            const bool nav =
                Attr(item, "properties").split(QLatin1Char(' ')).contains(QStringLiteral("nav"));
            manifest.insert(Attr(item, "id"), Item{Attr(item, "href"), nav});
        }
    }
    FlowText::FlowBuilder out;
    // The book's language, unless a chapter says otherwise.
    if (xmlNode* language = XmlTree::Find(Child(package, "metadata"), "language")) {
        // Only the element's direct text children are joined; LanguageCode turns a malformed tag
        // into an empty one.
        QString tag;
        for (xmlNode* text = language->children; text; text = text->next) {
            if (text->type == XML_TEXT_NODE)
                tag += XmlTree::Text(text);
        }
        out.PushLanguage(FlowText::LanguageCode(tag));
    }
    xmlNode* spine = Child(package, "spine");
    // The spine gives the reading order. An idref missing from the manifest, the navigation
    // document and a file missing from the archive are each skipped, so the rest of the book is
    // still read.
    for (xmlNode* ref = spine ? spine->children : nullptr; ref; ref = ref->next) {
        if (!Is(ref, "itemref"))
            continue;
        const auto item = manifest.constFind(Attr(ref, "idref"));
        if (item == manifest.constEnd() || item->nav)
            continue;
        const QString name = Resolve(base, item->href);
        if (!zip.Contains(name))
            continue;
        const QByteArray chapter = zip.Read(name);
        // XHTML as XML first; a chapter that is not well-formed is read as
        // HTML, as reading systems do.
        XmlTree::Doc doc = XmlTree::ParseXml(chapter, name, true);
        // Without a document or a root element, the same bytes are parsed again as HTML.
        if (!doc || !xmlDocGetRootElement(doc.get()))
            doc = XmlTree::ParseHtml(chapter);
        xmlNode* root = xmlDocGetRootElement(doc.get());
        // Only the body is added when there is one; without one, the whole tree is added.
        xmlNode* body = XmlTree::Find(root, "body");
        HtmlText::AddTree(body ? body : root, out, false);
    }
    // Take closes the last open block, so its trimming applies.
    return out.Take();
}

} // namespace EpubText
