// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/language/LanguagePlan.h"

#include <QString>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// A text queued for synthesis, with the queue generation it belongs to.
struct SynthesisJob {
    QString text;
    quint64 generation = 0;
    bool words = true;     // word marks wanted
    LanguagePlan declared; // the languages the document declares for the text
};

// The thread a speech engine synthesises on: it takes the queued texts in
// order and hands each to `speak`, then tells `idle` when nothing more waits.
// The live speed and pitch are set from any thread and taken by the
// synthesis as it goes. Keep it the last member of its owner, so that the
// thread starts after, and stops before, everything `speak` uses.
class SynthesisWorker {
public:
    struct Hooks {
        std::function<void(const SynthesisJob&)> speak;
        // The last job queued has been spoken (or dropped).
        std::function<void(quint64 generation)> idle;
        // Wakes a `speak` that waits (for room in the sound queue) so that
        // the worker can stop.
        std::function<void()> interrupt;
        // The generation a text queued now belongs to.
        std::function<quint64()> generation;
    };

    SynthesisWorker(Hooks hooks, int speed, int pitch);
    ~SynthesisWorker();
    SynthesisWorker(const SynthesisWorker&) = delete;
    SynthesisWorker& operator=(const SynthesisWorker&) = delete;

    // Queues a text; without `words` it is spoken with no word marks.
    void Speak(const QString& text, bool words = true, LanguagePlan declared = {});
    // Drops the texts not yet begun.
    void Discard();

    // The live values, set from any thread.
    void SetSpeed(int wpm);
    void SetPitch(int hertz);
    int LiveSpeed() const { return m_liveSpeed; }
    int LivePitch() const { return m_livePitch; }
    // On the synthesis thread: whether the live values changed since the
    // last call (or the last Settle()).
    bool TakeLiveChange();
    // On the synthesis thread: the live values as they are now are taken.
    void Settle() { m_appliedVersion = m_liveVersion; }

private:
    void Run();

    Hooks m_hooks;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<SynthesisJob> m_jobs;
    bool m_stopping = false;

    std::atomic<int> m_liveSpeed;
    std::atomic<int> m_livePitch;
    std::atomic<int> m_liveVersion{0};
    int m_appliedVersion = 0;

    std::thread m_thread;
};
