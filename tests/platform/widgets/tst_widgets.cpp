// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/shell/Dialogs.h"
#include "platform/widgets/AccessibleRole.h"
#include "platform/widgets/ButtonTabBar.h"
#include "platform/widgets/ImageList.h"
#include "platform/widgets/TAbClock.h"
#include "platform/widgets/TAbDial.h"
#include "platform/widgets/TExtPageControlTag.h"
#include "platform/widgets/THemisphereButton.h"
#include "platform/widgets/THyperLink.h"
#include "platform/widgets/TKITTScanner.h"
#include "platform/widgets/TSlideBar.h"
#include "platform/widgets/ToxMenu.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <memory>

namespace {

// Sends a press and then a release straight to the widget with sendEvent. Both are handled
// synchronously with no event loop, and autoRepeat marks both events as repeats.
void Key(QWidget* widget, int key, bool autoRepeat = false) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(), autoRepeat);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(), autoRepeat);
    QApplication::sendEvent(widget, &release);
}

// Press only. Paired with KeyUp, it checks what a widget does between press and release, such as
// the dial holding back its report.
void KeyDown(QWidget* widget, int key, bool autoRepeat = false) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(), autoRepeat);
    QApplication::sendEvent(widget, &press);
}

// Release only. With autoRepeat true it imitates the release Qt delivers between the repeated
// presses of a held key.
void KeyUp(QWidget* widget, int key, bool autoRepeat = false) {
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(), autoRepeat);
    QApplication::sendEvent(widget, &release);
}

// Rounds a fractional point, such as one from PointForValue, to the whole-pixel position the QTest
// mouse functions take.
QPoint At(const QPointF& point) {
    return point.toPoint();
}

} // namespace

// Widgets are built on the stack in each slot and checked through their own getters, QSignalSpy
// counts and the accessibility interfaces. QTEST_MAIN runs initTestCase before every other slot.
class WidgetsTest : public QObject {
    Q_OBJECT

private slots:
    // No failure may open a real modal box and hang the run.
    void initTestCase() { Dialogs::SetTestMode(true); }
    // Slide bar.
    void slideBarTakesOnlyPositionsInsideAndAlwaysReports_data();
    void slideBarTakesOnlyPositionsInsideAndAlwaysReports();
    void slideBarBoundsKeepPositionAndSetPageStep_data();
    void slideBarBoundsKeepPositionAndSetPageStep();
    void slideBarKeysMoveAndReport_data();
    void slideBarKeysMoveAndReport();
    void slideBarDragReportsEveryStep();

    // Dial.
    void dialKeysStepAndReportOnceOnRelease_data();
    void dialKeysStepAndReportOnceOnRelease();
    void dialHeldKeyReportsOnceWhenLetGo();
    void dialValueFromCodeReportsNothing_data();
    void dialValueFromCodeReportsNothing();
    void dialDragFollowsAngleAndReportsOnceOnRelease();
    void dialClickWithoutChangeReportsNothing();
    void dialDragStopsAtTheEnds();
    void dialScaleAndAngles();

    // Clock.
    void clockShowsTimeAndDateInLocaleFormats_data();
    void clockShowsTimeAndDateInLocaleFormats();
    void clockReportsDoubleClickAndEnter();

    // Scanner.
    void scannerGroupRunsBackAndForth_data();
    void scannerGroupRunsBackAndForth();
    void scannerStates();

    // Pictures and menus.
    void imageListHoldsTwentyThreePictures();
    void menuTagsChoosePictures_data();
    void menuTagsChoosePictures();
    void skinnedMenusCoverLaterSubMenus();
    void popupBannerAndMultiLineItems();

    // Buttons, links, tabs, names.
    void roundButtonClicksOnlyInsideTheCircle();
    void linkClicksAndIsReachedByTab();
    void pageControlHotTrackColours();
    void accessibleNamesFollowHintOrCaption();
    void screenReadersReadAndSetValues();
    void indicatorsAndWindowsHaveTheirRoles_data();
    void indicatorsAndWindowsHaveTheirRoles();
    void scrollBarsAreNamedByDirection();
};

// --- Slide bar -------------------------------------------------------------

void WidgetsTest::slideBarTakesOnlyPositionsInsideAndAlwaysReports_data() {
    // set is the position asked for and expected is what Position then returns. Any value outside
    // 1..255 leaves the earlier 50 in place, and every row still expects exactly one OnChange,
    // even for the same value or a refused one.
    QTest::addColumn<int>("set");
    QTest::addColumn<int>("expected");
    // Bounds 1..255, present position 50.
    QTest::newRow("inside") << 200 << 200;
    QTest::newRow("same value") << 50 << 50;
    QTest::newRow("at min") << 1 << 1;
    QTest::newRow("at max") << 255 << 255;
    QTest::newRow("below min") << 0 << 50;
    QTest::newRow("above max") << 256 << 50;
    QTest::newRow("far negative") << -1000 << 50;
}

