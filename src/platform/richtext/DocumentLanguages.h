// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/language/LanguagePlan.h"

#include <QTextFormat>

class QTextDocument;

namespace DocumentLanguages {

// The character format property holding the language a document declares
// for its text ("fr"), as the readers set it.
inline constexpr int kProperty = QTextFormat::UserProperty + 0x4C61; // "La"

// What the document declares, as stretches of its plain text
// (QTextDocument::toPlainText offsets); empty when it declares nothing.
LanguagePlan Declared(const QTextDocument& document);

} // namespace DocumentLanguages
