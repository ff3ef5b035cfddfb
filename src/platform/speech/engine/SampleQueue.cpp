// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/speech/engine/SampleQueue.h"

#include <algorithm>
#include <chrono>
#include <cstring>

SampleQueue::SampleQueue(qsizetype capacity) : m_ring(size_t(std::max<qsizetype>(capacity, 1))) {}

bool SampleQueue::EndQueuedLocked() const {
    return std::any_of(m_marks.rbegin(), m_marks.rend(),
                       [](const StreamMark& m) { return m.kind == StreamMark::Kind::End; });
}

// Word marks wait for their samples; an end mark can be taken on its own.
bool SampleQueue::ReadableLocked() const {
    if (m_paused)
        return false;
    return m_size > 0 || EndQueuedLocked();
}

// Whether a waiting reader has what it asked for, or all it will get for now.
bool SampleQueue::ReaderSatisfiedLocked() const {
    if (m_closed)
        return true;
    if (m_paused)
        return false;
    return m_size >= std::min(m_readerWants, Capacity()) || (m_size > 0 && m_writerWaiting) ||
           EndQueuedLocked();
}

// Wakes a waiting reader once it has what it asked for, and the readable
// callback when the queue turns readable after being empty.
void SampleQueue::NotifyReadable(std::unique_lock<std::mutex>& lock, bool wasReadable) {
    if (m_readerWants > 0 && ReaderSatisfiedLocked())
        m_readable.notify_all();
    if (wasReadable || !ReadableLocked() || !m_onReadable)
        return;
    std::function<void()> callback = m_onReadable;
    lock.unlock();
    callback();
}

// Copies into the free part of the ring, in at most two pieces.
void SampleQueue::CopyIn(const int16_t* samples, qsizetype count) {
    const qsizetype capacity = Capacity();
    qsizetype at = m_head + m_size;
    if (at >= capacity)
        at -= capacity;
    const qsizetype first = std::min(count, capacity - at);
    int16_t* ring = m_ring.data();
    if (samples) {
        std::memcpy(ring + at, samples, size_t(first) * sizeof(int16_t));
        std::memcpy(ring, samples + first, size_t(count - first) * sizeof(int16_t));
    } else {
        std::memset(ring + at, 0, size_t(first) * sizeof(int16_t));
        std::memset(ring, 0, size_t(count - first) * sizeof(int16_t));
    }
    m_size += count;
}

// Copies the oldest samples out of the ring, in at most two pieces.
void SampleQueue::CopyOut(int16_t* out, qsizetype count) {
    const qsizetype capacity = Capacity();
    const qsizetype first = std::min(count, capacity - m_head);
    const int16_t* ring = m_ring.data();
    std::memcpy(out, ring + m_head, size_t(first) * sizeof(int16_t));
    std::memcpy(out + first, ring, size_t(count - first) * sizeof(int16_t));
    m_head += count;
    if (m_head >= capacity)
        m_head -= capacity;
    m_size -= count;
}

bool SampleQueue::Push(const int16_t* samples, qsizetype count, quint64 generation) {
    const qsizetype capacity = Capacity();
    while (count > 0) {
        std::unique_lock lock(m_mutex);
        if (m_size >= capacity && !m_closed && m_generation == generation) {
            // Blocked: a reader waiting for more than there is takes what
            // there is, and wakes this side once half has gone.
            m_writerWaiting = true;
            if (m_readerWants > 0)
                m_readable.notify_all();
            m_notFull.wait(
                lock, [&] { return m_closed || m_generation != generation || m_size < capacity; });
            m_writerWaiting = false;
        }
        if (m_closed || m_generation != generation)
            return false;
        const bool wasReadable = ReadableLocked();
        const qsizetype n = std::min(count, capacity - m_size);
        CopyIn(samples, n);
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
    if (m_paused) {
        result.position = m_read;
        return result;
    }
    const qsizetype n = std::min(max, m_size);
    CopyOut(out, n);
    m_read += n;
    result.samples = n;
    result.position = m_read;
    // A mark is passed on once its first sample has been handed on; at the
    // end of what was queued (an end mark reached), all that is left is.
    const bool drained =
        m_size == 0 && std::any_of(m_marks.begin(), m_marks.end(), [&](const StreamMark& m) {
            return m.kind == StreamMark::Kind::End && m.sample <= m_read;
        });
    while (!m_marks.empty()) {
        const StreamMark& mark = m_marks.front();
        if (mark.sample < m_read || (drained && mark.sample <= m_read)) {
            result.marks.push_back(mark);
            m_marks.pop_front();
        } else {
            break;
        }
    }
    const bool wakeWriter = m_writerWaiting && m_size <= Capacity() / 2;
    lock.unlock();
    if (wakeWriter)
        m_notFull.notify_all();
    return result;
}

void SampleQueue::WaitReadable(int timeoutMs, qsizetype want) {
    std::unique_lock lock(m_mutex);
    m_readerWants = std::max<qsizetype>(want, 1);
    m_readable.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                        [&] { return ReaderSatisfiedLocked(); });
    m_readerWants = 0;
}

qint64 SampleQueue::ReadPosition() const {
    std::lock_guard lock(m_mutex);
    return m_read;
}

quint64 SampleQueue::Generation() const {
    std::lock_guard lock(m_mutex);
    return m_generation;
}

quint64 SampleQueue::Clear() {
    std::lock_guard lock(m_mutex);
    ++m_generation;
    m_read += m_size;
    m_written = m_read;
    m_head = 0;
    m_size = 0;
    m_marks.clear();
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
