// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

// Where the reading of each document stopped, so that a document closed (or
// left when the program ended) in the middle of a reading can be read on
// from there when it is opened again.
//
// One small file of lines "hash<TAB>position<TAB>path", the most recent
// first, at most Capacity documents; it is written whole with DurableFile.
// A document is known by its path, or, moved or renamed, by the hash of its
// text. A document that changed since keeps its place only while the place
// lies inside its new text.
class ReadingPlaces {
public:
    static constexpr int Capacity = 200;

    // $XDG_STATE_HOME/Parlavo2000/reading-places (~/.local/state when the
    // variable is not set).
    static QString DefaultFile();

    explicit ReadingPlaces(QString file) : m_file(std::move(file)) {}

    // Keeps `position` (a character of `text`) as the place of `path`.
    // Raises "Cannot create file %s" when the file cannot be written.
    void Remember(const QString& path, const QString& text, int position);
    // Forgets the place of `path` (read to its end, or started over).
    void Forget(const QString& path);
    // The place kept for `path` holding `text`, if any.
    std::optional<int> Recall(const QString& path, const QString& text) const;

    static QByteArray Hash(const QString& text);

private:
    struct Entry {
        QByteArray hash;
        int position = 0;
        QString path;
    };
    QList<Entry> Load() const;
    void Save(const QList<Entry>& entries) const;

    QString m_file;
};
