// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CommandLine.h"
#include "app/FirstActivation.h"
#include "app/TfrmMain.h"
#include "documents/DocumentArea.h"
#include "options/OptionsArea.h"
#include "platform/base/Failure.h"
#include "platform/shell/Dialogs.h"
#include "platform/speech/TTTS.h"
#include "platform/widgets/TAbClock.h"
#include "platform/widgets/TAbDial.h"
#include "settings/KrIni.h"
#include "support/MainWindowFixture.h"
#include "voices/LiveControls.h"
#include "voices/VoiceArea.h"

#include <QLabel>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTextEdit>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

// The window's first activation restores the saved state once; every
// activation checks the date for the update notice.
class TestFirstActivation : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSupport::MainWindowFixture> m_fixture;
    TfrmMain& frm() { return m_fixture->frm(); }

    // Pins the window's clock to noon on the given date, so the date check made by the next
    // activation sees that date rather than the real one.
    void SetToday(const QDate& date) {
        frm().Controls().voice.AbClock1->SetClock([date] { return QDateTime(date, QTime(12, 0)); });
    }

    KrIni& ini() { return frm().KrIni1(); }
    QString EditorText() { return frm().Controls().Memo1->toPlainText(); }

private slots:
    // Each test gets a fresh main window from the fixture, so no activation state or settings
    // written by one test carry over to the next.
    void init() { m_fixture = std::make_unique<TestSupport::MainWindowFixture>(); }
    void cleanup() { m_fixture.reset(); }

    // The rows straddle the year boundary: 31 December 1999 keeps the notice hidden, while 1
    // January 2000 and the real current date both show it.
    void updateNoticeFollowsTheYear_data() {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<bool>("shown");
        QTest::newRow("1999") << QDate(1999, 12, 31) << false;
        QTest::newRow("2000") << QDate(2000, 1, 1) << true;
        QTest::newRow("today") << QDate::currentDate() << true;
    }
    void updateNoticeFollowsTheYear() {
        QFETCH(QDate, today);
        QFETCH(bool, shown);
        SetToday(today);
        frm().FormActivate();
        // The window is never shown here, so isVisible would be false for every child; !isHidden
        // tests the label's own flag instead.
        QCOMPARE(!frm().Controls().lblUpgrade->isHidden(), shown);
    }

    // Later activations (from the tray, from another program) repeat only
    // the date check.
    void restoresOnceAndChecksTheDateEveryTime() {
        QStringList ran;
        // Replaces the restore steps with two recorders, so the test counts how often the one-time
        // part runs without depending on the real settings.
        frm().Activation().SetSteps({{QStringLiteral("a"), [&] { ran << QStringLiteral("a"); }},
                                     {QStringLiteral("b"), [&] { ran << QStringLiteral("b"); }}});
        SetToday(QDate(1999, 5, 31));
        frm().FormActivate();
        QVERIFY(frm().ActivatedOnce);
        QCOMPARE(ran, QStringList({QStringLiteral("a"), QStringLiteral("b")}));
        QVERIFY(frm().Controls().lblUpgrade->isHidden());

        // Second activation, now in 2000: ran still holds two entries, so the steps did not run
        // again, yet the notice now shows.
        SetToday(QDate(2000, 1, 1));
        frm().FormActivate();
        QCOMPARE(ran.size(), 2);
        QVERIFY(!frm().Controls().lblUpgrade->isHidden());
    }

    // The saved state is read in one fixed order, over the shipped settings.
    void readsTheSettingsInOrder() {
        QStringList reads;
        // Logs every KrIni read as "section/key" during activation only; the observer is cleared
        // right after, so reads made by the comparisons below stay out of the list.
        ini().SetReadObserver([&reads](const QString& section, const QString& key) {
            reads << section + QLatin1Char('/') + key;
        });
        frm().TTS1->SetOutput(TTTS::Output::SilentFast);
        frm().FormActivate();
        ini().SetReadObserver({});

        // The expected keys depend on which voice ended up current, so the name is read back after
        // activation instead of being fixed.
        const QString current = frm().Voices().CurrentVoice();
        QStringList expected = {
            u"Memo/Background"_s,   u"Current/cName"_s,      u"Startup/StartFile"_s,
            u"Startup/StartURL"_s,  u"Startup/StartProxy"_s, u"Startup/StartProxyPort"_s,
            u"Startup/StartWith"_s, u"Current/cVolume"_s,    u"Current/cName"_s};
        // The voice's engine (natural or compact) is chosen with its mode,
        // and told the character's own default speed.
        expected << current + QStringLiteral("/EngineVoice")
                 << current + QStringLiteral("/DefSpeed");
        // The speed and pitch ranges of all four characters are read in this fixed order, 4 × 6 =
        // 24 keys, whichever voice is current.
        for (const char* voice : {"Mary", "Mike", "Sam", "Marilyn"})
            for (const char* key :
                 {"MinSpeed", "MaxSpeed", "cSpeed", "MinPitch", "MaxPitch", "cPitch"})
                expected << QString::fromLatin1(voice) + QLatin1Char('/') + QLatin1String(key);
        // The current voice's cSpeed is expected twice in a row and then its cPitch; the list is
        // compared exactly, so dropping a read or reordering reads fails the test.
        expected << current + QStringLiteral("/cSpeed") << current + QStringLiteral("/cSpeed")
                 << current + QStringLiteral("/cPitch");
        QCOMPARE(reads, expected);
        // Activation over the shipped settings must raise no dialog at all.
        QVERIFY(Dialogs::Shown().isEmpty());
    }

    // What the saved settings bring back.
    void restoresTheSavedState_data() {
        QTest::addColumn<int>("background");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QColor>("editorColour");
        QTest::addColumn<QString>("mode");
        // Background 3 with Marilyn: the current voice stays Marilyn while the engine's mode name
        // comes out as Mary. The last row's background 5 has no colour of its own, so the editor
        // keeps StepColour(1).
        QTest::newRow("Marilyn speaks as Mary")
            << 3 << "Marilyn" << LiveControls::StepColour(3) << "Mary";
        QTest::newRow("Sam, white") << 4 << "Sam" << LiveControls::StepColour(4) << "Sam";
        QTest::newRow("unknown colour keeps the design colour")
            << 5 << "Mike" << LiveControls::StepColour(1) << "Mike";
    }
    void restoresTheSavedState() {
        QFETCH(int, background);
        QFETCH(QString, name);
        QFETCH(QColor, editorColour);
        QFETCH(QString, mode);
        // Written before activation so the restore reads them; speed and pitch are not written, so
        // they come from the voice's own section, which is read back below for the comparisons.
        ini().WriteInteger(QStringLiteral("Memo"), QStringLiteral("Background"), background);
        ini().WriteString(QStringLiteral("Current"), QStringLiteral("cName"), name);
        frm().TTS1->SetOutput(TTTS::Output::SilentFast);

        frm().FormActivate();

        QCOMPARE(frm().Voices().CurrentVoice(), name);
        QCOMPARE(frm().TTS1->ModeName(), mode);
        QCOMPARE(frm().TTS1->Speed(), ini().ReadInteger(name, QStringLiteral("cSpeed"), -1));
        QCOMPARE(frm().TTS1->Pitch(), ini().ReadInteger(name, QStringLiteral("cPitch"), -1));
        QCOMPARE(frm().Controls().voice.dialSpeed->Value(),
                 ini().ReadInteger(name, QStringLiteral("cSpeed"), -1));
        // The restored background colour is checked on the Base role of the editor's palette.
        QCOMPARE(frm().Controls().Memo1->palette().color(QPalette::Base), editorColour);
        QVERIFY(Dialogs::Shown().isEmpty());
    }

    // A document named on the command line is read, not the instructions.
    void aLaunchFileWinsOverTheInstructions() {
        // The letter lives under the fixture folder and is registered with ReadAtCreation before
        // activation; it must win even though StartWith says Instructions.
        const QString path = m_fixture->folder().file(QStringLiteral("MyReadings/letter.txt"));
        QVERIFY(TestSupport::WriteAll(path, "Dear reader, this letter came first."));
        ini().WriteString(QStringLiteral("Startup"), QStringLiteral("StartWith"),
                          QStringLiteral("Instructions"));
        frm().TTS1->SetOutput(TTTS::Output::SilentFast);
        // The spy exists before activation, so the first word-position event from reading the
        // letter is not missed; the wait allows up to 5 s.
        QSignalSpy words(frm().TTS1, &TTTS::OnWordPositionEvent);
        frm().Launch().ReadAtCreation({path});

        frm().FormActivate();

        QCOMPARE(EditorText(), QStringLiteral("Dear reader, this letter came first."));
        QVERIFY(words.wait(5000));
        // The saved startup choice is left as it was: the launch file does not uncheck the
        // Instructions radio.
        QVERIFY(frm().Options().Controls().radStartInstructions->isChecked());
    }

    // A start file that has gone is passed over in silence.
    void aMissingStartFileChangesNothing() {
        ini().WriteString(QStringLiteral("Startup"), QStringLiteral("StartWith"),
                          QStringLiteral("File"));
        ini().WriteString(QStringLiteral("Startup"), QStringLiteral("StartFile"),
                          m_fixture->folder().file(QStringLiteral("gone.pvs")));
        frm().TTS1->SetOutput(TTTS::Output::SilentFast);
        // Text put in the editor beforehand shows that the missing start file neither clears nor
        // replaces it.
        frm().Controls().Memo1->setPlainText(QStringLiteral("kept"));

        frm().FormActivate();

        QCOMPARE(EditorText(), QStringLiteral("kept"));
        QVERIFY(frm().Options().Controls().radStartFile->isChecked());
        // No document name is taken from the missing file.
        QVERIFY(frm().Documents().CurrentFileName().isEmpty());
        QVERIFY(Dialogs::Shown().isEmpty());
    }

    // A voice the engine does not know stops the sequence at the voice mode:
    // the later steps (the dial, the launch) are not carried out.
    void anUnknownVoiceEndsTheSequence() {
        // No engine mode matches this name, so the ModeName assignment throws a Failure that
        // propagates out of FormActivate.
        ini().WriteString(QStringLiteral("Current"), QStringLiteral("cName"),
                          QStringLiteral("Nobody"));
        frm().TTS1->SetOutput(TTTS::Output::SilentFast);
        // The dial value is taken first; finding it unchanged after the failure shows that the
        // dial step, which follows the voice mode, never ran.
        const int dial = frm().Controls().voice.dialSpeed->Value();
        try {
            frm().FormActivate();
            QFAIL("the sequence went on");
        } catch (const Failure& failure) {
            QCOMPARE(failure.message(),
                     QStringLiteral("The value assigned to the ModeName property is invalid"));
        }
        QCOMPARE(frm().Controls().voice.dialSpeed->Value(), dial);
    }

    // A failing step ends the sequence there; it is not tried again.
    void aFailingStepStopsTheRest() {
        QStringList ran;
        // Step b throws, so c must not run; the second FormActivate must not retry a, b or c
        // either, since ran still holds only "a".
        frm().Activation().SetSteps(
            {{QStringLiteral("a"), [&] { ran << QStringLiteral("a"); }},
             {QStringLiteral("b"), [] { throw Failure(QStringLiteral("Cannot open file /x")); }},
             {QStringLiteral("c"), [&] { ran << QStringLiteral("c"); }}});
        QVERIFY_THROWS_EXCEPTION(Failure, frm().FormActivate());
        QCOMPARE(ran, QStringList({QStringLiteral("a")}));
        frm().FormActivate();
        QCOMPARE(ran, QStringList({QStringLiteral("a")}));
    }
};

QTEST_MAIN(TestFirstActivation)
#include "test_first_activation.moc"
