#pragma once

#include <QString>
#include <QStringList>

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

    QString FileName() const;

    QString ReadString(const QString& section, const QString& key,
                       const QString& defaultValue) const;
    int ReadInteger(const QString& section, const QString& key, int defaultValue) const;

    // Throw Failure "Cannot create file %s" when the file cannot be stored;
    // the new value stays in memory and goes out with the next write.
    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);

private:
    QString m_fileName;
    QStringList m_lines;
};
