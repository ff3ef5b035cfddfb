// SPDX-License-Identifier: GPL-3.0-or-later
// The controls beside the editor that act on a running reading: the speed
// dial, the volume and font-size sliders, the brightness button and the
// spoken clock, with their start-up steps.
#include "VoiceTestSupport.h"

#include "app/MainControls.h"
#include "platform/shell/TSpeedButton.h"
#include "platform/widgets/TAbClock.h"
#include "platform/widgets/TAbDial.h"
#include "platform/widgets/TSlideBar.h"
#include "reading/ReadingController.h"
#include "voices/LiveControls.h"
#include "voices/VoiceTable.h"

#include <QFrame>
#include <QLocale>
#include <QTextCursor>
#include <QTextEdit>

using namespace Qt::StringLiterals;

using VoiceTest::FailureOf;
using VoiceTest::Ini;
using VoiceTest::Window;

class tst_LiveControls : public QObject {
    Q_OBJECT

    std::unique_ptr<Window> w;

    void Open(const QByteArray& ini = Ini()) {
        w = std::make_unique<Window>(ini);
        w->c().Memo1->setPlainText(QStringLiteral("One two three four five six."));
        w->Restore();
        w->words.clear();
    }

    TSlideBar* SpeedSlider(int index) { return w->voices().Tab().rows[size_t(index)].slbSpeed; }

private slots:
    void cleanup() { w.reset(); }

    void dial_data() {
        QTest::addColumn<QByteArray>("current");
        QTest::addColumn<QString>("playFirst"); // a tab Play before the dial, or ""
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("section"); // where cSpeed is stored, or ""
        QTest::addColumn<int>("slider");      // index of the slider that moves, or -1

        QTest::newRow("current voice") << QByteArray("cName=Mike\r\n") << "" << 250 << ""
                                       << "Mike" << 1;
        QTest::newRow("outside the slider's bounds")
            << QByteArray("cName=Sam\r\n") << "" << 300 << ""
            << "Sam" << -1;
        QTest::newRow("no stored name") << QByteArray() << "" << 222 << ""
                                        << "" << 0;
        // After Play of another character the stored name and the current
        // one differ.
        QTest::newRow("after Play") << QByteArray("cName=Mike\r\n") << "Sam" << 160 << ""
                                    << "Mike" << 2;
        QTest::newRow("outside the engine's range")
            << QByteArray("cName=Sam\r\n") << "" << 390 << "Speed out of range (80-380)"
            << "" << -1;
    }

    // The dial sets the running engine's speed, stores it under the stored
    // name and moves the current character's slider; a speed the engine
    // refuses stores nothing and moves nothing.
    void dial() {
        QFETCH(QByteArray, current);
        QFETCH(QString, playFirst);
        QFETCH(int, value);
        QFETCH(QString, failure);
        QFETCH(QString, section);
        QFETCH(int, slider);
        Open(Ini(current));
        if (!playFirst.isEmpty()) {
            w->c().options.panOptions->show();
            w->voices().Tuning().PlayClick(VoiceTable::IndexOf(playFirst));
            w->c().options.panOptions->hide();
        }
        const QByteArray before = TestSupport::ReadAll(w->folder().file(u"pv.ini"_s));
        QList<int> positions;
        for (int i = 0; i < VoiceTable::Count; ++i)
            positions << SpeedSlider(i)->Position();

        w->c().voice.dialSpeed->SetRange(92, 400); // lets the dial reach past a mode's range
        w->c().voice.dialSpeed->SetValue(value);
        QCOMPARE(FailureOf([&] { w->voices().Live().dialSpeedValueChanged(); }), failure);

        if (failure.isEmpty()) {
            QCOMPARE(w->tts().Speed(), value);
            QCOMPARE(KrIni(w->folder().file(u"pv.ini"_s)).ReadInteger(section, u"cSpeed"_s, -1),
                     value);
        } else {
            QCOMPARE(TestSupport::ReadAll(w->folder().file(u"pv.ini"_s)), before);
        }
        for (int i = 0; i < VoiceTable::Count; ++i)
            QCOMPARE(SpeedSlider(i)->Position(), i == slider ? value : positions[i]);
        QCOMPARE(w->c().voice.dialSpeed->Value(), value);
    }

