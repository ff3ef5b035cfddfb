// SPDX-License-Identifier: GPL-3.0-or-later
// The natural voices through the speech component and the module it loads,
// heard in WAV files: the voice and pitch of each mode, the word events
// against the sound, pause and resume, speed, tags and awkward text.
#include "platform/speech/TTTS.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>
#include <algorithm>
#include <cmath>

namespace {

struct Heard {
    QList<int> words;
    QList<qint64> stamps;
    int stops = 0;
    QString kinds; // 'w' word, 'e' audio stop, in order
    explicit Heard(TTTS& tts) {
        QObject::connect(&tts, &TTTS::OnWordPositionEvent, &tts, [this](qint64 t, int offset) {
            words.append(offset);
            stamps.append(t);
            kinds += u'w';
        });
        QObject::connect(&tts, &TTTS::OnAudioStopEvent, &tts, [this] {
            ++stops;
            kinds += u'e';
        });
    }
    bool WaitStops(int n = 1, int ms = 60000) {
        return QTest::qWaitFor([&] { return stops >= n; }, ms);
    }
};

struct Sound {
    int rate = 0;
    std::vector<double> samples;
    double Seconds() const { return rate ? double(samples.size()) / rate : 0; }
};

Sound ReadWav(const QString& path) {
    Sound sound;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return sound;
    const QByteArray data = file.readAll();
    if (data.size() < 44)
        return sound;
    sound.rate = int(qFromLittleEndian<quint32>(data.constData() + 24));
    for (qsizetype i = 44; i + 1 < data.size(); i += 2)
        sound.samples.push_back(qFromLittleEndian<qint16>(data.constData() + i));
    return sound;
}

// Median pitch of the voiced 40 ms frames, by autocorrelation.
double MedianPitch(const Sound& sound) {
    const size_t n = size_t(sound.rate) * 40 / 1000;
    double loudest = 0;
    for (size_t at = 0; at + n <= sound.samples.size(); at += n) {
        double energy = 0;
        for (size_t i = 0; i < n; ++i)
            energy += sound.samples[at + i] * sound.samples[at + i];
        loudest = std::max(loudest, energy);
    }
    std::vector<double> pitches;
    const size_t minLag = size_t(sound.rate / 500);
    const size_t maxLag = size_t(sound.rate / 55);
    for (size_t at = 0; at + n + maxLag <= sound.samples.size(); at += n) {
        const double* x = sound.samples.data() + at;
        double energy = 0;
        for (size_t i = 0; i < n; ++i)
            energy += x[i] * x[i];
        if (energy < loudest * 0.05)
            continue;
        double best = 0;
        size_t bestLag = 0;
        for (size_t lag = minLag; lag <= maxLag; ++lag) {
            double r = 0, e2 = 0;
            for (size_t i = 0; i < n; ++i) {
                r += x[i] * x[i + lag];
                e2 += x[i + lag] * x[i + lag];
            }
            r /= std::sqrt(energy * e2) + 1e-9;
            if (r > best) {
                best = r;
                bestLag = lag;
            }
        }
        if (best > 0.6 && bestLag > 0)
            pitches.push_back(double(sound.rate) / double(bestLag));
    }
    if (pitches.empty())
        return 0;
    std::nth_element(pitches.begin(), pitches.begin() + qsizetype(pitches.size() / 2),
                     pitches.end());
    return pitches[pitches.size() / 2];
}

struct Spoken {
    Sound sound;
    QList<int> words;
    QList<qint64> stamps;
};

Spoken Speak(const QString& text, const QString& path, const QString& mode, int speed = -1,
             int pitch = -1, TTTS::Voices voices = TTTS::Voices::Natural,
             const QString& language = {}, int defaultSpeed = 0) {
    Spoken spoken;
    {
        TTTS tts;
        tts.SetOutput(TTTS::Output::WavFile);
        tts.SetWavFile(path);
        tts.SetVoices(voices);
        tts.SetLanguage(language);
        tts.SetDefaultSpeed(defaultSpeed);
        tts.SetModeName(mode);
        tts.SetSpeed(speed);
        tts.SetPitch(pitch);
        tts.SetActive(true);
        Heard heard(tts);
        tts.Speak(text);
        if (!heard.WaitStops())
            return spoken;
        tts.SetActive(false);
        spoken.words = heard.words;
        spoken.stamps = heard.stamps;
    }
    spoken.sound = ReadWav(path);
    return spoken;
}

// Starts of the words holding a letter or a digit, as the editor sees words.
QList<int> SpokenWords(const QString& text) {
    QList<int> starts;
    qsizetype i = 0;
    auto breaks = [](QChar c) {
        return c == u' ' || c == u'\n' || c == u'\r' || c == QChar::Nbsp || c == QChar(0);
    };
    while (i < text.size()) {
        while (i < text.size() && breaks(text[i]))
            ++i;
        const qsizetype start = i;
        bool spoken = false;
        while (i < text.size() && !breaks(text[i])) {
            spoken = spoken || text[i].isLetterOrNumber() || text[i].isSurrogate();
            ++i;
        }
        if (spoken && start < text.size())
            starts.append(int(start));
    }
    return starts;
}

const QString kSentence = QStringLiteral("The quick brown fox jumps over the lazy dog.");

} // namespace

