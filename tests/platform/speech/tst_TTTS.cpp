// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/base/Failure.h"
#include "platform/speech/TTTS.h"
#include "support/BuildPaths.h"
#include "support/PrivateSoundServer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Everything the component raised, in order.
struct Heard {
    // One raised signal as it was heard; kinds without a time or an offset store 0 or -1 there.
    struct Event {
        char kind; // 's' start, 'w' word, 'e' stop, 'l' output lost
        qint64 stamp;
        int offset;
    };
    // The order of this list is the order the signals arrived in, and the tests compare it as a
    // string of kind letters through Kinds.
    QList<Event> events;
    QStringList lost; // the reasons given

    // The lambdas take the component as their context object, so Qt drops the connections when the
    // component is destroyed. They capture this Heard, so it must not be moved or copied while
    // connected.
    explicit Heard(TTTS& tts) {
        QObject::connect(&tts, &TTTS::OnOutputLost, &tts, [this](const QString& reason) {
            // A loss has no time stamp, so 0 is stored, and its reason goes to lost in the same
            // order.
            events.append({'l', 0, -1});
            lost << reason;
        });
        QObject::connect(&tts, &TTTS::OnAudioStartEvent, &tts, [this](qint64 t) {
            events.append({'s', t, -1});
        });
        QObject::connect(&tts, &TTTS::OnWordPositionEvent, &tts, [this](qint64 t, int offset) {
            events.append({'w', t, offset});
        });
        QObject::connect(&tts, &TTTS::OnAudioStopEvent, &tts, [this](qint64 t) {
            events.append({'e', t, -1});
        });
    }
    // Only the word events count here; the offsets come back in arrival order, so equal lists also
    // mean the same order.
    QList<int> Words() const {
        QList<int> offsets;
        for (const Event& e : events)
            if (e.kind == 'w')
                offsets.append(e.offset);
        return offsets;
    }
    int Count(char kind) const {
        return int(std::count_if(events.begin(), events.end(),
                                 [kind](const Event& e) { return e.kind == kind; }));
    }
    // One letter per event, e.g. a one-word text heard whole gives "swe", which the tests match
    // exactly or by prefix and suffix.
    QString Kinds() const {
        QString s;
        for (const Event& e : events)
            s += QLatin1Char(e.kind);
        return s;
    }
    // Runs from the first start to the last stop, so a reading that was paused and resumed counts
    // its pause too. With neither event both stay -1 and the result is 0.
    qint64 Duration() const {
        qint64 start = -1, stop = -1;
        for (const Event& e : events) {
            if (e.kind == 's' && start < 0)
                start = e.stamp;
            if (e.kind == 'e')
                stop = e.stamp;
        }
        return stop - start;
    }
    // Counts every stop heard so far, not only new ones, so after a pause the caller asks for 2 to
    // wait for the resumed sound's end. False after 20 s without them.
    bool WaitStops(int stops = 1) {
        return QTest::qWaitFor([&] { return Count('e') >= stops; }, 20000);
    }
    // Like WaitStops, a total: WaitWords(3) returns once three words have been heard in all.
    bool WaitWords(int words) {
        return QTest::qWaitFor([&] { return Words().size() >= words; }, 20000);
    }
    // The kinds of the events heard since the first `from`.
    QString KindsFrom(qsizetype from) const { return Kinds().mid(from); }
    // Speaks a short text after everything before it and waits until it is
    // heard to its end: every event of the sound before it has arrived by
    // then, as the events come in the order of the sound. Returns the kinds
    // heard from `from` on.
    QString Drained(TTTS& tts, qsizetype from) {
        // Queued behind whatever is still pending, so its own stop can only arrive after every
        // event of the earlier sound.
        tts.Speak(QStringLiteral("Done."));
        // The marker counts as heard once a start has come since from and the last event is a
        // stop. For example, kinds "swe" after from pass, "sw" does not yet.
        const auto heardToItsEnd = [&] {
            const QString kinds = KindsFrom(from);
            return kinds.contains(u's') && kinds.endsWith(u'e');
        };
        // On a timeout the returned text can equal no expected kinds string, so the caller's
        // QCOMPARE fails and shows why.
        if (!QTest::qWaitFor(heardToItsEnd, 20000))
            return QStringLiteral("(the marker was never heard)");
        return KindsFrom(from);
    }
};

// Turns a Failure thrown by the action into its message, so data rows can give the expected text.
// An empty string means nothing was thrown. Other exceptions are not caught here.
QString MessageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Failure& failure) {
        return failure.message();
    }
    return QString();
}

// Twenty words, one space apart, long enough that a pause, reset or deactivation lands in the
// middle of its reading.
const QString kLongText = QStringLiteral(
    "One two three four five six seven eight nine ten eleven twelve thirteen fourteen "
    "fifteen sixteen seventeen eighteen nineteen twenty.");

// The expected word offsets of a plain text: each index whose character is not white space and is
// first or follows white space. For example, "And a second one." gives 0, 4, 6, 13.
QList<int> WordStarts(const QString& text) {
    QList<int> starts;
    for (int i = 0; i < text.size(); ++i)
        if (!text[i].isSpace() && (i == 0 || text[i - 1].isSpace()))
            starts.append(i);
    return starts;
}

} // namespace

