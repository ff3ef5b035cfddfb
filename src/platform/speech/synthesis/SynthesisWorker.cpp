// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/speech/synthesis/SynthesisWorker.h"

#include <utility>

SynthesisWorker::SynthesisWorker(Hooks hooks, int speed, int pitch)
    : m_hooks(std::move(hooks)), m_liveSpeed(speed), m_livePitch(pitch) {
    // The thread starts only after the hooks and live values are set, so Run sees them
    // initialised.
    m_thread = std::thread([this] { Run(); });
}

SynthesisWorker::~SynthesisWorker() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        // The queued jobs are dropped under the lock, so Run returns instead of taking another.
        m_jobs.clear();
    }
    m_wake.notify_all();
    // The lock is released first. `interrupt` wakes a `speak` that waits for room, so the join
    // below can finish.
    m_hooks.interrupt();
    m_thread.join();
}

void SynthesisWorker::Speak(const QString& text, bool words, LanguagePlan declared) {
    // The generation is taken when the job is queued, so a Clear after this call makes the job
    // stale and its writes are refused.
    const quint64 generation = m_hooks.generation();
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(SynthesisJob{text, generation, words, std::move(declared)});
    }
    m_wake.notify_all();
}

void SynthesisWorker::Discard() {
    std::lock_guard lock(m_mutex);
    m_jobs.clear();
}

void SynthesisWorker::SetSpeed(int wpm) {
    m_liveSpeed = wpm;
    // The version is raised after the value is stored, so a synthesis thread that sees the new
    // version also reads the new value.
    ++m_liveVersion;
}

void SynthesisWorker::SetPitch(int hertz) {
    m_livePitch = hertz;
    ++m_liveVersion;
}

bool SynthesisWorker::TakeLiveChange() {
    // Several changes between two calls come out as one true.
    const int version = m_liveVersion;
    if (version == m_appliedVersion)
        return false;
    m_appliedVersion = version;
    return true;
}

void SynthesisWorker::Run() {
    for (;;) {
        SynthesisJob job;
        {
            std::unique_lock lock(m_mutex);
            // Stopping wins over waiting jobs.
            m_wake.wait(lock, [&] { return m_stopping || !m_jobs.empty(); });
            if (m_stopping)
                return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        m_hooks.speak(job);
        bool idle = false;
        {
            std::lock_guard lock(m_mutex);
            // `idle` is told only when no job was queued during `speak` and the worker is not
            // stopping.
            idle = m_jobs.empty() && !m_stopping;
        }
        if (idle)
            m_hooks.idle(job.generation);
    }
}
