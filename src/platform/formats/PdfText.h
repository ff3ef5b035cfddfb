// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/formats/FlowText.h"

#include <QByteArrayView>

// PDF through Poppler: the words of each page in reading order (as
// pdftotext takes them), gathered into lines and the lines into paragraphs
// by the gaps between them. Lines in a clearly larger type become headings;
// a word split by a hyphen at a line's end is joined again; a page number
// standing alone on the first or last line of a page is left out.
namespace PdfText {

std::vector<FlowText::Block> Read(QByteArrayView bytes);

} // namespace PdfText
