// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

struct SayOptions;

// Saves the text as the sound file of --out (and its subtitles), telling the
// progress on standard error when that is a terminal. Returns the exit status.
int SaveAsSound(const SayOptions& options, const QString& text);
