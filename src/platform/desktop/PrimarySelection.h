// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The primary selection: the text last selected in any program (X11's
// PRIMARY, Wayland's primary selection where the compositor offers it).
namespace PrimarySelection {

// Larger selections are refused rather than read: a selection that big is
// almost always a "select all" by mistake, and would fill the editor.
constexpr qsizetype MaxBytes = qsizetype{4} * 1024 * 1024;

struct Text {
    QString text;    // empty when there is nothing to read
    QString problem; // why nothing is read when there was something: too large,
                     // or no primary selection on this desktop; else empty
    bool tooLarge = false;
    bool noAnswer = false; // the selection's owner did not answer in time
};

// How long the owner of the selection is waited for (on X11).
constexpr int AnswerMs = 500;

// Reads the selection as plain text. On X11 the owner is asked on a
// connection of our own and given up on after AnswerMs; elsewhere (Wayland)
// through Qt, which gives up after the window system's own wait.
Text Read();

// The check Read applies to what the owner handed over: `text` when it is
// within MaxBytes (as UTF-8), else an empty text and the problem.
Text Bounded(const QString& text);
// The refusal of a text of `bytes` bytes.
Text TooLarge(qsizetype bytes);

} // namespace PrimarySelection
