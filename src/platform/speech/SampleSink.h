// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>
#include <cstdint>

// Takes the sound of a reading as it is made, as fast as the engine makes it
// (an audio file being written, for one). Called on the output's thread.
class SampleSink {
public:
    virtual ~SampleSink() = default;
    // Before the first samples: 16-bit mono at `sampleRate`. False refuses
    // the activation.
    virtual bool Begin(int sampleRate) = 0;
    // Samples scaled to the stream volume. A sink that can take no more
    // keeps its failure to itself and ignores the rest.
    virtual void Write(const int16_t* samples, qsizetype count) = 0;
};
