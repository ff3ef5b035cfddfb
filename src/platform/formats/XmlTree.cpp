// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/formats/XmlTree.h"

#include "platform/formats/FlowText.h"

#include <QStringDecoder>

#include <libxml/HTMLparser.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <cstring>
#include <mutex>

namespace XmlTree {

namespace {

// Nothing outside the document is ever read: not a DTD, not an external
// entity, not over the network.
xmlParserInputPtr NoExternalEntities(const char*, const char*, xmlParserCtxtPtr) {
    // Returning null for every request means libxml2 loads nothing from outside the given bytes.
    return nullptr;
}

void Quiet(void*, const char*, ...) {}

// The loader and the error handler are global to libxml2, so they are set once per process;
// call_once keeps two first parses on different threads from racing. Each parse below calls Harden
// before it reads anything.
void Harden() {
    static std::once_flag once;
    std::call_once(once, [] {
        xmlInitParser();
        xmlSetExternalEntityLoader(NoExternalEntities);
        xmlSetGenericErrorFunc(nullptr, Quiet);
    });
}

// For example, an input of 0x80000000 bytes is refused, while 0x7FFFFFFF still passes.
int Size(QByteArrayView bytes) {
    // libxml2 takes an int: larger input is refused before it reaches it.
    if (bytes.size() > 0x7FFFFFFF)
        throw FlowText::ReadError(QStringLiteral("The document is too large"));
    return static_cast<int>(bytes.size());
}

} // namespace

QString DecodeText(QByteArrayView bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    // Only when UTF-8 decoding reports an error is the text decoded again byte by byte.
    if (!utf8.hasError())
        return text;
    // Windows-1252: Latin-1 with typographic marks in 0x80..0x9F.
    static constexpr char16_t kHigh[32] = {
        0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x8D,   0x017D, 0x8F,   0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
    // Each byte gives exactly one UTF-16 unit here, so the string takes the byte count and is
    // filled in place.
    text.resize(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        // Bytes 0x80..0x9F are looked up in kHigh at byte - 0x80; every other byte keeps its value
        // as a code point, so 0xE9 becomes U+00E9.
        text[i] = byte >= 0x80 && byte < 0xA0 ? QChar(kHigh[byte - 0x80]) : QChar(char16_t(byte));
    }
    return text;
}

void DocDeleter::operator()(xmlDoc* doc) const {
    xmlFreeDoc(doc);
}

Doc ParseXml(QByteArrayView bytes, const QString& what, bool recover) {
    Harden();
    // XML_PARSE_NOENT is absent, so entity references stay nodes instead of being substituted;
    // XML_PARSE_NOCDATA merges CDATA sections into ordinary text nodes.
    int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOCDATA;
    if (recover)
        options |= XML_PARSE_RECOVER;
    Doc doc(xmlReadMemory(bytes.data(), Size(bytes), "part.xml", nullptr, options));
    // With `recover` a null tree is handed back to the caller instead of raising.
    if (!doc && !recover)
        throw FlowText::ReadError(
            QStringLiteral("The file is damaged: its part %1 is not well-formed XML").arg(what));
    return doc;
}

Doc ParseHtml(QByteArrayView bytes) {
    Harden();
    const int options =
        HTML_PARSE_RECOVER | HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING;
    const char* encoding = nullptr;
    QByteArray converted;
    // Only the first 4096 bytes, lowercased, are searched for a UTF-8 BOM, a "charset" or an
    // "encoding="; if any is there, libxml2 picks the encoding itself.
    const QByteArray head =
        bytes.first(std::min<qsizetype>(bytes.size(), 4096)).toByteArray().toLower();
    if (!head.startsWith("\xEF\xBB\xBF") && head.indexOf("charset") < 0 &&
        head.indexOf("encoding=") < 0) {
        // No declared encoding: UTF-8 when the bytes are valid UTF-8, else
        // Windows-1252, as the editor takes plain text.
        converted = DecodeText(bytes).toUtf8();
        // `converted` owns the re-encoded bytes and must outlive htmlReadMemory, since `bytes` now
        // views it.
        bytes = converted;
        encoding = "UTF-8";
    }
    // HTML_PARSE_RECOVER builds a tree even from broken markup, so null here means nothing at all
    // could be made of the page.
    Doc doc(htmlReadMemory(bytes.data(), Size(bytes), "page.html", encoding, options));
    if (!doc)
        throw FlowText::ReadError(QStringLiteral("The HTML document cannot be read"));
    return doc;
}

bool Is(const xmlNode* node, const char* name) {
    // Null nodes and non-element nodes never match, so callers may pass a node unchecked.
    return node && node->type == XML_ELEMENT_NODE && std::strcmp(Name(node), name) == 0;
}

bool HasAttr(const xmlNode* node, const char* name) {
    // Only the local name is compared; the node itself must not be null.
    for (const xmlAttr* attr = node->properties; attr; attr = attr->next) {
        if (std::strcmp(reinterpret_cast<const char*>(attr->name), name) == 0)
            return true;
    }
    return false;
}

QString Attr(const xmlNode* node, const char* name) {
    for (const xmlAttr* attr = node->properties; attr; attr = attr->next) {
        if (std::strcmp(reinterpret_cast<const char*>(attr->name), name) != 0)
            continue;
        QString value;
        // An attribute's value is held as child nodes; the text nodes are joined and any other
        // child is skipped. A present attribute with no value and an absent one both give an empty
        // string, which HasAttr tells apart.
        for (const xmlNode* child = attr->children; child; child = child->next) {
            if (child->type == XML_TEXT_NODE && child->content)
                value += QString::fromUtf8(reinterpret_cast<const char*>(child->content));
        }
        return value;
    }
    return QString();
}

xmlNode* Child(const xmlNode* node, const char* name) {
    // Only direct children are searched; a null node gives null.
    for (xmlNode* child = node ? node->children : nullptr; child; child = child->next) {
        if (Is(child, name))
            return child;
    }
    return nullptr;
}

xmlNode* Find(xmlNode* node, const char* name) {
    if (!node)
        return nullptr;
    if (Is(node, name))
        return node;
    xmlNode* found = nullptr;
    // The walk goes on after a match, but `enter` then refuses every later node, so nothing more
    // is descended into and `found` keeps the first match in document order.
    Walk(
        node,
        [&](xmlNode* n) {
            if (found)
                return false;
            if (Is(n, name)) {
                found = n;
                return false;
            }
            return true;
        },
        [](xmlNode*) {});
    return found;
}

QString Text(const xmlNode* node) {
    return node->content ? QString::fromUtf8(reinterpret_cast<const char*>(node->content))
                         : QString();
}

void Walk(xmlNode* root, const std::function<bool(xmlNode*)>& enter,
          const std::function<void(xmlNode*)>& leave) {
    // `root` itself is never passed to `enter` or `leave`; only its descendants are.
    if (!root || root->type == XML_ENTITY_REF_NODE)
        return;
    xmlNode* node = root->children;
    while (node) {
        const bool element = node->type == XML_ELEMENT_NODE;
        if (enter(node)) {
            // An accepted element without children is left at once, so each accepted element gets
            // exactly one `leave`; a refused element gets none, and nodes that are not elements
            // never get one.
            if (element && node->children) {
                node = node->children;
                continue;
            }
            if (element)
                leave(node);
        }
        // With no next sibling, the parents are left in turn until one has a sibling; reaching
        // `root` ends the walk without calling `leave` on it.
        while (!node->next) {
            node = node->parent;
            if (!node || node == root)
                return;
            leave(node);
        }
        node = node->next;
    }
}

} // namespace XmlTree
