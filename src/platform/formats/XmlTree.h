// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <QString>

#include <functional>
#include <libxml/tree.h>
#include <memory>

// A parsed XML or HTML tree through libxml2, hardened for documents from
// anywhere: no network, no external entity or DTD is ever loaded, entities
// are not expanded into the tree (so a billion laughs stays a handful of
// nodes), and the parser's own limits on depth and sizes stay on.
namespace XmlTree {

struct DocDeleter {
    void operator()(xmlDoc* doc) const;
};
using Doc = std::unique_ptr<xmlDoc, DocDeleter>;

// An XML part of a package. Raises FlowText::ReadError naming `what` when
// it is not well-formed XML; with `recover` a damaged part is read as far
// as it goes (null only when nothing can be made of it).
Doc ParseXml(QByteArrayView bytes, const QString& what, bool recover = false);

// HTML as browsers take it, broken markup included. The encoding is the
// one the page declares, else UTF-8 when the bytes are valid UTF-8, else
// Windows-1252.
Doc ParseHtml(QByteArrayView bytes);

// Text of unknown encoding: UTF-8 when the bytes are valid UTF-8, else
// Windows-1252, as the editor takes plain text.
QString DecodeText(QByteArrayView bytes);

// The element's local name ("p" for "w:p" and for XHTML's "p").
inline const char* Name(const xmlNode* node) {
    return reinterpret_cast<const char*>(node->name);
}
bool Is(const xmlNode* node, const char* name);
bool HasAttr(const xmlNode* node, const char* name);
// The value of the attribute with the local name `name` ("" when absent).
QString Attr(const xmlNode* node, const char* name);
// The first child element with the local name `name`, or null.
xmlNode* Child(const xmlNode* node, const char* name);
// The first element with the local name `name` at or below `node` (in
// document order), or null.
xmlNode* Find(xmlNode* node, const char* name);
// The text of a text or CDATA node.
QString Text(const xmlNode* node);

// Visits the nodes below `root` in document order, without recursion (any
// depth). `enter` returns true to go into an element's children; `leave`
// then runs after them. Entity references are never entered.
void Walk(xmlNode* root, const std::function<bool(xmlNode*)>& enter,
          const std::function<void(xmlNode*)>& leave);

} // namespace XmlTree