class TestFliteEngine : public QObject {
    Q_OBJECT
private slots:
    void eachModeSpeaksWithItsVoiceAndPitch_data();
    void eachModeSpeaksWithItsVoiceAndPitch();
    void wordEventsAreTheWordsInOrder_data();
    void wordEventsAreTheWordsInOrder();
    void wordEventsStartWithTheirSound_data();
    void wordEventsStartWithTheirSound();
    void otherLanguagesSpeakWithTheirCompactVoice();
    void pauseAndResumeLoseNoSample();
    void speedStretchesAndTagsAreObeyed();
    void resetStopsAtOnce();
    void hugeWordsDoNotHold_data();
    void hugeWordsDoNotHold();

private:
    QTemporaryDir m_dir;
};

void TestFliteEngine::eachModeSpeaksWithItsVoiceAndPitch_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("pitch");
    // The characters' pitches (Marilyn is Mary's mode at her own pitch) and
    // the ends of the ranges. Mike's voice, rms, keeps the melody of its own
    // model, and is moved to his pitch after it has spoken.
    const struct {
        const char* mode;
        int pitch;
    } rows[] = {{"Mary", 206}, {"Mary", 290}, {"Mary", 150},   {"Mary", 320},
                {"Mike", 120}, {"Mike", 72},  {"Mike", 170},   {"Sam", 90},
                {"Sam", 75},   {"Sam", 165},  {"Default", 101}};
    for (const auto& row : rows)
        QTest::addRow("%s at %d Hz", row.mode, row.pitch)
            << QString::fromLatin1(row.mode) << row.pitch;
}

void TestFliteEngine::eachModeSpeaksWithItsVoiceAndPitch() {
    QFETCH(QString, mode);
    QFETCH(int, pitch);
    const Spoken natural =
        Speak(kSentence, m_dir.filePath(mode + QString::number(pitch)), mode, -1, pitch);
    // Flite's voices speak at 16 kHz, espeak-ng at 22 050 Hz.
    QCOMPARE(natural.sound.rate, 16000);
    QVERIFY(natural.sound.Seconds() > 1.0);
    const double heard = MedianPitch(natural.sound);
    QVERIFY2(std::abs(heard - pitch) < pitch * 0.15,
             qPrintable(QStringLiteral("asked %1 Hz, heard %2 Hz").arg(pitch).arg(heard)));
    const Spoken compact = Speak(kSentence, m_dir.filePath(mode + QStringLiteral("c")), mode, -1,
                                 pitch, TTTS::Voices::Compact);
    QCOMPARE(compact.sound.rate, 22050);
    QCOMPARE(compact.words, natural.words);
}

