// SPDX-License-Identifier: GPL-3.0-or-later
// Saving a reading as a sound file with subtitles: every file is opened by a
// reader of its own (sox, opusinfo, lame) and every subtitle file is parsed
// here, without the program's own code.

#include "platform/audiofile/AudioExport.h"
#include "platform/audiofile/Subtitles.h"
#include "platform/base/Failure.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {

// Written into every sound file's tags; Inspect looks for it in each format's own way.
const QString kTitle = QStringLiteral("A Walk in the Park");

// Three sentences, one of them longer than a subtitle line.
const QString kText = QStringLiteral(
    "The park opens at dawn. Before the gates swing open, the gardeners rake the gravel paths, "
    "water the roses along the southern wall and chase the pigeons off the benches! "
    "Then the first walkers come in.");
// The cues expected from kText: the long second sentence is split after its comma into two cues.
const QStringList kSentences = {
    QStringLiteral("The park opens at dawn."),
    QStringLiteral("Before the gates swing open, the gardeners rake the gravel paths,"),
    QStringLiteral(
        "water the roses along the southern wall and chase the pigeons off the benches!"),
    QStringLiteral("Then the first walkers come in.")};

struct Outcome {
    QString error; // "(no answer)" when Finished never came
    qint64 soundMs = 0;
};

// Runs one export and waits up to 120 s for Finished; during is called on each Progress so a test
// can act mid-export, and the error is Finished's first argument, empty on success.
Outcome Save(const AudioExportRequest& request,
             const std::function<void(AudioExport&)>& during = {}) {
    AudioExport save;
    QSignalSpy finished(&save, &AudioExport::Finished);
    if (during) {
        // Connected with save as context so the slot is dropped with it; save and during both
        // outlive every call because Save returns only after Finished.
        QObject::connect(&save, &AudioExport::Progress, &save, [&save, &during] { during(save); });
    }
    save.Start(request);
    // A Finished already caught by the spy before wait began still counts, so only a spy that
    // stays empty gives "(no answer)".
    if (!finished.wait(120000) && finished.isEmpty())
        return {QStringLiteral("(no answer)"), 0};
    return {finished.first().first().toString(), save.SoundMs()};
}

AudioExportRequest Request(const QString& path, const QString& text = kText) {
    AudioExportRequest r;
    r.text = text;
    r.title = kTitle;
    r.path = path;
    return r;
}

struct ToolRun {
    int status = -1;
    QString output; // standard output and error
};

// Runs a tool with standard error merged into its output; if it does not finish within 60 s the
// default ToolRun comes back with status -1, and a crash also gives -1.
ToolRun Tool(const QString& program, const QStringList& arguments) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    if (!p.waitForFinished(60000))
        return {};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAll())};
}

// What an independent reader says of a sound file.
struct Heard {
    double seconds = -1;
    int rate = 0;
    bool titled = false;
};