void WidgetsTest::slideBarTakesOnlyPositionsInsideAndAlwaysReports() {
    QFETCH(int, set);
    QFETCH(int, expected);
    TSlideBar bar;
    bar.SetMin(1);
    bar.SetMax(255);
    bar.SetPosition(50);
    // The spy is created after the setup calls, so the SetPosition(50) above is not counted.
    QSignalSpy changes(&bar, &TSlideBar::OnChange);
    bar.SetPosition(set);
    QCOMPARE(bar.Position(), expected);
    QCOMPARE(changes.count(), 1);
}

// page is the PageSize expected after the new bounds. Every row fits (max - min) / 10 with a floor
// of 1: 254/10 = 25, 45/10 = 4, 5/10 = 0 raised to 1, 0 raised to 1, 180/10 = 18, 90/10 = 9.
void WidgetsTest::slideBarBoundsKeepPositionAndSetPageStep_data() {
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("page");
    QTest::newRow("volume") << 1 << 255 << 25;
    QTest::newRow("font size") << 3 << 48 << 4;
    QTest::newRow("hundred") << 0 << 100 << 10;
    QTest::newRow("small range") << 10 << 15 << 1;
    QTest::newRow("empty range") << 10 << 10 << 1;
    QTest::newRow("bounds above the position") << 120 << 300 << 18;
    QTest::newRow("bounds below the position") << -50 << 40 << 9;
}

void WidgetsTest::slideBarBoundsKeepPositionAndSetPageStep() {
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(int, page);
    TSlideBar bar;
    bar.SetMin(0);
    bar.SetMax(100);
    bar.SetPosition(100);
    // This page size of 9 is set first so the test can show that changing the bounds replaces it.
    bar.SetPageSize(9);
    QSignalSpy changes(&bar, &TSlideBar::OnChange);
    // Position 100 lies outside several of the new ranges, such as 120..300 and -50..40, yet it is
    // kept and no OnChange fires. New bounds neither clamp the position nor report.
    bar.SetMin(min);
    bar.SetMax(max);
    QCOMPARE(bar.Position(), 100);
    QCOMPARE(bar.PageSize(), page);
    QCOMPARE(changes.count(), 0);
    // A position outside the new bounds is still refused afterwards.
    bar.SetPosition(max + 1);
    QCOMPARE(bar.Position(), 100);
}

// With bounds 3..48 and page 4, Up and Down move by 1, PageUp and PageDown move by 4, and Home and
// End jump to 3 and 48. Moves stop at the bounds, so 5 - 4 = 1 becomes 3 and Up at 48 stays at 48.
void WidgetsTest::slideBarKeysMoveAndReport_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("expected");
    // Bounds 3..48, page 4.
    QTest::newRow("up") << 12 << int(Qt::Key_Up) << 13;
    QTest::newRow("down") << 12 << int(Qt::Key_Down) << 11;
    QTest::newRow("page up") << 12 << int(Qt::Key_PageUp) << 16;
    QTest::newRow("page down") << 12 << int(Qt::Key_PageDown) << 8;
    QTest::newRow("page down near min") << 5 << int(Qt::Key_PageDown) << 3;
    QTest::newRow("home") << 12 << int(Qt::Key_Home) << 3;
    QTest::newRow("end") << 12 << int(Qt::Key_End) << 48;
    QTest::newRow("up at max") << 48 << int(Qt::Key_Up) << 48;
}

void WidgetsTest::slideBarKeysMoveAndReport() {
    QFETCH(int, start);
    QFETCH(int, key);
    QFETCH(int, expected);
    TSlideBar bar;
    bar.SetMin(3);
    bar.SetMax(48);
    bar.SetPageSize(4);
    bar.SetPosition(start);
    QSignalSpy changes(&bar, &TSlideBar::OnChange);
    Key(&bar, key);
    QCOMPARE(bar.Position(), expected);
    // A key that leaves the position unchanged, such as Up at 48, must emit nothing. This differs
    // from SetPosition, which always reports.
    QCOMPARE(changes.count(), expected == start ? 0 : 1);
}

// The bar is 76 pixels tall for the range 0..10, and 40 one-pixel moves upward must carry it past
// 6. The test fixes no pixels-per-step rule, only that each value passed is reported.
void WidgetsTest::slideBarDragReportsEveryStep() {
    TSlideBar bar;
    bar.resize(17, 76);
    bar.SetMin(0);
    bar.SetMax(10);
    bar.SetPosition(2);
    QList<int> reported;
    // The lambda reads Position when the signal fires, so the list records the value after each
    // change.
    connect(&bar, &TSlideBar::OnChange, &bar, [&] { reported.append(bar.Position()); });

    // The drag starts at the centre of the thumb rectangle the bar itself reports.
    QPoint at = bar.ThumbRect().center();
    QTest::mousePress(&bar, Qt::LeftButton, Qt::NoModifier, at);
    // Upwards a pixel at a time: towards the maximum.
    for (int i = 0; i < 40; ++i) {
        at.ry() -= 1;
        QTest::mouseMove(&bar, at);
    }
    QTest::mouseRelease(&bar, Qt::LeftButton, Qt::NoModifier, at);

    // Every position from 3 up to the final one must appear exactly once and in order. The drag
    // may not skip a value or report one twice, and the starting 2 is not reported.
    QVERIFY(bar.Position() > 6);
    QList<int> expected;
    for (int p = 3; p <= bar.Position(); ++p)
        expected.append(p);
    QCOMPARE(reported, expected);
}