class TestTTTS : public QObject {
    Q_OBJECT

private slots:
    void wordOffsetsIndexTheText_data();
    void wordOffsetsIndexTheText();
    void longTextInPartsKeepsItsOffsets();
    void queuedTextsFollowInOrder();
    void failuresCarryTheirMessages_data();
    void failuresCarryTheirMessages();
    void modeNameOnlyWhileInactive();
    void speedAndPitchHeldThenClamped_data();
    void speedAndPitchHeldThenClamped();
    void speedAndPitchCheckedWhileActive();
    void modesSoundDifferent();
    void pauseTagLengthensTheSound();
    void speedTagAndResetTag();
    void pauseAndResumeMidText();
    void resetMidTextDiscardsEverything();
    void deactivationSilencesAndReactivationSpeaks();
    void wavFileHoldsTheSound();
    void wavSoundIsTheSameWithoutWordListeners();
    void wavVolumeScalesTheSound();
    void unopenableOutputLeavesInactive();
    void deviceSpeaksWhenThereIsOne();
    void soundServerLostMidReading_data();
    void soundServerLostMidReading();
    void soundServerThatNeverAnswersHoldsNobodyUp();
    void commandsWhileTheServerIsStopped_data();
    void commandsWhileTheServerIsStopped();
};

// Each row pairs a text with the UTF-16 offsets the word events must carry, one per word that is
// spoken, counted in the text as given with any tags still in place.
void TestTTTS::wordOffsetsIndexTheText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("offsets");
    QTest::newRow("plain") << QStringLiteral("Hello world") << QList<int>{0, 6};
    QTest::newRow("non-ASCII letters")
        << QStringLiteral("Héllo wörld, naïve café") << QList<int>{0, 6, 13, 19};
    // A word is what the editor highlights: a tab and punctuation belong to it.
    QTest::newRow("tab") << QStringLiteral("one\ttwo three") << QList<int>{0, 8};
    // A line break splits words: "one" at 0, then \r\n at 3 and 4, "two" at 5, \n at 8, "three" at
    // 9.
    QTest::newRow("line breaks") << QStringLiteral("one\r\ntwo\nthree") << QList<int>{0, 5, 9};
    QTest::newRow("punctuation") << QStringLiteral("Stop. Go, now!  (Then) quit?")
                                 << QList<int>{0, 6, 10, 16, 23};
    // One offset per run of non-space characters, however many words it is read as: "€1,234.56"
    // starts at 4 and runs to 12, so "on" is at 14 and the date at 17.
    QTest::newRow("numbers spoken as several words")
        << QStringLiteral("Pay \u20AC1,234.56 on 12/03/2024, the 21st")
        << QList<int>{0, 4, 14, 17, 29, 33};
    QTest::newRow("words the engine joins")
        << QStringLiteral("Go from the top, from the top.") << QList<int>{0, 3, 8, 12, 17, 22, 26};
    QTest::newRow("word at the very end") << QStringLiteral("last") << QList<int>{0};
    // The control characters stay inside their words, and each such word is heard once: a at 0, b
    // at 3, c at 6.
    QTest::newRow("control characters") << QStringLiteral("a\x01 b\x7f c") << QList<int>{0, 3, 6};
    // The clef takes the two UTF-16 units at 2 and 3, so "yes" is at 5, and no offset is given for
    // the clef itself.
    QTest::newRow("beyond the basic plane")
        << QStringLiteral("x \U0001D11E yes") << QList<int>{0, 5}; // the clef is not spoken
    QTest::newRow("tags keep offsets")
        << QStringLiteral("Hello \\Pau=100\\ world \\Rst\\end") << QList<int>{0, 16, 27};
    QTest::newRow("unknown tag skipped")
        << QStringLiteral("a \\Foo=bar\\ b \\Xyz\\c") << QList<int>{0, 12, 19};
    // A backslash that opens no tag is a word of its own at offset 2.
    QTest::newRow("lone backslash spoken") << QStringLiteral("a \\ b") << QList<int>{0, 2, 4};
}

void TestTTTS::wordOffsetsIndexTheText() {
    QFETCH(QString, text);
    QFETCH(QList<int>, offsets);
    TTTS tts;
    // Every reading here uses SilentFast, so none of them needs a sound device.
    tts.SetOutput(TTTS::Output::SilentFast);
    tts.SetActive(true);
    QVERIFY(tts.Active());
    Heard heard(tts);
    tts.Speak(text);
    // A single stop means the whole text has been read. The first and last checks then make sure
    // the words came between one start and that stop.
    QVERIFY(heard.WaitStops());
    QCOMPARE(heard.Words(), offsets);
    QCOMPARE(heard.events.first().kind, 's');
    QCOMPARE(heard.events.last().kind, 'e');
}

// espeak-ng prepares a long text a part at a time, cut after a paragraph
// end: the offsets run on over the parts, a tag in a later part included.
void TestTTTS::longTextInPartsKeepsItsOffsets() {
    // Nine copies of the long text with a line break after the third, sixth and ninth, so the text
    // has several paragraph ends to be cut at.
    QString text;
    for (int i = 0; i < 9; ++i)
        text += kLongText + (i % 3 == 2 ? QStringLiteral("\n") : QStringLiteral(" "));
    text += QStringLiteral("Then \\Pau=100\\ the end.\r\nLast words.");
    // The last part reads Then, the tag, the, end., Last, words.; the fifth offset from the end is
    // the tag's, which is never spoken.
    QList<int> starts = WordStarts(text);
    starts.removeAt(starts.size() - 5); // the tag
    TTTS tts;
    tts.SetVoices(TTTS::Voices::Compact);
    tts.SetOutput(TTTS::Output::SilentFast);
    tts.SetActive(true);
    Heard heard(tts);
    tts.Speak(text);
    QVERIFY(heard.WaitStops());
    QCOMPARE(heard.Words(), starts);
}

