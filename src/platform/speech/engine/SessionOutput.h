// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/speech/SpeechEngine.h"
#include "platform/speech/engine/AudioOutput.h"

#include <QtGlobal>
#include <memory>

// What every engine's session makes from its request: the queue's length and
// the output the samples go to.
namespace SessionOutput {
// Samples the queue holds ahead of what is heard at `sampleRate`: half a
// second for a listener (a new speed is heard soon), four for an output that
// takes sound as fast as it comes (a file, a sink), where the synthesiser and
// the output would otherwise wake each other too often.
qsizetype QueueSamples(TTTS::Output output, int sampleRate);
// The output `request` asks for; null when it names no file or sink.
std::unique_ptr<AudioOutput> Make(const SessionRequest& request, SampleQueue& queue,
                                  PlaybackReporter& reporter, int sampleRate);
} // namespace SessionOutput