// --- Dial ------------------------------------------------------------------

void WidgetsTest::dialKeysStepAndReportOnceOnRelease_data() {
    // The dial runs from 92 to 360. Arrows step by 1, PageUp and PageDown by 10, and Home and End
    // jump to the ends. Steps stop at the ends, so 355 + 10 gives 360 and 95 - 10 gives 92.
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("expected");
    QTest::newRow("right") << 200 << int(Qt::Key_Right) << 201;
    QTest::newRow("up") << 200 << int(Qt::Key_Up) << 201;
    QTest::newRow("left") << 200 << int(Qt::Key_Left) << 199;
    QTest::newRow("down") << 200 << int(Qt::Key_Down) << 199;
    QTest::newRow("page up") << 200 << int(Qt::Key_PageUp) << 210;
    QTest::newRow("page down") << 200 << int(Qt::Key_PageDown) << 190;
    QTest::newRow("home") << 200 << int(Qt::Key_Home) << 92;
    QTest::newRow("end") << 200 << int(Qt::Key_End) << 360;
    QTest::newRow("page up near the top") << 355 << int(Qt::Key_PageUp) << 360;
    QTest::newRow("page down near the bottom") << 95 << int(Qt::Key_PageDown) << 92;
    QTest::newRow("left at the bottom") << 92 << int(Qt::Key_Left) << 92;
    QTest::newRow("end at the top") << 360 << int(Qt::Key_End) << 360;
}

void WidgetsTest::dialKeysStepAndReportOnceOnRelease() {
    QFETCH(int, start);
    QFETCH(int, key);
    QFETCH(int, expected);
    TAbDial dial;
    dial.SetValue(start);
    QSignalSpy finished(&dial, &TAbDial::OnValueChanged);
    // The value must change on the press itself, while the report waits for the release.
    KeyDown(&dial, key);
    QCOMPARE(dial.Value(), expected);
    QCOMPARE(finished.count(), 0); // not before the key is let go
    KeyUp(&dial, key);
    // A press that changes nothing, such as Left at 92, must report nothing on release either.
    QCOMPARE(finished.count(), expected == start ? 0 : 1);
}

// One press plus four auto-repeat release/press pairs make five steps of 1, taking 200 to 205.
// These are reported once, at the final release that is not a repeat.
void WidgetsTest::dialHeldKeyReportsOnceWhenLetGo() {
    TAbDial dial;
    dial.SetValue(200);
    QSignalSpy finished(&dial, &TAbDial::OnValueChanged);
    KeyDown(&dial, Qt::Key_Right);
    for (int i = 0; i < 4; ++i) { // the key repeats while held
        KeyUp(&dial, Qt::Key_Right, true);
        KeyDown(&dial, Qt::Key_Right, true);
    }
    // The repeated releases carry autoRepeat, so none of them counts as letting go.
    QCOMPARE(finished.count(), 0);
    KeyUp(&dial, Qt::Key_Right);
    QCOMPARE(dial.Value(), 205);
    QCOMPARE(finished.count(), 1);

    // Two separate presses are two changes.
    Key(&dial, Qt::Key_PageDown);
    Key(&dial, Qt::Key_PageDown);
    // 205 - 10 - 10 = 185. Each complete press adds one report, which takes the count from 1 to 3.
    QCOMPARE(dial.Value(), 185);
    QCOMPARE(finished.count(), 3);
}

// SetValue keeps values inside 92..360: 0 rises to 92 and 1000 falls to 360. The spy checks that
// no row reports, because only user actions report.
void WidgetsTest::dialValueFromCodeReportsNothing_data() {
    QTest::addColumn<int>("set");
    QTest::addColumn<int>("expected");
    QTest::newRow("inside") << 250 << 250;
    QTest::newRow("bottom") << 92 << 92;
    QTest::newRow("top") << 360 << 360;
    QTest::newRow("nothing stored (0)") << 0 << 92;
    QTest::newRow("above") << 1000 << 360;
}

void WidgetsTest::dialValueFromCodeReportsNothing() {
    QFETCH(int, set);
    QFETCH(int, expected);
    TAbDial dial;
    dial.SetValue(150);
    QSignalSpy finished(&dial, &TAbDial::OnValueChanged);
    dial.SetValue(set);
    QCOMPARE(dial.Value(), expected);
    QCOMPARE(finished.count(), 0);
}