    // The font slider sets the whole text's size and leaves it selected;
    // with nothing read it starts the engine and changes only the size.
    void fontSize() {
        Open();
        w->tts().SetActive(false);
        w->c().voice.slbFont->SetPosition(20);
        QVERIFY(w->tts().Active());
        QVERIFY(!w->tts().AudioPaused());
        QTextCursor last(w->c().Memo1->document());
        last.movePosition(QTextCursor::End);
        QCOMPARE(last.charFormat().fontPointSize(), 20.0);
        QCOMPARE(w->c().Memo1->textCursor().selectedText(), w->c().Memo1->toPlainText());
        QVERIFY(w->words.isEmpty());
    }

    // A reading paused by the Pause button plays on after a font change.
    void fontSizeResumes() {
        Open();
        w->tts().SetOutput(TTTS::Output::Silent);
        w->tts().SetActive(false);
        bool finished = false;
        connect(&w->tts(), &TTTS::OnAudioStopEvent, this, [&] { finished = true; });
        w->frm().Reading().btnPlayClick();
        w->frm().Reading().btnPauseClick();
        QVERIFY(w->tts().AudioPaused());
        w->c().voice.slbFont->SetPosition(16);
        QVERIFY(!w->tts().AudioPaused());
        QVERIFY(w->Heard(w->c().Memo1->toPlainText()));
        QVERIFY(QTest::qWaitFor([&] { return finished; }, 30000));
    }

    void brightness_data() {
        QTest::addColumn<int>("stored");
        QTest::addColumn<QList<int>>("steps"); // Background after each click, 0 = not written
        QTest::newRow("from 1") << 1 << QList<int>{2, 3, 4, 1};
        QTest::newRow("from 3") << 3 << QList<int>{4, 1, 2, 3};
        QTest::newRow("unknown stored value") << 9 << QList<int>{2, 3, 4, 1};
    }

    // Each click moves to the next of the four colours and stores its
    // number; the editor's panel takes the same colour.
    void brightness() {
        QFETCH(int, stored);
        QFETCH(QList<int>, steps);
        Open(
            Ini("cName=Mary\r\n", {{"Memo", "Background=" + QByteArray::number(stored) + "\r\n"}}));
        for (int step : steps) {
            QTest::mouseClick(w->c().voice.btnGreen, Qt::LeftButton);
            QCOMPARE(w->Stored(u"Memo"_s, u"Background"_s).toInt(), step);
            QCOMPARE(w->c().Memo1->palette().color(QPalette::Base), LiveControls::StepColour(step));
            QCOMPARE(w->c().panMemo->palette().color(QPalette::Window),
                     LiveControls::StepColour(step));
        }
    }

    // Another colour in the editor: the button does nothing.
    void brightnessUnknownColour() {
        Open();
        QPalette pal = w->c().Memo1->palette();
        pal.setColor(QPalette::Base, Qt::red);
        w->c().Memo1->setPalette(pal);
        w->voices().Live().btnGreenClick();
        QCOMPARE(w->c().Memo1->palette().color(QPalette::Base), QColor(Qt::red));
        QCOMPARE(w->Stored(u"Memo"_s, u"Background"_s), QStringLiteral("1"));
    }

    void restoreColour_data() {
        QTest::addColumn<QByteArray>("memo");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("1") << QByteArray("Background=1\r\n") << QColor(115, 140, 99);
        QTest::newRow("2") << QByteArray("Background=2\r\n") << QColor(147, 168, 132);
        QTest::newRow("3") << QByteArray("Background=3\r\n") << QColor(255, 255, 207);
        QTest::newRow("4") << QByteArray("Background=4\r\n") << QColor(255, 255, 255);
        QTest::newRow("5") << QByteArray("Background=5\r\n") << QColor(115, 140, 99);
        QTest::newRow("none") << QByteArray() << QColor(115, 140, 99);
    }

