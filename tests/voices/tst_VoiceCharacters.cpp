// SPDX-License-Identifier: GPL-3.0-or-later
// The four characters: the steps forwards and backwards (buttons and face),
// what each step stores and speaks, the start-up steps, and the "Voice
// Settings" tab's Play, Save, Reset and sliders. The engine speaks into its
// fast silent output.
#include "VoiceTestSupport.h"

#include "app/MainControls.h"
#include "platform/shell/TSpeedButton.h"
#include "platform/widgets/TAbDial.h"
#include "platform/widgets/TSlideBar.h"
#include "reading/ReadingController.h"
#include "voices/VoiceTable.h"

#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>

using namespace Qt::StringLiterals;

using VoiceTest::FailureOf;
using VoiceTest::Ini;
using VoiceTest::Window;

namespace {

const QString kEditorText = QStringLiteral("One two three four.");

// The slider positions the test settings restore, and the default speed
// they hold, per character.
struct Tuned {
    int speed;
    int pitch;
    int defaultSpeed;
};
const QHash<QString, Tuned> kStored = {
    {QStringLiteral("Mary"), {175, 210, 170}},
    {QStringLiteral("Mike"), {185, 120, 190}},
    {QStringLiteral("Sam"), {150, 90, 140}},
    {QStringLiteral("Marilyn"), {130, 260, 145}},
};

bool SamePicture(const QPixmap& a, const QPixmap& b) {
    return !a.isNull() && a.toImage() == b.toImage();
}

} // namespace

class tst_VoiceCharacters : public QObject {
    Q_OBJECT

    std::unique_ptr<Window> w;

    void Open(const QByteArray& ini = Ini()) {
        w = std::make_unique<Window>(ini);
        w->c().Memo1->setPlainText(kEditorText);
        w->Restore();
        w->words.clear();
    }

    // The options panel is shown while the tab is used.
    void ShowOptions() {
        w->c().options.panOptions->show();
        w->c().voice.panFace->hide();
    }

private slots:
    void cleanup() { w.reset(); }

    // The shipped restore order brings back the stored character.
    void restore() {
        Open(Ini("cName=Marilyn\r\n"));
        QCOMPARE(w->voices().CurrentVoice(), QStringLiteral("Marilyn"));
        QCOMPARE(w->c().voice.imgFace->toolTip(), QStringLiteral("Marilyn"));
        QVERIFY(SamePicture(w->c().voice.imgFace->pixmap(), VoiceTable::Portrait(3)));
        QCOMPARE(w->tts().ModeName(), QStringLiteral("Mary"));
        QVERIFY(w->tts().Active());
        QCOMPARE(w->tts().Speed(), 130);
        QCOMPARE(w->tts().Pitch(), 260);
        QCOMPARE(w->c().voice.dialSpeed->Value(), 130);
        for (int i = 0; i < VoiceTable::Count; ++i) {
            const VoiceRow& row = w->voices().Tab().rows[size_t(i)];
            const Tuned stored = kStored[VoiceTable::At(i).name];
            QCOMPARE(row.slbSpeed->Position(), stored.speed);
            QCOMPARE(row.slbPitch->Position(), stored.pitch);
        }
    }

    void step_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("mode");