void TestFliteEngine::wordEventsAreTheWordsInOrder_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("words"); // empty: the words holding a letter or digit
    QTest::newRow("sentence") << kSentence << QList<int>();
    QTest::newRow("sentences and lines")
        << QStringLiteral("First line here.\nSecond line!  Third: done?\r\nYes") << QList<int>();
    QTest::newRow("numbers and amounts")
        << QStringLiteral("It cost $1,234.56 on 12/05/2021, about 3.5% more (or 42).")
        << QList<int>();
    QTest::newRow("punctuation alone") << QStringLiteral("Wait -- what ... now & then")
                                       << QList<int>{0, 8, 17, 21, 23}; // "&" is said
    QTest::newRow("quotes and brackets")
        << QStringLiteral("\u201cHello,\u201d she said [quietly] (twice).") << QList<int>();
    QTest::newRow("accents and ligatures")
        << QStringLiteral("Caf\u00e9 na\u00efve \ufb01ne stra\u00dfe") << QList<int>();
    QTest::newRow("control characters")
        << QStringLiteral("one\ttwo\u0001three\u0007 four\u200b five") << QList<int>();
    QTest::newRow("markup") << QStringLiteral(
                                   "<speak><prosody rate=\"x-slow\">Hi</prosody></speak> ok")
                            << QList<int>();
    QTest::newRow("other scripts")
        << QStringLiteral("Hello \u041f\u0440\u0438\u0432\u0435\u0442 \u043c\u0438\u0440 and "
                          "\u6771\u4eac then \u03b1\u03b2\u03b3 end")
        << QList<int>();
    QTest::newRow("emoji") << QStringLiteral("Smile \U0001F600 and \U0001F44D ok") << QList<int>();
}

void TestFliteEngine::wordEventsAreTheWordsInOrder() {
    QFETCH(QString, text);
    QFETCH(QList<int>, words);
    const Spoken spoken =
        Speak(text, m_dir.filePath(QStringLiteral("words.wav")), QStringLiteral("Mary"));
    QCOMPARE(spoken.words, words.isEmpty() ? SpokenWords(text) : words);
    // Each word is heard: the sound runs on past its event.
    QVERIFY(spoken.sound.Seconds() * 1000 > double(spoken.stamps.value(spoken.stamps.size() - 1)));
}

// Words parted by pauses: each word's event falls where its sound starts
// after the silence before it: never before the 5 ms in which it starts,
// and no more than 20 ms before it is loud (the rise of a vowel or a
// nasal); also for a voice drawn in after it speaks.
void TestFliteEngine::wordEventsStartWithTheirSound_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("defaultSpeed");
    QTest::newRow("Mike, pitch-shifted") << QStringLiteral("Mike") << -1 << 0;
    QTest::newRow("Sam at twice his speed, drawn in") << QStringLiteral("Sam") << 280 << 140;
}

void TestFliteEngine::wordEventsStartWithTheirSound() {
    QFETCH(QString, mode);
    QFETCH(int, speed);
    QFETCH(int, defaultSpeed);
    const QString text = QStringLiteral("alpha\\Pau=400\\ echo\\Pau=400\\ oscar\\Pau=400\\ mike");
    const Spoken spoken = Speak(text, m_dir.filePath(QStringLiteral("onsets.wav")), mode, speed, -1,
                                TTTS::Voices::Natural, {}, defaultSpeed);
    QCOMPARE(spoken.words, SpokenWords(text));
    const Sound& s = spoken.sound;
    const size_t frame = size_t(s.rate) / 200; // 5 ms
    double loudest = 0;
    for (double v : s.samples)
        loudest = std::max(loudest, std::abs(v));
    // Onsets: the first loud 5 ms frame after at least 250 ms of quiet.
    QList<qint64> onsets;
    size_t quiet = 0;
    for (size_t at = 0; at + frame <= s.samples.size(); at += frame) {
        double peak = 0;
        for (size_t i = 0; i < frame; ++i)
            peak = std::max(peak, std::abs(s.samples[at + i]));
        if (peak > loudest * 0.08) {
            if (quiet * frame >= size_t(s.rate) / 4 || onsets.isEmpty())
                onsets.append(qint64(at) * 1000 / s.rate);
            quiet = 0;
        } else {
            ++quiet;
        }
    }
    QCOMPARE(onsets.size(), 4);
    for (int i = 0; i < 4; ++i) {
        const qint64 off = onsets[i] - spoken.stamps[i];
        QVERIFY2(off >= -5 && off <= 20,
                 qPrintable(QStringLiteral("word %1: event %2 ms, sound %3 ms")
                                .arg(i)
                                .arg(spoken.stamps[i])
                                .arg(onsets[i])));
    }
}

