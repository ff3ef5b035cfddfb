// SPDX-License-Identifier: GPL-3.0-or-later
#include "reading/ReadingPlaces.h"

#include "platform/base/DurableFile.h"
#include "platform/base/Failure.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QList>

namespace {

// Large enough for Capacity entries with long paths.
constexpr qint64 MaxFileBytes = 1 << 20;

} // namespace

// A relative XDG_STATE_HOME is ignored like an unset one, so the file always lands under an
// absolute folder; for example XDG_STATE_HOME=state gives
// $HOME/.local/state/Parlavo2000/reading-places.
QString ReadingPlaces::DefaultFile() {
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty() || !QDir::isAbsolutePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/Parlavo2000/reading-places");
}

// Hashes the text's UTF-16 code units as they lie in memory, so one text gives one hash whatever
// encoding its file had; the hex SHA-1 holds no tab or line feed, so it fits a field of the file.
QByteArray ReadingPlaces::Hash(const QString& text) {
    return QCryptographicHash::hash(QByteArrayView(reinterpret_cast<const char*>(text.constData()),
                                                   text.size() * qsizetype(sizeof(QChar))),
                                    QCryptographicHash::Sha1)
        .toHex();
}

// A missing or unreadable file gives no places; lines without exactly three fields, with a
// position that is not a number or is negative, or with an empty path are skipped, and at most
// Capacity entries are taken.
QList<ReadingPlaces::Entry> ReadingPlaces::Load() const {
    QList<Entry> entries;
    if (!QFileInfo::exists(m_file))
        return entries;
    QByteArray content;
    try {
        content = DurableFile::Read(m_file, MaxFileBytes);
    } catch (const Failure&) {
        return entries; // unreadable: no places, as on a first start
    }
    // The line feed after the last entry leaves an empty piece with one field, which the field
    // count skips; "ab12<TAB>42<TAB>/home/x.txt" gives hash ab12, position 42, path /home/x.txt.
    for (const QByteArray& line : content.split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() != 3)
            continue;
        bool ok = false;
        const int position = fields[1].toInt(&ok);
        if (!ok || position < 0 || fields[2].isEmpty())
            continue;
        entries.append({fields[0], position, QString::fromUtf8(fields[2])});
        if (entries.size() == Capacity)
            break;
    }
    return entries;
}

void ReadingPlaces::Save(const QList<Entry>& entries) const {
    QByteArray content;
    for (const Entry& e : entries)
        content += e.hash + '\t' + QByteArray::number(e.position) + '\t' + e.path.toUtf8() + '\n';
    // The folder is created on the first save, when the state folder may not exist yet.
    QDir().mkpath(QFileInfo(m_file).absolutePath());
    DurableFile::Replace(m_file, content);
}

// A path holding a tab or line feed would split into wrong fields when loaded, so it is not kept;
// the old entry of the path is dropped and the new one put first, so trimming removes the least
// recent: with 200 entries and a new path, the 201st falls off.
void ReadingPlaces::Remember(const QString& path, const QString& text, int position) {
    if (path.isEmpty() || path.contains(QLatin1Char('\n')) || path.contains(QLatin1Char('\t')))
        return;
    QList<Entry> entries = Load();
    entries.removeIf([&](const Entry& e) { return e.path == path; });
    entries.prepend({Hash(text), position, path});
    while (entries.size() > Capacity)
        entries.removeLast();
    Save(entries);
}

void ReadingPlaces::Forget(const QString& path) {
    QList<Entry> entries = Load();
    // The file is written only when an entry was removed, so forgetting an unknown path leaves it
    // untouched.
    if (entries.removeIf([&](const Entry& e) { return e.path == path; }) > 0)
        Save(entries);
}

// The path is tried before the hash; a hash match takes the first, most recently remembered, entry
// of that text.
std::optional<int> ReadingPlaces::Recall(const QString& path, const QString& text) const {
    const QList<Entry> entries = Load();
    const auto found = [&]() -> const Entry* {
        for (const Entry& e : entries)
            if (e.path == path)
                return &e;
        // The same text under another name: a moved or renamed copy.
        const QByteArray hash = Hash(text);
        for (const Entry& e : entries)
            if (e.hash == hash)
                return &e;
        return nullptr;
    }();
    // A place past the end of a text that changed since starts from the top.
    if (!found || found->position <= 0 || found->position >= text.size())
        return std::nullopt;
    return found->position;
}
