// SPDX-License-Identifier: GPL-3.0-or-later
#include "help/Credits.h"
#include "help/TAboutBox.h"
#include "help/TURL.h"
#include "help/TfrmSplash.h"
#include "platform/shell/Dialogs.h"
#include "platform/shell/TBevelPanel.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

// Records the addresses handed to the desktop instead of opening them.
class AddressCatcher : public QObject {
    Q_OBJECT
public:
    // Addresses in the order they arrived; the test compares the whole list, so an extra or
    // repeated open would show up as a mismatch.
    QList<QUrl> opened;
public slots:
    // The slot's name matches the "open" string given to QDesktopServices::setUrlHandler, which
    // calls the slot by that name with the address.
    void open(const QUrl& url) { opened << url; }
};

// Covers the credits rows and where each frame draws them, the hidden credits run behind the title
// label, the about and splash layouts, and how a link turns its text into a desktop address.
class TestAboutBox : public QObject {
    Q_OBJECT
private slots:
    // No failure may open a real modal box and hang the run.
    void initTestCase() { Dialogs::SetTestMode(true); }
    // Rows 0 to 10: the title at 0, blank rows at 3, 7 and 10, and every row after the title
    // padded to exactly 25 characters.
    void creditRows() {
        const QStringList rows = Credits::Rows();
        QCOMPARE(rows.size(), 11);
        QCOMPARE(rows[0], QStringLiteral("Parlavo 2000 - Credits"));
        QCOMPARE(rows[1], QStringLiteral("Written by:              "));
        QCOMPARE(rows[4], QStringLiteral("Dedicated to:            "));
        QCOMPARE(rows[6], QStringLiteral("and children             "));
        QVERIFY(rows[3].trimmed().isEmpty());
        QVERIFY(rows[7].trimmed().isEmpty());
        // Row 10 is 25 spaces, so the last row drawn shows nothing and only covers what came
        // before it.
        QCOMPARE(rows[10], QString(25, QLatin1Char(' ')));
        // Every row after the title covers the one drawn before it.
        for (int r : {1, 2, 4, 5, 6, 8, 9, 10})
            QCOMPARE(rows[r].size(), 25);
        // Only these rows are required to carry text; their wording is left free.
        for (int r : {2, 5, 8, 9})
            QVERIFY(!rows[r].trimmed().isEmpty());
    }

    // The rows cover the first step, a middle step, the last step taken from StepCount(22), and a
    // smaller text height of 13 at step 37.
    void framePositions_data() {
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("h");
        QTest::newRow("first step") << 0 << 22;
        QTest::newRow("middle") << 160 << 22;
        QTest::newRow("last step") << Credits::StepCount(22) - 1 << 22;
        QTest::newRow("small font") << 37 << 13;
    }
    // Row r is drawn at y = r * h + 100 - s, rows in order top to bottom.
    void framePositions() {
        QFETCH(int, step);
        QFETCH(int, h);
        // Worked example: at step 160 with h = 22, row 0 sits at 0*22+100-160 = -60 and row 4 at
        // 4*22+100-160 = 28.
        const QList<Credits::Line> lines = Credits::Frame(step, h);
        QCOMPARE(lines.size(), 11);
        for (int r = 0; r < lines.size(); ++r) {
            QCOMPARE(lines[r].row, r);
            // Each frame carries the row text exactly as Rows() gives it.
            QCOMPARE(lines[r].text, Credits::Rows()[r]);
            QCOMPARE(lines[r].y, r * h + 100 - step);
        }
    }

    // At the last step the blank row has just reached the top edge.
    void stepCount() {
        // StepCount(h) fits 10*h + 101: 10*22+101 = 321 and 10*13+101 = 231, so steps run from 0
        // to 10*h+100.
        QCOMPARE(Credits::StepCount(22), 321);
        QCOMPARE(Credits::StepCount(13), 231);
        const int h = 22;
        // With h = 22 the last step is 320, so row 10 lands at 220+100-320 = 0.
        QCOMPARE(Credits::Frame(Credits::StepCount(h) - 1, h).last().y, 10 * h + 100 - 320);
    }

    // Shift + right click on the title runs the display: the panel hides,
    // every step is drawn in order with a 15 ms wait after it, and the panel
    // comes back.
    void shiftRightClickRunsTheCredits() {
        // The box is shown so that the click reaches a real widget through the event system.
        TAboutBox box;
        box.show();
        QList<int> steps;
        // Starts true and is ANDed on every wait, so a single frame drawn with the panel visible
        // leaves it false for good.
        bool panelHidden = true;
        // The injected wait runs once after each frame is drawn. It records the paint box's
        // current step and whether the panel is still hidden at that moment, in place of a real 15
        // ms delay.
        box.SetWait([&](int ms) {
            QCOMPARE(ms, 15);
            steps.append(box.PaintBox1->Step());
            panelHidden = panelHidden && box.Panel1->isHidden();
        });
        // The whole run takes place inside this click and has finished by the time it returns.
        QTest::mouseClick(box.Label1, Qt::RightButton, Qt::ShiftModifier);
        // The expected count follows the paint box's own text height, so the test holds for
        // whatever font is in use.
        const int n = Credits::StepCount(box.PaintBox1->TextHeight());
        QCOMPARE(steps.size(), n);
        for (int s = 0; s < n; ++s)
            QCOMPARE(steps[s], s);
        QVERIFY(panelHidden);
        QVERIFY(!box.Panel1->isHidden());
        // No run is left marked as active once the click returns.
        QVERIFY(!box.CreditsRunning());
    }