void WidgetsTest::dialDragFollowsAngleAndReportsOnceOnRelease() {
    TAbDial dial;
    dial.resize(74, 75);
    dial.SetValue(150);
    QSignalSpy finished(&dial, &TAbDial::OnValueChanged);
    // PointForValue gives the widget point for a value, so each move aims at a value. Up to 3 off
    // is allowed for the rounding to whole pixels in At.
    QTest::mousePress(&dial, Qt::LeftButton, Qt::NoModifier, At(dial.PointForValue(150)));
    for (const int value : {170, 200, 240, 280}) {
        QTest::mouseMove(&dial, At(dial.PointForValue(value)));
        QVERIFY2(std::abs(dial.Value() - value) <= 3, qPrintable(QString::number(dial.Value())));
    }
    // Nothing is reported while the button is held, whatever the value has passed through. Exactly
    // one report comes on release.
    QCOMPARE(finished.count(), 0);
    QTest::mouseRelease(&dial, Qt::LeftButton, Qt::NoModifier, At(dial.PointForValue(280)));
    QCOMPARE(finished.count(), 1);
    QVERIFY(std::abs(dial.Value() - 280) <= 3);
}

// 226 is the middle of 92..360 (92 + 268/2). The test expects it straight up, and (37, 10) lies
// directly above the centre of a 74-wide dial.
void WidgetsTest::dialClickWithoutChangeReportsNothing() {
    TAbDial dial;
    dial.resize(74, 75);
    dial.SetValue(226); // straight up
    QSignalSpy finished(&dial, &TAbDial::OnValueChanged);
    const QPoint top(37, 10);
    QCOMPARE(dial.ValueAtPoint(top), 226);
    QTest::mouseClick(&dial, Qt::LeftButton, Qt::NoModifier, top);
    QCOMPARE(finished.count(), 0);

    // Away and back again before letting go: no change in the end.
    QTest::mousePress(&dial, Qt::LeftButton, Qt::NoModifier, top);
    QTest::mouseMove(&dial, At(dial.PointForValue(300)));
    QTest::mouseMove(&dial, top);
    QTest::mouseRelease(&dial, Qt::LeftButton, Qt::NoModifier, top);
    // The value ends where it began, so the release reports nothing, even though the value changed
    // during the drag.
    QCOMPARE(finished.count(), 0);
}

void WidgetsTest::dialDragStopsAtTheEnds() {
    TAbDial dial;
    dial.resize(74, 75);
    dial.SetValue(340);
    QTest::mousePress(&dial, Qt::LeftButton, Qt::NoModifier, At(dial.PointForValue(340)));
    // On through the gap at the bottom and out at the other side.
    for (const QPoint p : {QPoint(52, 60), QPoint(40, 70), QPoint(34, 70), QPoint(22, 60)})
        QTest::mouseMove(&dial, p);
    // By angle alone the left half of the gap would give 92, as dialScaleAndAngles shows. During a
    // drag the value must stay pinned at 360 instead of jumping to the low end.
    QCOMPARE(dial.Value(), 360);
    QTest::mouseRelease(&dial, Qt::LeftButton, Qt::NoModifier, QPoint(22, 60));
    QCOMPARE(dial.Value(), 360);
}

void WidgetsTest::dialScaleAndAngles() {
    TAbDial dial;
    dial.resize(74, 74);
    // Five equal parts of 268 / 5 = 53.6 from 92, rounded: 145.6 → 146, 199.2 → 199, 252.8 → 253,
    // 306.4 → 306, then 360.
    QCOMPARE(dial.ScaleLabels(), (QList<int>{92, 146, 199, 253, 306, 360}));
    const QPointF c(37, 37);
    // The scale sweeps 270 degrees clockwise from the lower left to the lower right, 268 values
    // over the sweep. Left is 45 degrees on: 92 + 268 × 45/270 ≈ 136.7 → 137. Up is 135 on: 226.
    // Right is 225 on: ≈ 315.3 → 315.
    QCOMPARE(dial.ValueAtPoint(c + QPointF(0, -20)), 226);     // up: the middle
    QCOMPARE(dial.ValueAtPoint(c + QPointF(-20, 0)), 137);     // left: an eighth of 270 on
    QCOMPARE(dial.ValueAtPoint(c + QPointF(20, 0)), 315);      // right
    QCOMPARE(dial.ValueAtPoint(c + QPointF(-14.1, 14.1)), 92); // lower left: the minimum
    QCOMPARE(dial.ValueAtPoint(c + QPointF(14.1, 14.1)), 360); // lower right: the maximum
    // Points in the 90-degree gap below the centre go to the nearer end: left of straight down
    // gives 92, right of it gives 360.
    QCOMPARE(dial.ValueAtPoint(c + QPointF(-3, 20)), 92);      // gap, left half
    QCOMPARE(dial.ValueAtPoint(c + QPointF(3, 20)), 360);      // gap, right half
}

// --- Clock -----------------------------------------------------------------

