// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The program's folder and the files shipped in it.
//
// The folder is where the program file lives, unless a test or the
// environment variable PARLAVO_APP_FOLDER names another one, so every test
// can run in a fresh copy of the shipped files.
class AppFiles {
public:
    // The program's folder, always with a trailing '/'.
    static QString ProgramFolder();
    // Overrides the program's folder; an empty text restores the default.
    static void SetProgramFolder(const QString& folder);

    // Finds a shipped file by the name the program uses for it, written with
    // backslashes or slashes and in any letter case ("help\pvClear.rtf"),
    // below `folder`. Each path component is matched exactly when such an
    // entry exists, otherwise without regard to case. When nothing matches,
    // the name is returned joined to the folder with its separators turned
    // into '/', so that the caller's "does not exist" path reads naturally.
    static QString Resolve(const QString& folder, const QString& name);
};
