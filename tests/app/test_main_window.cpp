// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/MainBuilders.h"
#include "app/MainControls.h"
#include "app/TfrmMain.h"
#include "app/TrayMode.h"
#include "platform/base/AppFiles.h"
#include "platform/base/Failure.h"
#include "platform/shell/Dialogs.h"
#include "platform/shell/TElasticForm.h"
#include "platform/shell/ToxForm.h"
#include "platform/widgets/PictureBackdrop.h"
#include "platform/widgets/Pictures.h"
#include "platform/widgets/ToxMenu.h"
#include "settings/KrIni.h"
#include "support/MainWindowFixture.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextEdit>
#include <QToolButton>
#include <QtTest>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

// Each test slot gets a fresh main window from a new fixture built in init and destroyed in
// cleanup. Tests that need their own program folder drop that fixture first and build a new one
// before they return.
class TestMainWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSupport::MainWindowFixture> m_fixture;

    // Valid only while m_fixture holds a fixture, which init provides at the start of every test.
    TfrmMain& frm() { return m_fixture->frm(); }
    // The temporary program folder the fixture set up; paths the window reports are compared
    // against it.
    const TestSupport::TempAppFolder* folder() const { return &m_fixture->folder(); }

private slots:
    void init() { m_fixture = std::make_unique<TestSupport::MainWindowFixture>(); }
    void cleanup() { m_fixture.reset(); }

    // A freshly built window stays hidden until something shows it. AppFolder must end in '/',
    // since ReadingsFolder is expected to be that folder plus "MyReadings" with no separator
    // added, and the readings folder must already exist on disk.
    void startsHiddenWithTheProgramFolders() {
        QVERIFY(frm().isHidden());
        QCOMPARE(frm().AppFolder, folder()->folder());
        QVERIFY(frm().AppFolder.endsWith(QLatin1Char('/')));
        QCOMPARE(frm().ReadingsFolder, folder()->folder() + QStringLiteral("MyReadings"));
        QVERIFY(QFileInfo(frm().ReadingsFolder).isDir());
    }

    // The settings are loaded with the window; a missing pv.ini is written
    // at once, empty.
    void createsAnEmptySettingsFileWhenMissing() {
        // The fixture's window and folder go first, so that only the window built below, over its
        // own folder, deals with pv.ini.
        m_fixture.reset();
        TestSupport::TempAppFolder app;
        QFile::remove(app.file(QStringLiteral("pv.ini")));
        // Set before the window is constructed, since the settings are loaded with the window and
        // its file name must point into this folder.
        AppFiles::SetProgramFolder(app.path());
        {
            // Scoped so the window is destroyed before the program folder is cleared and the
            // temporary folder is removed at the end of the function.
            TfrmMain window;
            QCOMPARE(window.KrIni1().FileName(), app.file(QStringLiteral("pv.ini")));
            QVERIFY(QFileInfo::exists(app.file(QStringLiteral("pv.ini"))));
            QCOMPARE(QFileInfo(app.file(QStringLiteral("pv.ini"))).size(), 0);
        }
        // Clearing the program folder and rebuilding the fixture leave cleanup a fixture to reset,
        // as after every other test.
        AppFiles::SetProgramFolder(QString());
        m_fixture = std::make_unique<TestSupport::MainWindowFixture>();
    }

    // A pv.ini that cannot be read is reported and the window starts with
    // the defaults; the file is never replaced, since its settings were not
    // read. Reading it neither blocks (a FIFO) nor fills the memory (a link
    // to /dev/zero, a huge file).
    void unreadableSettingsFileIsReportedAndLeftAlone_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("FIFO") << "fifo";
        QTest::newRow("folder") << "folder";
        QTest::newRow("link to /dev/zero") << "zero";
        QTest::newRow("larger than any settings file") << "huge";
        QTest::newRow("no read permission") << "unreadable";
    }
    void unreadableSettingsFileIsReportedAndLeftAlone() {
        QFETCH(QString, kind);
        // Running as uid 0, the write-only mode set below does not stop reading, so that row could
        // never show a read failure.
        if (kind == QLatin1String("unreadable") && ::geteuid() == 0)
            QSKIP("the superuser reads any file");
        m_fixture.reset();
        TestSupport::TempAppFolder app;
        const QString ini = app.file(QStringLiteral("pv.ini"));
        const QByteArray ini8 = QFile::encodeName(ini);
        // The shipped settings text is read before the file is removed. The "huge" row writes it
        // back with 8 MiB of ';' appended, and the "unreadable" row writes it back unchanged with
        // mode 0200, owner write only.
        const QByteArray shipped = TestSupport::ReadAll(ini);
        QVERIFY(QFile::remove(ini));
        if (kind == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(ini8.constData(), 0644), 0);
        else if (kind == QLatin1String("folder"))
            QVERIFY(QDir().mkdir(ini));
        else if (kind == QLatin1String("zero"))
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), ini));
        else if (kind == QLatin1String("huge"))
            QVERIFY(TestSupport::WriteAll(ini, shipped + QByteArray(8 * 1024 * 1024, ';')));
        else
            QVERIFY(TestSupport::WriteAll(ini, shipped) && ::chmod(ini8.constData(), 0200) == 0);
        // The entry's state before the window sees it. Once the window is gone, link-ness,
        // folder-ness, size and modification time must all be unchanged, showing the entry was
        // neither rewritten nor replaced.
        const QFileInfo before(ini);
        AppFiles::SetProgramFolder(app.path());
        // Clears the record of shown dialogs, so that the first entry checked below is this
        // window's report.
        Dialogs::Reset();
        {
            TfrmMain window;
            window.show();
            // Waits up to 10 s for the report. If reading blocked on the FIFO or kept filling
            // memory from /dev/zero, no dialog would appear and the wait would fail.
            QVERIFY(QTest::qWaitFor([] { return !Dialogs::Shown().isEmpty(); }, 10000));
            // The report names the full path and ends in a full stop.
            QCOMPARE(Dialogs::Shown().constFirst().text,
                     QStringLiteral("Cannot open file %1.").arg(ini));
            // The default "none" comes back, so no setting was taken from the unreadable file.
            QCOMPARE(window.KrIni1().ReadString(QStringLiteral("Current"), QStringLiteral("cName"),
                                                QStringLiteral("none")),
                     QStringLiteral("none"));
            // A setting changed now stays in memory; the file is not touched.
            try {
                // The write throws Failure because the file cannot be created. The try lets the
                // test check that message, which, unlike the report above, has no full stop.
                window.KrIni1().WriteString(QStringLiteral("Current"), QStringLiteral("cName"),
                                            QStringLiteral("Mike"));
                // Reached only if WriteString returned normally instead of throwing.
                QFAIL("the write was not refused");
            } catch (const Failure& failure) {
                QCOMPARE(failure.message(), QStringLiteral("Cannot create file %1").arg(ini));
            }
            // Although the write was refused, the next read returns "Mike", so the change is kept
            // in memory.
            QCOMPARE(window.KrIni1().ReadString(QStringLiteral("Current"), QStringLiteral("cName"),
                                                QString()),
                     QStringLiteral("Mike"));
        }
        const QFileInfo after(ini);
        QCOMPARE(after.isSymLink(), before.isSymLink());
        QCOMPARE(after.isDir(), before.isDir());
        QCOMPARE(after.size(), before.size());
        QCOMPARE(after.lastModified(), before.lastModified());
        // Clears the program folder set above before the fixture builds its own.
        AppFiles::SetProgramFolder(QString());
        m_fixture = std::make_unique<TestSupport::MainWindowFixture>();
    }

    // Closing the visible window (close button, Alt+F4) only hides it; the
    // program ends on a close that reaches the hidden window.
    void closeHidesTheVisibleWindowAndEndsTheHiddenOne() {
        // Terminated marks the end of the program. Each step checks it stays at zero until the
        // step that should end the program.
        QSignalSpy terminated(&frm(), &TfrmMain::Terminated);
        frm().show();
        // While the window is shown, closing is not allowed. close() returns false and only hides
        // the window, after which CloseAllowed turns true.
        QVERIFY(!frm().CloseAllowed());
        QVERIFY(!frm().close());
        QVERIFY(frm().isHidden());
        QVERIFY(frm().CloseAllowed());
        QCOMPARE(terminated.count(), 0);

        // Showing the window again turns CloseAllowed back off. The window must be hidden first
        // for a close to end the program and emit Terminated once.
        frm().show(); // back from the tray
        QVERIFY(!frm().CloseAllowed());
        frm().hide();
        QVERIFY(frm().close());
        QCOMPARE(terminated.count(), 1);
    }

    void captionCloseButtonHides() {
        QSignalSpy terminated(&frm(), &TfrmMain::Terminated);
        frm().show();
        // The skin's caption close button acts like close() on a visible window: the window hides
        // and Terminated is not emitted.
        frm().Controls().oxForm1->CaptionBar()->CloseButton()->click();
        QVERIFY(frm().isHidden());
        QCOMPARE(terminated.count(), 0);
    }

    // "Terminate Parlavo" from the File menu (Ctrl+Q) or the tray menu ends
    // the program while the window is shown.
    void terminateEndsTheProgram_data() {
        QTest::addColumn<QString>("item");
        QTest::newRow("File menu") << "Terminate1";
        QTest::newRow("tray menu") << "TermintateParlavo1";
    }
    void terminateEndsTheProgram() {
        QFETCH(QString, item);
        QSignalSpy terminated(&frm(), &TfrmMain::Terminated);
        frm().show();
        // Each row finds its action by objectName anywhere under the window, whether in the File
        // menu or the tray menu.
        auto* action = frm().findChild<QAction*>(item);
        QVERIFY(action);
        action->trigger();
        QCOMPARE(terminated.count(), 1);
        // After terminating, closing is allowed, so a later close goes through.
        QVERIFY(frm().CloseAllowed());
    }

    void terminateIsBoundToCtrlQ() {
        QCOMPARE(frm().Controls().Terminate1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    }

    // Exit to System Tray and the caption's "Tray" button hide the window and
    // leave the program running.
    void trayCommandsHide_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("File menu") << "menu";
        QTest::newRow("caption button") << "caption";
    }
    void trayCommandsHide() {
        QFETCH(QString, how);
        QSignalSpy terminated(&frm(), &TfrmMain::Terminated);
        frm().show();
        // mnuFileExit is the "Exit to System Tray" item; it hides the window and does not end the
        // program.
        if (how == QLatin1String("menu"))
            frm().Controls().mnuFileExit->trigger();
        else
            frm().Controls().oxForm1->CaptionBar()->CustomButton(QStringLiteral("Tray"))->click();
        QVERIFY(frm().isHidden());
        QVERIFY(frm().CloseAllowed());
        QCOMPARE(terminated.count(), 0);

        // Brings the window back; closing is then refused again, as for any shown window.
        frm().popTrayActivateClick();
        QVERIFY(frm().isVisible());
        QVERIFY(!frm().CloseAllowed());
    }

    // Without a system tray, every way of hiding the window minimises it
    // instead (a hidden window would have no way back), and the status bar
    // says why, once. Minimised it stands for the hidden window: a close
    // request that reaches it ends the program.
    void withoutATrayTheWindowMinimises_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("close") << "close";
        QTest::newRow("caption close button") << "caption close";
        QTest::newRow("File menu") << "menu";
        QTest::newRow("caption Tray button") << "caption tray";
        QTest::newRow("log-out") << "log-out";
    }
    void withoutATrayTheWindowMinimises() {
        QFETCH(QString, how);
        // From here on the tray check always reports that no tray exists.
        TrayMode::SetTrayAvailableForTests([] { return false; });
        MainControls& c = frm().Controls();
        // The same put-away way, chosen by the row, is used for all three rounds below. For the
        // "log-out" row, a request on a window that is not minimised must be refused.
        auto putAway = [&] {
            if (how == QLatin1String("close"))
                QVERIFY(!frm().close());
            else if (how == QLatin1String("caption close"))
                c.oxForm1->CaptionBar()->CloseButton()->click();
            else if (how == QLatin1String("menu"))
                c.mnuFileExit->trigger();
            else if (how == QLatin1String("caption tray"))
                c.oxForm1->CaptionBar()->CustomButton(QStringLiteral("Tray"))->click();
            else
                QVERIFY(!frm().QueryEndSession());
        };
        QSignalSpy terminated(&frm(), &TfrmMain::Terminated);
        frm().show();

        putAway();
        QVERIFY(frm().isVisible());
        QVERIFY(frm().isMinimized());
        // The first put-away writes the no-tray notice to the status bar.
        QCOMPARE(c.StatusBar1Text->text(), TrayMode::NoTrayNotice);
        QCOMPARE(terminated.count(), 0);

        // Back from the taskbar: put away again, without a second notice.
        c.StatusBar1Text->setText(QStringLiteral("Untitled"));
        frm().showNormal();
        QVERIFY(!frm().CloseAllowed());
        putAway();
        QVERIFY(frm().isMinimized());
        // Still "Untitled": the notice is given only once.
        QCOMPARE(c.StatusBar1Text->text(), QStringLiteral("Untitled"));
        QCOMPARE(terminated.count(), 0);

        // A second launch or the taskbar brings it back whole.
        frm().popTrayActivateClick();
        QVERIFY(!frm().isMinimized());
        QVERIFY(frm().isVisible());

        // Minimised, a close request (a log-out) is granted.
        putAway();
        // Minimised now stands for the hidden window, so this request is granted and Terminated is
        // emitted once, whichever way was used to put the window away.
        QVERIFY(frm().QueryEndSession());
        QCOMPARE(terminated.count(), 1);
    }

    // A log-out asked while the window is shown is refused and the window
    // hides; asked again while hidden it is granted and the program ends.
    void logOutRefusedOnceThenGranted() {
        QSignalSpy terminated(&frm(), &TfrmMain::Terminated);
        frm().show();
        // The first request on the shown window is refused and hides it. The second request, now
        // that the window is hidden, is granted.
        QVERIFY(!frm().QueryEndSession());
        QVERIFY(frm().isHidden());
        QCOMPARE(terminated.count(), 0);
        QVERIFY(frm().QueryEndSession());
        QCOMPARE(terminated.count(), 1);
    }

    void logOutWhileInTheTrayIsGranted() {
        QSignalSpy terminated(&frm(), &TfrmMain::Terminated);
        frm().show();
        // The window is already in the tray, so the log-out is granted at the first request.
        frm().mnuFileExitClick();
        QVERIFY(frm().QueryEndSession());
        QCOMPARE(terminated.count(), 1);
    }

    // The window opens at the top-left corner of the available area, scaled
    // from its 640 x 470 design size.
    void placedTopLeftAndScaled_data() {
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("memo");
        // At 800 x 600 the window keeps its design size, scale 1.
        QTest::newRow("800x600") << QRect(0, 0, 800, 600) << QSize(640, 470)
                                 << QRect(6, 5, 359, 265);
        // Every number here is the first row's times 1.6 (1280/800). For example 470 × 1.6 = 752,
        // memo x 6 × 1.6 = 9.6 → 10, and width 359 × 1.6 = 574.4 → 574. The window's top follows
        // the area to y 28. The memo's rect is relative to its parent, so it does not move with
        // the area.
        QTest::newRow("1280x1024 below a panel")
            << QRect(0, 28, 1280, 996) << QSize(1024, 752) << QRect(10, 8, 574, 424);
    }
    void placedTopLeftAndScaled() {
        QFETCH(QRect, area);
        QFETCH(QSize, size);
        QFETCH(QRect, memo);
        // The area source is set before FormCreate, which places and scales the window this test
        // checks.
        frm().ElasticForm1()->SetAreaSource([area] { return area; });
        frm().FormCreate();
        QCOMPARE(frm().pos(), area.topLeft());
        QCOMPARE(frm().size(), size);
        QCOMPARE(frm().Controls().Memo1->geometry(), memo);
    }

    // Shipped names as the program writes them resolve on a case-sensitive
    // file system; a missing one gives a readable path that does not exist.
    void shippedNamesResolve_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("found");
        QTest::addColumn<bool>("exists");
        // As the expected paths show, AppFile turns backslashes into slashes and finds the entry
        // on disk whatever its case. "HELP\PVINSTRUCTIONS.RTF" gives Help/pvInstructions.rtf.
        QTest::newRow("backslash, lower-case folder") << "help\\pvClear.rtf"
                                                      << "Help/pvClear.rtf" << true;
        QTest::newRow("backslash, exact") << "Help\\pvChild.rtf"
                                          << "Help/pvChild.rtf" << true;
        QTest::newRow("all capitals") << "HELP\\PVINSTRUCTIONS.RTF"
                                      << "Help/pvInstructions.rtf" << true;
        QTest::newRow("slash") << "help/pvhelp.htm"
                               << "Help/pvhelp.htm" << true;
        QTest::newRow("program folder") << "CRIGHT.rtf"
                                        << "cright.rtf" << true;
        // When nothing matches, the spelling given is kept apart from the slashes. "help" stays
        // lower-case even though a Help folder exists, because the file under it is missing.
        QTest::newRow("missing file") << "help\\pvNothing.rtf"
                                      << "help/pvNothing.rtf" << false;
        QTest::newRow("missing folder") << "docs\\pvClear.rtf"
                                        << "docs/pvClear.rtf" << false;
    }
    void shippedNamesResolve() {
        QFETCH(QString, name);
        QFETCH(QString, found);
        QFETCH(bool, exists);
        // Found or not, the result is a path under the program folder.
        const QString path = frm().AppFile(name);
        QCOMPARE(path, folder()->folder() + found);
        QCOMPARE(QFileInfo::exists(path), exists);
    }

    // The editor starts empty yet holds one text block. Its font is sized in pixels (12), not
    // points, and the tooltip's double space is matched exactly.
    void editorStartsEmptyWithOneLine() {
        QTextEdit* memo = frm().Controls().Memo1;
        QVERIFY(memo->toPlainText().isEmpty());
        QCOMPARE(memo->document()->blockCount(), 1);
        QVERIFY(memo->acceptRichText());
        QCOMPARE(memo->lineWrapMode(), QTextEdit::WidgetWidth);
        QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(memo->font().pixelSize(), 12);
        QCOMPARE(memo->toolTip(), QStringLiteral("Click right mouse  button"));
        QCOMPARE(memo->parentWidget(), frm().Controls().panMemo);
    }

    // Every control of the window sits at its design place (design units on
    // an 800 x 600 screen, relative to its parent), as the builders' tables
    // give it; only the update notice and the options panel start hidden.
    void controlsAtTheirDesignPlaces_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("place");
        QTest::addColumn<bool>("visible");
        // Only these two names are expected to start hidden; every other control in the tables is
        // expected to be shown.
        const QStringList hidden{QStringLiteral("lblUpgrade"), QStringLiteral("panOptions")};
        // Rows come from three tables: the main window's, the options panel's and the voice
        // controls'. Each entry gives a name and a rect.
        for (const std::span<const DesignPlace> table :
             {std::span<const DesignPlace>(MainBuilders::kMainPlaces),
              std::span<const DesignPlace>(kOptionsPanelPlaces),
              std::span<const DesignPlace>(kVoiceControlPlaces)})
            for (const DesignPlace& place : table) {
                // The string is built from the name's data and its length, so no terminating null
                // is needed.
                const QString name =
                    QLatin1StringView(place.name.data(), qsizetype(place.name.size()));
                QTest::newRow(qPrintable(name)) << name << place.rect << !hidden.contains(name);
            }
    }
    void controlsAtTheirDesignPlaces() {
        QFETCH(QString, name);
        QFETCH(QRect, place);
        QFETCH(bool, visible);
        auto* control = frm().findChild<QWidget*>(name);
        QVERIFY(control);
        // geometry() is relative to the parent, as the table rects are.
        QCOMPARE(control->geometry(), place);
        // isHidden is used rather than isVisible, because the window is never shown here and
        // isVisible would be false for every control.
        QCOMPARE(!control->isHidden(), visible);
    }

    void backgroundPictureIsDrawn() {
        PictureBackdrop* backdrop = frm().Controls().imgBackGround;
        frm().show();
        QVERIFY(QTest::qWaitForWindowExposed(&frm()));
        // Drawn at the size it is shown, the same whether painted whole or
        // in parts, and a small part painted again comes from what was kept.
        const QImage whole =
            Pictures::Render(QStringLiteral("background"), backdrop->size()).toImage();
        // Renders only `region` of the backdrop into a transparent image of the backdrop's size,
        // so the result can be compared with the whole picture pixel for pixel.
        auto painted = [&](const QRegion& region) {
            QImage image(backdrop->size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            // The region is drawn at the offset given: at its own place here.
            backdrop->render(&image, region.boundingRect().topLeft(), region,
                             QWidget::RenderFlags());
            return image;
        };
        // Painting the whole backdrop must give exactly the picture rendered directly at the
        // backdrop's size.
        QCOMPARE(painted(QRegion(backdrop->rect())), whole);
        const QRect part(40, 30, 50, 20);
        // There must be room for one more kept part below kMaxKeptParts, or the count could not
        // rise by one below.
        const int kept = backdrop->KeptParts();
        QVERIFY(kept < PictureBackdrop::kMaxKeptParts);
        // Both paints of the 50 x 20 part at (40, 30) must match the whole picture there. The
        // first adds one kept part and the second reuses it, so the count is kept + 1 after each.
        for (int time = 0; time < 2; ++time) {
            const QImage image = painted(QRegion(part));
            QCOMPARE(image.copy(part), whole.copy(part));
            QCOMPARE(backdrop->KeptParts(), kept + 1);
        }
        QVERIFY(!frm().windowIcon().isNull());
    }

    // Menu items: captions, shortcuts and picture numbers.
    void menuItems_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QKeySequence>("shortcut");
        QTest::addColumn<int>("tag");
        // The row name doubles as the objectName looked up, and the caption is decoded as UTF-8.
        const auto row = [](const char* n, const char* caption, const QKeySequence& k, int tag) {
            QTest::newRow(n) << QString::fromLatin1(n) << QString::fromUtf8(caption) << k << tag;
        };
        // The empty sequence is the expected value for items without a shortcut.
        const QKeySequence none;
        row("mnuFileNew", "&New", QKeySequence(Qt::CTRL | Qt::Key_N), 0);
        row("mnuFileOpen", "&Open", QKeySequence(Qt::CTRL | Qt::Key_O), 1);
        row("mnuFileClose", "&Close", none, -1);
        row("mnuFileSave", "&Save", QKeySequence(Qt::CTRL | Qt::Key_S), 2);
        row("Saveas1", "Sa&ve As...", none, -1);
        row("mnuFileSaveAudio", "Save as &Audio...", none, -1);
        row("mnuFilePrint", "&Print", QKeySequence(Qt::CTRL | Qt::Key_P), 3);
        row("mnuFilePrintDialog", "Print...", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P), -1);
        row("mnuFileExit", "E&xit to System Tray", QKeySequence(Qt::CTRL | Qt::Key_T), 22);
        row("Terminate1", "Terminate Parlavo", QKeySequence(Qt::CTRL | Qt::Key_Q), -1);
        // These edit items show their keys only inside the caption, padded with spaces; the
        // actions themselves carry no shortcut.
        row("mnuCut", "Cu&t              Ctrl+X", none, 5);
        row("mnuCopy", "&Copy           Ctrl+C", none, 4);
        row("mnuPaste", "&Paste          Ctrl+V", none, 6);
        row("SelectAllCtrlA1", "Select A&ll    Ctrl+A", none, -1);
        row("Delete1", "&Delete        Delete", none, -1);
        row("mnuFind", "&Find", QKeySequence(Qt::CTRL | Qt::Key_F), 7);
        row("Options1", "&Options", none, -1);
        row("mnuHelpContents", "&Contents", none, 12);
        row("mnuHelpAbout", "&About", none, 11);
        // In an action's text "&&" stands for a literal ampersand, so the item reads "Paste &
        // Play".
        row("popPastePlay", "Paste && Play", QKeySequence(Qt::Key_F8), 13);
        row("popPlaySelection", "Play Selection", QKeySequence(Qt::SHIFT | Qt::Key_F5), 17);
        row("popPlayfromHere", "Play from Here", QKeySequence(Qt::CTRL | Qt::Key_Return), -1);
        row("popNextSentence", "Next Sentence", QKeySequence(Qt::ALT | Qt::Key_Right), -1);
        row("popBackaSentence", "Back a Sentence", QKeySequence(Qt::ALT | Qt::Key_Left), -1);
        row("popNextParagraph", "Next Paragraph", QKeySequence(Qt::ALT | Qt::Key_Down), -1);
        row("popBackaParagraph", "Back a Paragraph", QKeySequence(Qt::ALT | Qt::Key_Up), -1);
        // The tray menu's Back a Sentence has the same Alt+Left as the editor's popup item.
        row("popTrayBackASentence", "Back a Sentence", QKeySequence(Qt::ALT | Qt::Key_Left), -1);
        row("OptionsSettings1", "Options && Settings", none, -1);
        row("TermintateParlavo1", "Terminate Parlavo", none, -1);
        row("popTrayActivate", "Activate", none, 21);
        row("popTrayPastePlay", "Paste && Play", QKeySequence(Qt::Key_F8), 17);
    }
    void menuItems() {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QKeySequence, shortcut);
        QFETCH(int, tag);
        auto* action = frm().findChild<QAction*>(name);
        QVERIFY(action);
        QCOMPARE(action->text(), caption);
        QCOMPARE(action->shortcut(), shortcut);
        // Rows with -1 expect ToxMenu::Tag to report -1 for that action.
        QCOMPARE(ToxMenu::Tag(action), tag);
    }

    void menuOrder() {
        const MainControls& c = frm().Controls();
        // actions() includes separators, which would appear as empty names, so the exact lists
        // below also show these menus hold none.
        const auto names = [](QMenu* menu) {
            QStringList list;
            for (QAction* a : menu->actions())
                list << a->objectName();
            return list;
        };
        QCOMPARE(
            names(c.mnuFile),
            QStringList({u"mnuFileNew"_s, u"mnuFileOpen"_s, u"mnuFileClose"_s, u"mnuFileSave"_s,
                         u"Saveas1"_s, u"mnuFileSaveAudio"_s, u"mnuFilePrint"_s,
                         u"mnuFilePrintDialog"_s, u"mnuFileExit"_s, u"Terminate1"_s}));
        QCOMPARE(names(c.mnuHelp), QStringList({u"mnuHelpContents"_s, u"mnuHelpHome"_s,
                                                u"mnuMail"_s, u"mnuHelpAbout"_s}));
        QCOMPARE(names(c.popTray),
                 QStringList({u"TermintateParlavo1"_s, u"popTrayPlay"_s, u"popTrayPause"_s,
                              u"popTrayRewind"_s, u"popTrayBackASentence"_s, u"popTrayActivate"_s,
                              u"popTrayPastePlay"_s}));
        // For the editor's popup menu only the number of actions is checked, separators included.
        QCOMPARE(c.popMemo->actions().size(), 16);
        QCOMPARE(c.mnuFile->title(), QStringLiteral("&File"));
        QCOMPARE(c.mnuEdit->title(), QStringLiteral("&Edit"));
        QCOMPARE(c.mnuHelp->title(), QStringLiteral("&Help"));
        // Only the start of mnuMail's caption is checked.
        QVERIFY(c.mnuMail->text().startsWith(QStringLiteral("Email ")));
    }

    // File, Edit and Help stand in the bar, whole and readable, at every
    // screen size the window scales to; none hides behind the overflow button.
    void menuTitlesFitTheBar_data() {
        QTest::addColumn<QRect>("area");
        QTest::newRow("640x480") << QRect(0, 0, 640, 480);
        QTest::newRow("800x600") << QRect(0, 0, 800, 600);
        QTest::newRow("1024x768") << QRect(0, 0, 1024, 768);
        QTest::newRow("1920x1080 below a panel") << QRect(0, 28, 1920, 1052);
        // Smaller than the 800 x 600 design screen, the hardest case for the bar.
        QTest::newRow("512x384") << QRect(0, 0, 512, 384);
    }
    void menuTitlesFitTheBar() {
        QFETCH(QRect, area);
        // The area source is set before FormCreate, as in placedTopLeftAndScaled.
        frm().ElasticForm1()->SetAreaSource([area] { return area; });
        frm().FormCreate();
        frm().show();
        const MainControls& c = frm().Controls();
        QMenuBar* bar = c.oxMenu1;
        QVERIFY(QTest::qWaitForWindowExposed(&frm()));
        for (QMenu* menu : {c.mnuFile, c.mnuEdit, c.mnuHelp}) {
            // A title the bar could not place gives an empty rect. A placed title must also lie
            // wholly inside the bar.
            const QRect title = bar->actionGeometry(menu->menuAction());
            QVERIFY2(!title.isEmpty() && bar->rect().contains(title), qPrintable(menu->title()));
            // title() keeps the '&' mnemonic marker, which is not drawn, so it is removed from the
            // returned copy before measuring.
            const QString text = menu->title().remove(QLatin1Char('&'));
            QVERIFY(title.width() >= bar->fontMetrics().horizontalAdvance(text));
            QVERIFY(title.height() >= bar->fontMetrics().height());
        }
        // The menu bar's overflow button, looked up by the object name Qt gives it. It must be
        // absent or hidden.
        const auto* overflow =
            bar->findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
        QVERIFY(!overflow || overflow->isHidden());
    }

    // The window is frameless and draws its own caption bar, which carries the title and the extra
    // Tray button.
    void caption() {
        TCaptionBar* bar = frm().Controls().oxForm1->CaptionBar();
        QCOMPARE(bar->Title(), QStringLiteral("Parlavo 2000"));
        QCOMPARE(bar->ActiveGradient(), QColor(0x35, 0x35, 0x35));
        QVERIFY(bar->CustomButton(QStringLiteral("Tray")));
        QVERIFY(frm().windowFlags().testFlag(Qt::FramelessWindowHint));
        // The tray hint's double space is matched exactly.
        QCOMPARE(frm().Controls().oxForm1->TrayHint(),
                 QStringLiteral("Parlavo - Click right mouse  button"));
    }

    void onTopToggle() {
        ToxForm* skin = frm().Controls().oxForm1;
        frm().show();
        // Changing a widget's window flags hides it in Qt, so isVisible below shows the toggle
        // puts the window back on screen.
        skin->CaptionBar()->OnTopButton()->click();
        QVERIFY(skin->OnTop());
        QVERIFY(frm().windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(frm().isVisible());
        skin->CaptionBar()->OnTopButton()->click();
        // A second click clears the stays-on-top flag again.
        QVERIFY(!frm().windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    }
};

QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