void WidgetsTest::clockShowsTimeAndDateInLocaleFormats_data() {
    // text is the time the clock shows and hint is its tooltip, the date 31 May 1999. The rows
    // expect each locale's own conventions, such as a two-digit year for en_US and de_DE but four
    // digits for en_GB.
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("hint");
    QTest::newRow("English afternoon")
        << "en_US" << QTime(15, 4, 5) << QString::fromUtf8("3:04:05 PM") << "5/31/99";
    QTest::newRow("English morning")
        << "en_US" << QTime(9, 0, 59) << QString::fromUtf8("9:00:59 AM") << "5/31/99";
    QTest::newRow("German") << "de_DE" << QTime(15, 4, 5) << "15:04:05"
                            << "31.05.99";
    QTest::newRow("British") << "en_GB" << QTime(15, 4, 5) << "15:04:05"
                             << "31/05/1999";
}

void WidgetsTest::clockShowsTimeAndDateInLocaleFormats() {
    QFETCH(QString, locale);
    QFETCH(QTime, time);
    QFETCH(QString, text);
    QFETCH(QString, hint);
    // The default locale is restored before the comparisons. A failing QCOMPARE returns from the
    // slot, so restoring later could leave the wrong locale for the next row or test.
    const QLocale before;
    QLocale::setDefault(QLocale(locale));
    TAbClock clock;
    // SetClock replaces the time source, so the text does not depend on the real time. The lambda
    // holds its own copy of the row's time.
    clock.SetClock([time] { return QDateTime(QDate(1999, 5, 31), time); });
    // Some locales put a narrow space before AM/PM.
    const QString shown = clock.Text().replace(QChar(0x202F), QLatin1Char(' '));
    const QString tip = clock.toolTip();
    QLocale::setDefault(before);
    QCOMPARE(shown, text);
    QCOMPARE(tip, hint);
}

// A double click and a Return key press must each emit OnDblClick once. Tab focus is needed for
// Return to reach the clock from the keyboard.
void WidgetsTest::clockReportsDoubleClickAndEnter() {
    TAbClock clock;
    QSignalSpy announced(&clock, &TAbClock::OnDblClick);
    QTest::mouseDClick(&clock, Qt::LeftButton);
    QCOMPARE(announced.count(), 1);
    Key(&clock, Qt::Key_Return);
    QCOMPARE(announced.count(), 2);
    QVERIFY(clock.focusPolicy() & Qt::TabFocus);
    QCOMPARE(clock.FaceColor(), QColor(0x73, 0x8C, 0x63));
    QCOMPARE(clock.TextColor(), QColor(0x40, 0x40, 0x40));
}

// --- Scanner ---------------------------------------------------------------

void WidgetsTest::scannerGroupRunsBackAndForth_data() {
    // Each Step moves the lit group by one LED, turning round at the ends. With 7 LEDs and 5 lit
    // the start can only be 0..2, so from 0 it goes 1, 2, 1, 0, 1, 2, 1. A group as wide as the
    // row or wider stays at 0.
    QTest::addColumn<int>("leds");
    QTest::addColumn<int>("lit");
    QTest::addColumn<QList<int>>("starts"); // the group's first LED after each step
    QTest::newRow("five of seven") << 7 << 5 << QList<int>{1, 2, 1, 0, 1, 2, 1};
    QTest::newRow("one of four") << 4 << 1 << QList<int>{1, 2, 3, 2, 1, 0, 1};
    QTest::newRow("all lit") << 5 << 5 << QList<int>{0, 0, 0};
    QTest::newRow("more lit than LEDs") << 3 << 8 << QList<int>{0, 0};
}

void WidgetsTest::scannerGroupRunsBackAndForth() {
    QFETCH(int, leds);
    QFETCH(int, lit);
    QFETCH(QList<int>, starts);
    TKITTScanner scanner;
    scanner.SetLedCount(leds);
    scanner.SetLedsLit(lit);
    // After every step exactly min(lit, leds) LEDs are lit, so a group wider than the row is cut
    // to fit it: 8 lit of 3 gives 3.
    for (const int expected : starts) {
        scanner.Step();
        QCOMPARE(scanner.GroupStart(), expected);
        int count = 0;
        for (int i = 0; i < leds; ++i)
            count += scanner.IsLit(i) ? 1 : 0;
        QCOMPARE(count, qMin(lit, leds));
    }
}

void WidgetsTest::scannerStates() {
    TKITTScanner scanner;
    scanner.resize(36, 4);
    QCOMPARE(scanner.LedCount(), 7); // as many as fit the bar
    QVERIFY(!scanner.Scanning());

    // Audio start, then stop: red, running with five lit; then one lit and
    // standing where the group was.
    scanner.SetColor(Qt::red);
    scanner.SetScanning(true);
    scanner.SetLedsLit(5);
    QVERIFY(scanner.Scanning());
    // Two steps from 0 put the five-LED group at 2.
    scanner.Step();
    scanner.Step();
    QCOMPARE(scanner.GroupStart(), 2);
    // Stopping and narrowing to one LED keeps the group start, so the single lit LED is LED 2,
    // where the group began.
    scanner.SetScanning(false);
    scanner.SetLedsLit(1);
    QVERIFY(!scanner.Scanning());
    QCOMPARE(scanner.GroupStart(), 2);
    QVERIFY(scanner.IsLit(2));
    QVERIFY(!scanner.IsLit(3));
    QCOMPARE(scanner.Color(), QColor(Qt::red));

    // A wider group than room left moves back inside the row.
    scanner.SetLedCount(7);
    for (int i = 0; i < 4; ++i)
        scanner.Step();
    // Four more steps carry the single LED on in the same direction, 3, 4, 5, 6, which is the last
    // of 7 LEDs.
    QCOMPARE(scanner.GroupStart(), 6);
    scanner.SetLedsLit(5);
    // A group of 5 starting at 6 would run past the row, so its start is pulled back to 7 - 5 = 2
    // and LED 6 becomes its last lit LED.
    QCOMPARE(scanner.GroupStart(), 2);
    QVERIFY(scanner.IsLit(6));
}

