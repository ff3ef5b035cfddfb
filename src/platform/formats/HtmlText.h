// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/formats/FlowText.h"

#include <QByteArrayView>
#include <libxml/tree.h>

// HTML and XHTML as readable text: headings, paragraphs, lists, table cells
// one after another, bold and italic; scripts, styles, forms, images and
// the document's head are left out.
namespace HtmlText {

// Adds the text below `root` (a page's body, an EPUB chapter's body).
// With `article`, only the page's main article is taken: the largest
// <article>, else <main>, else the body, without navigation, headers,
// footers, asides, forms and hidden parts.
void AddTree(xmlNode* root, FlowText::FlowBuilder& out, bool article);

// Reads an HTML or XHTML document.
std::vector<FlowText::Block> Read(QByteArrayView bytes, bool article);

} // namespace HtmlText