void TestTTTS::queuedTextsFollowInOrder() {
    TTTS tts;
    tts.SetOutput(TTTS::Output::SilentFast);
    tts.SetActive(true);
    Heard heard(tts);
    // WordStarts gives 0, 4, 10, 15, 18 for the first text and 0, 4, 6, 13 for the second. Each
    // queued text's offsets start at 0 again.
    const QString first = QStringLiteral("The first text is here.");
    const QString second = QStringLiteral("And a second one.");
    tts.Speak(first);
    tts.Speak(second);
    QVERIFY(heard.WaitStops());
    // Everything up to here belongs to the two texts. The events after it come from the marker
    // alone.
    const qsizetype heardBoth = heard.events.size();
    // One sound for both texts: nothing more after its stop.
    QCOMPARE(heard.Drained(tts, heardBoth), QStringLiteral("swe"));
    // The marker "Done." adds a last word at 0; without it the words are the first text's offsets
    // followed by the second's.
    QCOMPARE(heard.Words().mid(0, heard.Words().size() - 1),
             WordStarts(first) + WordStarts(second));
    // Both texts made one sound: a single start and a single stop before the marker.
    QCOMPARE(heard.Kinds().left(heardBoth).count(u's'), 1);
    QCOMPARE(heard.Kinds().left(heardBoth).count(u'e'), 1);
}

void TestTTTS::failuresCarryTheirMessages_data() {
    QTest::addColumn<bool>("active");
    QTest::addColumn<std::function<void(TTTS&)>>("action");
    QTest::addColumn<QString>("message");
    using Action = std::function<void(TTTS&)>;
    // %1 is filled with the name the message gives, which for SetAudioPaused is the property
    // AudioPaused, not the setter.
    const QString inactive =
        QStringLiteral("The Active property must be TRUE before the %1 method can be called");
    QTest::newRow("Speak inactive")
        << false << Action([](TTTS& t) { t.Speak(u"x"_s); }) << inactive.arg(u"Speak"_s);
    QTest::newRow("AudioReset inactive")
        << false << Action([](TTTS& t) { t.AudioReset(); }) << inactive.arg(u"AudioReset"_s);
    QTest::newRow("AudioPaused inactive")
        << false << Action([](TTTS& t) { t.SetAudioPaused(true); })
        << inactive.arg(u"AudioPaused"_s);
    QTest::newRow("AudioPaused false inactive")
        << false << Action([](TTTS& t) { t.SetAudioPaused(false); })
        << inactive.arg(u"AudioPaused"_s);
    QTest::newRow("ModeName active")
        << true << Action([](TTTS& t) { t.SetModeName(u"Mary"_s); })
        << QStringLiteral("The Active property must be FALSE before you can set the ModeName "
                          "property");
    QTest::newRow("unknown mode") << false << Action([](TTTS& t) {
        t.SetModeName(u"Marilyn"_s);
    }) << QStringLiteral("The value assigned to the ModeName property is invalid");
    // Names are matched with case: "mary" is refused though "Mary" exists.
    QTest::newRow("mode name is exact")
        << false << Action([](TTTS& t) { t.SetModeName(u"mary"_s); })
        << QStringLiteral("The value assigned to the ModeName property is invalid");
    // With the Default mode the active range is 80 to 450 for speed and 66 to 170 for pitch; one
    // step past either end is refused.
    QTest::newRow("speed below") << true << Action([](TTTS& t) { t.SetSpeed(79); })
                                 << QStringLiteral("Speed out of range (80-450)");
    QTest::newRow("speed above") << true << Action([](TTTS& t) { t.SetSpeed(451); })
                                 << QStringLiteral("Speed out of range (80-450)");
    QTest::newRow("pitch below") << true << Action([](TTTS& t) { t.SetPitch(65); })
                                 << QStringLiteral("Pitch out of range (66-170)");
    QTest::newRow("pitch above") << true << Action([](TTTS& t) { t.SetPitch(171); })
                                 << QStringLiteral("Pitch out of range (66-170)");
    // While inactive a speed is not checked, even 5000. It is held until activation.
    QTest::newRow("no failure: speed inactive")
        << false << Action([](TTTS& t) { t.SetSpeed(5000); }) << QString();
    // Pausing an already paused reading is not an error.
    QTest::newRow("no failure: pause twice") << true << Action([](TTTS& t) {
        t.SetAudioPaused(true);
        t.SetAudioPaused(true);
    }) << QString();
}

void TestTTTS::failuresCarryTheirMessages() {
    QFETCH(bool, active);
    QFETCH(std::function<void(TTTS&)>, action);
    QFETCH(QString, message);
    TTTS tts;
    tts.SetOutput(TTTS::Output::SilentFast);
    // Setting inactive on a new component is also tried, so the rows can run from either state.
    tts.SetActive(active);
    QCOMPARE(tts.Active(), active);
    QCOMPARE(MessageOf([&] { action(tts); }), message);
}