// Opus is read only through opusinfo; an MP3 has its ID3 title checked in the raw bytes and is
// then decoded by lame into scratch; soxi then gives length and rate, and the title comes from the
// WAV INAM chunk or from soxi's comment list.
Heard Inspect(const QString& path, const QString& scratch) {
    Heard h;
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"opus") {
        const ToolRun info = Tool(QStringLiteral("opusinfo"), {path});
        const auto length =
            QRegularExpression(QStringLiteral(R"(Playback length: (\d+)m:([\d.]+)s)"))
                .match(info.output);
        if (info.status != 0 || !length.hasMatch())
            return h;
        // For example "Playback length: 1m:2.5s" gives 1 × 60 + 2.5 = 62.5 s.
        h.seconds = length.captured(1).toDouble() * 60 + length.captured(2).toDouble();
        h.rate = 48000; // Opus always decodes at 48 kHz
        h.titled = info.output.contains(QStringLiteral("title=") + kTitle, Qt::CaseInsensitive);
        return h;
    }
    QString readable = path;
    if (suffix == u"mp3") {
        // An ID3v2 tag in front with a title frame (UTF-16), then the sound
        // as lame decodes it.
        const QByteArray bytes = TestSupport::ReadAll(path);
        QByteArray title;
        // The title as UTF-16 little-endian: each code unit's low byte followed by a zero byte,
        // enough for this all-ASCII title.
        for (const QChar c : kTitle)
            title += char(c.unicode()) + QByteArray(1, '\0');
        // The TIT2 frame id must come before the encoded title; a missing title gives index -1, so
        // the test fails.
        h.titled = bytes.startsWith("ID3") && bytes.contains("TIT2") &&
                   bytes.indexOf("TIT2") < bytes.indexOf(title);
        readable = scratch + QStringLiteral("/decoded.wav");
        if (Tool(QStringLiteral("lame"),
                 {QStringLiteral("--quiet"), QStringLiteral("--decode"), path, readable})
                .status != 0)
            return h;
    }
    // soxi -D gives the length in seconds and -r the sample rate, each as a single line.
    const ToolRun duration = Tool(QStringLiteral("soxi"), {QStringLiteral("-D"), readable});
    const ToolRun rate = Tool(QStringLiteral("soxi"), {QStringLiteral("-r"), readable});
    if (duration.status != 0 || rate.status != 0)
        return h;
    h.seconds = duration.output.trimmed().toDouble();
    h.rate = rate.output.trimmed().toInt();
    if (suffix == u"wav") {
        h.titled = TestSupport::ReadAll(path).contains("INAM");
    } else if (suffix != u"mp3") {
        // For FLAC and Vorbis, readable is still the original file, and soxi -a lists its
        // comments, one of which must be TITLE.
        const ToolRun comments = Tool(QStringLiteral("soxi"), {QStringLiteral("-a"), path});
        h.titled = comments.output.contains(QStringLiteral("TITLE=") + kTitle, Qt::CaseInsensitive);
    }
    return h;
}

struct ParsedCue {
    qint64 startMs;
    qint64 endMs; // -1: the format has none
    QString text;
};

// For example "01:02.50" gives (1 × 60 + 2) × 1000 + 500 = 62500 ms and "00:01:02,345" gives
// 62345; an absent hour group reads as 0, and -1 means the clock did not match.
qint64 Ms(const QString& clock) {
    // [hh:]mm:ss[.,]fff or mm:ss.xx
    const auto m = QRegularExpression(QStringLiteral(R"(^(?:(\d+):)?(\d+):(\d+)[.,](\d+)$)"))
                       .match(clock.trimmed());
    if (!m.hasMatch())
        return -1;
    // Two fraction digits are hundredths, as in LRC, so they are scaled to milliseconds; other
    // lengths are taken as milliseconds already.
    const QString fraction = m.captured(4);
    const qint64 fractionMs = fraction.toLongLong() * (fraction.size() == 2 ? 10 : 1);
    return ((m.captured(1).toLongLong() * 60 + m.captured(2).toLongLong()) * 60 +
            m.captured(3).toLongLong()) *
               1000 +
           fractionMs;
}

// Reads SRT or WebVTT blocks, or LRC lines; an empty list on a fault.
QList<ParsedCue> ParseSubtitles(const QString& path, bool& ok) {
    // ok stays false on every early return; only a fully parsed file sets it.
    ok = false;
    const QString content = QString::fromUtf8(TestSupport::ReadAll(path));
    QList<ParsedCue> cues;
    const QString suffix = QFileInfo(path).suffix();
    if (suffix == u"lrc") {
        // A timed LRC line such as "[01:02.50]Text"; the text may be empty.
        const QRegularExpression line(QStringLiteral(R"(^\[(\d+:\d\d\.\d\d)\](.*)$)"));
        for (const QString& l : content.split(u'\n', Qt::SkipEmptyParts)) {
            // Tag lines such as "[ti:...]" carry no timing and are skipped.
            if (QRegularExpression(QStringLiteral(R"(^\[[a-z]+:.*\]$)")).match(l).hasMatch())
                continue;
            const auto m = line.match(l);
            // Any other line makes the whole file a fault.
            if (!m.hasMatch())
                return {};
            cues.append({Ms(m.captured(1)), -1, m.captured(2)});
        }
        // The last line marks the end of the sound.
        if (cues.isEmpty() || !cues.last().text.isEmpty())
            return {};
        // The empty closing line is removed and its time ends the last cue; every other cue ends
        // where the next starts, so times 0, 1200 and end 3000 give cues 0–1200 and 1200–3000.
        const qint64 end = cues.takeLast().startMs;
        for (qsizetype i = 0; i < cues.size(); ++i)
            cues[i].endMs = i + 1 < cues.size() ? cues[i + 1].startMs : end;
        ok = true;
        return cues;
    }
    // SRT and WebVTT blocks are split on an empty line between "\n" line endings.
    QStringList blocks = content.split(QStringLiteral("\n\n"), Qt::SkipEmptyParts);
    if (suffix == u"vtt") {
        // A WebVTT file must open with a block holding only "WEBVTT", which is dropped before the
        // cues.
        if (blocks.isEmpty() || blocks.takeFirst().trimmed() != u"WEBVTT")
            return {};
    }
    int index = 0;
    for (const QString& block : blocks) {
        QStringList lines = block.split(u'\n', Qt::SkipEmptyParts);
        // SRT blocks must be numbered 1, 2, 3… in order; the number line is removed here.
        if (suffix == u"srt" && (lines.isEmpty() || lines.takeFirst().toInt() != ++index))
            return {};
        // A cue needs its timing line and at least one text line.
        if (lines.size() < 2)
            return {};
        const QStringList times = lines.takeFirst().split(QStringLiteral(" --> "));
        if (times.size() != 2 || Ms(times[0]) < 0 || Ms(times[1]) < 0)
            return {};
        // A cue spread over several lines is compared as one line joined with spaces.
        QString text = lines.join(u' ');
        // "&amp;" is undone last, so an escaped "&amp;lt;" becomes the literal text "&lt;" rather
        // than "<".
        if (suffix == u"vtt")
            text.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
                .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
                .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        cues.append({Ms(times[0]), Ms(times[1]), text});
    }
    ok = true;
    return cues;
}

