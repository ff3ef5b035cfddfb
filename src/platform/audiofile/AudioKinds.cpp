// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audiofile/AudioKinds.h"

#include <QFileInfo>

namespace {

// Pairs a lower-case extension, written without its dot, with the kind of sound file saved for it.
struct Extension {
    const char* suffix;
    AudioKind kind;
};
// FromPath searches this table in order. Both "ogg" and "oga" give Vorbis, so the table has more
// entries than there are kinds.
constexpr Extension kExtensions[] = {{"wav", AudioKind::Wav},    {"flac", AudioKind::Flac},
                                     {"ogg", AudioKind::Vorbis}, {"oga", AudioKind::Vorbis},
                                     {"opus", AudioKind::Opus},  {"mp3", AudioKind::Mp3}};

} // namespace

namespace AudioKinds {

std::optional<AudioKind> FromPath(const QString& path) {
    // QFileInfo::suffix is the text after the last dot, so "talk.v2.OGG" gives "ogg". A name with
    // no dot gives an empty suffix, which matches no entry.
    const QString suffix = QFileInfo(path).suffix().toLower();
    for (const Extension& e : kExtensions) {
        if (suffix == QLatin1StringView(e.suffix))
            return e.kind;
    }
    return std::nullopt;
}

QString Filter() {
    // The Qt file dialogs split entries at ";;". The extension ".oga" is accepted by FromPath but
    // has no entry here.
    return QStringLiteral("Ogg Vorbis Audio (*.ogg);;MP3 Audio (*.mp3);;Opus Audio (*.opus);;"
                          "FLAC Audio (*.flac);;WAV Audio (*.wav)");
}

std::optional<SubtitleKind> SubtitleFromName(const QString& name) {
    const QString lower = name.toLower();
    if (lower == u"srt")
        return SubtitleKind::Srt;
    if (lower == u"vtt")
        return SubtitleKind::Vtt;
    if (lower == u"lrc")
        return SubtitleKind::Lrc;
    return std::nullopt;
}

QString SubtitlePath(const QString& audioPath, SubtitleKind kind) {
    const QFileInfo info(audioPath);
    const QString suffix = kind == SubtitleKind::Srt   ? QStringLiteral("srt")
                           : kind == SubtitleKind::Vtt ? QStringLiteral("vtt")
                                                       : QStringLiteral("lrc");
    // Removes only the last extension and its dot: "talk.v2.ogg" becomes "talk.v2". A name with no
    // suffix is kept whole.
    QString base = info.fileName();
    if (!info.suffix().isEmpty())
        base.chop(info.suffix().size() + 1);
    // A bare name stays bare, because info.path() would give "." and add a "./" prefix. A name
    // with a slash keeps its folder part: "out/talk.ogg" with Srt gives "out/talk.srt".
    const QString folder = audioPath.contains(u'/') ? info.path() + u'/' : QString();
    return folder + base + u'.' + suffix;
}

QString UnsupportedMessage(const QString& path) {
    return QStringLiteral("Cannot save \"%1\" as audio: the name must end in .ogg, .mp3, .opus, "
                          ".flac or .wav")
        .arg(QFileInfo(path).fileName());
}

} // namespace AudioKinds