void TestTTTS::modeNameOnlyWhileInactive() {
    const QStringList names = TTTS::ModeNames();
    // These four names must be offered, though ModeNames may list more.
    for (const char* name : {"Default", "Mary", "Mike", "Sam"})
        QVERIFY2(names.contains(QLatin1String(name)), name);
    TTTS tts;
    tts.SetOutput(TTTS::Output::SilentFast);
    QCOMPARE(tts.ModeName(), QStringLiteral("Default"));
    tts.SetModeName(QStringLiteral("Sam"));
    tts.SetActive(true);
    // Even the name already in use is refused while active.
    QVERIFY(!MessageOf([&] { tts.SetModeName(QStringLiteral("Sam")); }).isEmpty());
    QCOMPARE(tts.ModeName(), QStringLiteral("Sam"));
    tts.SetActive(false);
    tts.SetModeName(QStringLiteral("Mike"));
    QCOMPARE(tts.ModeName(), QStringLiteral("Mike"));
    // A refused name leaves the mode as it was.
    QVERIFY(!MessageOf([&] { tts.SetModeName(QStringLiteral("Nobody")); }).isEmpty());
    QCOMPARE(tts.ModeName(), QStringLiteral("Mike"));
}

void TestTTTS::speedAndPitchHeldThenClamped_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("pitch");
    QTest::addColumn<int>("activeSpeed");
    QTest::addColumn<int>("activePitch");
    // Values set while inactive are held as given and brought into the mode's range at activation.
    // Mary's range is 80 to 400 and 146 to 329, so 0 becomes 80 and 146, and 1000 becomes 400 and
    // 329.
    QTest::newRow("Mary below") << "Mary" << 0 << 0 << 80 << 146;
    QTest::newRow("Mary above") << "Mary" << 1000 << 1000 << 400 << 329;
    QTest::newRow("Mike inside") << "Mike" << 92 << 120 << 92 << 120;
    QTest::newRow("Sam dial top") << "Sam" << 360 << 100 << 360 << 100;
    // -1 leaves the engine's own values, here read back after activation as 175 and 101.
    QTest::newRow("engine's own") << "Default" << -1 << -1 << 175 << 101;
}

void TestTTTS::speedAndPitchHeldThenClamped() {
    QFETCH(QString, mode);
    QFETCH(int, speed);
    QFETCH(int, pitch);
    QFETCH(int, activeSpeed);
    QFETCH(int, activePitch);
    TTTS tts;
    tts.SetOutput(TTTS::Output::SilentFast);
    tts.SetModeName(mode);
    tts.SetSpeed(speed);
    tts.SetPitch(pitch);
    QCOMPARE(tts.Speed(), speed);
    QCOMPARE(tts.Pitch(), pitch);
    tts.SetActive(true);
    QCOMPARE(tts.Speed(), activeSpeed);
    QCOMPARE(tts.Pitch(), activePitch);
    // The clamped speed stays after deactivation; the held value is not brought back.
    tts.SetActive(false);
    QCOMPARE(tts.Speed(), activeSpeed);
}

void TestTTTS::speedAndPitchCheckedWhileActive() {
    TTTS tts;
    tts.SetOutput(TTTS::Output::SilentFast);
    tts.SetModeName(QStringLiteral("Mary"));
    tts.SetActive(true);
    tts.SetSpeed(360);
    // Both are inside Mary's ranges, so they are taken as given.
    tts.SetPitch(250);
    QCOMPARE(tts.Speed(), 360);
    QCOMPARE(tts.Pitch(), 250);
    // While active the bounds in the message are the mode's own, here Mary's 80 to 400 and 146 to
    // 329, not the Default ranges of the failure rows.
    QCOMPARE(MessageOf([&] { tts.SetSpeed(401); }), QStringLiteral("Speed out of range (80-400)"));
    QCOMPARE(MessageOf([&] { tts.SetPitch(145); }), QStringLiteral("Pitch out of range (146-329)"));
    // A refused value leaves the one in effect.
    QCOMPARE(tts.Speed(), 360);
    QCOMPARE(tts.Pitch(), 250);
    // The dial's whole span is accepted by every mode.
    for (const QString& mode : TTTS::ModeNames()) {
        // Mode names can only be set while inactive, so each mode is set between a deactivation
        // and an activation.
        tts.SetActive(false);
        tts.SetModeName(mode);
        tts.SetActive(true);
        tts.SetSpeed(92);
        tts.SetSpeed(360);
        QCOMPARE(tts.Speed(), 360);
    }
}

