// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/language/LanguageDetector.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <mutex>
#include <textcat.h>

namespace {

// Languages espeak-ng speaks that libexttextcat has statistics for. Fewer
// candidates tell short paragraphs apart better than all of them.
constexpr const char* kLanguages[] = {
    "af", "ar", "bg", "bn", "bs", "ca", "cs", "cy", "da", "de", "el", "en", "eo", "es", "et",
    "eu", "fa", "fi", "fr", "ga", "gd", "he", "hi", "hr", "hu", "hy", "id", "is", "it", "ja",
    "ka", "kk", "ko", "la", "lb", "lt", "lv", "mk", "ms", "mt", "nb", "nl", "pl", "pt", "ro",
    "ru", "sk", "sl", "sq", "sv", "sw", "ta", "th", "tr", "uk", "ur", "vi",
};

class Classifier {
public:
    Classifier() {
        // libexttextcat reads its list of statistics from a file: ours names
        // the candidates only.
        QTemporaryDir dir;
        if (!dir.isValid())
            return;
        const QString conf = dir.filePath(QStringLiteral("languages.conf"));
        QFile file(conf);
        if (!file.open(QIODevice::WriteOnly))
            return;
        for (const char* code : kLanguages) {
            const QByteArray name(code);
            if (QFile::exists(QStringLiteral(PV_TEXTCAT_DATA) + QLatin1StringView(name) +
                              QStringLiteral(".lm")))
                file.write(name + ".lm " + name + '\n');
        }
        file.close();
        m_handle = special_textcat_Init(QFile::encodeName(conf).constData(), PV_TEXTCAT_DATA);
        if (!m_handle)
            return;
        textcat_SetProperty(m_handle, TCPROP_UTF8AWARE, TC_TRUE);
        textcat_SetProperty(m_handle, TCPROP_MINIMUM_DOCUMENT_SIZE, 8);
        m_candidates = textcat_GetClassifyFullOutput(m_handle);
    }
    ~Classifier() {
        if (m_handle) {
            textcat_ReleaseClassifyFullOutput(m_handle, m_candidates);
            textcat_Done(m_handle);
        }
    }
    Classifier(const Classifier&) = delete;
    Classifier& operator=(const Classifier&) = delete;

    QStringList Classify(const QByteArray& utf8) {
        std::lock_guard lock(m_mutex);
        if (!m_handle || !m_candidates)
            return {};
        const int count =
            textcat_ClassifyFull(m_handle, utf8.constData(), size_t(utf8.size()), m_candidates);
        // The best first; none when the text resembles nothing.
        QStringList languages;
        for (int i = 0; i < count && m_candidates[i].name; ++i)
            languages << QString::fromLatin1(m_candidates[i].name);
        return languages;
    }

private:
    std::mutex m_mutex;
    void* m_handle = nullptr;
    candidate_t* m_candidates = nullptr;
};

Classifier& Instance() {
    static Classifier classifier;
    return classifier;
}

} // namespace

namespace LanguageDetector {

QStringList Resembled(QStringView text) {
    // Letters only, words apart: digits and symbols say nothing of the
    // language and libexttextcat counts every character.
    QString letters;
    letters.reserve(text.size());
    int count = 0;
    bool space = true;
    for (QChar c : text) {
        if (c.isLetter() || c.isMark()) {
            letters += c.toLower();
            count += c.isLetter() ? 1 : 0;
            space = false;
        } else if (!space && (c.isSpace() || c.isPunct() || c.isSymbol() || c.isDigit())) {
            letters += u' ';
            space = true;
        }
    }
    if (count < kMinLetters)
        return {};
    // A few hundred characters tell as well as the whole paragraph.
    return Instance().Classify(letters.left(600).toUtf8());
}

QString Detect(QStringView text) {
    const QStringList languages = Resembled(text);
    return languages.isEmpty() ? QString() : languages.front();
}

QStringList Candidates() {
    QStringList list;
    for (const char* code : kLanguages)
        list << QString::fromLatin1(code);
    return list;
}

} // namespace LanguageDetector
