// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/speech/engine/AudioOutput.h"

#include "platform/speech/engine/PlaybackReporter.h"
#include "platform/speech/engine/SampleQueue.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Sound the server is asked to hold ahead of what is heard.
constexpr pa_usec_t kTargetLatencyUs = 40 * PA_USEC_PER_MSEC;
// Sound the server waits for before it starts playing.
constexpr pa_usec_t kPrebufferUs = 10 * PA_USEC_PER_MSEC;
// The heard position is looked at this long after the next word or end is
// due by the stream's clock, at least this often while one waits, and this
// soon again when the clock has not started or not quite reached it.
constexpr pa_usec_t kWatchSlackUs = 500;
constexpr pa_usec_t kWatchMaxUs = 200 * PA_USEC_PER_MSEC;
constexpr pa_usec_t kWatchOverdueUs = 2 * PA_USEC_PER_MSEC;
// Blocks written are forgotten once heard; past this many, also when feeding.
constexpr size_t kBlocksKept = 64;
// How long opening the connection to the server may take.
constexpr pa_usec_t kConnectUs = 2 * PA_USEC_PER_SEC;
// How long an activation waits for the connection before it goes on and lets
// it finish on the main loop's thread: a server that is there answers well
// within it, one that never answers holds nobody up.
constexpr pa_usec_t kStartWaitUs = 300 * PA_USEC_PER_MSEC;
// How long the server may take to answer, whether the caller waits for it or
// not, before it is taken as gone.
constexpr pa_usec_t kNoAnswerUs = 1500 * PA_USEC_PER_MSEC;
// While the server holds sound of ours, it is asked this often how far it
// has played.
constexpr pa_usec_t kProgressCheckUs = 100 * PA_USEC_PER_MSEC;

// Holds the lock of a threaded main loop for a scope.
class LoopLock {
public:
    explicit LoopLock(pa_threaded_mainloop* loop) : m_loop(loop) {
        pa_threaded_mainloop_lock(loop);
    }
    ~LoopLock() { pa_threaded_mainloop_unlock(m_loop); }
    LoopLock(const LoopLock&) = delete;
    LoopLock& operator=(const LoopLock&) = delete;

private:
    pa_threaded_mainloop* m_loop;
};

} // namespace

// One connection to the sound server with one playback stream. Everything
// here runs either on the main loop's thread (its callbacks) or under its
// lock. The connection is opened by callbacks on the main loop's thread, so a
// caller need not wait for it. The server is kept topped up from the queue;
// which word is heard is told by the stream's own clock: the stream time is
// the position of the sample reaching the listener, so each block written is
// tagged with the stream index it was written at.
//
// A connection that fails, closes, or stops taking the sound it holds is
// lost for good: the reporter hears of it once, and a new output connects
// again.
struct DeviceOutput::Sink {
    SampleQueue* queue; // none while the connection is opened ahead
    PlaybackReporter* reporter;
    int sampleRate;
    pa_sample_spec spec{};

    pa_threaded_mainloop* loop = nullptr;
    pa_context* context = nullptr;
    pa_stream* stream = nullptr;
    pa_time_event* watch = nullptr;
    pa_time_event* deadline = nullptr;
    pa_time_event* progressCheck = nullptr;
    // Whether the progress check is due to run (it rests while nothing of
    // ours waits at the server).
    bool progressArmed = false;
    bool ready = false;   // the stream takes sound
    bool failed = false;  // the connection is lost
    bool started = false; // an output owns it: a loss is reported
    bool corked = false;
    bool flushing = false;
    int volume = -1;          // to set once the stream is there; -1: the server's
    bool probing = false;     // a timing update asked for, not yet answered
    pa_usec_t lastAnswer = 0; // the server last answered, or had nothing of ours to play
    int64_t triggerIndex = 0; // the stream plays up to here without waiting for more

    struct Block {
        int64_t index;   // stream byte index of its first sample
        qint64 position; // queue position of its first sample
        qint64 samples;
    };
    std::vector<int16_t> buffer;
    int64_t writeIndex = 0; // stream byte index of the next write
    quint64 generation = 0;
    std::deque<Block> blocks;       // written, the first one being heard
    std::deque<StreamMark> pending; // written, not yet heard
    qint64 reported = -1;           // queue position reported as heard
    bool soundReported = false;     // samples reported since the last end
    qint64 handedUpTo = -1;         // queue position after the last written sample

