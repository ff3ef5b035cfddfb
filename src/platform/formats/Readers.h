// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/formats/DocumentFormats.h"
#include "platform/formats/FlowText.h"

#include <QByteArrayView>

class QTextDocument;

// The readers of the formats module, by kind.
namespace Readers {

// The document's blocks. Raises FlowText::ReadError with the reason when
// the document cannot be read.
std::vector<FlowText::Block> Read(DocumentFormats::Kind kind, QByteArrayView bytes,
                                  const DocumentFormats::Options& options = {});

// Reads the document and only then replaces the content of `doc`: a
// document that cannot be read leaves `doc` as it was.
void ReadInto(DocumentFormats::Kind kind, QByteArrayView bytes, QTextDocument& doc,
              const DocumentFormats::Options& options = {});

} // namespace Readers