    // Every other combination of button and modifier, including left with Shift and right with
    // Control.
    void otherClicksDoNothing_data() {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::newRow("left") << Qt::LeftButton << Qt::KeyboardModifiers();
        QTest::newRow("left with shift")
            << Qt::LeftButton << Qt::KeyboardModifiers(Qt::ShiftModifier);
        QTest::newRow("right") << Qt::RightButton << Qt::KeyboardModifiers();
        QTest::newRow("right with control")
            << Qt::RightButton << Qt::KeyboardModifiers(Qt::ControlModifier);
    }
    void otherClicksDoNothing() {
        QFETCH(Qt::MouseButton, button);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        TAboutBox box;
        int waits = 0;
        box.SetWait([&](int) { ++waits; });
        // Calls the mouse-down handler directly on a box that was never shown.
        box.Label1MouseDown(button, modifiers);
        // Zero waits means not a single frame was drawn.
        QCOMPARE(waits, 0);
        QVERIFY(!box.Panel1->isHidden());
    }

    // OK pressed during the display closes the box only once it has ended.
    void closingDuringTheCreditsWaitsForTheEnd() {
        // The box must be shown for the visibility checks made after OK to mean anything.
        TAboutBox box;
        box.show();
        int waits = 0;
        bool visibleAfterOk = false;
        box.SetWait([&](int) {
            // On the tenth frame OK is clicked from inside the run, and the box's visibility is
            // captured right after the click.
            if (++waits == 10) {
                box.BitBtn1->click();
                visibleAfterOk = box.isVisible();
            }
        });
        box.Label1MouseDown(Qt::RightButton, Qt::ShiftModifier);
        QVERIFY(visibleAfterOk);
        // The wait count still equals the full step count, so pressing OK did not cut the run
        // short.
        QCOMPARE(waits, Credits::StepCount(box.PaintBox1->TextHeight()));
        QVERIFY(!box.isVisible());
        // The delayed close still ends the dialog as accepted.
        QCOMPARE(box.result(), int(QDialog::Accepted));
    }

    // BuildContent is called directly; the box is never shown.
    void aboutBoxContent() {
        TAboutBox box;
        box.BuildContent();
        QCOMPARE(box.windowTitle(), QStringLiteral("About Parlavo 2000"));
        QCOMPARE(box.size(), QSize(427, 170));
        QCOMPARE(box.Label1->text(), QStringLiteral("Parlavo 2000   version - 1 .0a"));
        QVERIFY(box.BitBtn1->isDefault());
        // Checks only that the speech engine's name appears somewhere, not the full wording.
        QVERIFY(box.lblMSSpeech->text().contains(QStringLiteral("eSpeak NG")));
        QVERIFY(!box.windowIcon().isNull());
    }

    void splashContent() {
        TfrmSplash splash;
        QCOMPARE(splash.size(), QSize(345, 188));
        QVERIFY(splash.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        // The label's geometry and its pixmap are both 269x57, so the logo fills its label
        // exactly.
        QCOMPARE(splash.imgPVLogo->geometry(), QRect(36, 18, 269, 57));
        QCOMPARE(splash.imgPVLogo->pixmap().size(), QSize(269, 57));
        QCOMPARE(splash.lblTitleSplasy->text(), QStringLiteral("www.parlavo-reader.example"));
        // The panel covers the whole splash window.
        QCOMPARE(splash.panSplash->geometry(), splash.rect());
    }

    // A link's address by its kind: a file is a local path, spaces and all.
    void linkTargets_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QUrl>("target");
        // A web address gains the http scheme, and its space is percent-encoded as %20.
        QTest::newRow("web") << int(TURL::utHttp) << "www.example.org/a b"
                             << QUrl(QStringLiteral("http://www.example.org/a%20b"));
        QTest::newRow("mail") << int(TURL::utMailto) << "someone@example.org"
                              << QUrl(QStringLiteral("mailto:someone@example.org"));
        // The expected value is built with QUrl::fromLocalFile, so a path with spaces must become
        // a file address, not text parsed as a URL.
        QTest::newRow("file with spaces")
            << int(TURL::utFile) << "/opt/Parlavo 2000/help/pvHelp.rtf"
            << QUrl::fromLocalFile(QStringLiteral("/opt/Parlavo 2000/help/pvHelp.rtf"));
    }
    void linkTargets() {
        QFETCH(int, type);
        QFETCH(QString, url);
        QFETCH(QUrl, target);
        // The type travels through the data table as an int and is cast back to TURLType here.
        QCOMPARE(TURL::Target(url, static_cast<TURL::TURLType>(type)), target);
    }

    // A link with no address opens nothing on the desktop.
    void emptyAddressOpensNothing() {
        // Only the http scheme is redirected, and only for the length of this test.
        AddressCatcher catcher;
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "open");
        TURL url;
        url.URLType = TURL::utHttp;
        // The first Execute runs with URL as the constructor left it; the second runs after an
        // address is set.
        url.Execute();
        url.URL = QStringLiteral("www.example.org");
        url.Execute();
        // The handler is removed before the comparison: a failing QCOMPARE returns at once and
        // would otherwise leave the desktop pointing at a catcher that is about to be destroyed.
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        // Exactly one address arrived, from the second Execute, with the http scheme added.
        QCOMPARE(catcher.opened, QList<QUrl>{QUrl(QStringLiteral("http://www.example.org"))});
    }
};

// Generates main(), which builds the application object and runs each private slot as a test.
QTEST_MAIN(TestAboutBox)
#include "test_about_box.moc"