    Sink(SampleQueue* q, PlaybackReporter* r, int rate) : queue(q), reporter(r), sampleRate(rate) {
        spec.format = PA_SAMPLE_S16LE;
        spec.rate = uint32_t(rate);
        spec.channels = 1;
    }

    bool Begin();
    void Close();
    void ContextChanged();
    void OpenStream();
    void StreamChanged();
    void Fail(AudioLoss loss);
    template <class Done> bool WaitFor(Done done, pa_usec_t timeout);
    bool Wait(pa_operation* operation);
    void CheckProgress();
    void Feed();
    void Watch();
    int64_t HeardIndex() const;
    void Report(qint64 heard);
    void Forget();
    void ArmWatch();
    int64_t StreamIndexOf(qint64 position) const;
    void DropHeardBlocks(int64_t heardIndex);
    void Cork(bool cork);
    void Flush();
    void SetVolume(int volume);
    pa_cvolume Levels() const;

    static void Signal(pa_threaded_mainloop* loop) { pa_threaded_mainloop_signal(loop, 0); }
};

// Starts connecting; the rest happens on the main loop's thread.
bool DeviceOutput::Sink::Begin() {
    loop = pa_threaded_mainloop_new();
    if (!loop)
        return false;
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop);
    pa_proplist* props = pa_proplist_new();
    pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, "Parlavo 2000");
    pa_proplist_sets(props, PA_PROP_MEDIA_ROLE, "accessibility");
    context = pa_context_new_with_proplist(api, "Parlavo 2000", props);
    pa_proplist_free(props);
    if (!context)
        return false;
    pa_context_set_state_callback(
        context, [](pa_context*, void* self) { static_cast<Sink*>(self)->ContextChanged(); }, this);
    // A server that is not running is not started for us: no sound then.
    if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        return false;
    deadline = pa_context_rttime_new(
        context, pa_rtclock_now() + kConnectUs,
        [](pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self) {
            auto* sink = static_cast<Sink*>(self);
            if (!sink->ready)
                sink->Fail(AudioLoss::NoAnswer);
        },
        this);
    return pa_threaded_mainloop_start(loop) >= 0;
}

void DeviceOutput::Sink::ContextChanged() {
    Signal(loop);
    const pa_context_state_t state = pa_context_get_state(context);
    if (state == PA_CONTEXT_READY && !stream)
        OpenStream();
    else if (!PA_CONTEXT_IS_GOOD(state))
        Fail(AudioLoss::Gone);
}

void DeviceOutput::Sink::OpenStream() {
    stream = pa_stream_new(context, "Speech", &spec, nullptr);
    if (!stream) {
        Fail(AudioLoss::Gone);
        return;
    }
    pa_stream_set_state_callback(
        stream, [](pa_stream*, void* self) { static_cast<Sink*>(self)->StreamChanged(); }, this);
    pa_stream_set_write_callback(
        stream, [](pa_stream*, size_t, void* self) { static_cast<Sink*>(self)->Feed(); }, this);
    pa_buffer_attr attr;
    attr.maxlength = uint32_t(-1);
    attr.tlength = uint32_t(pa_usec_to_bytes(kTargetLatencyUs, &spec));
    attr.prebuf = uint32_t(pa_usec_to_bytes(kPrebufferUs, &spec));
    attr.minreq = uint32_t(-1);
    attr.fragsize = uint32_t(-1);
    const auto flags =
        pa_stream_flags_t(PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE |
                          PA_STREAM_ADJUST_LATENCY | PA_STREAM_NOT_MONOTONIC);
    const pa_cvolume levels = Levels();
    if (pa_stream_connect_playback(stream, nullptr, &attr, flags, volume < 0 ? nullptr : &levels,
                                   nullptr) < 0)
        Fail(AudioLoss::Gone);
}