// --- Pictures and menus ----------------------------------------------------

void WidgetsTest::imageListHoldsTwentyThreePictures() {
    // Each of the 23 pictures must give a 16×16 pixmap with more than 30 pixels that are not fully
    // transparent. A blank or nearly blank picture fails with its index.
    QCOMPARE(ImageList::Count(), 23);
    for (int i = 0; i < ImageList::Count(); ++i) {
        const QIcon icon = ImageList::Icon(i);
        QVERIFY2(!icon.isNull(), qPrintable(QString::number(i)));
        // Converting to ARGB32 makes qAlpha read a real alpha channel, whatever format the pixmap
        // came in.
        const QImage image = icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(image.size(), QSize(16, 16));
        int drawn = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                drawn += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
        QVERIFY2(drawn > 30, qPrintable(QStringLiteral("picture %1 is nearly empty").arg(i)));
    }
}

// Tags 0..22 match the 23 ImageList pictures. -1, 23 and 1000 give no picture, yet Tag still
// returns the number that was set.
void WidgetsTest::menuTagsChoosePictures_data() {
    QTest::addColumn<int>("tag");
    QTest::addColumn<bool>("picture");
    QTest::newRow("none") << -1 << false;
    QTest::newRow("first") << 0 << true;
    QTest::newRow("play") << 15 << true;
    QTest::newRow("last") << 22 << true;
    QTest::newRow("past the end") << 23 << false;
    QTest::newRow("far out") << 1000 << false;
}

void WidgetsTest::menuTagsChoosePictures() {
    QFETCH(int, tag);
    QFETCH(bool, picture);
    QAction action(QStringLiteral("Item"));
    ToxMenu::SetTag(&action, 5); // a picture first, to see it go
    ToxMenu::SetTag(&action, tag);
    QCOMPARE(ToxMenu::Tag(&action), tag);
    QCOMPARE(!action.icon().isNull(), picture);
}

// Skin is applied after File is added but before Help and its submenu, and all of them must report
// skinned. Skinning therefore has to reach menus added later. An action never tagged reads -1.
void WidgetsTest::skinnedMenusCoverLaterSubMenus() {
    QMenuBar bar;
    QMenu* early = bar.addMenu(QStringLiteral("&File"));
    ToxMenu::Skin(&bar);
    QMenu* late = bar.addMenu(QStringLiteral("&Help"));
    QMenu* sub = late->addMenu(QStringLiteral("More"));
    QVERIFY(ToxMenu::IsSkinned(&bar));
    QVERIFY(ToxMenu::IsSkinned(early));
    QVERIFY(ToxMenu::IsSkinned(late));
    QVERIFY(ToxMenu::IsSkinned(sub));
    QAction untagged(QStringLiteral("x"));
    QCOMPARE(ToxMenu::Tag(&untagged), -1);
}

// ToxPopupMenu is skinned from construction. The second caption holds && and a line break, and its
// item must be more than 6 pixels taller than a one-line item.
void WidgetsTest::popupBannerAndMultiLineItems() {
    ToxPopupMenu menu;
    QVERIFY(ToxMenu::IsSkinned(&menu));
    QAction* one = menu.addAction(QStringLiteral("Play"));
    QAction* two = menu.addAction(QStringLiteral("Options && Settings\nsecond line"));
    menu.ensurePolished();
    menu.resize(menu.sizeHint());
    QVERIFY(menu.BannerRect().isEmpty());
    QVERIFY(menu.actionGeometry(two).height() > menu.actionGeometry(one).height() + 6);

    // Without a banner the items start at plainLeft. With one, they must move right by exactly
    // BannerWidth and clear the strip, which has to be taller than 40 pixels.
    const int plainLeft = menu.actionGeometry(one).left();
    menu.SetBanner(QStringLiteral("Parlavo"));
    menu.resize(menu.sizeHint());
    QCOMPARE(menu.Banner(), QStringLiteral("Parlavo"));
    const QRect strip = menu.BannerRect();
    QCOMPARE(strip.width(), ToxPopupMenu::BannerWidth);
    QVERIFY(strip.height() > 40);
    // The items stand clear of the strip.
    QVERIFY(menu.actionGeometry(one).left() >= strip.right());
    QCOMPARE(menu.actionGeometry(one).left(), plainLeft + ToxPopupMenu::BannerWidth);

    // The banner is painted: dark at the top, navy at the bottom.
    const QImage image = menu.grab().toImage();
    // The samples are two pixels in from the strip's left edge, one below its top and one above
    // its bottom. The top must be near black, and the bottom strongly blue with little red or
    // green.
    const QColor top = image.pixelColor(strip.left() + 2, strip.top() + 1);
    const QColor bottom = image.pixelColor(strip.left() + 2, strip.bottom() - 1);
    QVERIFY(top.blue() < 0x20 && top.red() < 0x10);
    QVERIFY(bottom.blue() > 0x60 && bottom.red() < 0x10 && bottom.green() < 0x10);
}

