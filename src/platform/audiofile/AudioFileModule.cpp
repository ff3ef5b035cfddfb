// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audiofile/AudioFileModule.h"

#include "platform/base/Failure.h"
#include "platform/base/ProgramModule.h"

#include <atomic>

const QString AudioFileModule::ModuleName = QStringLiteral("parlavo-audiofile.so");

namespace {

std::atomic<AudioFileOpener> g_linked{nullptr};

} // namespace

namespace AudioFileModule {

std::unique_ptr<AudioFileSink> Open(const QString& path, AudioKind kind,
                                    const AudioFileTags& tags) {
    if (const AudioFileOpener linked = g_linked.load())
        return linked(path, kind, tags);
    QString error;
    const auto entry = reinterpret_cast<AudioFileEntry>(
        ProgramModule::Resolve(ProgramModule::PathOf(ModuleName), kAudioFileEntry, &error));
    if (!entry)
        throw Failure(QStringLiteral("Sound files cannot be written: %1").arg(error));
    return std::unique_ptr<AudioFileSink>(entry(path, kind, tags));
}

void Link(AudioFileOpener opener) {
    g_linked = opener;
}

} // namespace AudioFileModule
