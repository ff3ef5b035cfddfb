// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QPixmap>
#include <QString>

// The four voice characters, in the order of the forward cycle. A character
// is a name, the engine mode it speaks in and the settings section that holds
// its speed and pitch. Names are compared exactly.
namespace VoiceTable {

struct Character {
    QString name;    // "Mary", "Mike", "Sam", "Marilyn"
    QString mode;    // the speech engine's mode ("Mary" for Marilyn)
    QString section; // the section of pv.ini
};

inline constexpr int Count = 4;

const QList<Character>& All();
const Character& At(int index);
// Index of the character of that exact name, or -1.
int IndexOf(const QString& name);
// The engine mode for a character's name: "Marilyn" speaks as "Mary"; any
// other name is its own mode name.
QString ModeFor(const QString& name);
// The character after / before the named one in the cycle, or -1 when the
// name is not in the table.
int NextIndex(const QString& name);
int PreviousIndex(const QString& name);

// The character's 32 x 32 portrait.
QPixmap Portrait(int index);

} // namespace VoiceTable
