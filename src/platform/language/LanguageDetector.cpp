// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/language/LanguageDetector.h"

#include <QByteArray>
#include <cstdlib>
#include <mutex>
#include <string>
#include <sys/mman.h>
#include <system_error>
#include <textcat.h>
#include <thread>
#include <unistd.h>

namespace {

// Languages espeak-ng speaks that libexttextcat has statistics for. Fewer
// candidates tell short paragraphs apart better than all of them.
constexpr const char* kLanguages[] = {
    "af", "ar", "bg", "bn", "bs", "ca", "cs", "cy", "da", "de", "el", "en", "eo", "es", "et",
    "eu", "fa", "fi", "fr", "ga", "gd", "he", "hi", "hr", "hu", "hy", "id", "is", "it", "ja",
    "ka", "kk", "ko", "la", "lb", "lt", "lv", "mk", "ms", "mt", "nb", "nl", "pl", "pt", "ro",
    "ru", "sk", "sl", "sq", "sv", "sw", "ta", "th", "tr", "uk", "ur", "vi",
};

// Writes `text` to a file of its own and returns the handle libexttextcat
// makes from the list in it: the file lives in memory where /proc is
// there, else in the folder of temporary files.
void* InitFrom(const std::string& text) {
    const auto put = [&text](int fd) {
        return ::write(fd, text.data(), text.size()) == ssize_t(text.size());
    };
    void* handle = nullptr;
    if (const int fd = ::memfd_create("languages.conf", MFD_CLOEXEC); fd >= 0) {
        if (put(fd))
            handle = special_textcat_Init(("/proc/self/fd/" + std::to_string(fd)).c_str(),
                                          PV_TEXTCAT_DATA);
        ::close(fd);
    }
    if (handle)
        return handle;
    const char* folder = std::getenv("TMPDIR");
    std::string path = std::string(folder && *folder ? folder : "/tmp") + "/pv-languages-XXXXXX";
    if (const int fd = ::mkstemp(path.data()); fd >= 0) {
        if (put(fd))
            handle = special_textcat_Init(path.c_str(), PV_TEXTCAT_DATA);
        ::close(fd);
        ::unlink(path.c_str());
    }
    return handle;
}

class Classifier {
public:
    // Plain C and POSIX calls only: the statistics may be read before the
    // application object exists, on a thread of their own (LoadAhead).
    Classifier() {
        // libexttextcat reads its list of statistics from a file: ours names
        // the candidates only, and lives in memory.
        std::string list;
        for (const char* code : kLanguages) {
            const std::string name(code);
            if (::access((PV_TEXTCAT_DATA + name + ".lm").c_str(), R_OK) == 0)
                list.append(name).append(".lm ").append(name).append(1, '\n');
        }
        m_handle = InitFrom(list);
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

void LoadAhead() {
    static std::once_flag once;
    std::call_once(once, [] {
        try {
            std::thread([] { Instance(); }).detach();
        } catch (const std::system_error&) {
            // No thread to read them on: the first Detect reads them.
        }
    });
}

QStringList Candidates() {
    QStringList list;
    for (const char* code : kLanguages)
        list << QString::fromLatin1(code);
    return list;
}

} // namespace LanguageDetector