// --- Buttons, links, tabs, names -------------------------------------------

void WidgetsTest::roundButtonClicksOnlyInsideTheCircle() {
    // On a 37×37 button, (2, 2) lies in a corner outside the circle and must not click, while (18,
    // 18) near the centre clicks. Space clicks as well.
    THemisphereButton button;
    button.resize(37, 37);
    QSignalSpy clicked(&button, &QAbstractButton::clicked);
    QTest::mouseClick(&button, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2)); // a corner
    QCOMPARE(clicked.count(), 0);
    QTest::mouseClick(&button, Qt::LeftButton, Qt::NoModifier, QPoint(18, 18));
    QCOMPARE(clicked.count(), 1);
    Key(&button, Qt::Key_Space);
    QCOMPARE(clicked.count(), 2);
    QCOMPARE(button.cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(button.FaceColor(), QColor(0x14, 0x14, 0x14));
}

// A mouse click, a Return key press and the accessible press action must each emit OnClick once,
// three in all. The link also has a fixed 13-pixel underlined font, a dark blue text colour and a
// hand cursor.
void WidgetsTest::linkClicksAndIsReachedByTab() {
    THyperLink link(QStringLiteral("2. Visit"));
    link.resize(100, 17);
    QSignalSpy clicked(&link, &THyperLink::OnClick);
    QTest::mouseClick(&link, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QCOMPARE(clicked.count(), 1);
    Key(&link, Qt::Key_Return);
    QCOMPARE(clicked.count(), 2);
    QVERIFY(link.focusPolicy() & Qt::TabFocus);
    QCOMPARE(link.font().pixelSize(), 13);
    QVERIFY(link.font().underline());
    QCOMPARE(link.palette().color(QPalette::WindowText), QColor(0x00, 0x00, 0xA0));
    QCOMPARE(link.cursor().shape(), Qt::PointingHandCursor);

    // A screen reader sees a link it can press.
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&link);
    QVERIFY(face);
    QCOMPARE(face->role(), QAccessible::Link);
    QVERIFY(face->actionInterface());
    face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(clicked.count(), 3);
}

// The page control is shown and waited on until exposed before any tab geometry is read or the
// mouse is moved. Its tab bar must be a ButtonTabBar with 20-pixel tabs.
void WidgetsTest::pageControlHotTrackColours() {
    TExtPageControlTag tabs;
    for (const char* name : {"Options", "Voice Settings", "Help"})
        tabs.addTab(new QWidget, QString::fromLatin1(name));
    tabs.setCurrentIndex(1);
    tabs.resize(360, 200);
    tabs.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tabs));
    auto* bar = qobject_cast<ButtonTabBar*>(tabs.tabBar());
    QVERIFY(bar);
    QCOMPARE(bar->tabRect(0).height(), 20);
    QTest::mouseMove(bar, bar->tabRect(1).center());
    QCOMPARE(bar->HotTab(), 1);
    // The hot tab's caption is red for tab 1, which is also the current tab, and black for tab 2,
    // which is not.
    QCOMPARE(bar->CaptionColor(1), QColor(0xFF, 0x00, 0x00));
    QTest::mouseMove(bar, bar->tabRect(2).center());
    QCOMPARE(bar->HotTab(), 2);
    QCOMPARE(bar->CaptionColor(2), QColor(0x00, 0x00, 0x00));
    // Pages take the page colour.
    QCOMPARE(tabs.widget(0)->palette().color(QPalette::Window), QColor(0x93, 0xA8, 0x84));
}

void WidgetsTest::accessibleNamesFollowHintOrCaption() {
    TAbDial dial;
    // With no name set on purpose, the accessible name follows the tooltip and changes with it. A
    // button without a tooltip falls back to its caption with the & marker dropped, so &OK gives
    // OK.
    dial.setToolTip(QStringLiteral("Adjust SPEED of voice - 3 sec. delay"));
    QCOMPARE(dial.accessibleName(), QStringLiteral("Adjust SPEED of voice - 3 sec. delay"));
    TSlideBar bar;
    bar.setToolTip(QStringLiteral("Volume"));
    QCOMPARE(bar.accessibleName(), QStringLiteral("Volume"));
    bar.setToolTip(QStringLiteral("Font size"));
    QCOMPARE(bar.accessibleName(), QStringLiteral("Font size"));

    THemisphereButton play;
    play.setText(QStringLiteral(">"));
    play.setToolTip(QStringLiteral("Play"));
    QCOMPARE(play.accessibleName(), QStringLiteral("Play"));
    THemisphereButton captionOnly;
    captionOnly.setText(QStringLiteral("&OK"));
    captionOnly.show();
    QCOMPARE(captionOnly.accessibleName(), QStringLiteral("OK"));

    // A name the program gives on purpose stays.
    TAbClock clock;
    clock.setAccessibleName(QStringLiteral("Clock"));
    clock.SetClock([] { return QDateTime(QDate(2000, 1, 2), QTime(3, 4, 5)); });
    // Setting the time source after the name must not overwrite the name that was given.
    QCOMPARE(clock.accessibleName(), QStringLiteral("Clock"));

    // All four must take tab focus, so keyboard and screen-reader users can reach them.
    for (QWidget* w : std::initializer_list<QWidget*>{&dial, &bar, &play, &clock})
        QVERIFY(w->focusPolicy() & Qt::TabFocus);
}

