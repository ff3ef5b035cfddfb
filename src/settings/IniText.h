// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// The text form of pv.ini: bytes to lines and back, and the reading of
// integer values.
//
// On reading, CR, LF and CR LF each end a line, and each line is UTF-8 when
// its bytes form valid UTF-8 and Windows-1252 otherwise (lines written by
// older programs or by hand on another system), so that one stray byte
// garbles no other line. On writing, every line, the last one
// included, ends with CR LF and the text is UTF-8.
namespace IniText {

QStringList DecodeLines(const QByteArray& bytes);
QByteArray EncodeLines(const QStringList& lines);

// Splits text at CR, LF and CR LF; a final line end opens no extra line.
QStringList SplitLines(const QString& text);

bool IsValidUtf8(const QByteArray& bytes);
QString FromWindows1252(const QByteArray& bytes);

// Reads an integer value: leading blanks, an optional sign, then decimal
// digits, or hexadecimal digits after "$", "0x" or "0X". Anything else,
// trailing characters included, or a number outside the signed 32-bit range
// gives no value.
std::optional<int> ParseInteger(const QString& text);

} // namespace IniText
