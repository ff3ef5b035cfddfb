// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

// The settings store over pv.ini: the whole file is read once into memory,
// every read is answered from that copy, and every write changes the copy
// and then rewrites the file before it returns.
//
// This header is the store's public contract; its implementation may add
// private members but keeps these names and meanings.
class KrIni {
public:
    // Loads `filePath` (creating an empty file when it is missing). Throws
    // Failure "Cannot open file %s" or "Cannot create file %s".
    explicit KrIni(const QString& filePath);

    // A store over `filePath` when the file could not be read (or created)
    // at start: it starts empty and never writes the file, so the settings
    // it holds are not replaced by defaults. Each write keeps the value in
    // memory and raises "Cannot create file %s".
    static std::unique_ptr<KrIni> Unreadable(const QString& filePath);

    QString FileName() const;

    QString ReadString(const QString& section, const QString& key,
                       const QString& defaultValue) const;
    int ReadInteger(const QString& section, const QString& key, int defaultValue) const;

    // Throw Failure "Cannot create file %s" when the file cannot be stored;
    // the new value stays in memory and goes out with the next write.
    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);

    // Told of every read, by section and key, in the order they happen
    // (tests of the start-up order); empty by default.
    using ReadObserver = std::function<void(const QString& section, const QString& key)>;
    void SetReadObserver(ReadObserver observer) { m_readObserver = std::move(observer); }

private:
    // A section's header line and the index one past its last line.
    struct SectionLines {
        qsizetype header = 0;
        qsizetype end = 0;
    };

    struct NotLoaded {};
    KrIni(const QString& filePath, NotLoaded);

    void Load();
    std::optional<SectionLines> FindSection(const QString& section) const;
    // The index of the key's line within the section, or -1.
    qsizetype FindKey(const SectionLines& lines, const QString& key) const;
    void Store() const;

    QString m_fileName;
    QStringList m_lines;
    bool m_unreadable = false;
    ReadObserver m_readObserver;
};
