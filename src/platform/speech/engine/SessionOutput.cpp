// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/speech/engine/SessionOutput.h"

namespace SessionOutput {

// Device and Silent count as listeners and get the short queue; WavFile, SilentFast and Sink take
// samples as fast as they come and get the long one.
qsizetype QueueSamples(TTTS::Output output, int sampleRate) {
    const bool fast = output == TTTS::Output::WavFile || output == TTTS::Output::SilentFast ||
                      output == TTTS::Output::Sink;
    // The rate is multiplied before dividing by 1000. At 22050 Hz a fast output gets 22050 * 4000
    // / 1000 = 88200 samples and a listener gets 11025.
    return qsizetype(sampleRate) * (fast ? 4000 : 500) / 1000;
}

std::unique_ptr<AudioOutput> Make(const SessionRequest& request, SampleQueue& queue,
                                  PlaybackReporter& reporter, int sampleRate) {
    switch (request.output) {
    case TTTS::Output::Device:
        return std::make_unique<DeviceOutput>(queue, reporter, sampleRate);
    case TTTS::Output::Silent:
        return std::make_unique<SilentOutput>(queue, reporter, sampleRate, true);
    case TTTS::Output::SilentFast:
        return std::make_unique<SilentOutput>(queue, reporter, sampleRate, false);
    case TTTS::Output::WavFile:
        // A file output with no path cannot be made, so the caller gets null instead of an output.
        if (request.wavPath.isEmpty())
            return nullptr;
        return std::make_unique<WavFileOutput>(queue, reporter, sampleRate, request.wavPath);
    case TTTS::Output::Sink:
        if (!request.sink)
            return nullptr;
        return std::make_unique<SinkOutput>(queue, reporter, sampleRate, *request.sink);
    }
    // Reached only for an Output value that none of the cases name.
    return nullptr;
}

} // namespace SessionOutput