void DeviceOutput::Sink::StreamChanged() {
    Signal(loop);
    const pa_stream_state_t state = pa_stream_get_state(stream);
    if (!PA_STREAM_IS_GOOD(state)) {
        Fail(AudioLoss::Gone);
        return;
    }
    if (state != PA_STREAM_READY || ready || failed)
        return;
    ready = true;
    // A level asked for while the stream was connecting is applied now.
    if (volume >= 0)
        SetVolume(volume);
    pa_threaded_mainloop_get_api(loop)->time_free(deadline);
    deadline = nullptr;
    watch = pa_context_rttime_new(
        context, PA_USEC_INVALID,
        [](pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self) {
            auto* sink = static_cast<Sink*>(self);
            sink->Feed();
            sink->Watch();
            sink->ArmWatch();
        },
        this);
    lastAnswer = pa_rtclock_now();
    progressArmed = true;
    progressCheck = pa_context_rttime_new(
        context, lastAnswer + kProgressCheckUs,
        [](pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self) {
            static_cast<Sink*>(self)->CheckProgress();
        },
        this);
    if (corked) {
        if (pa_operation* o = pa_stream_cork(stream, 1, nullptr, nullptr))
            pa_operation_unref(o);
    }
    Feed();
}

// The connection is lost: nothing more is written or reported but the loss,
// once, to the output's owner.
void DeviceOutput::Sink::Fail(AudioLoss loss) {
    Signal(loop);
    if (failed)
        return;
    failed = true;
    for (pa_time_event* event : {watch, progressCheck, deadline}) {
        if (event)
            pa_context_rttime_restart(context, event, PA_USEC_INVALID);
    }
    if (started && reporter)
        reporter->Lost(loss);
}

// Waits, under the lock, until `done` holds or the timeout passes; returns
// whether it holds.
template <class Done> bool DeviceOutput::Sink::WaitFor(Done done, pa_usec_t timeout) {
    struct Alarm {
        pa_threaded_mainloop* loop;
        bool rang = false;
    } alarm{loop};
    pa_time_event* event = pa_context_rttime_new(
        context, pa_rtclock_now() + timeout,
        [](pa_mainloop_api*, pa_time_event*, const struct timeval*, void* data) {
            auto* a = static_cast<Alarm*>(data);
            a->rang = true;
            Signal(a->loop);
        },
        &alarm);
    while (!done() && !alarm.rang)
        pa_threaded_mainloop_wait(loop);
    if (event)
        pa_threaded_mainloop_get_api(loop)->time_free(event);
    return done();
}

// Waits, under the lock, for an operation whose callback signals the loop. A
// server that does not answer in time is taken as gone. False when the
// connection is lost.
bool DeviceOutput::Sink::Wait(pa_operation* operation) {
    if (!operation)
        return !failed;
    const bool answered =
        WaitFor([&] { return failed || pa_operation_get_state(operation) != PA_OPERATION_RUNNING; },
                kNoAnswerUs);
    pa_operation_unref(operation);
    if (!answered)
        Fail(AudioLoss::Gone);
    return !failed;
}

// While the server holds sound of ours, it is asked how far it has played,
// every so often; a server that does not answer for a while (stopped, or
// hung) is taken as gone. A server that answers is left alone even when it
// does not play for a while: it may have been told to hold the sound (a
// phone call corks other streams), and a sink that has been idle can take a
// second or two to start.
void DeviceOutput::Sink::CheckProgress() {
    if (failed || !ready)
        return;
    const pa_usec_t now = pa_rtclock_now();
    const pa_timing_info* timing = pa_stream_get_timing_info(stream);
    const int64_t readIndex = timing ? timing->read_index : 0;
    const bool held = !corked && !flushing && (readIndex < writeIndex || readIndex < triggerIndex);
    if (!held) {
        // Nothing of ours waits at the server: the check rests until sound
        // is handed over again (Feed), so an idle connection wakes no one.
        lastAnswer = now;
        progressArmed = false;
        return;
    }
    if (now - lastAnswer >= kNoAnswerUs) {
        Fail(AudioLoss::Gone);
        return;
    }
    if (!probing) {
        pa_operation* o = pa_stream_update_timing_info(
            stream,
            [](pa_stream*, int, void* self) {
                auto* sink = static_cast<Sink*>(self);
                sink->probing = false;
                sink->lastAnswer = pa_rtclock_now();
            },
            this);
        probing = o != nullptr;
        if (o)
            pa_operation_unref(o);
    }
    pa_context_rttime_restart(context, progressCheck, now + kProgressCheckUs);
}