// On Automatic, a paragraph in another language is spoken by espeak-ng's
// voice for it and the English ones by the natural voice, with every word's
// event at its place.
void TestFliteEngine::otherLanguagesSpeakWithTheirCompactVoice() {
    const QString english =
        QStringLiteral("The weather was fine this morning, so we walked along the river.");
    const QString french = QStringLiteral(
        "Il faisait beau ce matin, alors nous avons march\u00e9 le long de la rivi\u00e8re.");
    const QString last = QStringLiteral("Then we went home and had a cup of tea.");
    const QString text = english + u'\n' + french + u'\n' + last;
    const QString mode = QStringLiteral("Mary");
    const Spoken mixed = Speak(text, m_dir.filePath(QStringLiteral("mixed.wav")), mode);
    QCOMPARE(mixed.words, SpokenWords(text));
    // How long each paragraph is heard in the mixed reading, from its first
    // word's event to the next paragraph's, and alone.
    const int frenchAt = int(mixed.words.indexOf(int(english.size() + 1)));
    const int lastAt = int(mixed.words.indexOf(int(english.size() + french.size() + 2)));
    QVERIFY(frenchAt > 0 && lastAt > frenchAt);
    const auto heardFor = [&](int from, int to) {
        return double(mixed.stamps[to] - mixed.stamps[from]) / 1000.0;
    };
    const auto alone = [&](const QString& paragraph, TTTS::Voices voices, const QString& language) {
        const Spoken spoken = Speak(paragraph, m_dir.filePath(QStringLiteral("alone.wav")), mode,
                                    -1, -1, voices, language);
        return spoken.sound.Seconds() - double(spoken.stamps.value(0)) / 1000.0;
    };
    const double frenchMixed = heardFor(frenchAt, lastAt);
    const double frenchCompact = alone(french, TTTS::Voices::Compact, QStringLiteral("fr"));
    const double frenchNatural = alone(french, TTTS::Voices::Natural, QStringLiteral("en"));
    const double englishMixed = heardFor(0, frenchAt);
    const double englishNatural = alone(english, TTTS::Voices::Natural, {});
    const double englishCompact = alone(english, TTTS::Voices::Compact, QStringLiteral("en"));
    // Each lasts as its own engine's reading does, which the other engine's
    // misses by far more (French read with English letters is 40% longer;
    // espeak-ng's English is 4% shorter than the natural voice's).
    const auto near = [](double a, double b) { return std::abs(a - b) < 0.015 * b; };
    QVERIFY2(near(frenchMixed, frenchCompact) && !near(frenchMixed, frenchNatural),
             qPrintable(QStringLiteral("French: %1 s; espeak-ng %2 s, natural %3 s")
                            .arg(frenchMixed)
                            .arg(frenchCompact)
                            .arg(frenchNatural)));
    QVERIFY2(near(englishMixed, englishNatural) && !near(englishMixed, englishCompact),
             qPrintable(QStringLiteral("English: %1 s; natural %2 s, espeak-ng %3 s")
                            .arg(englishMixed)
                            .arg(englishNatural)
                            .arg(englishCompact)));
}

