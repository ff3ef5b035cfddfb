// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/speech/engine/SynthesisHooks.h"

#include "platform/speech/engine/SampleQueue.h"

#include <utility>

SynthesisWorker::Hooks SampleQueueHooks(SampleQueue& queue,
                                        std::function<void(const SynthesisJob&)> speak) {
    // The lambdas fill Hooks in its field order: speak, idle, interrupt, generation.
    return {
        std::move(speak),
        [&queue](quint64 generation) {
            // The End mark sits after every sample written so far; AddMark refuses it when
            // `generation` is stale.
            queue.AddMark(StreamMark{StreamMark::Kind::End, queue.WritePosition(), 0}, generation);
        },
        [&queue] { queue.Close(); }, [&queue] { return queue.Generation(); }};
}