void DeviceOutput::Sink::Close() {
    if (loop) {
        {
            LoopLock lock(loop);
            pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop);
            for (pa_time_event* event : {watch, deadline, progressCheck}) {
                if (event)
                    api->time_free(event);
            }
            watch = deadline = progressCheck = nullptr;
            if (stream) {
                pa_stream_set_write_callback(stream, nullptr, nullptr);
                pa_stream_set_state_callback(stream, nullptr, nullptr);
                pa_stream_disconnect(stream);
                pa_stream_unref(stream);
                stream = nullptr;
            }
            if (context) {
                pa_context_set_state_callback(context, nullptr, nullptr);
                pa_context_disconnect(context);
                pa_context_unref(context);
                context = nullptr;
            }
        }
        pa_threaded_mainloop_stop(loop);
        pa_threaded_mainloop_free(loop);
        loop = nullptr;
    } else if (context) {
        pa_context_unref(context);
        context = nullptr;
    }
}

// Tops the server up from the queue.
void DeviceOutput::Sink::Feed() {
    if (!queue || !ready || failed || corked || flushing)
        return;
    const size_t writable = pa_stream_writable_size(stream);
    if (writable == size_t(-1) || writable < 2)
        return;
    buffer.resize(writable / 2);
    const StreamRead read = queue->Read(buffer.data(), qsizetype(buffer.size()));
    if (read.generation != generation) {
        generation = read.generation;
        Forget();
    }
    if (read.samples > 0) {
        const qint64 start = read.position - read.samples;
        if (reported < 0)
            reported = start;
        const size_t bytes = size_t(read.samples) * 2;
        if (blocks.size() >= kBlocksKept)
            DropHeardBlocks(HeardIndex());
        blocks.push_back({writeIndex, start, read.samples});
        pa_stream_write(stream, buffer.data(), bytes, nullptr, 0, PA_SEEK_RELATIVE);
        writeIndex += int64_t(bytes);
    }
    if (read.samples > 0 || !read.marks.empty())
        handedUpTo = read.position;
    pending.insert(pending.end(), read.marks.begin(), read.marks.end());
    // The end of what was queued: play it even if it is shorter than what
    // the server waits for before it starts.
    if (std::any_of(read.marks.begin(), read.marks.end(),
                    [](const StreamMark& m) { return m.kind == StreamMark::Kind::End; })) {
        if (pa_operation* o = pa_stream_trigger(stream, nullptr, nullptr))
            pa_operation_unref(o);
        triggerIndex = writeIndex;
    }
    ArmWatch();
    if (!progressArmed && progressCheck) {
        progressArmed = true;
        lastAnswer = pa_rtclock_now();
        pa_context_rttime_restart(context, progressCheck, lastAnswer + kProgressCheckUs);
    }
}

// The stream byte index at which the sample at a queue position is written.
int64_t DeviceOutput::Sink::StreamIndexOf(qint64 position) const {
    for (const Block& block : blocks) {
        if (position < block.position + block.samples)
            return block.index + 2 * std::max<qint64>(0, position - block.position);
    }
    const Block& last = blocks.back();
    return last.index + 2 * last.samples;
}

void DeviceOutput::Sink::DropHeardBlocks(int64_t heardIndex) {
    if (heardIndex < 0)
        return;
    while (blocks.size() > 1 && blocks[1].index <= heardIndex)
        blocks.pop_front();
}

// Sets the watch for the moment the next thing to report is heard: the
// first sound after silence, the next word mark or the end. Nothing else
// wakes this thread, so a word nobody marked costs nothing.
void DeviceOutput::Sink::ArmWatch() {
    if (!watch)
        return;
    int64_t target = -1;
    if (corked || flushing)
        target = -1; // nothing is heard until the stream goes on
    else if (!pending.empty())
        target = blocks.empty() ? 0 : StreamIndexOf(pending.front().sample);
    else if (!blocks.empty() && !soundReported)
        target = blocks.front().index;
    if (target < 0) {
        pa_context_rttime_restart(context, watch, PA_USEC_INVALID);
        return;
    }
    pa_usec_t delay = kWatchSlackUs;
    const int64_t heard = blocks.empty() ? -1 : HeardIndex();
    if (heard >= 0 && target > heard)
        delay += pa_bytes_to_usec(uint64_t(target - heard), &spec);
    else if (!blocks.empty())
        delay = kWatchOverdueUs; // the clock has not started, or not quite reached it
    pa_context_rttime_restart(context, watch, pa_rtclock_now() + std::min(delay, kWatchMaxUs));
}

