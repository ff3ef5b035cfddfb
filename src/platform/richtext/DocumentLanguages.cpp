// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/richtext/DocumentLanguages.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

#include <algorithm>

namespace DocumentLanguages {

LanguagePlan Declared(const QTextDocument& document) {
    // The document's formats are few: when none declares a language, the
    // text (millions of characters in a big plain text) is not walked.
    const QList<QTextFormat> formats = document.allFormats();
    if (std::none_of(formats.cbegin(), formats.cend(),
                     [](const QTextFormat& format) { return format.hasProperty(kProperty); }))
        return {};
    LanguagePlan plan;
    bool any = false;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QString language = fragment.charFormat().stringProperty(kProperty);
            any = any || !language.isEmpty();
            if (plan.empty() || plan.back().language != language)
                plan.push_back(LanguageStretch{fragment.position(), language});
        }
    }
    if (!any)
        return {};
    return plan;
}

} // namespace DocumentLanguages
