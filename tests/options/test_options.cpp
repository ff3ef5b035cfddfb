// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/MainControls.h"
#include "app/TfrmMain.h"
#include "areas/WebDownload.h"
#include "documents/DocumentArea.h"
#include "help/HelpTabs.h"
#include "options/OptionsArea.h"
#include "options/StartupSource.h"
#include "platform/shell/Dialogs.h"
#include "platform/shell/TElasticForm.h"
#include "platform/shell/TSpeedButton.h"
#include "platform/speech/TTTS.h"
#include "platform/widgets/TAbClock.h"
#include "platform/widgets/TAbDial.h"
#include "platform/widgets/TExtPageControlTag.h"
#include "platform/widgets/THemisphereButton.h"
#include "platform/widgets/TKITTScanner.h"
#include "platform/widgets/TSlideBar.h"
#include "settings/KrIni.h"
#include "support/BuildPaths.h"
#include "support/MainWindowFixture.h"
#include "voices/VoiceArea.h"

#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>
#include <memory>

namespace {

// The web fetch as the start-up source calls it, recording the start-up
// fetch instead of making it (the fetch has tests of its own).
class FetchRecorder : public WebDownload {
public:
    // The callback runs in place of the start-up fetch.
    explicit FetchRecorder(std::function<void()> startUp) : m_startUp(std::move(startUp)) {}
    // Always reports that no download is under way.
    bool Downloading() const override { return false; }
    void CancelDownload() override {}
    // The dispatch test's callback checks that the URL choice is already checked at the moment the
    // fetch would begin.
    void FetchStartUp() override { m_startUp(); }
    // Does nothing here.
    void FetchTest() override {}

private:
    std::function<void()> m_startUp;
};

// Name of the settings section that holds every start-up key.
const QString kStartup = QStringLiteral("Startup");
// Used as the default when reading, so a key that is absent reads as "<unset>" and stays distinct
// from a key saved with an empty value.
const QString kUnset = QStringLiteral("<unset>");

} // namespace

class TestOptions : public QObject {
    Q_OBJECT

    QTemporaryDir m_config; // the desktop's configuration folder
    std::unique_ptr<TestSupport::MainWindowFixture> m_fixture;

    TfrmMain& frm() { return m_fixture->frm(); }
    OptionsArea& options() { return frm().Options(); }
    OptionsControls& o() { return options().Controls(); }
    MainControls& c() { return frm().Controls(); }
    // The settings file that the fixture's window reads and writes.
    QString iniFile() const { return m_fixture->folder().file(QStringLiteral("pv.ini")); }
    // The autostart entry lives under XDG_CONFIG_HOME, which initTestCase points at m_config.
    QString entry() const {
        return m_config.path() + QStringLiteral("/autostart/Parlavo2000.desktop");
    }