        QTest::newRow("Mary next") << "Mary"
                                   << "next"
                                   << "Mike"
                                   << "Mike";
        QTest::newRow("Mike next") << "Mike"
                                   << "next"
                                   << "Sam"
                                   << "Sam";
        QTest::newRow("Sam next") << "Sam"
                                  << "next"
                                  << "Marilyn"
                                  << "Mary";
        QTest::newRow("Marilyn next") << "Marilyn"
                                      << "next"
                                      << "Mary"
                                      << "Mary";
        QTest::newRow("Mary previous") << "Mary"
                                       << "previous"
                                       << "Marilyn"
                                       << "Mary";
        QTest::newRow("Marilyn previous") << "Marilyn"
                                          << "previous"
                                          << "Sam"
                                          << "Sam";
        QTest::newRow("Sam previous") << "Sam"
                                      << "previous"
                                      << "Mike"
                                      << "Mike";
        QTest::newRow("Mike previous") << "Mike"
                                       << "previous"
                                       << "Mary"
                                       << "Mary";
        QTest::newRow("Mary face") << "Mary"
                                   << "face"
                                   << "Mike"
                                   << "Mike";
        QTest::newRow("Marilyn face") << "Marilyn"
                                      << "face"
                                      << "Mary"
                                      << "Mary";
    }

    // A step stores the new name, shows its face, puts its mode, speed and
    // pitch into the engine, sets the dial and reads the editor from the top;
    // the stored speeds stay as they were.
    void step() {
        QFETCH(QString, from);
        QFETCH(QString, control);
        QFETCH(QString, to);
        QFETCH(QString, mode);
        Open(Ini("cName=" + from.toLatin1() + "\r\n"));
        w->frm().Reading().SetSuppressHighlight(true);

        if (control == QLatin1String("next"))
            QTest::mouseClick(w->c().voice.btnNextFace, Qt::LeftButton);
        else if (control == QLatin1String("previous"))
            QTest::mouseClick(w->c().voice.btnPreviousFace, Qt::LeftButton);
        else
            QTest::mouseClick(w->c().voice.imgFace, Qt::LeftButton);

        const int index = VoiceTable::IndexOf(to);
        const Tuned tuned = kStored[to];
        QCOMPARE(w->voices().CurrentVoice(), to);
        QCOMPARE(w->c().voice.imgFace->toolTip(), to);
        QVERIFY(SamePicture(w->c().voice.imgFace->pixmap(), VoiceTable::Portrait(index)));
        QCOMPARE(w->Stored(u"Current"_s, u"cName"_s), to);
        QCOMPARE(w->tts().ModeName(), mode);
        QVERIFY(w->tts().Active());
        QCOMPARE(w->tts().Speed(), tuned.speed);
        QCOMPARE(w->tts().Pitch(), tuned.pitch);
        QCOMPARE(w->c().voice.dialSpeed->Value(), tuned.speed);
        QVERIFY(!w->frm().Reading().SuppressHighlight());
        QVERIFY(w->Heard(kEditorText));
        for (const QString& name : kStored.keys())
            QCOMPARE(w->Stored(name, u"cSpeed"_s).toInt(), kStored[name].speed);
    }

    // A paused reading is discarded and the new one plays unpaused.
    void stepWhilePaused() {
        Open();
        w->tts().SetOutput(TTTS::Output::Silent);
        w->tts().SetActive(false);
        w->tts().SetActive(true);
        w->c().Memo1->setPlainText(kEditorText + QStringLiteral(" Five six seven eight."));
        w->frm().Reading().btnPlayClick();
        QVERIFY(QTest::qWaitFor([&] { return !w->words.isEmpty(); }, 30000));
        w->frm().Reading().btnPauseClick();
        QVERIFY(w->tts().AudioPaused());
        w->words.clear();

        w->voices().Selector().btnNextFaceClick();
        QVERIFY(!w->tts().AudioPaused());
        QVERIFY(QTest::qWaitFor([&] { return !w->words.isEmpty(); }, 30000));
        QCOMPARE(w->words.first(), 0);
        w->tts().AudioReset();
    }

    // A stored name that is no character: no face, steps do nothing but
    // clear the highlight switch, and the engine is asked for that mode.
    void unknownName() {
        w = std::make_unique<Window>(Ini("cName=Bob\r\n"));
        VoiceArea& v = w->voices();
        v.RestoreEditorColour();
        v.RestoreCurrentVoice();
        v.RestoreFace();
        QCOMPARE(v.CurrentVoice(), QStringLiteral("Bob"));
        QVERIFY(w->c().voice.imgFace->pixmap().isNull());
        v.RestoreVolume();
        QCOMPARE(FailureOf([&] { v.RestoreVoiceMode(); }),
                 QStringLiteral("The value assigned to the ModeName property is invalid"));

        w->frm().Reading().SetSuppressHighlight(true);
        v.Selector().btnNextFaceClick();
        QVERIFY(!w->frm().Reading().SuppressHighlight());
        w->frm().Reading().SetSuppressHighlight(true);
        v.Selector().btnPreviousFaceClick();
        QVERIFY(!w->frm().Reading().SuppressHighlight());
        QCOMPARE(v.CurrentVoice(), QStringLiteral("Bob"));
        QCOMPARE(w->Stored(u"Current"_s, u"cName"_s), QStringLiteral("Bob"));
        QVERIFY(!w->tts().Active());
    }

    void restoreSliders_data() {
        QTest::addColumn<QByteArray>("mike");
        QTest::addColumn<int>("speed");
        QTest::addColumn<int>("pitch");

        QTest::newRow("inside") << QByteArray("MinSpeed=100\r\nMaxSpeed=320\r\ncSpeed=200\r\n"
                                              "MinPitch=75\r\nMaxPitch=170\r\ncPitch=99\r\n")
                                << 200 << 99;
        // 100 stays although it lies outside the restored bounds.
        QTest::newRow("outside") << QByteArray("MinSpeed=120\r\nMaxSpeed=320\r\ncSpeed=330\r\n"
                                               "MinPitch=75\r\nMaxPitch=90\r\ncPitch=60\r\n")
                                 << 100 << 100;
        QTest::newRow("at the bounds")
            << QByteArray("MinSpeed=120\r\nMaxSpeed=320\r\ncSpeed=320\r\n"
                          "MinPitch=75\r\nMaxPitch=90\r\ncPitch=75\r\n")
            << 320 << 75;
        QTest::newRow("nothing stored") << QByteArray() << 0 << 0;
    }

    // Bounds and positions come from each section; a stored position outside
    // the bounds leaves the laid-out 100.
    void restoreSliders() {
        QFETCH(QByteArray, mike);
        QFETCH(int, speed);
        QFETCH(int, pitch);
        w = std::make_unique<Window>("[Mike]\r\n" + mike);
        w->voices().RestoreTuningSliders();
        const VoiceRow& row = w->voices().Tab().rows[1];
        QCOMPARE(row.slbSpeed->Position(), speed);
        QCOMPARE(row.slbPitch->Position(), pitch);
        QVERIFY(!w->tts().Active()); // the panel is hidden: the handlers did nothing
    }

    void play_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("portrait"); // clicks the portrait, not Play
        QTest::newRow("Mary") << 0 << "Mary" << false;
        QTest::newRow("Mike") << 1 << "Mike" << false;
        QTest::newRow("Sam") << 2 << "Sam" << false;
        QTest::newRow("Marilyn") << 3 << "Mary" << false;
        QTest::newRow("Sam's portrait") << 2 << "Sam" << true;
        QTest::newRow("Marilyn's portrait") << 3 << "Mary" << true;
    }

    // Play speaks the test text in the row's voice, makes it the current
    // character and shows its portrait; the face's hint, the stored name and
    // the dial stay.
    void play() {
        QFETCH(int, index);
        QFETCH(QString, mode);
        QFETCH(bool, portrait);
        Open();
        ShowOptions();
        const VoiceRow& row = w->voices().Tab().rows[size_t(index)];
        const QString name = VoiceTable::At(index).name;
        const QString text = QStringLiteral("Edited test words");
        w->voices().Tab().memTest->setPlainText(text);
        w->words.clear();

        QTest::mouseClick(portrait ? static_cast<QWidget*>(row.img) : row.btnPlay, Qt::LeftButton);

        QCOMPARE(w->tts().ModeName(), mode);
        QVERIFY(w->tts().Active());
        QCOMPARE(w->tts().Speed(), kStored[name].speed);
        QCOMPARE(w->tts().Pitch(), kStored[name].pitch);
        // The character's own default speed goes with it (the natural voices'
        // pace), not its mode's: Marilyn speaks Mary's mode.
        QCOMPARE(w->tts().DefaultSpeed(), kStored[name].defaultSpeed);
        QCOMPARE(w->voices().CurrentVoice(), name);
        QVERIFY(SamePicture(w->c().voice.imgFace->pixmap(), VoiceTable::Portrait(index)));
        QCOMPARE(w->c().voice.imgFace->toolTip(), QStringLiteral("Mary"));
        QCOMPARE(w->Stored(u"Current"_s, u"cName"_s), QStringLiteral("Mary"));
        QCOMPARE(w->c().voice.dialSpeed->Value(), 175);
        QVERIFY(w->Heard(text));
    }

    void save_data() {
        QTest::addColumn<int>("index");
        for (int i = 0; i < VoiceTable::Count; ++i)
            QTest::newRow(qPrintable(VoiceTable::At(i).name)) << i;
    }

    // Save stores the sliders' positions and the name and leaves the engine.
    void save() {
        QFETCH(int, index);
        Open();
        ShowOptions();
        w->tts().SetActive(false);
        const VoiceRow& row = w->voices().Tab().rows[size_t(index)];
        const QString name = VoiceTable::At(index).name;
        {
            const QSignalBlocker quiet(row.slbSpeed);
            row.slbSpeed->SetPosition(row.slbSpeed->Min() + 1);
        }
        QTest::mouseClick(row.btnSave, Qt::LeftButton);

        QCOMPARE(w->Stored(u"Current"_s, u"cName"_s), name);
        QCOMPARE(w->Stored(name, u"cSpeed"_s).toInt(), row.slbSpeed->Min() + 1);
        QCOMPARE(w->Stored(name, u"cPitch"_s).toInt(), kStored[name].pitch);
        QCOMPARE(w->voices().CurrentVoice(), name);
        QCOMPARE(w->c().voice.imgFace->toolTip(), name);
        QVERIFY(SamePicture(w->c().voice.imgFace->pixmap(), VoiceTable::Portrait(index)));
        QVERIFY(!w->tts().Active());
        QCOMPARE(w->tts().ModeName(), QStringLiteral("Mary"));
    }

    void reset_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<int>("speed");
        QTest::addColumn<int>("pitch");

        QTest::newRow("Mary") << 0 << Ini() << 170 << 200;
        QTest::newRow("Mike") << 1 << Ini() << 190 << 110;
        QTest::newRow("Sam") << 2 << Ini() << 140 << 85;
        QTest::newRow("Marilyn") << 3 << Ini() << 145 << 270;
        // The sliders keep their places; the engine still starts anew.
        QTest::newRow("defaults equal the positions")
            << 1
            << Ini("cName=Mary\r\n",
                   {{"Mike", "MinSpeed=100\r\nMaxSpeed=320\r\nDefSpeed=185\r\ncSpeed=185\r\n"
                             "MinPitch=75\r\nMaxPitch=170\r\nDefPitch=120\r\ncPitch=120\r\n"}})
            << 185 << 120;
        // DefSpeed below the bounds, DefPitch missing (0): nothing moves.
        QTest::newRow("defaults outside the bounds")
            << 2
            << Ini("cName=Mary\r\n",
                   {{"Sam", "MinSpeed=92\r\nMaxSpeed=280\r\nDefSpeed=50\r\ncSpeed=150\r\n"
                            "MinPitch=75\r\nMaxPitch=165\r\ncPitch=90\r\n"}})
            << 150 << 90;
    }

    // Reset moves the sliders to the defaults, puts the voice into the
    // engine anew and stores what the engine then holds.
    void reset() {
        QFETCH(int, index);
        QFETCH(QByteArray, ini);
        QFETCH(int, speed);
        QFETCH(int, pitch);
        Open(ini);
        ShowOptions();
        const VoiceRow& row = w->voices().Tab().rows[size_t(index)];
        const QString name = VoiceTable::At(index).name;
        w->tts().SetAudioPaused(true);

        QTest::mouseClick(row.btnReset, Qt::LeftButton);

        QVERIFY(!w->tts().AudioPaused()); // a fresh engine
        QVERIFY(w->tts().Active());
        QCOMPARE(w->tts().ModeName(), VoiceTable::At(index).mode);
        QCOMPARE(row.slbSpeed->Position(), speed);
        QCOMPARE(row.slbPitch->Position(), pitch);
        QCOMPARE(w->Stored(name, u"cSpeed"_s).toInt(), speed);
        QCOMPARE(w->Stored(name, u"cPitch"_s).toInt(), pitch);
        QCOMPARE(w->Stored(u"Current"_s, u"cName"_s), QStringLiteral("Mary"));
        QCOMPARE(w->voices().CurrentVoice(), name);
        QCOMPARE(w->c().voice.imgFace->toolTip(), name);
    }

    // A slider puts its character's mode into the engine at once, keeping
    // the other value; the current character and the face stay. Hidden
    // panel: nothing happens.
    void sliders() {
        Open();
        const VoiceRow& mike = w->voices().Tab().rows[1];
        mike.slbSpeed->SetPosition(200);
        QCOMPARE(w->tts().ModeName(), QStringLiteral("Mary"));
        QCOMPARE(w->tts().Speed(), 175);

        ShowOptions();
        mike.slbSpeed->SetPosition(210);
        QCOMPARE(w->tts().ModeName(), QStringLiteral("Mike"));
        QCOMPARE(w->tts().Speed(), 210);
        QVERIFY(w->tts().Active());
        QCOMPARE(w->voices().CurrentVoice(), QStringLiteral("Mary"));
        QCOMPARE(w->c().voice.imgFace->toolTip(), QStringLiteral("Mary"));

        const VoiceRow& marilyn = w->voices().Tab().rows[3];
        marilyn.slbPitch->SetPosition(300);
        QCOMPARE(w->tts().ModeName(), QStringLiteral("Mary"));
        QCOMPARE(w->tts().Pitch(), 300);
        QCOMPARE(w->tts().Speed(), 210);
    }

    // Every control of the area can be found and told apart by name.
    void accessibleNames() {
        Open();
        QCOMPARE(w->c().voice.btnNextFace->accessibleName(), QStringLiteral("Next voice"));
        QCOMPARE(w->c().voice.btnPreviousFace->accessibleName(), QStringLiteral("Previous voice"));
        QCOMPARE(w->c().voice.imgFace->accessibleName(), QStringLiteral("Voice Mary"));
        QSet<QString> names;
        for (const VoiceRow& row : w->voices().Tab().rows) {
            for (QWidget* control :
                 {static_cast<QWidget*>(row.btnPlay), static_cast<QWidget*>(row.img),
                  static_cast<QWidget*>(row.slbSpeed), static_cast<QWidget*>(row.slbPitch),
                  static_cast<QWidget*>(row.btnSave), static_cast<QWidget*>(row.btnReset)}) {
                QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(control->objectName()));
                QVERIFY2(!names.contains(control->accessibleName()),
                         qPrintable(control->accessibleName()));
                names << control->accessibleName();
            }
        }
        QVERIFY(names.contains(QStringLiteral("Play Marilyn")));
        QVERIFY(names.contains(QStringLiteral("Sam's pitch")));
    }
};

QTEST_MAIN(tst_VoiceCharacters)
#include "tst_VoiceCharacters.moc"