// The stream byte index of the sample reaching the listener now, or -1 when
// the stream has not told yet. While the server plays, the stream's clock
// runs on between its reports; while it waits (before the start or when all
// written has been played) the last report holds, and a stream that has
// played everything written has been heard to the end.
int64_t DeviceOutput::Sink::HeardIndex() const {
    const pa_timing_info* timing = pa_stream_get_timing_info(stream);
    if (!timing)
        return -1;
    if (timing->playing) {
        pa_usec_t time = 0;
        if (pa_stream_get_time(stream, &time) < 0)
            return -1;
        return int64_t(pa_usec_to_bytes(time, &spec));
    }
    if (!timing->write_index_corrupt && timing->read_index >= writeIndex)
        return writeIndex;
    const int64_t latency = int64_t(pa_usec_to_bytes(timing->sink_usec, &spec));
    return std::max<int64_t>(0, timing->read_index - latency);
}

// Reports what has been heard since the last look.
void DeviceOutput::Sink::Watch() {
    if (!queue || !ready || failed || corked || flushing)
        return;
    if (blocks.empty()) {
        if (!pending.empty()) // marks without sound of their own
            Report(handedUpTo);
        return;
    }
    const int64_t heardIndex = HeardIndex();
    if (heardIndex < 0)
        return;
    DropHeardBlocks(heardIndex);
    const Block& block = blocks.front();
    if (block.index > heardIndex)
        return;
    const qint64 into = (heardIndex - block.index) / 2;
    const bool done = into >= block.samples && blocks.size() == 1;
    Report(block.position + std::min(block.samples, into));
    if (done)
        blocks.clear();
}

void DeviceOutput::Sink::Report(qint64 heard) {
    StreamRead read;
    read.generation = generation;
    read.position = heard;
    read.samples = reported >= 0 ? std::max<qint64>(0, heard - reported) : 0;
    const bool drained = heard >= handedUpTo;
    while (!pending.empty()) {
        const StreamMark& mark = pending.front();
        const bool reached = mark.sample < heard || (drained && mark.sample <= heard);
        if (!reached)
            break;
        read.marks.push_back(mark);
        pending.pop_front();
    }
    if (read.samples == 0 && read.marks.empty())
        return;
    reported = std::max(reported, heard);
    if (read.samples > 0)
        soundReported = true;
    for (const StreamMark& mark : read.marks) {
        if (mark.kind == StreamMark::Kind::End)
            soundReported = false;
    }
    reporter->Report(read);
}

void DeviceOutput::Sink::Forget() {
    blocks.clear();
    pending.clear();
    reported = -1;
    handedUpTo = -1;
    soundReported = false;
}

void DeviceOutput::Sink::Cork(bool cork) {
    if (cork == corked)
        return;
    if (!ready || failed) { // the stream, once there, starts as this leaves it
        corked = cork;
        return;
    }
    if (!Wait(pa_stream_cork(
            stream, cork ? 1 : 0,
            [](pa_stream*, int, void* mainLoop) {
                Signal(static_cast<pa_threaded_mainloop*>(mainLoop));
            },
            loop)))
        return;
    corked = cork;
    if (!cork) {
        Feed();
        ArmWatch();
    }
}

// Drops what the server holds; the stream goes on from where the server's
// write index now stands, which a fresh timing report tells.
void DeviceOutput::Sink::Flush() {
    if (!ready || failed) { // nothing has been written
        corked = false;
        Forget();
        generation = queue->Generation();
        return;
    }
    auto signal = [](pa_stream*, int, void* mainLoop) {
        Signal(static_cast<pa_threaded_mainloop*>(mainLoop));
    };
    // The server has played all it was given and waits at its end (as its
    // last report already tells): there is nothing to drop, and the next
    // reading is not held up by two questions to it.
    const pa_timing_info* last = pa_stream_get_timing_info(stream);
    if (!last || last->read_index_corrupt || last->read_index != writeIndex) {
        flushing = true;
        const bool answered = Wait(pa_stream_flush(stream, signal, loop)) &&
                              Wait(pa_stream_update_timing_info(stream, signal, loop));
        flushing = false;
        if (!answered)
            return;
        const pa_timing_info* timing = pa_stream_get_timing_info(stream);
        if (timing && !timing->write_index_corrupt)
            writeIndex = timing->write_index;
    }
    triggerIndex = 0;
    Forget();
    generation = queue->Generation();
    if (corked) {
        if (!Wait(pa_stream_cork(stream, 0, signal, loop)))
            return;
        corked = false;
    }
    Feed();
}