    // A key as it stands on disk now.
    QString saved(const QString& key) const {
        // Opens the file with a KrIni of its own on each call and returns kUnset when the key is
        // absent.
        return KrIni(iniFile()).ReadString(kStartup, key, kUnset);
    }
    // Fills the four start-up fields in a fixed order: file, URL, proxy host, proxy port.
    void setFields(const QString& file, const QString& url, const QString& host,
                   const QString& port) {
        o().txtStartFileName->setText(file);
        o().URLEdit->setText(url);
        o().ProxyHostEdit->setText(host);
        o().ProxyPortEdit->setText(port);
    }
    // Keys of the Startup section, "Key=Value", as the window holds them.
    void seed(const QStringList& keys) {
        for (const QString& line : keys) {
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            // Writes through the window's KrIni1, which is the copy the start-up code reads.
            frm().KrIni1().WriteString(kStartup, line.left(eq), line.mid(eq + 1));
        }
    }
    // The controls that the options panel hides while it is open and shows again after OK.
    QList<QWidget*> liveControls() {
        return {c().voice.panFace,
                c().voice.btnNextFace,
                c().voice.btnPreviousFace,
                c().btnHelp,
                c().voice.btnGreen,
                c().btnPopUp,
                c().voice.panFont,
                c().voice.dialSpeed,
                c().btnPause,
                c().voice.panVolume,
                c().btnPlay};
    }
    // The menu titles that are disabled while the panel is open.
    QList<QAction*> menuTitles() {
        return {c().mnuFile->menuAction(), c().mnuEdit->menuAction(), c().mnuHelp->menuAction()};
    }

private slots:
    // Set before any window exists, so that autostart entries are written inside the temporary
    // folder.
    void initTestCase() { qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit()); }
    void init() {
        // The shipped settings without a start-up choice: each test makes its
        // own.
        QByteArray shipped = TestSupport::ReadAll(BuildPaths::Shipped(u"pv.ini"));
        // Keeps only the text before the "[Startup]" header, which drops that section and anything
        // after it.
        shipped.truncate(shipped.indexOf("[Startup]"));
        m_fixture = std::make_unique<TestSupport::MainWindowFixture>(shipped);
        frm().TTS1->SetOutput(TTTS::Output::SilentFast);
    }
    // Removing the autostart entry stops a ticked start-up box from carrying over into the next
    // test.
    void cleanup() {
        m_fixture.reset();
        QFile::remove(entry());
    }

    // "?" puts the panel over the editor in place of the live controls and
    // fills the test and challenge boxes; OK saves the four fields (not the
    // choice) and brings everything back. Both survive a rescale.
    void openAndOk_data() {
        QTest::addColumn<bool>("challengeShipped");
        QTest::newRow("challenge file") << true;
        QTest::newRow("challenge file missing") << false;
    }
    void openAndOk() {
        QFETCH(bool, challengeShipped);
        // For the missing row, the challenge file is deleted before the panel opens.
        if (!challengeShipped)
            QVERIFY(
                QFile::remove(m_fixture->folder().file(QStringLiteral("Help/pvchallenge.txt"))));
        // The voice tuning page's test box and the challenge page's box.
        QPlainTextEdit& memTest = *frm().Voices().Tab().memTest;
        QTextEdit& memChallenge = *frm().HelpPages().memChallenge;
        memTest.setPlainText(QStringLiteral("old"));
        memChallenge.setPlainText(QStringLiteral("old"));
        // State to be restored later: Mike as the current voice, with pitch 60 and speed 210 on
        // its sliders, a different mode name in the speech component, and cSpeed 250 saved in
        // Mike's settings.
        frm().Voices().Selector().SetCurrentVoice(QStringLiteral("Mike"));
        const VoiceRow& mike = frm().Voices().Tab().rows[1];
        mike.slbPitch->SetPosition(60);
        mike.slbSpeed->SetPosition(210);
        frm().TTS1->SetModeName(QStringLiteral("Sam"));
        frm().KrIni1().WriteInteger(QStringLiteral("Mike"), QStringLiteral("cSpeed"), 250);
        // Speech and the scanner are both running, so the test can check that opening the panel
        // stops them.
        frm().TTS1->SetActive(true);
        c().KITTScanner1->SetScanning(true);

        options().btnHelpClick();
        // Rescaling right after opening checks that the hidden and disabled states survive a
        // layout rescale.
        frm().ElasticForm1()->Rescale();
        QVERIFY(!frm().TTS1->Active());
        QVERIFY(!c().options.panOptions->isHidden());
        for (QWidget* w : liveControls())
            QVERIFY2(w->isHidden(), qPrintable(w->objectName()));
        // The clock is disabled rather than hidden.
        QVERIFY(!c().voice.AbClock1->isEnabled());
        for (QAction* title : menuTitles())
            QVERIFY(!title->isEnabled());
        QVERIFY(!c().KITTScanner1->Scanning());
        // The test box's "old" text is replaced with TestText.
        QCOMPARE(memTest.toPlainText(), VoiceTuning::TestText);
        QVERIFY(VoiceTuning::TestText.contains(QStringLiteral(
            "voices.  You must press the SAVE button to save the setting.  Pressing")));
        if (challengeShipped)
            QCOMPARE(memChallenge.toPlainText(),
                     QString::fromLatin1(TestSupport::ReadAll(m_fixture->folder().file(
                                             QStringLiteral("Help/pvchallenge.txt"))))
                         .replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        else
            QCOMPARE(memChallenge.toPlainText(),
                     QStringLiteral("Parlavo file does not exist. \n\nRe-install Parlavo if you "
                                    "want to view this file."));

        // The file path contains a space, to check that it is saved unchanged.
        setFields(QStringLiteral("/home/u/a b.txt"), QStringLiteral("http://example.org/d.rtf"),
                  QStringLiteral("proxy.lan"), QStringLiteral("3128"));
        // The scanner is started again so that the test can check OK stops it.
        c().KITTScanner1->SetScanning(true);
        options().btnOptionOKClick();
        frm().ElasticForm1()->Rescale();
        QCOMPARE(saved(QStringLiteral("StartFile")), QStringLiteral("/home/u/a b.txt"));
        QCOMPARE(saved(QStringLiteral("StartURL")), QStringLiteral("http://example.org/d.rtf"));
        QCOMPARE(saved(QStringLiteral("StartProxy")), QStringLiteral("proxy.lan"));
        QCOMPARE(saved(QStringLiteral("StartProxyPort")), QStringLiteral("3128"));
        // OK saves the four fields but never the start-up choice.
        QCOMPARE(saved(QStringLiteral("StartWith")), kUnset);
        // The current voice, with its tuning sliders, is back in the
        // speech component, which is left inactive.
        QCOMPARE(frm().TTS1->ModeName(), QStringLiteral("Mike"));
        QCOMPARE(frm().TTS1->Pitch(), 60);
        QVERIFY(!frm().TTS1->Active());
        // The dial shows the 250 saved in Mike's settings, not the 210 set on the slider.
        QCOMPARE(c().voice.dialSpeed->Value(), 250);
        QVERIFY(c().options.panOptions->isHidden());
        for (QWidget* w : liveControls())
            QVERIFY2(!w->isHidden(), qPrintable(w->objectName()));
        QVERIFY(c().voice.AbClock1->isEnabled());
        for (QAction* title : menuTitles())
            QVERIFY(title->isEnabled());
        QVERIFY(!c().KITTScanner1->Scanning());
    }

    // Without a working sound output the engine cannot start; OK still
    // saves, closes the panel and gives the menus back.
    void okClosesThePanelWhenTheEngineCannotStart() {
        // Writing to a WAV file in a folder that does not exist keeps the engine from starting.
        frm().TTS1->SetOutput(TTTS::Output::WavFile);
        frm().TTS1->SetWavFile(m_config.path() + QStringLiteral("/no such folder/out.wav"));
        options().btnHelpClick();
        o().URLEdit->setText(QStringLiteral("http://example.org/"));
        // Clicks the real button rather than calling the handler, so the signal connection is
        // exercised too.
        c().options.btnOptionOK->click();
        QVERIFY(Dialogs::Shown().isEmpty());
        QVERIFY(c().options.panOptions->isHidden());
        QVERIFY(c().mnuFile->menuAction()->isEnabled());
        QCOMPARE(saved(QStringLiteral("StartURL")), QStringLiteral("http://example.org/"));
    }

    // The buttons and menu entries reach the handlers.
    void commandsOpenAndClose() {
        // The Help button, the OptionsSettings1 action and the Options1 action each open the
        // panel; Options1 also selects tabSheet1.
        c().btnHelp->click();
        QVERIFY(!c().options.panOptions->isHidden());
        c().options.btnOptionOK->click();
        QVERIFY(c().options.panOptions->isHidden());
        c().OptionsSettings1->trigger();
        QVERIFY(!c().options.panOptions->isHidden());
        c().options.btnOptionOK->click();
        c().Options1->trigger();
        QVERIFY(!c().options.panOptions->isHidden());
        QCOMPARE(c().options.tabOptions->currentWidget(), c().options.tabSheet1);
    }

    // "Voice Settings" first; "&Options" selects "Options"; afterwards the
    // panel opens on the tab last selected.
    void panelRemembersItsTab() {
        options().btnHelpClick();
        QCOMPARE(c().options.tabOptions->currentWidget(), c().options.tabSheet2);
        options().btnOptionOKClick();
        options().Options1Click();
        QCOMPARE(c().options.tabOptions->currentWidget(), c().options.tabSheet1);
        c().options.tabOptions->setCurrentWidget(c().options.tabSample);
        options().btnOptionOKClick();
        options().btnHelpClick();
        QCOMPARE(c().options.tabOptions->currentWidget(), c().options.tabSample);
    }

    // Each choice saves itself and its row's keys at once, by the user's
    // click or by the program's selection; choosing the chosen one again
    // writes nothing.
    void choicesSaveAtOnce_data() {
        // Each row gives a radio's object name, the StartWith value it saves, the field keys it
        // writes, and whether it is checked by the program or by a click.
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("startWith");
        QTest::addColumn<QStringList>("written");
        QTest::addColumn<bool>("byProgram");
        const QStringList fields{QStringLiteral("StartFile"), QStringLiteral("StartURL"),
                                 QStringLiteral("StartProxy"), QStringLiteral("StartProxyPort")};
        // Each of the four choices runs twice, once clicked by the mouse and once checked with
        // setChecked.
        for (bool byProgram : {false, true}) {
            const char* how = byProgram ? "selected" : "clicked";
            QTest::addRow("instructions %s", how)
                << QStringLiteral("radStartInstructions") << QStringLiteral("Instructions")
                << QStringList() << byProgram;
            // Blank and Instructions write no field keys, File writes all four, and URL writes
            // every field but StartFile (fields.mid(1)).
            QTest::addRow("blank %s", how) << QStringLiteral("radStartBlank")
                                           << QStringLiteral("Blank") << QStringList() << byProgram;
            QTest::addRow("file %s", how)
                << QStringLiteral("radStartFile") << QStringLiteral("File") << fields << byProgram;
            QTest::addRow("url %s", how) << QStringLiteral("radStartURL") << QStringLiteral("URL")
                                         << fields.mid(1) << byProgram;
        }
    }
    void choicesSaveAtOnce() {
        QFETCH(QString, choice);
        QFETCH(QString, startWith);
        QFETCH(QStringList, written);
        QFETCH(bool, byProgram);
        // Each key gets its own value, so a value saved under the wrong key would be caught.
        const QMap<QString, QString> values{
            {QStringLiteral("StartFile"), QStringLiteral("f.txt")},
            {QStringLiteral("StartURL"), QStringLiteral("http://a")},
            {QStringLiteral("StartProxy"), QStringLiteral("p")},
            {QStringLiteral("StartProxyPort"), QStringLiteral("81")}};
        setFields(values[QStringLiteral("StartFile")], values[QStringLiteral("StartURL")],
                  values[QStringLiteral("StartProxy")], values[QStringLiteral("StartProxyPort")]);
        auto* radio = o().grbStartup->findChild<QRadioButton*>(choice);
        QVERIFY(radio);
        // setChecked stands for the program's selection; the mouse click lands 5 pixels in from
        // the left at half the radio's height.
        if (byProgram)
            radio->setChecked(true);
        else
            QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(5, radio->height() / 2));
        QVERIFY(radio->isChecked());
        QCOMPARE(saved(QStringLiteral("StartWith")), startWith);
        // Keys not listed in written must stay kUnset, so a choice writes only its own row.
        for (auto it = values.begin(); it != values.end(); ++it)
            QCOMPARE(saved(it.key()), written.contains(it.key()) ? it.value() : kUnset);

        // The file's bytes are kept, the fields are changed, and then the checked radio is both
        // clicked and selected again; the file must be byte-for-byte unchanged.
        const QByteArray before = TestSupport::ReadAll(iniFile());
        o().txtStartFileName->setText(QStringLiteral("changed"));
        o().URLEdit->setText(QStringLiteral("changed"));
        QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(5, radio->height() / 2));
        options().SelectStartChoice(radio);
        QVERIFY(radio->isChecked());
        QCOMPARE(TestSupport::ReadAll(iniFile()), before);
    }

    // Browse picks the start file: the field takes the path and "File" is
    // saved; StartFile is saved at once only when "Local file" was not
    // selected before. A cancel changes nothing.
    void browse_data() {
        QTest::addColumn<bool>("fileSelected");
        QTest::newRow("other choice selected") << false;
        QTest::newRow("local file already selected") << true;
    }
    void browse() {
        QFETCH(bool, fileSelected);
        // The path that the file dialog will return.
        const QString picked = frm().ReadingsFolder + QStringLiteral("/story.rtf");
        // Blank is clicked first so the starting choice is known; when fileSelected is set, File
        // is clicked afterwards, which saves StartFile from the field as it stands.
        options().radStartBlankClick();
        if (fileSelected)
            options().radStartFileClick();
        const QString startFileBefore = saved(QStringLiteral("StartFile"));

        const QByteArray before = TestSupport::ReadAll(iniFile());
        // An empty answer acts as a cancelled file dialog.
        Dialogs::AnswerNextFileName(QString());
        options().btnStartBrowseClick();
        // A cancel writes nothing and leaves the field empty.
        QCOMPARE(TestSupport::ReadAll(iniFile()), before);
        QVERIFY(o().txtStartFileName->text().isEmpty());

        Dialogs::AnswerNextFileName(picked);
        o().btnStartBrowse->click();
        QCOMPARE(o().txtStartFileName->text(), picked);
        QVERIFY(o().radStartFile->isChecked());
        QCOMPARE(saved(QStringLiteral("StartWith")), QStringLiteral("File"));
        // If File was already chosen, StartFile keeps its earlier value; otherwise the picked path
        // is saved.
        QCOMPARE(saved(QStringLiteral("StartFile")), fileSelected ? startFileBefore : picked);
    }

    // The start-up dispatch: fields from the settings, then the saved choice
    // served (or, with a launch pending, only selected).
    void dispatch_data() {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("launchMode");
        QTest::addColumn<QString>("selected"); // "" = none
        QTest::addColumn<QString>("editor");   // "instructions", "file", "missing", ""
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("fetched");

        const QString blank = QStringLiteral("StartWith=Blank");
        const QString instructions = QStringLiteral("StartWith=Instructions");
        const QString file = QStringLiteral("StartWith=File");
        const QString url = QStringLiteral("StartWith=URL");
        // %APP% is replaced in dispatch with the fixture's program folder.
        const QString startFile = QStringLiteral("StartFile=%APP%MyReadings/start.txt");
        const QString app = QStringLiteral("%APP%MyReadings/start.txt");

        // A blank start shows "Untitled" and is unaffected by a pending launch, as the next row
        // checks.
        QTest::newRow("blank") << QStringList{blank} << QString() << QStringLiteral("radStartBlank")
                               << QString() << QStringLiteral("Untitled") << false;
        QTest::newRow("blank, launch pending")
            << QStringList{blank} << QStringLiteral("-clip") << QStringLiteral("radStartBlank")
            << QString() << QStringLiteral("Untitled") << false;
        QTest::newRow("instructions")
            << QStringList{instructions} << QString() << QStringLiteral("radStartInstructions")
            << QStringLiteral("instructions") << QString() << false;
        // With a launch pending, Instructions is selected but its text is not loaded.
        QTest::newRow("instructions, launch pending")
            << QStringList{instructions} << QStringLiteral("/tmp/x.txt")
            << QStringLiteral("radStartInstructions") << QString() << QString() << false;
        // For this row dispatch deletes the instructions file, so the editor must show
        // MissingFileText.
        QTest::newRow("instructions missing")
            << QStringList{instructions} << QString() << QStringLiteral("radStartInstructions")
            << QStringLiteral("missing") << QString() << false;
        // A loaded start file shows its full path as the status and becomes the current file.
        QTest::newRow("file") << QStringList{file, startFile} << QString()
                              << QStringLiteral("radStartFile") << QStringLiteral("file") << app
                              << false;
        // A missing start file and an empty file name both leave the choice selected and the
        // editor empty, with no dialog.
        QTest::newRow("file missing")
            << QStringList{file, QStringLiteral("StartFile=%APP%MyReadings/gone.txt")} << QString()
            << QStringLiteral("radStartFile") << QString() << QString() << false;
        QTest::newRow("file name empty")
            << QStringList{file} << QString() << QStringLiteral("radStartFile") << QString()
            << QString() << false;
        QTest::newRow("file, launch pending")
            << QStringList{file, startFile} << QStringLiteral("-clip")
            << QStringLiteral("radStartFile") << QString() << QString() << false;
        // The scheme is matched without regard to case: "hTtP" still selects URL and starts the
        // fetch.
        QTest::newRow("url") << QStringList{url, QStringLiteral("StartURL=hTtP://example.org/"),
                                            QStringLiteral("StartProxy=px"),
                                            QStringLiteral("StartProxyPort=8080")}
                             << QString() << QStringLiteral("radStartURL") << QString() << QString()
                             << true;
        // Any scheme other than http selects nothing and fetches nothing.
        QTest::newRow("url not http")
            << QStringList{url, QStringLiteral("StartURL=ftp://example.org/")} << QString()
            << QString() << QString() << QString() << false;
        // "blank" in lower case matches no choice, so nothing is selected.
        QTest::newRow("choice in other case")
            << QStringList{QStringLiteral("StartWith=blank")} << QString() << QString() << QString()
            << QString() << false;
        QTest::newRow("no choice")
            << QStringList() << QString() << QString() << QString() << QString() << false;
    }
    void dispatch() {
        QFETCH(QStringList, keys);
        QFETCH(QString, launchMode);
        QFETCH(QString, selected);
        QFETCH(QString, editor);
        QFETCH(QString, status);
        QFETCH(bool, fetched);
        // Paths below are joined by plain concatenation, so this folder string must end with a
        // separator.
        const QString app = m_fixture->folder().folder();
        keys.replaceInStrings(QStringLiteral("%APP%"), app);
        status.replace(QStringLiteral("%APP%"), app);
        // The start file is written fresh in every row; only the "file" row's StartFile names it.
        QVERIFY(
            TestSupport::WriteAll(app + QStringLiteral("MyReadings/start.txt"), "The start file."));
        if (editor == QLatin1String("missing"))
            QVERIFY(QFile::remove(app + QStringLiteral("Help/pvInstructions.rtf")));
        seed(keys);
        // An empty string means that no launch is pending.
        frm().LaunchMode().Set(launchMode);
        bool fetchRan = false;
        FetchRecorder fetch([&] {
            QVERIFY(o().radStartURL->isChecked());
            fetchRan = true;
        });
        // The start-up source is built over the window's own parts, with the recorder standing in
        // for the web fetch.
        StartupSource startup({options(), frm().Documents(), frm().LaunchMode(), fetch});

        startup.RestoreStartupSource();

        const QList<QPair<QString, QLineEdit*>> fields{
            {QStringLiteral("StartFile"), o().txtStartFileName},
            {QStringLiteral("StartURL"), o().URLEdit},
            {QStringLiteral("StartProxy"), o().ProxyHostEdit},
            {QStringLiteral("StartProxyPort"), o().ProxyPortEdit}};
        // Every field must equal its saved key, or be empty when the key is absent.
        for (const auto& [key, field] : fields)
            QCOMPARE(field->text(), frm().KrIni1().ReadString(kStartup, key, QString()));
        // Exactly one radio, or none when selected is empty, may be checked.
        for (QRadioButton* r : o().grbStartup->findChildren<QRadioButton*>())
            QCOMPARE(r->isChecked(), r->objectName() == selected);
        QCOMPARE(fetchRan, fetched);

        const QString text = c().Memo1->toPlainText();
        if (editor.isEmpty())
            QVERIFY2(text.isEmpty(), qPrintable(text));
        else if (editor == QLatin1String("missing"))
            QCOMPARE(text, DocumentArea::MissingFileText);
        else if (editor == QLatin1String("file"))
            QCOMPARE(text, QStringLiteral("The start file."));
        else
            QVERIFY(text.size() > 100 && text != DocumentArea::MissingFileText);
        QCOMPARE(frm().Documents().StatusText(), status);
        // The current file name is set only when a start file was actually loaded.
        QCOMPARE(frm().Documents().CurrentFileName(),
                 editor == QLatin1String("file") ? status : QString());
        QVERIFY(Dialogs::Shown().isEmpty());
    }

    // Selecting the saved choice writes its row back: keys that were
    // missing are created, empty.
    void dispatchWritesTheChoiceBack() {
        // Only StartWith is saved; restoring must then create the four field keys, empty, so they
        // read as "" and not as kUnset.
        seed({QStringLiteral("StartWith=File")});
        frm().Startup().RestoreStartupSource();
        QCOMPARE(saved(QStringLiteral("StartWith")), QStringLiteral("File"));
        for (const char* key : {"StartFile", "StartURL", "StartProxy", "StartProxyPort"})
            QCOMPARE(saved(QLatin1String(key)), QString());
    }

    // The box shows whether the program starts with the desktop; ticking
    // writes the entry for this program, clearing deletes it.
    void startWithTheDesktop() {
        // The box starts unticked because cleanup removed any earlier entry.
        QVERIFY(!o().chkStartup->isChecked());
        o().chkStartup->click();
        const QByteArray text = TestSupport::ReadAll(entry());
        // The entry must hold an Exec line with this program's path in quotes, followed by a
        // newline.
        QVERIFY2(text.contains(QByteArray(
                     "Exec=\"" + QCoreApplication::applicationFilePath().toUtf8() + "\"\n")),
                 text.constData());
        // Rebuilding the window makes it read the entry back from disk, so the box is ticked.
        m_fixture.reset();
        m_fixture = std::make_unique<TestSupport::MainWindowFixture>();
        QVERIFY(o().chkStartup->isChecked());
        o().chkStartup->click();
        QVERIFY(!QFileInfo::exists(entry()));
        QVERIFY(Dialogs::Shown().isEmpty());
    }

    // A screen reader finds every control of the page by a name.
    void everyControlHasAName() {
        for (QWidget* w : c().options.tabSheet1->findChildren<QWidget*>()) {
            // Widgets that cannot take focus, such as plain labels, are skipped.
            if (w->focusPolicy() == Qt::NoFocus)
                continue;
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
            QVERIFY(a);
            // The name is trimmed first, so a name made only of spaces fails; the failure message
            // is the widget's object name.
            QVERIFY2(!a->text(QAccessible::Name).trimmed().isEmpty(), qPrintable(w->objectName()));
        }
    }
};

// Generates main(), which builds the application object and runs each private slot as a test.
QTEST_MAIN(TestOptions)
#include "test_options.moc"
