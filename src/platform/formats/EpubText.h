// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/formats/FlowText.h"

#include <QByteArrayView>

// EPUB books (2 and 3): the chapters of the spine in order, each read as
// XHTML; the navigation document (the table of contents) is left out.
namespace EpubText {

std::vector<FlowText::Block> Read(QByteArrayView bytes);

} // namespace EpubText
