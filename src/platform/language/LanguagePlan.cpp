// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/language/LanguagePlan.h"

#include "platform/language/LanguageDetector.h"

#include <algorithm>

namespace {

bool EndsParagraph(QChar c) {
    return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator;
}

void Append(LanguagePlan& plan, qsizetype start, const QString& language) {
    if (!plan.empty() && plan.back().language == language)
        return;
    if (!plan.empty() && plan.back().start == start)
        plan.back().language = language;
    else
        plan.push_back(LanguageStretch{start, language});
    // Setting the last stretch may have made it the same as the one before.
    if (plan.size() >= 2 && plan[plan.size() - 2].language == plan.back().language)
        plan.pop_back();
}

} // namespace

namespace Languages {

QString At(const LanguagePlan& plan, qsizetype offset) {
    const auto after = std::upper_bound(
        plan.begin(), plan.end(), offset,
        [](qsizetype at, const LanguageStretch& stretch) { return at < stretch.start; });
    return after == plan.begin() ? QString() : std::prev(after)->language;
}

LanguagePlan From(const LanguagePlan& plan, qsizetype offset) {
    LanguagePlan from;
    if (const QString atStart = At(plan, offset); !atStart.isEmpty())
        from.push_back(LanguageStretch{0, atStart});
    for (const LanguageStretch& stretch : plan)
        if (stretch.start > offset)
            from.push_back(LanguageStretch{stretch.start - offset, stretch.language});
    return from;
}

PlanResult Plan(const QString& text, const PlanRequest& request) {
    PlanResult result;
    const auto speakable = [&](const QString& language) {
        return !language.isEmpty() && (!request.speakable || request.speakable(language));
    };
    const QString fallback = speakable(request.fallback) ? request.fallback : QStringLiteral("en");
    if (!request.fixed.isEmpty()) {
        result.plan.push_back(
            LanguageStretch{0, speakable(request.fixed) ? request.fixed : fallback});
        return result;
    }
    const auto detect = [&](QStringView paragraph) {
        return request.detect ? request.detect(paragraph) : LanguageDetector::Resembled(paragraph);
    };
    const auto unspeakable = [&](const QString& language) {
        if (!result.unspeakable.contains(language))
            result.unspeakable << language;
    };

    QString previous = fallback;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && !EndsParagraph(text[end]))
            ++end;
        const QStringView paragraph = QStringView(text).mid(start, end - start);

        // What the document declares for this paragraph: the stretch in force
        // at its start and those beginning inside it.
        LanguagePlan declared;
        if (const QString atStart = At(request.declared, start); !atStart.isEmpty())
            declared.push_back(LanguageStretch{start, atStart});
        for (const LanguageStretch& stretch : request.declared)
            if (stretch.start > start && stretch.start < end)
                declared.push_back(stretch);
        bool allDeclared = !declared.empty() && declared.front().start == start;
        for (const LanguageStretch& stretch : declared)
            if (!speakable(stretch.language)) {
                // Text the document says nothing of, or a language without a voice.
                allDeclared = false;
                if (!stretch.language.isEmpty())
                    unspeakable(stretch.language);
            }

        if (allDeclared) {
            for (const LanguageStretch& stretch : declared)
                Append(result.plan, stretch.start, stretch.language);
            previous = declared.back().language;
        } else {
            // A paragraph that could as well be in the language before stays
            // in it: a short line in a long text changes no voice by chance.
            const QStringList resembled = detect(paragraph);
            if (!resembled.contains(previous)) {
                const auto found = std::find_if(resembled.begin(), resembled.end(), speakable);
                if (found != resembled.end())
                    previous = *found;
            }
            // Too short to tell, or a language without a voice: as before.
            Append(result.plan, start, previous);
            // Declared stretches with a voice still hold inside it.
            for (const LanguageStretch& stretch : declared)
                if (stretch.start > start)
                    Append(result.plan, stretch.start,
                           speakable(stretch.language) ? stretch.language : previous);
        }
        start = end;
        while (start < text.size() && EndsParagraph(text[start]))
            ++start;
    }
    if (result.plan.empty())
        result.plan.push_back(LanguageStretch{0, fallback});
    result.plan.front().start = 0;
    return result;
}

} // namespace Languages
