// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/richtext/DocumentLanguages.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

namespace DocumentLanguages {

LanguagePlan Declared(const QTextDocument& document) {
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
