// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/formats/FlowText.h"

#include <QByteArrayView>

// Word-processing documents: Office Open XML (DOCX) and OpenDocument text
// (ODT). Headings by their styles, lists with their bullets or numbers,
// tables cell by cell, bold and italic from the runs and their styles;
// images, drawings, notes, comments and deleted text are left out.
namespace OfficeText {

std::vector<FlowText::Block> ReadDocx(QByteArrayView bytes);
std::vector<FlowText::Block> ReadOdt(QByteArrayView bytes);

} // namespace OfficeText