    void restoreColour() {
        QFETCH(QByteArray, memo);
        QFETCH(QColor, colour);
        Open(Ini("cName=Mary\r\n", {{"Memo", memo}}));
        QCOMPARE(w->c().Memo1->palette().color(QPalette::Base), colour);
        QCOMPARE(w->c().panMemo->palette().color(QPalette::Window), colour);
    }

    void restoreVolume_data() {
        QTest::addColumn<QByteArray>("current");
        QTest::addColumn<int>("volume");
        QTest::newRow("stored") << QByteArray("cName=Mary\r\ncVolume=200\r\n") << 200;
        QTest::newRow("none stored") << QByteArray("cName=Mary\r\n") << 50;
        QTest::newRow("above 255") << QByteArray("cName=Mary\r\ncVolume=300\r\n") << 50;
        QTest::newRow("lowest") << QByteArray("cName=Mary\r\ncVolume=1\r\n") << 1;
    }

    // The volume slider's position, stored or laid out, becomes the volume
    // of our sound.
    void restoreVolume() {
        QFETCH(QByteArray, current);
        QFETCH(int, volume);
        Open(Ini(current));
        QCOMPARE(w->c().voice.slbVol->Position(), volume);
        QCOMPARE(w->tts().Volume(), volume);
        w->c().voice.slbVol->SetPosition(7);
        QCOMPARE(w->tts().Volume(), 7);
    }

    void clockSentence_data() {
        QTest::addColumn<QDateTime>("when");
        QTest::addColumn<QString>("sentence");
        QTest::newRow("afternoon")
            << QDateTime(QDate(1999, 5, 31), QTime(15, 4))
            << "Did you know that today is Monday, May 31, 1999, and the time is 03:04 PM";
        QTest::newRow("after midnight")
            << QDateTime(QDate(2026, 1, 1), QTime(0, 5))
            << "Did you know that today is Thursday, January 1, 2026, and the time is 12:05 AM";
        QTest::newRow("noon")
            << QDateTime(QDate(2000, 2, 29), QTime(12, 0))
            << "Did you know that today is Tuesday, February 29, 2000, and the time is 12:00 PM";
        QTest::newRow("before noon")
            << QDateTime(QDate(2024, 12, 9), QTime(11, 59))
            << "Did you know that today is Monday, December 9, 2024, and the time is 11:59 AM";
    }

    // English names and the 12-hour clock whatever the system's language.
    void clockSentence() {
        QFETCH(QDateTime, when);
        QFETCH(QString, sentence);
        const QLocale saved;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const QString got = LiveControls::ClockSentence(when);
        QLocale::setDefault(saved);
        QCOMPARE(got, sentence);
    }

    // A double-click discards the reading and says the clock's date and
    // time, without moving the editor's selection.
    void clockDoubleClick() {
        Open();
        w->c().voice.AbClock1->SetClock([] { return QDateTime(QDate(1999, 5, 31), QTime(15, 4)); });
        w->frm().Reading().btnPlayClick();
        w->tts().SetAudioPaused(true);
        w->words.clear();
        const QString selected = w->c().Memo1->textCursor().selectedText();
        QTest::mouseDClick(w->c().voice.AbClock1, Qt::LeftButton);
        QVERIFY(w->frm().Reading().SuppressHighlight());
        QVERIFY(!w->tts().AudioPaused());
        QVERIFY(w->Heard(LiveControls::ClockSentence(w->c().voice.AbClock1->Now())));
        QCOMPARE(w->c().Memo1->textCursor().selectedText(), selected);
        QCOMPARE(w->tts().ModeName(), QStringLiteral("Mary"));
        QCOMPARE(w->tts().Speed(), 175);
    }

    // The dial comes back at the stored speed of the current character.
    void restoreDial() {
        Open(Ini("cName=Sam\r\n"));
        QCOMPARE(w->c().voice.dialSpeed->Value(), 150);
    }
};

QTEST_MAIN(tst_LiveControls)
#include "tst_LiveControls.moc"