// The files in a folder, hidden ones too.
QStringList Files(const QString& folder) {
    // Hidden and system files are listed too, so a leftover temporary or partial file makes a
    // folder comparison fail.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

} // namespace

class TestAudioExport : public QObject {
    Q_OBJECT
private slots:
    void eachKindIsWholeForAnotherReader_data();
    void eachKindIsWholeForAnotherReader();
    void subtitlesCarryTheSentencesInTime_data();
    void subtitlesCarryTheSentencesInTime();
    void sentencesAndLongOnesSplit_data();
    void sentencesAndLongOnesSplit();
    void refusedBeforeAnythingIsWritten_data();
    void refusedBeforeAnythingIsWritten();
    void fullDiskLeavesTheOldFile_data();
    void fullDiskLeavesTheOldFile();
    void cancelLeavesTheOldFile();
    void declaredLanguagesAreSpoken_data();
    void declaredLanguagesAreSpoken();
};

void TestAudioExport::eachKindIsWholeForAnotherReader_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("compact");
    QTest::addColumn<int>("rate");
    // The natural voices speak at 16 kHz, espeak-ng's compact ones at
    // 22.05 kHz; Opus files are read at 48 kHz.
    QTest::newRow("wav") << QStringLiteral("walk.wav") << false << 16000;
    QTest::newRow("flac") << QStringLiteral("walk.flac") << false << 16000;
    QTest::newRow("vorbis") << QStringLiteral("walk.ogg") << false << 16000;
    QTest::newRow("opus") << QStringLiteral("walk.opus") << false << 48000;
    // The upper-case suffix checks that the kind is chosen regardless of letter case; Inspect
    // lowercases the suffix for the same reason.
    QTest::newRow("mp3") << QStringLiteral("walk.MP3") << false << 16000;
    QTest::newRow("wav, compact voices") << QStringLiteral("walk.wav") << true << 22050;
}

// Each export must succeed, leave only the named file, last over 5 s, and match an outside reader
// in rate, length within 100 ms, and title.
void TestAudioExport::eachKindIsWholeForAnotherReader() {
    QFETCH(QString, name);
    QFETCH(bool, compact);
    QFETCH(int, rate);
    QTemporaryDir dir;
    QTemporaryDir scratch;
    const QString path = dir.filePath(name);
    AudioExportRequest request = Request(path);
    request.compact = compact;
    const Outcome outcome = Save(request);
    QCOMPARE(outcome.error, QString());
    // Exactly one file: no temporary file is left beside the finished one, and no subtitle file
    // appears when none was asked for.
    QCOMPARE(Files(dir.path()), QStringList{name});
    QVERIFY(outcome.soundMs > 5000);
    const Heard heard = Inspect(path, scratch.path());
    QCOMPARE(heard.rate, rate);
    // Codecs pad the sound to their frames; a frame or two at most.
    QVERIFY2(std::abs(heard.seconds * 1000 - double(outcome.soundMs)) < 100,
             qPrintable(
                 QStringLiteral("%1 s heard, %2 ms made").arg(heard.seconds).arg(outcome.soundMs)));
    QVERIFY(heard.titled);
    if (name.endsWith(u"MP3")) {
        // Speech bitrate: about 48 kbit/s.
        const double kbps = double(QFileInfo(path).size()) * 8 / double(outcome.soundMs);
        QVERIFY2(kbps > 40 && kbps < 56, qPrintable(QString::number(kbps)));
    }
}

