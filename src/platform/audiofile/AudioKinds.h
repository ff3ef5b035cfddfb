// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <optional>

// The kinds of sound file a reading can be saved as, told by the file name's
// extension.
enum class AudioKind { Wav, Flac, Vorbis, Opus, Mp3 };

// The subtitle files written beside the sound.
enum class SubtitleKind { Srt, Vtt, Lrc };

namespace AudioKinds {
// The kind named by the extension (any case): .wav, .flac, .ogg or .oga,
// .opus, .mp3.
std::optional<AudioKind> FromPath(const QString& path);
// The save dialog's entries, one a kind.
QString Filter();
// "srt", "vtt" or "lrc", any case.
std::optional<SubtitleKind> SubtitleFromName(const QString& name);
// The subtitle file beside `audioPath`: the same name with the subtitle
// kind's extension.
QString SubtitlePath(const QString& audioPath, SubtitleKind kind);
// Said when a name has none of the extensions above.
QString UnsupportedMessage(const QString& path);
} // namespace AudioKinds
