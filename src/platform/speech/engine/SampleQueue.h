// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

// A place in the sample stream that matters to the listener: the start of a
// word, the end of everything queued so far, where the voice of another
// language takes over, or (at a text's start) a language the text declares
// that no voice speaks.
struct StreamMark {
    enum class Kind { Word, End, Language, Unspeakable };
    Kind kind;
    qint64 sample;         // absolute position in the stream
    int offset = 0;        // Word, Language: character offset into the spoken text
    QString language = {}; // Language, Unspeakable: its code ("fr")
};

// What a reader took from the queue.
struct StreamRead {
    qsizetype samples = 0;         // copied samples
    qint64 position = 0;           // stream position after the copied samples
    std::vector<StreamMark> marks; // marks whose sample has now been handed on
    quint64 generation = 0;        // the queue's generation when read
};

// The bounded stream of 16-bit mono samples between the synthesiser thread
// (writer) and the audio output (reader), with marks at word starts. The
// writer blocks while it is full, so memory does not grow with the text.
// Clear() discards everything and starts a new generation: a writer still
// working for the old one is refused and stops.
//
// Samples move in blocks, and the two sides wake each other only when the
// queue crosses a mark: a blocked writer when it has drained to half, a
// waiting reader when it holds what the reader asked for (or an end, or the
// writer is blocked).
class SampleQueue {
public:
    explicit SampleQueue(qsizetype capacity);

    // Writer side. False when the generation is stale or the queue closed.
    bool Push(const int16_t* samples, qsizetype count, quint64 generation);
    bool PushSilence(qsizetype count, quint64 generation);
    bool AddMark(const StreamMark& mark, quint64 generation);
    qint64 WritePosition() const;

    // Reader side. Nothing is read while paused.
    StreamRead Read(int16_t* out, qsizetype max);
    // Waits until `want` samples can be read (fewer when the writer is
    // blocked or an end is queued), the queue closes or the timeout ends.
    void WaitReadable(int timeoutMs, qsizetype want = 1);
    qsizetype Capacity() const { return qsizetype(m_ring.size()); }
    qint64 ReadPosition() const;

    quint64 Generation() const;
    quint64 Clear();
    void SetPaused(bool paused);
    void Close();
    bool Closed() const;

    // Called (on the writer's or controller's thread, outside the lock) when
    // the queue turns readable after being empty; the device output uses it
    // to wake its sink.
    void SetReadableCallback(std::function<void()> callback);

private:
    bool ReadableLocked() const;
    bool EndQueuedLocked() const;
    bool ReaderSatisfiedLocked() const;
    void NotifyReadable(std::unique_lock<std::mutex>& lock, bool wasReadable);
    void CopyIn(const int16_t* samples, qsizetype count);
    void CopyOut(int16_t* out, qsizetype count);

    mutable std::mutex m_mutex;
    std::condition_variable m_notFull;
    std::condition_variable m_readable;
    std::vector<int16_t> m_ring;
    qsizetype m_head = 0; // index of the oldest sample
    qsizetype m_size = 0;
    qint64 m_written = 0;
    qint64 m_read = 0;
    std::deque<StreamMark> m_marks;
    quint64 m_generation = 0;
    bool m_paused = false;
    bool m_closed = false;
    bool m_writerWaiting = false;
    qsizetype m_readerWants = 0; // 0: no reader waiting
    std::function<void()> m_onReadable;
};