void TestAudioExport::subtitlesCarryTheSentencesInTime_data() {
    QTest::addColumn<SubtitleKind>("kind");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("srt") << SubtitleKind::Srt << QStringLiteral("srt");
    QTest::newRow("vtt") << SubtitleKind::Vtt << QStringLiteral("vtt");
    QTest::newRow("lrc") << SubtitleKind::Lrc << QStringLiteral("lrc");
}

// The subtitle file takes the sound file's name with its own suffix, so the folder holds exactly
// two files.
void TestAudioExport::subtitlesCarryTheSentencesInTime() {
    QFETCH(SubtitleKind, kind);
    QFETCH(QString, suffix);
    QTemporaryDir dir;
    AudioExportRequest request = Request(dir.filePath(QStringLiteral("walk.ogg")));
    // Signs a WebVTT file must escape, and a paragraph with no full stop.
    request.text = kText + QStringLiteral("\n\nRoses & <pigeons>\nThe end");
    request.subtitles = kind;
    const Outcome outcome = Save(request);
    QCOMPARE(outcome.error, QString());
    const QString subtitles = dir.filePath(QStringLiteral("walk.") + suffix);
    QCOMPARE(Files(dir.path()).size(), 2);
    bool ok = false;
    const QList<ParsedCue> cues = ParseSubtitles(subtitles, ok);
    QVERIFY(ok);
    QStringList texts;
    for (const ParsedCue& cue : cues)
        texts.append(cue.text);
    const QStringList expected =
        kSentences + QStringList{QStringLiteral("Roses & <pigeons>"), QStringLiteral("The end")};
    // The cue texts must read as plain text, with the WebVTT escapes undone by the parser and the
    // last paragraph kept as a cue of its own.
    QCOMPARE(texts, expected);
    // The first word comes after the engine's lead-in; each cue ends where
    // the next begins, the last with the sound.
    QVERIFY(cues.first().startMs < 500);
    for (qsizetype i = 0; i < cues.size(); ++i) {
        QVERIFY(cues[i].startMs < cues[i].endMs);
        if (i + 1 < cues.size())
            QCOMPARE(cues[i].endMs, cues[i + 1].startMs);
    }
    // LRC times are in hundredths, so its last cue may be off by up to 10 ms.
    const qint64 tick = kind == SubtitleKind::Lrc ? 10 : 1;
    QVERIFY(std::abs(cues.last().endMs - outcome.soundMs) <= tick);
    // A longer sentence takes longer to say.
    QVERIFY(cues[2].endMs - cues[2].startMs > cues[0].endMs - cues[0].startMs);
}

