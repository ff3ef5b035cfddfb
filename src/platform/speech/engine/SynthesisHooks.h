// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/speech/synthesis/SynthesisWorker.h"

class SampleQueue;

// The hooks of a synthesis that writes into `queue`: texts belong to the
// queue's generation when queued, the end of what was queued is marked in
// it, and closing it wakes a synthesis waiting for room.
SynthesisWorker::Hooks SampleQueueHooks(SampleQueue& queue,
                                        std::function<void(const SynthesisJob&)> speak);
