// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/KrIni.h"

#include "platform/base/DurableFile.h"
#include "platform/base/Failure.h"
#include "settings/IniText.h"

#include <QFileInfo>

namespace {

// Far more than any settings file needs; a larger one is not read into
// memory.
constexpr qint64 kMaxIniBytes = qint64{4} * 1024 * 1024;

// Deletes every CR and LF rather than replacing them, so "a\r\nb" becomes "ab"; section, key and
// value all pass through here, so a single write can never add a header or a second line to the
// file.
QString OneLine(QString text) {
    text.remove(QLatin1Char('\r'));
    text.remove(QLatin1Char('\n'));
    return text;
}

} // namespace

// The path is made absolute once, here, so FileName and every later Store name the same file even
// if the working folder changes afterwards.
KrIni::KrIni(const QString& filePath) : m_fileName(QFileInfo(filePath).absoluteFilePath()) {
    Load();
}

// m_lines stays empty, so every read returns its default, and m_unreadable makes each Store throw
// before the file is touched.
KrIni::KrIni(const QString& filePath, NotLoaded)
    : m_fileName(QFileInfo(filePath).absoluteFilePath()), m_unreadable(true) {}

std::unique_ptr<KrIni> KrIni::Unreadable(const QString& filePath) {
    return std::unique_ptr<KrIni>(new KrIni(filePath, NotLoaded{}));
}

QString KrIni::FileName() const {
    return m_fileName;
}

// A missing file is created empty, and the store then starts with no lines. A link whose target is
// missing is not in that case: it goes on to Read instead of being replaced by an empty file.
void KrIni::Load() {
    QFileInfo info(m_fileName);
    if (!info.exists() && !info.isSymLink()) {
        DurableFile::CreateEmpty(m_fileName);
        return;
    }
    m_lines = IniText::DecodeLines(DurableFile::Read(m_fileName, kMaxIniBytes));
}

// The whole line must equal the header, ignoring case, so "[startup]" matches "Startup" but "
// [Startup]" does not. The section runs up to the next line that starts with '['. Only the first
// matching header counts. For example, with lines "[A]", "x=1", "", "[B]", section A gives {0, 3}.
std::optional<KrIni::SectionLines> KrIni::FindSection(const QString& section) const {
    const QString header = QLatin1Char('[') + section + QLatin1Char(']');
    const qsizetype count = m_lines.size();
    for (qsizetype i = 0; i < count; ++i) {
        if (m_lines[i].compare(header, Qt::CaseInsensitive) != 0)
            continue;
        qsizetype end = i + 1;
        while (end < count && !m_lines[end].startsWith(QLatin1Char('[')))
            ++end;
        return SectionLines{i, end};
    }
    return std::nullopt;
}

// A line matches only when it starts with the key, compared with case, and its first '=' comes
// right after it. With key "Speed", "Speed=5" has '=' at 5 and matches, while "SpeedX=5" (6) and
// "Speed =5" (6) do not. The first match wins.
qsizetype KrIni::FindKey(const SectionLines& lines, const QString& key) const {
    for (qsizetype i = lines.header + 1; i < lines.end; ++i) {
        const QString& line = m_lines[i];
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq == key.size() && line.startsWith(key))
            return i;
    }
    return -1;
}

QString KrIni::ReadString(const QString& section, const QString& key,
                          const QString& defaultValue) const {
    if (m_readObserver)
        m_readObserver(section, key);
    const auto lines = FindSection(section);
    if (!lines)
        return defaultValue;
    const qsizetype at = FindKey(*lines, key);
    if (at < 0)
        return defaultValue;
    // The value is everything after the first '=', including blanks and any further '='.
    return m_lines[at].mid(key.size() + 1);
}

int KrIni::ReadInteger(const QString& section, const QString& key, int defaultValue) const {
    if (m_readObserver)
        m_readObserver(section, key);
    const auto lines = FindSection(section);
    if (!lines)
        return defaultValue;
    const qsizetype at = FindKey(*lines, key);
    if (at < 0)
        return defaultValue;
    // A value that ParseInteger rejects, such as "12a" or one outside 32 bits, gives the default,
    // just as a missing key does.
    return IniText::ParseInteger(m_lines[at].mid(key.size() + 1)).value_or(defaultValue);
}

void KrIni::WriteString(const QString& section, const QString& key, const QString& value) {
    // A line break cannot be stored inside a line: a pasted value loses its
    // breaks rather than adding lines (or sections) of its own to the file.
    const QString name = OneLine(section);
    const QString keyLine = OneLine(key) + QLatin1Char('=') + OneLine(value);
    const auto lines = FindSection(name);
    if (!lines) {
        // A new section goes at the end of the file, after one blank separating line.
        m_lines.append(QString());
        m_lines.append(QLatin1Char('[') + name + QLatin1Char(']'));
        m_lines.append(keyLine);
    } else if (const qsizetype at = FindKey(*lines, OneLine(key)); at >= 0) {
        m_lines[at] = keyLine;
    } else {
        // The new key goes at the section's end, just before the next header. Any blank lines that
        // close the section therefore stay above it.
        m_lines.insert(lines->end, keyLine);
    }
    // If Store throws, the change stays in m_lines and is written out by the next successful
    // write.
    Store();
}

void KrIni::WriteInteger(const QString& section, const QString& key, int value) {
    WriteString(section, key, QString::number(value));
}

void KrIni::Store() const {
    // What could not be read is not overwritten.
    if (m_unreadable)
        throw Failure::CannotCreateFile(m_fileName);
    DurableFile::Replace(m_fileName, IniText::EncodeLines(m_lines));
}