// Cue splitting on its own: where sentences end, what is dropped, and how a cue over 80 characters
// is broken.
void TestAudioExport::sentencesAndLongOnesSplit_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("cues");
    QTest::newRow("stops") << QStringLiteral("One. Two! Three? Four… Five")
                           << QStringList{QStringLiteral("One."), QStringLiteral("Two!"),
                                          QStringLiteral("Three?"), QStringLiteral("Four…"),
                                          QStringLiteral("Five")};
    QTest::newRow("no stop inside a number or a name")
        << QStringLiteral("Pi is 3.14 today.www.example.org is a site.")
        << QStringList{QStringLiteral("Pi is 3.14 today.www.example.org is a site.")};
    QTest::newRow("quote closes the sentence")
        << QStringLiteral("He said \"Stop!\" Then he left.)")
        << QStringList{QStringLiteral("He said \"Stop!\""), QStringLiteral("Then he left.)")};
    // Runs of spaces and tabs collapse, a line break of any kind ends a cue, and U+2029 counts as
    // a paragraph break.
    QTest::newRow("lines and spaces")
        << QStringLiteral("  Title\r\n\r\n\tFirst   line\nwraps here.  \u2029Next")
        << QStringList{QStringLiteral("Title"), QStringLiteral("First line"),
                       QStringLiteral("wraps here."), QStringLiteral("Next")};
    QTest::newRow("signs only are not heard")
        << QStringLiteral("... --- !!\nWords.") << QStringList{QStringLiteral("Words.")};
    QTest::newRow("empty") << QString() << QStringList{};
    // Nineteen four-letter words make 94 characters; they are split 10 and 9 words (49 and 44
    // characters) rather than filling the first part up to 80.
    QTest::newRow("long, balanced")
        << QStringLiteral("aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj kkkk llll mmmm "
                          "nnnn oooo pppp qqqq rrrr ssss")
        << QStringList{QStringLiteral("aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj"),
                       QStringLiteral("kkkk llll mmmm nnnn oooo pppp qqqq rrrr ssss")};
    // A long sentence breaks after its comma rather than at the middle word.
    QTest::newRow("long, at a comma")
        << QStringLiteral("We walked along the river for hours and hours, and then sat down "
                          "by the old mill to rest.")
        << QStringList{QStringLiteral("We walked along the river for hours and hours,"),
                       QStringLiteral("and then sat down by the old mill to rest.")};
    const QString word = QString(100, u'x');
    // A word longer than a line becomes a cue of its own, with the words on either side as
    // separate cues.
    QTest::newRow("one word longer than a line")
        << QStringLiteral("a %1 b.").arg(word)
        << QStringList{QStringLiteral("a"), word, QStringLiteral("b.")};
}

void TestAudioExport::sentencesAndLongOnesSplit() {
    QFETCH(QString, text);
    QFETCH(QStringList, cues);
    QStringList got;
    for (const Cue& cue : Cues::Split(text)) {
        got.append(Cues::Text(text, cue));
        // Every cue is at most 80 characters unless it is a single word.
        QVERIFY(got.last().size() <= 80 || !got.last().contains(u' '));
    }
    QCOMPARE(got, cues);
}

// Requests that Start must refuse by throwing a Failure before any file is made; message is a part
// the error must contain.
void TestAudioExport::refusedBeforeAnythingIsWritten_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<qsizetype>("textBytes");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown kind") << QStringLiteral("walk.aiff") << qsizetype(0) << false
                                  << QStringLiteral("must end in .ogg, .mp3, .opus, .flac or .wav");
    QTest::newRow("no extension") << QStringLiteral("walk") << qsizetype(0) << false
                                  << QStringLiteral("must end in");
    QTest::newRow("missing folder") << QStringLiteral("gone/walk.ogg") << qsizetype(0) << false
                                    << QStringLiteral("the folder cannot be written");
    QTest::newRow("read-only folder") << QStringLiteral("walk.ogg") << qsizetype(0) << true
                                      << QStringLiteral("the folder cannot be written");
    // 50 MB of text is weeks of speech: more than a WAV file can hold.
    QTest::newRow("50 MB to WAV") << QStringLiteral("walk.wav") << qsizetype(50'000'000) << false
                                  << QStringLiteral("too long for a WAV file");
}

void TestAudioExport::refusedBeforeAnythingIsWritten() {
    QFETCH(QString, name);
    QFETCH(qsizetype, textBytes);
    QFETCH(bool, readOnly);
    QFETCH(QString, message);
    // The superuser ignores folder permissions, so the read-only row cannot fail for it.
    if (readOnly && ::geteuid() == 0)
        QSKIP("the superuser writes into any folder");
    QTemporaryDir dir;
    AudioExportRequest request = Request(dir.filePath(name));
    request.subtitles = SubtitleKind::Srt;
    if (textBytes > 0)
        request.text = QString(textBytes, u'w');
    if (readOnly)
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    AudioExport save;
    QString error;
    try {
        save.Start(request);
    } catch (const Failure& failure) {
        error = failure.message();
    }
    // Write permission is restored before any check can return early, so QTemporaryDir can still
    // remove the folder.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY2(error.contains(message), qPrintable(error));
    // A refused request leaves nothing running and nothing in the folder.
    QVERIFY(!save.Running());
    QCOMPARE(Files(dir.path()), QStringList{});
}

