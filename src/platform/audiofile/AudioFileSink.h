// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/audiofile/AudioKinds.h"
#include "platform/speech/SampleSink.h"

#include <QString>
#include <memory>

// A sound file being written as the reading is made: samples go straight to
// the encoder, so nothing but a few blocks of sound is ever held.
class AudioFileSink : public SampleSink {
public:
    // Why the file cannot be whole (a full disk, a write that failed);
    // empty while all is well. Safe from any thread.
    virtual QString Error() const = 0;
    // Ends the file (the encoder's last block, the sizes in its header) and
    // closes it; false, with Error() saying why, when it is not whole.
    virtual bool Finish() = 0;
};

// What the encoder writes into the file besides the sound.
struct AudioFileTags {
    QString title;
};

// Opens the encoder for the file at `path`, which exists (empty). Nothing is
// written before Begin().
using AudioFileOpener = std::unique_ptr<AudioFileSink> (*)(const QString& path, AudioKind kind,
                                                           const AudioFileTags& tags);