// A reading held and let go in the middle is the same sound, sample for
// sample, as one never held.
void TestFliteEngine::pauseAndResumeLoseNoSample() {
    const QString text = kSentence + u' ' + kSentence + u' ' + kSentence;
    const QString whole = m_dir.filePath(QStringLiteral("whole.wav"));
    const Spoken plain = Speak(text, whole, QStringLiteral("Sam"));
    const QString paused = m_dir.filePath(QStringLiteral("paused.wav"));
    {
        TTTS tts;
        tts.SetOutput(TTTS::Output::WavFile);
        tts.SetWavFile(paused);
        tts.SetModeName(QStringLiteral("Sam"));
        tts.SetActive(true);
        Heard heard(tts);
        tts.Speak(text);
        QVERIFY(QTest::qWaitFor([&] { return heard.words.size() >= 3; }, 20000));
        tts.SetAudioPaused(true);
        QTest::qWait(300);
        const qsizetype atPause = heard.words.size();
        QTest::qWait(300);
        QCOMPARE(heard.words.size(), atPause);
        tts.SetAudioPaused(false);
        // Every word once, in order, and then the end of the sound.
        QVERIFY(QTest::qWaitFor(
            [&] { return heard.words.size() >= plain.words.size() && heard.kinds.endsWith(u'e'); },
            60000));
        QCOMPARE(heard.words, plain.words);
        tts.SetActive(false);
    }
    const Sound resumed = ReadWav(paused);
    QCOMPARE(resumed.samples.size(), plain.sound.samples.size());
    QVERIFY(resumed.samples == plain.sound.samples);
}

void TestFliteEngine::speedStretchesAndTagsAreObeyed() {
    const QString mode = QStringLiteral("Mary");
    const double slow =
        Speak(kSentence, m_dir.filePath(QStringLiteral("s1")), mode, 100).sound.Seconds();
    const double fast =
        Speak(kSentence, m_dir.filePath(QStringLiteral("s2")), mode, 400).sound.Seconds();
    QVERIFY2(slow > 2.5 * fast, qPrintable(QStringLiteral("%1 s, %2 s").arg(slow).arg(fast)));
    // A character's default speed is its voice's own pace, whatever its
    // mode's: Marilyn at her 115 sounds as Mary at her 170, sample for
    // sample, and twice it as twice Mary's. Mary's voice keeps its phones
    // longer at twice her speed and shortens its pauses more: more than half
    // the sound, but not much more.
    double seconds[2] = {};
    for (const int factor : {1, 2}) {
        const Spoken mary = Speak(kSentence, m_dir.filePath(QStringLiteral("m1")), mode,
                                  170 * factor, 200, TTTS::Voices::Natural, {}, 170);
        const Spoken marilyn = Speak(kSentence, m_dir.filePath(QStringLiteral("m2")), mode,
                                     115 * factor, 200, TTTS::Voices::Natural, {}, 115);
        QVERIFY(!mary.sound.samples.empty());
        QVERIFY2(marilyn.sound.samples == mary.sound.samples,
                 qPrintable(QStringLiteral("%1 s, %2 s")
                                .arg(marilyn.sound.Seconds())
                                .arg(mary.sound.Seconds())));
        seconds[factor - 1] = mary.sound.Seconds();
    }
    QVERIFY2(
        seconds[1] > 0.52 * seconds[0] && seconds[1] < 0.64 * seconds[0],
        qPrintable(QStringLiteral("%1 s, twice as fast %2 s").arg(seconds[0]).arg(seconds[1])));
    // Sam's voice, drawn in after it speaks, lasts half as long at twice his
    // speed, with every word's event inside the sound.
    const QString sam = QStringLiteral("Sam");
    const Spoken own = Speak(kSentence, m_dir.filePath(QStringLiteral("a1")), sam, 140, -1,
                             TTTS::Voices::Natural, {}, 140);
    const Spoken twice = Speak(kSentence, m_dir.filePath(QStringLiteral("a2")), sam, 280, -1,
                               TTTS::Voices::Natural, {}, 140);
    QVERIFY2(twice.sound.Seconds() > 0.47 * own.sound.Seconds() &&
                 twice.sound.Seconds() < 0.53 * own.sound.Seconds(),
             qPrintable(QStringLiteral("%1 s, twice as fast %2 s")
                            .arg(own.sound.Seconds())
                            .arg(twice.sound.Seconds())));
    QCOMPARE(twice.words, own.words);
    QVERIFY(twice.stamps.last() < qint64(twice.sound.Seconds() * 1000) - 100);
    // A speed tag changes what follows it; a reset tag goes back.
    const double tagged = Speak(QStringLiteral("\\Spd=400\\") + kSentence,
                                m_dir.filePath(QStringLiteral("s3")), mode, 100)
                              .sound.Seconds();
    const double reset = Speak(QStringLiteral("\\Spd=400\\\\Rst\\") + kSentence,
                               m_dir.filePath(QStringLiteral("s4")), mode, 100)
                             .sound.Seconds();
    QVERIFY2(std::abs(tagged - fast) < fast * 0.1, qPrintable(QString::number(tagged)));
    QVERIFY2(std::abs(reset - slow) < slow * 0.1, qPrintable(QString::number(reset)));
    // A pause tag adds its silence; a pitch tag is heard.
    const double plain =
        Speak(QStringLiteral("Hello there world"), m_dir.filePath(QStringLiteral("p1")), mode)
            .sound.Seconds();
    const double paused = Speak(QStringLiteral("Hello there \\Pau=800\\world"),
                                m_dir.filePath(QStringLiteral("p2")), mode)
                              .sound.Seconds();
    // The pause, and the phrase before it ending as a sentence does (its
    // last word drawn out, a breath after it).
    QVERIFY2(paused - plain > 0.75 && paused - plain < 1.5,
             qPrintable(QString::number(paused - plain)));
    const double high = MedianPitch(Speak(QStringLiteral("\\Pit=300\\") + kSentence,
                                          m_dir.filePath(QStringLiteral("p3")), mode, -1, 160)
                                        .sound);
    QVERIFY2(std::abs(high - 300) < 45, qPrintable(QString::number(high)));
}