void TestAudioExport::fullDiskLeavesTheOldFile_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("wav") << QStringLiteral("walk.wav");
    QTest::newRow("flac") << QStringLiteral("walk.flac");
    QTest::newRow("vorbis") << QStringLiteral("walk.ogg");
    QTest::newRow("opus") << QStringLiteral("walk.opus");
    QTest::newRow("mp3") << QStringLiteral("walk.mp3");
}

// An existing file must survive a write that runs out of room: the error names its absolute path,
// the old bytes stay, and no partial or subtitle file is left.
void TestAudioExport::fullDiskLeavesTheOldFile() {
    QFETCH(QString, name);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    QVERIFY(TestSupport::WriteAll(path, "old"));
    // Six copies of the text make far more sound than the limit allows in any of the formats.
    AudioExportRequest request = Request(path, kText.repeated(6));
    request.subtitles = SubtitleKind::Vtt;
    Outcome outcome;
    {
        // Room for a few seconds of sound in any of the kinds.
        TestSupport::FileSizeLimit limit(12000);
        // The limit is set inside this block, around Save only.
        QVERIFY(limit.Set());
        outcome = Save(request);
    }
    QVERIFY2(outcome.error.contains(QStringLiteral("could not be written whole")),
             qPrintable(outcome.error));
    QVERIFY(outcome.error.contains(QFileInfo(path).absoluteFilePath()));
    QCOMPARE(TestSupport::ReadAll(path), QByteArray("old"));
    QCOMPARE(Files(dir.path()), QStringList{name});
}

// Cancel is called on the first Progress; forty copies of the text keep the export running long
// enough for it to act.
void TestAudioExport::cancelLeavesTheOldFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("walk.flac"));
    QVERIFY(TestSupport::WriteAll(path, "old"));
    AudioExportRequest request = Request(path, kText.repeated(40));
    request.subtitles = SubtitleKind::Lrc;
    const Outcome outcome = Save(request, [](AudioExport& save) { save.Cancel(); });
    // A cancelled export finishes with CancelledMessage as its error, and the old file and folder
    // stay as they were.
    QCOMPARE(outcome.error, AudioExport::CancelledMessage);
    QCOMPARE(TestSupport::ReadAll(path), QByteArray("old"));
    QCOMPARE(Files(dir.path()), QStringList{QStringLiteral("walk.flac")});
}

void TestAudioExport::declaredLanguagesAreSpoken_data() {
    QTest::addColumn<bool>("compact");
    QTest::newRow("natural voices") << false;
    QTest::newRow("compact voices") << true;
}

// A paragraph the document declares French is spoken by the French voice,
// though it is too short for its language to be told from its words; the
// paragraphs around it are English.
void TestAudioExport::declaredLanguagesAreSpoken() {
    QFETCH(bool, compact);
    const QString text = QStringLiteral("The park opens at dawn and the first walkers come in.\n"
                                        "Merci bien.\n"
                                        "Then the gardeners rake the gravel paths.");
    // Declared languages are given by character offset into the text, one for each paragraph
    // start; an empty language declares none, and the expected list shows those paragraphs
    // reported as English.
    const int french = int(text.indexOf(u"Merci"));
    const int after = int(text.indexOf(u"Then"));
    QTemporaryDir dir;
    AudioExportRequest request = Request(dir.filePath(QStringLiteral("walk.wav")), text);
    request.compact = compact;
    request.declared = {{0, QString()}, {french, QStringLiteral("fr")}, {after, QString()}};
    AudioExport save;
    QList<QPair<int, QString>> heard;
    // LanguageHeard's first argument is ignored; only each offset and its language are recorded,
    // in the order they arrive.
    connect(&save, &AudioExport::LanguageHeard, &save,
            [&heard](qint64, int offset, const QString& language) {
                heard.append({offset, language});
            });
    QSignalSpy finished(&save, &AudioExport::Finished);
    save.Start(request);
    // Passes when Finished arrived during the wait or was already caught before it; the error must
    // then be empty.
    QVERIFY(finished.wait(120000) || !finished.isEmpty());
    QCOMPARE(finished.first().first().toString(), QString());
    const QList<QPair<int, QString>> expected{
        {0, QStringLiteral("en")}, {french, QStringLiteral("fr")}, {after, QStringLiteral("en")}};
    QCOMPARE(heard, expected);
}

// QTEST_GUILESS_MAIN runs the tests without a GUI application.
QTEST_GUILESS_MAIN(TestAudioExport)
#include "tst_audio_export.moc"