pa_cvolume DeviceOutput::Sink::Levels() const {
    pa_cvolume levels;
    pa_cvolume_set(&levels, spec.channels,
                   pa_sw_volume_from_linear(double(std::max(volume, 0)) / 255.0));
    return levels;
}

void DeviceOutput::Sink::SetVolume(int level) {
    volume = level;
    if (!ready || failed)
        return; // set when the stream connects
    const pa_cvolume levels = Levels();
    if (pa_operation* o = pa_context_set_sink_input_volume(context, pa_stream_get_index(stream),
                                                           &levels, nullptr, nullptr))
        pa_operation_unref(o);
}

// A connection opened ahead of the first activation, on a thread of its own,
// while the rest of the program starts up.
struct DeviceOutput::Ahead {
    std::mutex mutex;
    std::thread thread;
    std::unique_ptr<Sink> sink; // written by the thread, read after joining it

    ~Ahead() {
        if (std::unique_ptr<Sink> unused = Take())
            unused->Close();
    }
    std::unique_ptr<Sink> Take() {
        std::lock_guard lock(mutex);
        if (thread.joinable())
            thread.join();
        return std::move(sink);
    }
    static Ahead& Instance() {
        static Ahead ahead;
        return ahead;
    }
};

void DeviceOutput::Prepare(int sampleRate) {
    Ahead& ahead = Ahead::Instance();
    std::lock_guard lock(ahead.mutex);
    if (ahead.thread.joinable() || ahead.sink)
        return;
    ahead.thread = std::thread([&ahead, sampleRate] {
        auto sink = std::make_unique<Sink>(nullptr, nullptr, sampleRate);
        if (!sink->Begin()) {
            sink->Close();
            return;
        }
        ahead.sink = std::move(sink);
    });
}

DeviceOutput::DeviceOutput(SampleQueue& queue, PlaybackReporter& reporter, int sampleRate)
    : m_sink(std::make_unique<Sink>(&queue, &reporter, sampleRate)) {}

DeviceOutput::~DeviceOutput() {
    Stop();
}

// Takes over the connection opened ahead when it is still good (or still
// opening) and fits.
bool DeviceOutput::Adopt() {
    std::unique_ptr<Sink> ready = Ahead::Instance().Take();
    if (!ready)
        return false;
    bool good = false;
    if (ready->sampleRate == m_sink->sampleRate) {
        LoopLock lock(ready->loop);
        good = !ready->failed;
        if (good) {
            ready->queue = m_sink->queue;
            ready->reporter = m_sink->reporter;
        }
    }
    if (!good) {
        ready->Close();
        return false;
    }
    m_sink = std::move(ready);
    return true;
}

// Waits a little for the connection: a server that refuses, or is not there,
// leaves the output unopened; one slow to answer gets the rest of its time on
// the main loop's thread, and a loss is reported if it never does. Once the
// server has taken the connection, the stream is made while the first sound
// is synthesised: it is fed from the queue as soon as it is ready.
bool DeviceOutput::Start() {
    if (!Adopt() && !m_sink->Begin()) {
        m_sink->Close();
        return false;
    }
    Sink& s = *m_sink;
    pa_threaded_mainloop* loop = s.loop;
    {
        LoopLock lock(loop);
        s.WaitFor([&s] { return s.stream || s.failed; }, kStartWaitUs);
        s.started = !s.failed;
        if (s.ready)
            s.Feed();
    }
    if (!s.started) {
        s.Close();
        return false;
    }
    s.queue->SetReadableCallback([&s, loop] {
        // The server is fed when it asks; this feeds it when the queue, empty
        // when it last asked, has something again.
        LoopLock lock(loop);
        s.Feed();
    });
    return true;
}

void DeviceOutput::Stop() {
    Sink& s = *m_sink;
    if (!s.loop)
        return;
    s.queue->SetReadableCallback(nullptr);
    s.Close();
}

void DeviceOutput::SetPaused(bool paused) {
    Sink& s = *m_sink;
    if (!s.loop)
        return;
    LoopLock lock(s.loop);
    s.Cork(paused);
}

void DeviceOutput::Flush() {
    Sink& s = *m_sink;
    if (!s.loop)
        return;
    LoopLock lock(s.loop);
    s.Flush();
}

void DeviceOutput::SetVolume(int volume) {
    Sink& s = *m_sink;
    if (!s.loop)
        return;
    LoopLock lock(s.loop);
    s.SetVolume(std::clamp(volume, 0, 255));
}