void TestFliteEngine::resetStopsAtOnce() {
    TTTS tts;
    tts.SetOutput(TTTS::Output::Silent);
    tts.SetModeName(QStringLiteral("Mike"));
    tts.SetActive(true);
    Heard heard(tts);
    tts.Speak(kSentence + u' ' + kSentence);
    QVERIFY(QTest::qWaitFor([&] { return heard.words.size() >= 2; }, 20000));
    tts.AudioReset();
    QVERIFY(heard.WaitStops(1, 2000));
    QTest::qWait(300);
    QVERIFY(heard.words.size() < 6);
    heard.words.clear();
    tts.Speak(QStringLiteral("New words"));
    QVERIFY(heard.WaitStops(2, 20000));
    QCOMPARE(heard.words, (QList<int>{0, 4}));
}

void TestFliteEngine::hugeWordsDoNotHold_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("a line of a million letters")
        << QStringLiteral("Start ") + QString(1000000, u'x') + QStringLiteral(" end");
    QTest::newRow("a number of 200 000 digits")
        << QStringLiteral("Start ") + QString(200000, u'7') + QStringLiteral(" end");
}

// Speaking starts at once and goes on word by word, in time with the sound:
// the synthesiser never takes the whole word in one piece.
void TestFliteEngine::hugeWordsDoNotHold() {
    QFETCH(QString, text);
    TTTS tts;
    tts.SetOutput(TTTS::Output::Silent);
    tts.SetModeName(QStringLiteral("Mary"));
    tts.SetActive(true);
    Heard heard(tts);
    tts.Speak(text);
    QVERIFY(QTest::qWaitFor([&] { return heard.words.size() >= 2; }, 10000));
    QCOMPARE(heard.words.mid(0, 2), (QList<int>{0, 6}));
    tts.AudioReset();
    QVERIFY(heard.WaitStops(1, 5000));
}

QTEST_GUILESS_MAIN(TestFliteEngine)
#include "tst_FliteEngine.moc"
