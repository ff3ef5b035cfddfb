// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Where the program's files are: the shipped files in the program's folder,
// and the user's files (pv.ini, MyReadings, the web fetch's receive file).
//
// A program folder the user can write (the built folder, an unpacked copy)
// is portable: the user's files stay beside the program; but not one that
// other users can change too (writable by all, or another user's): then the
// user's own folders are used, as for an installed program, and a line on
// standard error says so. An installed
// program (a folder the user cannot write, e.g. under /usr) keeps pv.ini in
// $XDG_CONFIG_HOME/Parlavo2000/ (seeded from the shipped pv.ini on the first
// start), the receive file in $XDG_DATA_HOME/Parlavo2000/ and the user's
// documents in the folder "Parlavo" of the user's documents folder
// ($XDG_DOCUMENTS_DIR), where the file manager shows them.
//
// Decided once, at start-up; every other part asks this object.
class AppPlaces {
public:
    // Decides for the program's folder (AppFiles::ProgramFolder()).
    static AppPlaces Decide();
    // Decides for `programFolder` (tests).
    static AppPlaces Decide(const QString& programFolder);

    bool Portable() const { return m_portable; }
    // The program's folder, with a trailing '/': the shipped files.
    const QString& ProgramFolder() const { return m_program; }
    // The folder of pv.ini, with a trailing '/'.
    const QString& ConfigFolder() const { return m_config; }
    // The folder of MyReadings and the receive file, with a trailing '/'.
    const QString& DataFolder() const { return m_data; }

    QString IniFile() const { return m_config + QStringLiteral("pv.ini"); }
    // The documents folder of the dialogs, without a trailing separator:
    // MyReadings beside a portable program, else UserReadingsFolder(). The
    // dialogs make it when they first open, not the start-up.
    const QString& ReadingsFolder() const { return m_readings; }
    // The installed program's documents folder: "Parlavo" in the user's
    // documents folder.
    static QString UserReadingsFolder();
    // The web fetch's receive file.
    QString ReceiveFile() const { return m_data + QStringLiteral("pvURLFile.pvs"); }

private:
    bool m_portable = true;
    QString m_program;
    QString m_config;
    QString m_data;
    QString m_readings;
};