namespace {

// Duration in ms of a text spoken in `mode`, as heard through the silent sink.
qint64 SpokenLength(const QString& text, const QString& mode = QStringLiteral("Default"),
                    int speed = -1, TTTS::Voices voices = TTTS::Voices::Natural) {
    TTTS tts;
    tts.SetVoices(voices);
    tts.SetOutput(TTTS::Output::SilentFast);
    tts.SetModeName(mode);
    tts.SetSpeed(speed);
    tts.SetActive(true);
    Heard heard(tts);
    tts.Speak(text);
    if (!heard.WaitStops())
        return -1;
    return heard.Duration();
}

// Writes text to a WAV file at path and returns its bytes, read after deactivation. A pitch of -1
// keeps the engine's own. With wordListener false only the stop is connected, so no word signal
// has a listener.
QByteArray WavOf(const QString& text, const QString& mode, const QString& path, int pitch = -1,
                 bool wordListener = true, int volume = 255,
                 TTTS::Voices voices = TTTS::Voices::Natural) {
    TTTS tts;
    tts.SetVoices(voices);
    tts.SetOutput(TTTS::Output::WavFile);
    tts.SetWavFile(path);
    tts.SetModeName(mode);
    tts.SetPitch(pitch);
    tts.SetVolume(volume);
    tts.SetActive(true);
    if (wordListener) {
        // The listener lives only in this block, which ends after the stop has arrived.
        Heard heard(tts);
        tts.Speak(text);
        heard.WaitStops();
    } else {
        QSignalSpy stops(&tts, &TTTS::OnAudioStopEvent);
        tts.Speak(text);
        stops.wait(20000);
    }
    tts.SetActive(false);
    QFile file(path);
    // If the file cannot be opened, readAll returns an empty array and the callers' size checks
    // fail.
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

} // namespace

void TestTTTS::modesSoundDifferent() {
    QTemporaryDir dir;
    const QString text = QStringLiteral("Good morning.");
    QList<QByteArray> sounds;
    for (const char* mode : {"Mary", "Mike", "Sam"})
        sounds.append(WavOf(text, QLatin1String(mode), dir.filePath(QLatin1String(mode))));
    for (const QByteArray& sound : sounds)
        QVERIFY(sound.size() > 44 + 2 * 22050 / 4);
    QVERIFY(sounds[0] != sounds[1]);
    QVERIFY(sounds[1] != sounds[2]);
    QVERIFY(sounds[0] != sounds[2]);
    // Pitch is heard too, whether set on the component or by a tag (the
    // natural voices' pitch has tests of its own).
    const auto compact = TTTS::Voices::Compact;
    // A component pitch of 70 against 172, both on the compact voices, must give different sound.
    const QByteArray low = WavOf(text, u"Mike"_s, dir.filePath(u"low"_s), 70, true, 255, compact);
    const QByteArray high =
        WavOf(text, u"Mike"_s, dir.filePath(u"high"_s), 172, true, 255, compact);
    // The component asks for 70 but the tag at the start asks for 172, so the file differs from
    // the low one and its size is within 100 bytes of the high one.
    const QByteArray tagged = WavOf(QStringLiteral("\\Pit=172\\") + text, u"Mike"_s,
                                    dir.filePath(u"tagged"_s), 70, true, 255, compact);
    QVERIFY(low != high);
    QVERIFY(tagged != low);
    QVERIFY(qAbs(tagged.size() - high.size()) < 100);
}

// espeak-ng's timing; the natural voices' pauses have tests of their own.
void TestTTTS::pauseTagLengthensTheSound() {
    const auto compact = TTTS::Voices::Compact;
    const qint64 plain =
        SpokenLength(QStringLiteral("Hello there world"), u"Default"_s, -1, compact);
    const QString tagged = QStringLiteral("Hello there \\Pau=800\\world");
    const qint64 paused = SpokenLength(tagged, u"Default"_s, -1, compact);
    QVERIFY2(plain > 0 && paused > 0, "no sound");
    // The pause, and the phrase before it ending as a phrase does.
    const qint64 added = paused - plain;
    // The 800 ms pause plus the phrase ending it brings; 1100 ms is the upper bound.
    QVERIFY2(added > 780 && added < 1100, qPrintable(QString::number(added)));

    TTTS tts;
    tts.SetOutput(TTTS::Output::SilentFast);
    tts.SetActive(true);
    Heard heard(tts);
    tts.Speak(tagged);
    QVERIFY(heard.WaitStops());
    QCOMPARE(heard.Words(), (QList<int>{0, 6, 21}));
    // The word after the pause is heard about 800 ms after the one before it.
    const qint64 gap = heard.events[3].stamp - heard.events[2].stamp;
    QVERIFY2(gap > 800, qPrintable(QString::number(gap)));
}

void TestTTTS::speedTagAndResetTag() {
    const QString words = QStringLiteral("this sentence is spoken at some speed or other");
    const qint64 slow = SpokenLength(QStringLiteral("\\Spd=100\\") + words);
    const qint64 fast = SpokenLength(QStringLiteral("\\Spd=400\\") + words);
    const qint64 reset =
        SpokenLength(QStringLiteral("\\Spd=400\\\\Rst\\") + words, u"Default"_s, 100);
    // A reading at speed 100 must take more than twice as long as one at speed 400.
    QVERIFY2(slow > 2 * fast, qPrintable(QStringLiteral("%1 %2").arg(slow).arg(fast)));
    QVERIFY2(qAbs(reset - slow) < slow / 10,
             qPrintable(QStringLiteral("%1 %2").arg(reset).arg(slow)));
    // The speed set while active is the one heard.
    QVERIFY(SpokenLength(words, u"Mike"_s, 100) > 2 * SpokenLength(words, u"Mike"_s, 400));
}

void TestTTTS::pauseAndResumeMidText() {
    TTTS tts;
    tts.SetOutput(TTTS::Output::Silent);
    // 450 is the top of the Default range, so the whole text passes quickly. The slower Silent
    // output still leaves time to pause after the third word.
    tts.SetSpeed(450);
    tts.SetActive(true);
    Heard heard(tts);
    tts.Speak(kLongText);
    QVERIFY(heard.WaitWords(3));
    tts.SetAudioPaused(true);
    QVERIFY(tts.AudioPaused());
    // The sound stops with the pause, and nothing is heard while paused.
    QVERIFY(heard.WaitStops());
    // The words heard by the pause's stop; the 400 ms wait must add none.
    const qsizetype wordsAtPause = heard.Words().size();
    QTest::qWait(400);
    QCOMPARE(heard.Words().size(), wordsAtPause);
    QCOMPARE(heard.Count('e'), 1);
    QCOMPARE(heard.Count('s'), 1);
    tts.SetAudioPaused(false);
    QVERIFY(!tts.AudioPaused());
    // The second stop ends the resumed sound, after the rest of the text.
    QVERIFY(heard.WaitStops(2));
    // Every word once, in order: nothing skipped or repeated; the sound
    // starts again with the resume.
    QCOMPARE(heard.Words(), WordStarts(kLongText));
    QCOMPARE(heard.Kinds().left(1), QStringLiteral("s"));
    QCOMPARE(heard.Count('s'), 2);
    // The resume starts a new sound, so a stop is followed by a start.
    QVERIFY(heard.Kinds().contains(QStringLiteral("es")));
}

void TestTTTS::resetMidTextDiscardsEverything() {
    TTTS tts;
    tts.SetOutput(TTTS::Output::Silent);
    tts.SetActive(true);
    Heard heard(tts);
    tts.Speak(kLongText);
    // Two texts are queued, so the reset must discard the rest of the first and all of the second.
    tts.Speak(kLongText);
    QVERIFY(heard.WaitWords(2));
    tts.SetAudioPaused(true);
    tts.AudioReset();
    // A reset also ends the pause, without a resume, so the next text can be heard at once.
    QVERIFY(!tts.AudioPaused());
    // Nothing of the discarded texts arrives after the reset: the sound's
    // stop (raised by the pause) and then only the next text, which starts
    // afresh.
    const qsizetype atReset = heard.events.size();
    const QList<int> wordsAtReset = heard.Words();
    // What was heard before the reset is a prefix of the two texts' word offsets, with none
    // skipped or repeated.
    QCOMPARE(wordsAtReset,
             (WordStarts(kLongText) + WordStarts(kLongText)).mid(0, wordsAtReset.size()));
    tts.SetOutput(TTTS::Output::SilentFast); // takes effect at the next activation only
    tts.Speak(QStringLiteral("New words"));
    QVERIFY(heard.WaitStops(2));
    // Only the pause's stop arrives after the reset, then the new text: its start, its two words
    // at 0 and 4, and its stop.
    QCOMPARE(heard.KindsFrom(atReset), QStringLiteral("eswwe"));
    QCOMPARE(heard.Words(), wordsAtReset + QList<int>({0, 4}));
}

void TestTTTS::deactivationSilencesAndReactivationSpeaks() {
    TTTS tts;
    tts.SetOutput(TTTS::Output::Silent);
    tts.SetActive(true);
    Heard heard(tts);
    tts.Speak(kLongText);
    QVERIFY(heard.WaitWords(1));
    // Deactivating while a text is read stops the sound and drops what was left to read.
    tts.SetActive(false);
    QVERIFY(!tts.Active());
    // The sound stops, and nothing of the text arrives after the
    // deactivation: only the stop, then what the next activation speaks.
    const qsizetype atDeactivation = heard.events.size();
    const qsizetype wordsAtDeactivation = heard.Words().size();
    // Unlike the reset test, this output is used, because the component is activated again after
    // it.
    tts.SetOutput(TTTS::Output::SilentFast);
    tts.SetActive(true);
    tts.Speak(QStringLiteral("Again"));
    QVERIFY(heard.WaitStops(2));
    // The stop from the deactivation, then the start, single word and stop of "Again".
    QCOMPARE(heard.KindsFrom(atDeactivation), QStringLiteral("eswe"));
    QCOMPARE(heard.Words().size(), wordsAtDeactivation + 1);
}

void TestTTTS::wavFileHoldsTheSound() {
    QTemporaryDir dir;
    // The natural voices speak at 16 kHz, espeak-ng at 22 050 Hz.
    for (const auto& [voices, rate] :
         {std::pair{TTTS::Voices::Natural, 16000}, std::pair{TTTS::Voices::Compact, 22050}}) {
        // Both rounds write to the same path, so each round reads the file it made.
        const QByteArray wav = WavOf(QStringLiteral("One second or so of speech."), u"Default"_s,
                                     dir.filePath(u"out.wav"_s), -1, true, 255, voices);
        QVERIFY(wav.size() > 44);
        // The header is checked by its place in the RIFF layout: the RIFF size is the file size
        // less 8, the format at 20 is 1 for PCM, the channels at 22 are 1, the sample rate is at
        // 24 and the data size is the file size less 44.
        QCOMPARE(wav.left(4), QByteArray("RIFF"));
        QCOMPARE(wav.mid(8, 8), QByteArray("WAVEfmt "));
        QCOMPARE(qFromLittleEndian<quint32>(wav.constData() + 4), quint32(wav.size() - 8));
        QCOMPARE(qFromLittleEndian<quint16>(wav.constData() + 22), quint16(1));
        QCOMPARE(qFromLittleEndian<quint32>(wav.constData() + 24), quint32(rate));
        QCOMPARE(qFromLittleEndian<quint32>(wav.constData() + 40), quint32(wav.size() - 44));
        // Not silence.
        int loud = 0;
        // Samples are 16-bit little-endian right after the 44-byte header. More than 1000 of them
        // must have a magnitude over 1000.
        for (qsizetype i = 44; i + 1 < wav.size(); i += 2)
            loud += qAbs(qFromLittleEndian<qint16>(wav.constData() + i)) > 1000;
        QVERIFY(loud > 1000);

        // The engine's volume tag silences what follows it.
        const QByteArray quiet =
            WavOf(QStringLiteral("\\Vol=0\\One second or so of speech."), u"Default"_s,
                  dir.filePath(u"quiet.wav"_s), -1, true, 255, voices);
        // Samples are 2 bytes each, so rate bytes after the header are half a second of sound that
        // must be there. Every sample in it stays under 100 in magnitude.
        QVERIFY(quiet.size() > 44 + rate);
        for (qsizetype i = 44; i + 1 < quiet.size(); i += 2)
            QVERIFY(qAbs(qFromLittleEndian<qint16>(quiet.constData() + i)) < 100);
    }
}

// Words nobody listens to are not marked; the sound must not change. Each
// file is made by a fresh parlavo-say, so no engine state of an earlier
// reading can tell them apart.
void TestTTTS::wavSoundIsTheSameWithoutWordListeners() {
    QTemporaryDir dir;
    QFile text(dir.filePath(u"text.txt"_s));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("Words, and more words \\Pau=200\\ then the end.");
    text.close();
    // Runs parlavo-say on the text file, writing to wav, and waits at most 60 s. It returns an
    // empty array if no file was written.
    auto say = [&](const QStringList& options, const QString& wav) {
        QProcess p;
        p.start(BuildPaths::App(u"parlavo-say"),
                options + QStringList{QStringLiteral("--wav"), wav, text.fileName()});
        p.waitForFinished(60000);
        QFile file(wav);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // --words makes the reading with word listeners; the other reading has none.
    const QByteArray listened = say({QStringLiteral("--words")}, dir.filePath(u"a.wav"_s));
    const QByteArray unheard = say({}, dir.filePath(u"b.wav"_s));
    // More than 22 050 bytes after the header, so an empty or cut-short result cannot compare
    // equal by chance.
    QVERIFY(listened.size() > 44 + 22050);
    QCOMPARE(unheard, listened);
}

// The WAV file takes samples as they come at full volume and scales them
// below it.
void TestTTTS::wavVolumeScalesTheSound() {
    QTemporaryDir dir;
    const QString text = QStringLiteral("Words, and more words then the end.");
    // The largest sample magnitude after the 44-byte header.
    auto peak = [](const QByteArray& wav) {
        int loudest = 0;
        for (qsizetype i = 44; i + 1 < wav.size(); i += 2)
            loudest = std::max(loudest, qAbs(int(qFromLittleEndian<qint16>(wav.constData() + i))));
        return loudest;
    };
    // No word listener on either reading, so only the volume differs between them.
    const int full = peak(WavOf(text, u"Default"_s, dir.filePath(u"a.wav"_s), -1, false));
    const int half = peak(WavOf(text, u"Default"_s, dir.filePath(u"b.wav"_s), -1, false, 128));
    QVERIFY(full > 1000);
    // A volume of 128 must give the full peak scaled by 128/255, within 2% of the full peak. For
    // example, a full peak of 20 000 expects 10 039, give or take 400.
    QVERIFY2(qAbs(half - full * 128 / 255) <= full / 50,
             qPrintable(QStringLiteral("%1 against %2").arg(half).arg(full)));
}

void TestTTTS::unopenableOutputLeavesInactive() {
    TTTS tts;
    tts.SetOutput(TTTS::Output::WavFile);
    // A folder that does not exist, so the file cannot be opened. The activation must not throw; a
    // Failure here would end the test.
    tts.SetWavFile(QStringLiteral("/nonexistent-folder/x/out.wav"));
    tts.SetActive(true);
    QVERIFY(!tts.Active());
    // EnsureActive also fails to open it, again with no Failure.
    tts.EnsureActive();
    QVERIFY(!tts.Active());
    QCOMPARE(MessageOf([&] { tts.Speak(u"x"_s); }),
             QStringLiteral("The Active property must be TRUE before the Speak method can be "
                            "called"));
}

void TestTTTS::deviceSpeaksWhenThereIsOne() {
    TTTS tts;
    tts.SetOutput(TTTS::Output::Device);
    tts.SetActive(true); // never throws, with or without a sound server
    if (!tts.Active()) {
        // The test run brings its own server (tools/with-sound.sh): then a
        // missing device is a fault, not a gap.
        if (qEnvironmentVariableIsSet("PV_SOUND_SERVER_REQUIRED"))
            QFAIL("the sound server of this run cannot be reached");
        QSKIP("no sound server here");
    }
    Heard heard(tts);
    const QString text = QStringLiteral("Sound from the device, paused and resumed.");
    tts.Speak(text);
    QVERIFY(heard.WaitWords(2));
    tts.SetAudioPaused(true);
    QVERIFY(heard.WaitStops());
    tts.SetAudioPaused(false);
    QVERIFY(heard.WaitStops(2));
    // Removing every stop-start pair takes out the pause and the resume. One sound is left, with a
    // word for each of the seven words of the text.
    QCOMPARE(heard.Kinds().remove(QStringLiteral("es")), QStringLiteral("swwwwwwwe"));
    QCOMPARE(heard.Words(), WordStarts(text));
    // Only events from the next reading are kept.
    heard.events.clear();
    tts.Speak(kLongText);
    QVERIFY(heard.WaitWords(1));
    tts.AudioReset();
    // The stop, then nothing of the discarded text before the next one.
    const qsizetype atReset = heard.events.size();
    // The reset's stop, then only the marker's sound, its start, one word and its stop, with no
    // word of the long text between.
    QCOMPARE(heard.Drained(tts, atReset), QStringLiteral("eswe"));
}

void TestTTTS::soundServerLostMidReading_data() {
    QTest::addColumn<QString>("how");
    // One row per way the private server can be broken.
    for (const QString& how : TestSupport::PrivateSoundServer::Breaks())
        QTest::newRow(qPrintable(how)) << how;
}

// A sound server that goes away mid-reading ends it: audio stop, then the
// reason, the component inactive and silent; with a server there again, the
// next activation speaks.
void TestTTTS::soundServerLostMidReading() {
    QFETCH(QString, how);
    if (!TestSupport::PrivateSoundServer::Installed())
        QSKIP("PulseAudio is not installed");
    TestSupport::PrivateSoundServer server;
    QVERIFY(server.Start());
    // For this scope the component reaches the private server at its address.
    TestSupport::ScopedSoundServer use(server.Address());
    TTTS tts;
    tts.SetOutput(TTTS::Output::Device);
    tts.SetActive(true);
    QVERIFY(tts.Active());
    Heard heard(tts);
    // Three copies of the long text, so the reading is still going when the server breaks.
    tts.Speak(kLongText + u' ' + kLongText + u' ' + kLongText);
    QVERIFY(heard.WaitWords(3));

    QVERIFY(server.Break(how));
    QElapsedTimer clock;
    clock.start();
    QVERIFY(QTest::qWaitFor([&] { return !heard.lost.isEmpty(); }, 20000));
    qInfo("%s: the loss was raised %lld ms after the server was %s", QTest::currentDataTag(),
          qint64(clock.elapsed()), qPrintable(how));
    // The reading ends with its stop, then the loss, and nothing after.
    QVERIFY(heard.Kinds().endsWith(QStringLiteral("el")));
    QCOMPARE(heard.lost, QStringList{TTTS::SoundServerGone});
    // The single reason is SoundServerGone, whatever way the server was broken.
    QVERIFY(!tts.Active()); // also means nothing is queued any more
    const qsizetype words = heard.Words().size();
    // No word arrives after the loss.
    QTest::qWait(300);
    QCOMPARE(heard.Words().size(), words);

    QVERIFY(server.Start());
    heard.events.clear();
    // With the server up again, EnsureActive activates once more and the next text is heard whole.
    tts.EnsureActive();
    QVERIFY(tts.Active());
    const QString text = QStringLiteral("Heard again.");
    tts.Speak(text);
    QVERIFY(heard.WaitStops());
    // Nothing of the lost reading arrives: only the new text's start, two words and stop.
    QCOMPARE(heard.Kinds(), QStringLiteral("swwe"));
    QCOMPARE(heard.Words(), WordStarts(text));
}

// A server that takes the connection but never answers keeps nobody waiting
// for it: the activation goes on, the text waits, and when the answer does not
// come the component says so and is inactive.
void TestTTTS::soundServerThatNeverAnswersHoldsNobodyUp() {
    QTemporaryDir dir;
    const QString socket = dir.filePath(QStringLiteral("native"));
    // A listener on a socket in the temporary folder that takes connections and never answers; the
    // component is sent there with the unix: prefix.
    const TestSupport::PrivateSoundServer::Mute mute(socket);
    QVERIFY(mute.Listening());
    TestSupport::ScopedSoundServer use(QStringLiteral("unix:") + socket);
    TTTS tts;
    tts.SetOutput(TTTS::Output::Device);
    // Listening before the activation, so any event the activation raised would be heard too.
    Heard heard(tts);
    QElapsedTimer clock;
    clock.start();
    tts.SetActive(true);
    const bool active = tts.Active();
    qInfo("the activation returned after %lld ms", qint64(clock.elapsed()));
    // The activation returns active without the server's answer; its time is logged.
    QVERIFY(active);
    tts.Speak(QStringLiteral("Nobody hears this."));
    QVERIFY(QTest::qWaitFor([&] { return !heard.lost.isEmpty(); }, 20000));
    // No start, word or stop, only the loss: nothing of the text was heard.
    QCOMPARE(heard.Kinds(), QStringLiteral("l"));
    QCOMPARE(heard.lost, QStringList{TTTS::SoundServerNoAnswer});
    QVERIFY(!tts.Active());
}

void TestTTTS::commandsWhileTheServerIsStopped_data() {
    QTest::addColumn<QString>("command");
    QTest::newRow("reset") << "reset";
    QTest::newRow("pause") << "pause";
}

// A command that needs the server's answer (a click into the editor resets,
// Pause pauses) while the server is stopped waits for it only so long: the
// caller gets on, and the reading ends with the reason.
void TestTTTS::commandsWhileTheServerIsStopped() {
    QFETCH(QString, command);
    if (!TestSupport::PrivateSoundServer::Installed())
        QSKIP("PulseAudio is not installed");
    TestSupport::PrivateSoundServer server;
    QVERIFY(server.Start());
    TestSupport::ScopedSoundServer use(server.Address());
    TTTS tts;
    tts.SetOutput(TTTS::Output::Device);
    tts.SetActive(true);
    QVERIFY(tts.Active());
    Heard heard(tts);
    tts.Speak(kLongText);
    QVERIFY(heard.WaitWords(2));

    // From here the server does not answer. The command's time is logged, to show it returns.
    server.Freeze();
    QElapsedTimer clock;
    clock.start();
    if (command == u"reset")
        tts.AudioReset();
    else
        tts.SetAudioPaused(true);
    qInfo("%s returned after %lld ms", qPrintable(command), qint64(clock.elapsed()));
    QVERIFY(QTest::qWaitFor([&] { return !heard.lost.isEmpty(); }, 20000));
    QCOMPARE(heard.lost, QStringList{TTTS::SoundServerGone});
    // The command raised audio stop itself, once.
    QTest::qWait(100);
    // After 100 ms there is still a single stop, and it came from the command.
    QCOMPARE(heard.Count('e'), 1);
    // The stop and the loss can arrive in either order, but both come last.
    QVERIFY(heard.Kinds().endsWith(QStringLiteral("el")) ||
            heard.Kinds().endsWith(QStringLiteral("le")));
    QVERIFY(!tts.Active());
}

// The tests run without a GUI. The .moc file is included because the Q_OBJECT class is declared in
// this source file.
QTEST_GUILESS_MAIN(TestTTTS)
#include "tst_TTTS.moc"
