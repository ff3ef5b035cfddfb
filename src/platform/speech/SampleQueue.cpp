// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/speech/SampleQueue.h"

#include <algorithm>
#include <chrono>

// Capacity is at least one sample, so the ring indexing modulo m_ring.size() never divides by
// zero.
SampleQueue::SampleQueue(qsizetype capacity) : m_ring(size_t(std::max<qsizetype>(capacity, 1))) {}

// Word marks wait for their samples; an end mark can be taken on its own.
bool SampleQueue::ReadableLocked() const {
    if (m_paused)
        return false;
    return m_size > 0 || std::any_of(m_marks.begin(), m_marks.end(), [](const StreamMark& m) {
               return m.kind == StreamMark::Kind::End;
           });
}

// Acts only on a change from not readable to readable. The callback is copied under the lock and
// run after unlocking, so it can call back into the queue, and SetReadableCallback can replace it
// meanwhile.
void SampleQueue::NotifyReadable(std::unique_lock<std::mutex>& lock, bool wasReadable) {
    if (wasReadable || !ReadableLocked())
        return;
    m_readable.notify_all();
    std::function<void()> callback = m_onReadable;
    lock.unlock();
    if (callback)
        callback();
}

// Blocks while the ring is full and copies in chunks of whatever space is free. It returns false
// when the queue is closed or Clear() has started a new generation, which drops the rest of the
// samples.
bool SampleQueue::Push(const int16_t* samples, qsizetype count, quint64 generation) {
    const qsizetype capacity = qsizetype(m_ring.size());
    while (count > 0) {
        std::unique_lock lock(m_mutex);
        m_notFull.wait(lock,
                       [&] { return m_closed || m_generation != generation || m_size < capacity; });
        if (m_closed || m_generation != generation)
            return false;
        const bool wasReadable = ReadableLocked();
        const qsizetype n = std::min(count, capacity - m_size);
        for (qsizetype i = 0; i < n; ++i)
            m_ring[size_t((m_head + m_size + i) % capacity)] = samples ? samples[i] : 0;
        m_size += n;
        // m_written counts every sample ever pushed, so it is a stream position rather than a ring
        // index.
        m_written += n;
        count -= n;
        if (samples)
            samples += n;
        NotifyReadable(lock, wasReadable);
    }
    return true;
}

bool SampleQueue::PushSilence(qsizetype count, quint64 generation) {
    return Push(nullptr, count, generation);
}

bool SampleQueue::AddMark(const StreamMark& mark, quint64 generation) {
    std::unique_lock lock(m_mutex);
    if (m_closed || m_generation != generation)
        return false;
    const bool wasReadable = ReadableLocked();
    m_marks.push_back(mark);
    NotifyReadable(lock, wasReadable);
    return true;
}

qint64 SampleQueue::WritePosition() const {
    std::lock_guard lock(m_mutex);
    return m_written;
}

StreamRead SampleQueue::Read(int16_t* out, qsizetype max) {
    std::unique_lock lock(m_mutex);
    StreamRead result;
    result.generation = m_generation;
    // While paused, nothing is handed out, but the current position and generation are still
    // reported.
    if (m_paused) {
        result.position = m_read;
        return result;
    }
    const qsizetype capacity = qsizetype(m_ring.size());
    const qsizetype n = std::min(max, m_size);
    for (qsizetype i = 0; i < n; ++i)
        out[i] = m_ring[size_t((m_head + i) % capacity)];
    m_head = (m_head + n) % capacity;
    m_size -= n;
    m_read += n;
    result.samples = n;
    // The position after this read is the end of the block. The block starts at position minus
    // samples.
    result.position = m_read;
    // A mark is passed on once its first sample has been handed on; at the
    // end of what was queued (an end mark reached), all that is left is.
    const bool drained =
        m_size == 0 && std::any_of(m_marks.begin(), m_marks.end(), [&](const StreamMark& m) {
            return m.kind == StreamMark::Kind::End && m.sample <= m_read;
        });
    while (!m_marks.empty()) {
        const StreamMark& mark = m_marks.front();
        // Suppose m_read is 100. A mark at 99 passes because its first sample has been read. A
        // mark at 100 waits for that sample unless the stream is drained, in which case no later
        // sample will come for it.
        if (mark.sample < m_read || (drained && mark.sample <= m_read)) {
            result.marks.push_back(mark);
            m_marks.pop_front();
        } else {
            break;
        }
    }
    lock.unlock();
    if (n > 0)
        m_notFull.notify_all();
    return result;
}

void SampleQueue::WaitReadable(int timeoutMs) {
    std::unique_lock lock(m_mutex);
    m_readable.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                        [&] { return m_closed || ReadableLocked(); });
}

qint64 SampleQueue::ReadPosition() const {
    std::lock_guard lock(m_mutex);
    return m_read;
}

quint64 SampleQueue::Generation() const {
    std::lock_guard lock(m_mutex);
    return m_generation;
}

// m_read skips the discarded samples so positions keep rising across generations. Waking both
// waits lets a blocked Push see the new generation and return false.
quint64 SampleQueue::Clear() {
    std::lock_guard lock(m_mutex);
    ++m_generation;
    m_read += m_size;
    m_written = m_read;
    m_head = 0;
    m_size = 0;
    m_marks.clear();
    // Clearing also lifts any pause, so the new generation is readable once it is fed.
    m_paused = false;
    m_notFull.notify_all();
    m_readable.notify_all();
    return m_generation;
}

void SampleQueue::SetPaused(bool paused) {
    std::unique_lock lock(m_mutex);
    const bool wasReadable = ReadableLocked();
    m_paused = paused;
    NotifyReadable(lock, wasReadable);
}

void SampleQueue::Close() {
    std::lock_guard lock(m_mutex);
    // Waiters in Push and WaitReadable wake and see m_closed. Push then returns false.
    m_closed = true;
    m_notFull.notify_all();
    m_readable.notify_all();
}

bool SampleQueue::Closed() const {
    std::lock_guard lock(m_mutex);
    return m_closed;
}

void SampleQueue::SetReadableCallback(std::function<void()> callback) {
    std::lock_guard lock(m_mutex);
    m_onReadable = std::move(callback);
}