void WidgetsTest::screenReadersReadAndSetValues() {
    TAbDial dial;
    dial.SetValue(200);
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&dial);
    QVERIFY(face);
    // Through the value interface, the dial reads 200 within the bounds 92..360.
    QCOMPARE(face->role(), QAccessible::Dial);
    QAccessibleValueInterface* value = face->valueInterface();
    QVERIFY(value);
    QCOMPARE(value->currentValue().toInt(), 200);
    QCOMPARE(value->minimumValue().toInt(), 92);
    QCOMPARE(value->maximumValue().toInt(), 360);
    // Set through the reader: a user's change, reported once.
    QSignalSpy finished(&dial, &TAbDial::OnValueChanged);
    value->setCurrentValue(250);
    QCOMPARE(dial.Value(), 250);
    QCOMPARE(finished.count(), 1);
    // Setting the same 250 again is no change, so it reports nothing.
    value->setCurrentValue(250);
    QCOMPARE(finished.count(), 1);

    TSlideBar bar;
    bar.SetMin(1);
    bar.SetMax(255);
    bar.SetPosition(50);
    QAccessibleInterface* barFace = QAccessible::queryAccessibleInterface(&bar);
    QCOMPARE(barFace->role(), QAccessible::Slider);
    QSignalSpy changes(&bar, &TSlideBar::OnChange);
    barFace->valueInterface()->setCurrentValue(300); // refused, still reported
    QCOMPARE(bar.Position(), 50);
    barFace->valueInterface()->setCurrentValue(80);
    QCOMPARE(bar.Position(), 80);
    // Both calls report, the refused 300 and the accepted 80, matching SetPosition's rule of one
    // OnChange per call. The accessible Value text is the position in decimal.
    QCOMPARE(changes.count(), 2);
    QCOMPARE(barFace->text(QAccessible::Value), QStringLiteral("80"));
}

void WidgetsTest::indicatorsAndWindowsHaveTheirRoles_data() {
    // kind chooses the widget to build, and role is the expected QAccessible::Role stored as int.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("role");
    QTest::newRow("reading indicator") << "scanner" << int(QAccessible::Animation);
    QTest::newRow("clock") << "clock" << int(QAccessible::StaticText);
    QTest::newRow("main window") << "window" << int(QAccessible::Window);
}

void WidgetsTest::indicatorsAndWindowsHaveTheirRoles() {
    QFETCH(QString, kind);
    QFETCH(int, role);
    std::unique_ptr<QWidget> widget;
    if (kind == QLatin1String("scanner")) {
        widget = std::make_unique<TKITTScanner>();
    } else if (kind == QLatin1String("clock")) {
        widget = std::make_unique<TAbClock>();
    } else {
        widget = std::make_unique<QWidget>();
        // A plain QWidget gets its role from AccessibleRole::Set. Its title is what must make its
        // accessible name non-empty.
        AccessibleRole::Set(widget.get(), QAccessible::Window);
        widget->setWindowTitle(QStringLiteral("Main"));
    }
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget.get());
    QVERIFY(face);
    QCOMPARE(int(face->role()), role);
    QVERIFY(!face->text(QAccessible::Name).isEmpty());
    // The clock says the time it shows.
    if (auto* clock = qobject_cast<TAbClock*>(widget.get()))
        QVERIFY(face->text(QAccessible::Name).contains(clock->Text()));
}

void WidgetsTest::scrollBarsAreNamedByDirection() {
    QWidget root;
    auto* edit = new QPlainTextEdit(&root);
    edit->verticalScrollBar()->setAccessibleName(QStringLiteral("Lines"));
    // NameScrollBars names the scroll bars under root by direction but keeps a name already given.
    // The vertical bar keeps Lines, and the unnamed horizontal bar gets Horizontal scroll bar.
    AccessibleRole::NameScrollBars(&root);
    QCOMPARE(edit->verticalScrollBar()->accessibleName(), QStringLiteral("Lines"));
    QCOMPARE(edit->horizontalScrollBar()->accessibleName(),
             QStringLiteral("Horizontal scroll bar"));
}

QTEST_MAIN(WidgetsTest)
#include "tst_widgets.moc"
