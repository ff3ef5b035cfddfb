// SPDX-License-Identifier: GPL-3.0-or-later
// How often a paragraph's language is found, by language and by length: the
// program's detector (libexttextcat among espeak-ng's languages) and, when
// built with it, cld2 side by side. Reads held_out.tsv (paragraphs written
// for this table, never tuned on) and prints one line per language with the
// share found at 20, 50 and 200 characters, then the totals; "-" marks a
// length the paragraph is too short for. Windows start at each word and are
// cut at exactly the length; a detector that declines counts as wrong.
#include "platform/language/LanguageDetector.h"
#include "support/BuildPaths.h"

#include <QFile>
#include <QStringList>
#include <QTextStream>
#include <cstdio>
#include <functional>
#include <map>
#include <vector>

#ifdef PV_HAVE_CLD2
#include <cld2/internal/lang_script.h>
#include <cld2/public/compact_lang_det.h>
#endif

namespace {

constexpr int kLengths[] = {20, 50, 200};

struct Detector {
    const char* name;
    std::function<QString(const QString&)> detect;
};

std::vector<QString> Windows(const QString& text, int length) {
    std::vector<QString> windows;
    for (qsizetype i = 0; i + length <= text.size(); ++i)
        if (i == 0 || text[i - 1] == u' ')
            windows.push_back(text.mid(i, length));
    return windows;
}

} // namespace

int main(int argc, char* argv[]) {
    const QString path = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                  : BuildPaths::Source(u"bench/language/held_out.tsv");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        return 1;
    }
    std::vector<std::pair<QString, QString>> paragraphs;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.startsWith(u'#') || !line.contains(u'\t'))
            continue;
        paragraphs.emplace_back(line.section(u'\t', 0, 0), line.section(u'\t', 1));
    }

    std::vector<Detector> detectors{
        {"libexttextcat", [](const QString& text) { return LanguageDetector::Detect(text); }}};
#ifdef PV_HAVE_CLD2
    detectors.push_back({"cld2", [](const QString& text) {
                             bool reliable = false;
                             const QByteArray utf8 = text.toUtf8();
                             const CLD2::Language language = CLD2::DetectLanguage(
                                 utf8.constData(), int(utf8.size()), true, &reliable);
                             if (language == CLD2::UNKNOWN_LANGUAGE)
                                 return QString();
                             return QString::fromLatin1(CLD2::LanguageCode(language));
                         }});
#endif
    for (const Detector& detector : detectors) {
        std::printf("%s: share of windows whose language is found\n%-6s", detector.name, "lang");
        for (int length : kLengths)
            std::printf("%8d", length);
        std::printf("\n");
        std::map<int, std::pair<int, int>> total; // length -> (right, all)
        for (const auto& [code, text] : paragraphs) {
            std::printf("%-6s", qPrintable(code));
            for (int length : kLengths) {
                int right = 0;
                int all = 0;
                for (const QString& window : Windows(text, length)) {
                    ++all;
                    right += detector.detect(window) == code ? 1 : 0;
                }
                total[length].first += right;
                total[length].second += all;
                if (all == 0)
                    std::printf("%8s", "-");
                else
                    std::printf("%7.0f%%", 100.0 * right / all);
            }
            std::printf("\n");
        }
        std::printf("%-6s", "all");
        for (int length : kLengths)
            std::printf("%7.0f%%", 100.0 * total[length].first / std::max(1, total[length].second));
        std::printf("\n\n");
    }
    return 0;
}
