// SPDX-License-Identifier: GPL-3.0-or-later
// Shows every instrument and control in the places the main window gives
// them, with the skinned menus open, and saves pictures of them:
//   widgets_demo OUTPUT_FOLDER [HOLD_MS]
// With HOLD_MS the window stays up that long with the tray menu open, for a
// screenshot of the whole screen.
#include "app/MainBuilders.h"
#include "options/OptionsControls.h"
#include "platform/widgets/ImageList.h"
#include "platform/widgets/TAbClock.h"
#include "platform/widgets/TAbDial.h"
#include "platform/widgets/TExtPageControlTag.h"
#include "platform/widgets/THemisphereButton.h"
#include "platform/widgets/THyperLink.h"
#include "platform/widgets/TKITTScanner.h"
#include "platform/widgets/TSlideBar.h"
#include "platform/widgets/ToxMenu.h"
#include "voices/VoiceControls.h"

#include <QApplication>
#include <QDir>
#include <QEnterEvent>
#include <QFrame>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

namespace {

// The output folder for every Save call. It is set once from argv[1], before anything is saved.
QString g_out;

// FastTransformation enlarges with no smoothing, so each pixel becomes a zoom×zoom block and edges
// stay sharp. QImage::save picks the file format from the .png suffix of name.
void Save(const QImage& image, const QString& name, int zoom = 1) {
    QImage out = image;
    if (zoom > 1)
        out = image.scaled(image.size() * zoom, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    out.save(QDir(g_out).filePath(name));
}

// grab renders the widget and its children as they stand at that moment.
void Save(QWidget* widget, const QString& name, int zoom = 1) {
    Save(widget->grab().toImage(), name, zoom);
}

// A frame filled with one colour. Without setAutoFillBackground, the palette's Window colour would
// not be painted.
QWidget* Panel(QWidget* parent, const QRect& geometry, const QColor& colour) {
    auto* panel = new QFrame(parent);
    panel->setGeometry(geometry);
    panel->setAutoFillBackground(true);
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, colour);
    panel->setPalette(pal);
    return panel;
}

// The tooltip set here is also what the widget tests expect as the button's accessible name.
THemisphereButton* RoundButton(QWidget* parent, const QRect& geometry, const QString& caption,
                               int pixels, const QString& hint) {
    auto* button = new THemisphereButton(parent);
    button->setGeometry(geometry);
    button->setText(caption);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(pixels);
    f.setBold(true);
    button->setFont(f);
    button->setToolTip(hint);
    return button;
}

// SetMin and SetMax come before SetPosition, because a position outside the current bounds is
// refused. SetPageSize comes last, because changing the bounds resets the page size.
TSlideBar* SlideBar(QWidget* parent, const QRect& geometry, int min, int max, int position,
                    int page, const QString& hint) {
    auto* bar = new TSlideBar(parent);
    bar->setGeometry(geometry);
    bar->SetMin(min);
    bar->SetMax(max);
    bar->SetPosition(position);
    bar->SetPageSize(page);
    bar->setToolTip(hint);
    return bar;
}

// tag selects the item's picture, 0..22, or -1 for none.
QAction* Item(QMenu* menu, const QString& caption, int tag) {
    QAction* action = menu->addAction(caption);
    ToxMenu::SetTag(action, tag);
    return action;
}

// popup does not block. Ten rounds of event processing with 20 ms waits, about 200 ms in all, let
// the menu appear and paint before the grab. active, if given, is highlighted in the picture.
QImage GrabMenu(QMenu* menu, QPoint at, QAction* active = nullptr) {
    menu->popup(at);
    if (active)
        menu->setActiveAction(active);
    for (int i = 0; i < 10; ++i) {
        QCoreApplication::processEvents();
        QTest::qWait(20);
    }
    return menu->grab().toImage();
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Exit code 2 without a folder argument. A HOLD_MS that is absent or not a number gives 0, and
    // the program then ends after saving.
    if (argc < 2) {
        qWarning("usage: widgets_demo OUTPUT_FOLDER [HOLD_MS]");
        return 2;
    }
    g_out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(g_out);
    const int holdMs = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 0;

    // The font is set before any widget is made, so every widget takes 11-pixel Arial.
    QFont appFont(QStringLiteral("Arial"));
    appFont.setPixelSize(11);
    QApplication::setFont(appFont);

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Parlavo 2000 - controls"));
    auto* client = new QWidget;
    // The client area is fixed at 1010×403, dark grey with light grey text, and the children
    // inherit these colours.
    client->setFixedSize(1010, 403);
    client->setAutoFillBackground(true);
    QPalette pal = client->palette();
    pal.setColor(QPalette::Window, QColor(0x40, 0x40, 0x40));
    pal.setColor(QPalette::WindowText, QColor(0xC0, 0xC0, 0xC0));
    client->setPalette(pal);
    window.setCentralWidget(client);

    // Menus.
    QMenuBar* bar = window.menuBar();
    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    // Menu titles carry tags too, for the picture shown on the bar. Skin comes after all three
    // menus are built.
    ToxMenu::SetTag(file->menuAction(), 22);
    Item(file, QStringLiteral("&New\tCtrl+N"), 0);
    Item(file, QStringLiteral("&Open\tCtrl+O"), 1);
    Item(file, QStringLiteral("&Close"), -1);
    Item(file, QStringLiteral("&Save\tCtrl+S"), 2);
    Item(file, QStringLiteral("Sa&ve As..."), -1);
    Item(file, QStringLiteral("&Print\tCtrl+P"), 3);
    file->addSeparator();
    Item(file, QStringLiteral("E&xit to System Tray\tCtrl+T"), 22);
    Item(file, QStringLiteral("Terminate Parlavo\tCtrl+Q"), -1);
    QMenu* edit = bar->addMenu(QStringLiteral("&Edit"));
    ToxMenu::SetTag(edit->menuAction(), 0);
    // These captions line up their shortcuts with spaces, while others use a tab, which QMenu
    // shows in a separate shortcut column.
    Item(edit, QStringLiteral("Cu&t              Ctrl+X"), 5);
    Item(edit, QStringLiteral("&Copy           Ctrl+C"), 4);
    Item(edit, QStringLiteral("&Paste          Ctrl+V"), 6);
    Item(edit, QStringLiteral("&Find\tCtrl+F"), 7);
    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    ToxMenu::SetTag(help->menuAction(), 0);
    Item(help, QStringLiteral("&Contents"), 12);
    Item(help, QStringLiteral("www.example.com"), 19);
    Item(help, QStringLiteral("Email support@example.com"), 20);
    Item(help, QStringLiteral("&About"), 11);
    ToxMenu::Skin(bar);

    // These two popups, the editor menu with a background and the tray menu with a banner strip,
    // are popped up and grabbed near the end.
    ToxPopupMenu popMemo;
    popMemo.SetBackground(ToxPopupMenu::DefaultBackground());
    Item(&popMemo, QStringLiteral("Cu&t              Ctrl+X"), 5);
    Item(&popMemo, QStringLiteral("&Copy           Ctrl+C"), 4);
    Item(&popMemo, QStringLiteral("&Paste          Ctrl+V"), 6);
    Item(&popMemo, QStringLiteral("Select A&ll    Ctrl+A"), -1);
    // A disabled item, so the pictures include the disabled look.
    Item(&popMemo, QStringLiteral("&Delete"), -1)->setEnabled(false);
    popMemo.addSeparator();
    QAction* popPlay = Item(&popMemo, QStringLiteral("Play"), 15);
    Item(&popMemo, QStringLiteral("Pau&se"), 14);
    Item(&popMemo, QStringLiteral("Rewind"), 16);
    Item(&popMemo, QStringLiteral("Paste && Play"), 13);
    Item(&popMemo, QStringLiteral("Play Selection"), 17);
    Item(&popMemo, QStringLiteral("Options && Settings\n(voices, start-up, help)"), -1);

    ToxPopupMenu popTray;
    popTray.SetBanner(QStringLiteral("Parlavo"));
    Item(&popTray, QStringLiteral("Terminate Parlavo"), -1);
    Item(&popTray, QStringLiteral("Play"), 15);
    Item(&popTray, QStringLiteral("Pause"), 14);
    Item(&popTray, QStringLiteral("Rewind"), 16);
    Item(&popTray, QStringLiteral("Activate"), 21);
    QAction* trayPastePlay = Item(&popTray, QStringLiteral("Paste && Play"), 17);

    // Left: the editor in its panel, the labels and the clock.
    auto* lblParlavo = new QLabel(QStringLiteral("Parlavo 2000"), client);
    // Every rectangle comes by name from a place table through PlaceOf.
    lblParlavo->setGeometry(PlaceOf(MainBuilders::kMainPlaces, "lblParlavo"));
    QWidget* panMemo =
        Panel(client, PlaceOf(MainBuilders::kMainPlaces, "panMemo"), QColor(0x73, 0x8C, 0x63));
    auto* memo = new QTextEdit(panMemo);
    memo->setGeometry(PlaceOf(MainBuilders::kMainPlaces, "Memo1"));
    memo->setFrameShape(QFrame::NoFrame);
    memo->setStyleSheet(QStringLiteral("background: #738C63; font: 12px Arial;"));
    memo->setPlainText(QStringLiteral("The quick brown fox jumps over the lazy dog."));
    auto* clock = new TAbClock(client);
    clock->setGeometry(PlaceOf(kVoiceControlPlaces, "AbClock1"));
    // A fixed time, so the clock picture is the same on every run.
    clock->SetClock([] { return QDateTime(QDate(1999, 5, 31), QTime(15, 4, 5)); });

    // Right: the live controls.
    RoundButton(client, PlaceOf(MainBuilders::kMainPlaces, "btnPlay"), QStringLiteral(">"), 21,
                QStringLiteral("Play"));
    auto* pause = RoundButton(client, PlaceOf(MainBuilders::kMainPlaces, "btnPause"),
                              QStringLiteral("[]"), 15, QStringLiteral("Pause/Play Resume"));
    RoundButton(client, PlaceOf(MainBuilders::kMainPlaces, "btnPopUp"), QStringLiteral("..."), 19,
                QStringLiteral("Menu"));
    RoundButton(client, PlaceOf(MainBuilders::kMainPlaces, "btnHelp"), QStringLiteral("?"), 19,
                QStringLiteral("Help, options and settings"));
    QWidget* panVolume =
        Panel(client, PlaceOf(kVoiceControlPlaces, "panVolume"), QColor(0x35, 0x35, 0x35));
    // The slide bar fills its whole panel.
    SlideBar(panVolume, panVolume->rect(), 1, 255, 50, 25, QStringLiteral("Volume"));
    QWidget* panFont =
        Panel(client, PlaceOf(kVoiceControlPlaces, "panFont"), QColor(0x35, 0x35, 0x35));
    auto* slbFont = SlideBar(panFont, panFont->rect(), 3, 48, 12, 4, QStringLiteral("Font size"));
    auto* dial = new TAbDial(client);
    dial->setGeometry(PlaceOf(kVoiceControlPlaces, "dialSpeed"));
    dial->setToolTip(QStringLiteral("Adjust SPEED of voice - 3 sec. delay"));
    dial->SetValue(200);
    QWidget* panFace = Panel(client, PlaceOf(kVoiceControlPlaces, "panFace"), Qt::black);
    Q_UNUSED(panFace);
    auto* scanner = new TKITTScanner(client);
    scanner->setGeometry(PlaceOf(MainBuilders::kMainPlaces, "KITTScanner1"));
    scanner->SetColor(Qt::red);
    // Five lit and one step put the group at 1 before the first picture.
    scanner->SetLedsLit(5);
    scanner->Step();

    // Far right: the options panel with its page control, moved from its
    // place over the editor to beside the controls.
    QWidget* panOptions =
        Panel(client, PlaceOf(kOptionsPanelPlaces, "panOptions").translated(567, 0),
              QColor(0x73, 0x8C, 0x63));
    auto* tabs = new TExtPageControlTag(panOptions);
    tabs->setGeometry(2, 2, 362, 240);
    for (const char* name : {"Options", "Voice Settings", "Help", "Challenge", "Samples"})
        tabs->addTab(new QWidget, QString::fromLatin1(name));
    QWidget* voices = tabs->widget(1);
    SlideBar(voices, QRect(91, 18, 23, 53), 80, 300, 175, 9, QStringLiteral("Mary's speed"));
    auto* pitch =
        SlideBar(voices, QRect(119, 18, 24, 53), 50, 150, 100, 9, QStringLiteral("Mary's pitch"));
    QWidget* helpPage = tabs->widget(2);
    auto* link1 =
        new THyperLink(QStringLiteral("1. View Parlavo Help file in your browser"), helpPage);
    link1->setGeometry(48, 17, 260, 17);
    auto* link2 = new THyperLink(QStringLiteral("2. Visit www.example.com"), helpPage);
    link2->setGeometry(48, 41, 169, 17);

    window.statusBar()->showMessage(QStringLiteral("Untitled"));
    window.move(0, 0);
    window.show();
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    // The wait lets the window show and paint before the first grab.
    QTest::qWait(100);

    // The window with the Help tab, a link under the mouse and a hot tab.
    tabs->setCurrentIndex(2);
    // A synthetic enter event puts the link in its hover look without moving the real pointer. The
    // mouse move over tab 0 makes it the hot tab.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(link2, &enter);
    QTabBar* tabBar = tabs->tabBar();
    QTest::mouseMove(tabBar, tabBar->tabRect(0).center());
    QTest::qWait(50);
    Save(&window, QStringLiteral("window.png"));
    Save(&window, QStringLiteral("window-x2.png"), 2);
    Save(panOptions, QStringLiteral("options-help-x3.png"), 3);

    // The Voice Settings page with the focus on a slide bar (red).
    tabs->setCurrentIndex(1);
    pitch->setFocus();
    QTest::qWait(50);
    Save(panOptions, QStringLiteral("options-voices-x3.png"), 3);

    // The live controls, close up, with the focus on the font slider and a
    // pressed round button.
    slbFont->setFocus();
    pause->setDown(true);
    QTest::qWait(50);
    // Grabs the 180×340 part of the client whose top left is (430, 40), then enlarges it four
    // times.
    Save(client->grab(QRect(430, 40, 180, 340)).toImage(), QStringLiteral("controls-x4.png"), 4);
    pause->setDown(false);

    // The dial at its low end, at 200 and at its high end.
    for (const int value : {92, 200, 360}) {
        dial->SetValue(value);
        Save(dial, QStringLiteral("dial-%1-x4.png").arg(value), 4);
    }
    dial->setFocus();
    Save(dial, QStringLiteral("dial-focus-x4.png"), 4);
    Save(clock, QStringLiteral("clock-x4.png"), 4);
    // Three frames of the scanner, one Step apart.
    for (int i = 0; i < 3; ++i) {
        Save(scanner, QStringLiteral("scanner-%1-x8.png").arg(i), 8);
        scanner->Step();
    }

    // Every picture of the list, large and at its own size.
    QImage sheet(ImageList::Count() * 20 + 4, 20, QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    {
        QPainter p(&sheet);
        for (int i = 0; i < ImageList::Count(); ++i)
            ImageList::Icon(i).paint(&p, QRect(4 + i * 20, 2, 16, 16));
    }
    Save(sheet, QStringLiteral("icons-x4.png"), 4);

    // Each popup is hidden after its grab, so only one is open at a time.
    Save(GrabMenu(&popMemo, window.mapToGlobal(QPoint(120, 120)), popPlay),
         QStringLiteral("popMemo-x2.png"), 2);
    popMemo.hide();
    Save(GrabMenu(&popTray, window.mapToGlobal(QPoint(200, 150)), trayPastePlay),
         QStringLiteral("popTray-x2.png"), 2);
    popTray.hide();
    // The File menu pops up at the lower left of the menu bar, where it drops down.
    Save(GrabMenu(file, window.mapToGlobal(QPoint(0, bar->height()))),
         QStringLiteral("menu-file-x2.png"), 2);
    file->hide();
    Save(bar, QStringLiteral("menubar-x3.png"), 3);

    // With a hold time, the tray menu is opened again and the event loop runs until the
    // single-shot timer quits. Otherwise main returns without ever entering the loop.
    if (holdMs > 0) {
        popTray.popup(window.mapToGlobal(QPoint(200, 150)));
        QTimer::singleShot(holdMs, &app, &QApplication::quit);
        return app.exec();
    }
    return 0;
}
