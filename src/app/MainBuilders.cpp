// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/MainBuilders.h"

#include "options/OptionsBuilder.h"

#include "platform/base/Addresses.h"
#include "platform/shell/ToxForm.h"
#include "platform/widgets/AccessibleRole.h"
#include "platform/widgets/PictureBackdrop.h"
#include "platform/widgets/Pictures.h"
#include "platform/widgets/THemisphereButton.h"
#include "platform/widgets/TKITTScanner.h"
#include "platform/widgets/ToxMenu.h"

#include <QAction>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QStatusBar>
#include <QTextEdit>

namespace MainBuilders {

namespace {

// The editor's colour, shared by its panel and by the text's background.
const QColor kMemoGreen(0x73, 0x8C, 0x63);
// Fill of the LED scanner.
const QColor kDarkPanel(0x35, 0x35, 0x35);
// Face of every round button.
const QColor kButtonFace(0x14, 0x14, 0x14);
// Shared by the menu bar, the editor's scroll bar and the status bar.
const QColor kBarFace(0xD4, 0xD0, 0xC8);

// Sized in pixels rather than points, so the text keeps a fixed size against the fixed pixel
// geometry the builders give each widget.
QFont Arial(int pixels, bool bold = false) {
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

// Gives a widget its object name and fixed geometry and returns it with its own type, so calls can
// chain on, as BuildFrame does with setFont; the object names are what findChild looks up, as the
// options tabs are found by name.
template <class W> W* Named(W* widget, const char* name, const QRect& geometry) {
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(geometry);
    return widget;
}

// Auto fill is needed as well as the palette: without it a child widget does not paint its Window
// colour.
void Fill(QWidget* w, const QColor& color) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, color);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

void TextColor(QWidget* w, const QColor& color) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, color);
    w->setPalette(pal);
}

// A frameless panel filled with one colour.
QFrame* Panel(QWidget* parent, const char* name, const QRect& geometry, const QColor& color) {
    auto* panel = Named(new QFrame(parent), name, geometry);
    panel->setFrameShape(QFrame::NoFrame);
    Fill(panel, color);
    return panel;
}

QLabel* Label(QWidget* parent, const char* name, const QRect& geometry, const QString& caption,
              const QFont& font, const QColor& color) {
    auto* label = Named(new QLabel(caption, parent), name, geometry);
    label->setFont(font);
    TextColor(label, color);
    return label;
}

// A round button with a bold caption, the dark face and a tooltip; `fontPixels` sizes the caption
// of one to three characters.
THemisphereButton* RoundButton(QWidget* parent, const char* name, const QRect& geometry,
                               const QString& caption, int fontPixels, const QString& hint) {
    auto* button = Named(new THemisphereButton(parent), name, geometry);
    button->setText(caption);
    button->setFont(Arial(fontPixels, true));
    button->SetFaceColor(kButtonFace);
    button->setToolTip(hint);
    return button;
}

// A menu entry owned by its menu, named, tagged through ToxMenu and appended; an empty key
// sequence binds no shortcut.
QAction* Item(QMenu* menu, const char* name, const QString& caption, int tag,
              const QKeySequence& shortcut = {}) {
    auto* action = new QAction(caption, menu);
    action->setObjectName(QLatin1String(name));
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    ToxMenu::SetTag(action, tag);
    menu->addAction(action);
    return action;
}

// The menu and its menu action carry the same object name, so either one can be found by it.
QMenu* Title(QMenuBar* bar, const char* name, const QString& caption, int tag) {
    auto* menu = new QMenu(caption, bar);
    menu->setObjectName(QLatin1String(name));
    menu->menuAction()->setObjectName(QLatin1String(name));
    // WA_WindowPropagation lets the pop-up, a top-level window, take its font and palette from its
    // parent.
    menu->setAttribute(Qt::WA_WindowPropagation);
    // The skinned menu bar draws a title's picture beside its caption.
    ToxMenu::SetTag(menu->menuAction(), tag);
    bar->addMenu(menu);
    return menu;
}

} // namespace

// Lays the frame out from the top: the caption bar at the border, the menu bar under it, then the
// client area, each kBorder in from the left and kClientWidth wide.
void BuildFrame(QWidget* form, MainControls& c) {
    c.oxForm1 = new ToxForm(form);
    Named(c.oxForm1->CaptionBar(), "oxForm1Caption",
          QRect(kBorder, kBorder, kClientWidth, kCaptionHeight))
        ->setFont(Arial(11, true));

    c.oxMenu1 = Named(new QMenuBar(form), "oxMenu1",
                      QRect(kBorder, kBorder + kCaptionHeight, kClientWidth, kMenuHeight));
    // Kept in the window rather than handed to a platform menu bar, since the client area is laid
    // out just below it.
    c.oxMenu1->setNativeMenuBar(false);
    // Black text both active and inactive, so the bar looks the same when the window loses the
    // focus.
    QPalette bar = c.oxMenu1->palette();
    bar.setColor(QPalette::Window, kBarFace);
    bar.setColor(QPalette::Button, kBarFace);
    bar.setColor(QPalette::Active, QPalette::WindowText, Qt::black);
    bar.setColor(QPalette::Inactive, QPalette::WindowText, Qt::black);
    bar.setColor(QPalette::Active, QPalette::ButtonText, Qt::black);
    bar.setColor(QPalette::Inactive, QPalette::ButtonText, Qt::black);
    // Titles are disabled while the voice speaks: they must look it.
    bar.setColor(QPalette::Disabled, QPalette::WindowText, Qt::gray);
    bar.setColor(QPalette::Disabled, QPalette::ButtonText, Qt::gray);
    c.oxMenu1->setPalette(bar);
    c.oxMenu1->setAutoFillBackground(true);

    // Every later builder places its widgets on `c.client`, so BuildFrame must run first.
    c.client =
        Named(new QWidget(form), "ClientArea",
              QRect(kBorder, kBorder + kCaptionHeight + kMenuHeight, kClientWidth, kClientHeight));
}

void BuildDecorations(MainControls& c) {
    // Created before its siblings, so the widgets built after it stack above the backdrop.
    c.imgBackGround = Named(new PictureBackdrop(QStringLiteral("background"), c.client),
                            "imgBackGround", PlaceOf(kMainPlaces, "imgBackGround"));
    // Given the graphic role so assistive tools announce it as a picture rather than as a plain
    // widget.
    AccessibleRole::Set(c.imgBackGround, QAccessible::Graphic);
    c.imgBackGround->setAccessibleName(QStringLiteral("Background picture"));

    c.lblParlavo = Label(c.client, "lblParlavo", PlaceOf(kMainPlaces, "lblParlavo"),
                         QStringLiteral("Parlavo 2000"), Arial(12), QColor(0xC0, 0xC0, 0xC0));

    c.lblUpgrade = Label(c.client, "lblUpgrade", PlaceOf(kMainPlaces, "lblUpgrade"),
                         QStringLiteral("Latest version available at ") +
                             Addresses::MakerWebSite() + QStringLiteral("   - Click here"),
                         Arial(13), Qt::white);
    c.lblUpgrade->setAlignment(Qt::AlignCenter);
    // The maker's address decides the length of the notice: the text keeps
    // its size unless it would be cut, then it is made just small enough,
    // with room for a font scaled for the screen that rounds up a little.
    for (int pixels = 13; pixels > 8; --pixels) {
        const QFont font = Arial(pixels);
        // Integer arithmetic against 368 pixels (376 less 8): a width of 350 becomes 350*106/100 =
        // 371, which is too wide, so the next size down is tried.
        if (QFontMetrics(font).horizontalAdvance(c.lblUpgrade->text()) * 106 / 100 <= 376 - 8) {
            c.lblUpgrade->setFont(font);
            break;
        }
        // Set before the next pass tests it, so when no size from 13 down to 9 fits, the loop ends
        // with 8 already set.
        c.lblUpgrade->setFont(Arial(pixels - 1));
    }
    // Filled red and kept hidden; FirstActivation shows it from the year 2000 on and asks for an
    // elastic refresh.
    Fill(c.lblUpgrade, Qt::red);
    c.lblUpgrade->setCursor(Qt::PointingHandCursor);
    c.lblUpgrade->hide();

    c.lblQuillmoor =
        Label(c.client, "lblQuillmoor", PlaceOf(kMainPlaces, "lblQuillmoor"),
              QStringLiteral("Quillmoor Software"), Arial(11), QColor(0x80, 0x80, 0x80));
}

void BuildEditorArea(MainControls& c) {
    // The panel and the editor's base share kMemoGreen, so any gap between them shows the same
    // colour.
    c.panMemo = Panel(c.client, "panMemo", PlaceOf(kMainPlaces, "panMemo"), kMemoGreen);

    c.Memo1 = Named(new QTextEdit(c.panMemo), "Memo1", PlaceOf(kMainPlaces, "Memo1"));
    c.Memo1->setFrameShape(QFrame::NoFrame);
    c.Memo1->setAcceptRichText(true);
    c.Memo1->setLineWrapMode(QTextEdit::WidgetWidth);
    // With width wrapping and no horizontal bar, lines never run past the viewport; the vertical
    // bar always shown keeps the text width from changing as the text grows.
    c.Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    c.Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    c.Memo1->setFont(Arial(12));
    QPalette pal = c.Memo1->palette();
    pal.setColor(QPalette::Base, kMemoGreen);
    pal.setColor(QPalette::Text, Qt::black);
    c.Memo1->setPalette(pal);
    // The scroll bar gets its own palette, so it takes the bar face while the editor keeps its
    // green base.
    QPalette bar = c.Memo1->verticalScrollBar()->palette();
    bar.setColor(QPalette::Window, kBarFace);
    bar.setColor(QPalette::Button, kBarFace);
    c.Memo1->verticalScrollBar()->setPalette(bar);
    c.Memo1->setToolTip(QStringLiteral("Click right mouse  button"));
    c.Memo1->setAccessibleName(QStringLiteral("Text to read"));
    // Without it a screen reader would read the mouse hint.
    c.Memo1->setAccessibleDescription(
        QStringLiteral("Text to read; Shift+F10 for the reading menu"));
    // With the custom policy a right click emits customContextMenuRequested instead of showing the
    // built-in menu; WireKeyboard emits the same signal for Shift+F10.
    c.Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
    c.Memo1->clear(); // one empty line
}

void BuildOptionsPanel(MainControls& c) {
    // The `::` calls the options module's free function rather than this namespace's function of
    // the same name, which would call itself.
    c.options = ::BuildOptionsPanel(c.client);
}

void BuildControlColumn(MainControls& c) {
    QWidget* w = c.client;
    c.btnPlay = RoundButton(w, "btnPlay", PlaceOf(kMainPlaces, "btnPlay"), QStringLiteral(">"), 21,
                            QStringLiteral("Play"));
    c.btnPlay->setCursor(Qt::PointingHandCursor);
    c.btnPause = RoundButton(w, "btnPause", PlaceOf(kMainPlaces, "btnPause"), QStringLiteral("[]"),
                             15, QStringLiteral("Pause/Play Resume"));
    c.btnPopUp = RoundButton(w, "btnPopUp", PlaceOf(kMainPlaces, "btnPopUp"), QStringLiteral("..."),
                             19, QStringLiteral("Menu"));
    c.btnHelp = RoundButton(w, "btnHelp", PlaceOf(kMainPlaces, "btnHelp"), QStringLiteral("?"), 19,
                            QStringLiteral("Help, options and settings"));

    // The voice controls come from their own builder and are placed on the same client area as the
    // round buttons.
    c.voice = BuildVoiceControls(w);

    c.KITTScanner1 =
        Named(new TKITTScanner(w), "KITTScanner1", PlaceOf(kMainPlaces, "KITTScanner1"));
    Fill(c.KITTScanner1, kDarkPanel);
    // One LED lit at rest, the same state that ControlColumn::StopScanner returns it to.
    c.KITTScanner1->SetLedsLit(1);
    c.KITTScanner1->SetScanSpeed(150);
}

void BuildStatusBar(MainControls& c) {
    c.StatusBar1 =
        Named(new QStatusBar(c.client), "StatusBar1", PlaceOf(kMainPlaces, "StatusBar1"));
    c.StatusBar1->setSizeGripEnabled(false);
    c.StatusBar1->setAccessibleName(QStringLiteral("Status bar"));
    Fill(c.StatusBar1, kBarFace);
    TextColor(c.StatusBar1, Qt::black);
    // The bar's one text: a label of its own, so that menu hints passing
    // over the bar do not wipe it.
    c.StatusBar1Text = Named(new QLabel(c.StatusBar1), "StatusBar1Text", QRect());
    // Its accessible name is the text it shows.
    c.StatusBar1Text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A stretch of 1 lets the text label take whatever width the permanent language label leaves
    // free.
    c.StatusBar1->addWidget(c.StatusBar1Text, 1);
    // At the right end, beside any message: the language being heard.
    c.StatusBar1Language = Named(new QLabel(c.StatusBar1), "StatusBar1Language", QRect());
    c.StatusBar1Language->setAccessibleName(QStringLiteral("Language heard"));
    // Permanent widgets sit at the right end and are not covered by temporary messages.
    c.StatusBar1->addPermanentWidget(c.StatusBar1Language);
}

// `form` is unused; the menus hang from `c.oxMenu1`, so BuildFrame must have run first.
void BuildMainMenu(QWidget* form, MainControls& c) {
    (void)form;
    c.mnuFile = Title(c.oxMenu1, "mnuFile", QStringLiteral("&File"), 22);
    c.mnuFileNew = Item(c.mnuFile, "mnuFileNew", QStringLiteral("&New"), 0,
                        QKeySequence(Qt::CTRL | Qt::Key_N));
    c.mnuFileOpen = Item(c.mnuFile, "mnuFileOpen", QStringLiteral("&Open"), 1,
                         QKeySequence(Qt::CTRL | Qt::Key_O));
    c.mnuFileClose = Item(c.mnuFile, "mnuFileClose", QStringLiteral("&Close"), -1);
    c.mnuFileSave = Item(c.mnuFile, "mnuFileSave", QStringLiteral("&Save"), 2,
                         QKeySequence(Qt::CTRL | Qt::Key_S));
    c.Saveas1 = Item(c.mnuFile, "Saveas1", QStringLiteral("Sa&ve As..."), -1);
    c.mnuFileSaveAudio =
        Item(c.mnuFile, "mnuFileSaveAudio", QStringLiteral("Save as &Audio..."), -1);
    c.mnuFilePrint = Item(c.mnuFile, "mnuFilePrint", QStringLiteral("&Print"), 3,
                          QKeySequence(Qt::CTRL | Qt::Key_P));
    c.mnuFilePrintDialog = Item(c.mnuFile, "mnuFilePrintDialog", QStringLiteral("Print..."), -1,
                                QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
    c.mnuFileExit = Item(c.mnuFile, "mnuFileExit", QStringLiteral("E&xit to System Tray"), 22,
                         QKeySequence(Qt::CTRL | Qt::Key_T));
    c.Terminate1 = Item(c.mnuFile, "Terminate1", QStringLiteral("Terminate Parlavo"), -1,
                        QKeySequence(Qt::CTRL | Qt::Key_Q));

    // The key names in these captions are text only: no shortcut is bound.
    c.mnuEdit = Title(c.oxMenu1, "mnuEdit", QStringLiteral("&Edit"), 0);
    c.mnuCut = Item(c.mnuEdit, "mnuCut", QStringLiteral("Cu&t              Ctrl+X"), 5);
    c.mnuCopy = Item(c.mnuEdit, "mnuCopy", QStringLiteral("&Copy           Ctrl+C"), 4);
    c.mnuPaste = Item(c.mnuEdit, "mnuPaste", QStringLiteral("&Paste          Ctrl+V"), 6);
    c.SelectAllCtrlA1 =
        Item(c.mnuEdit, "SelectAllCtrlA1", QStringLiteral("Select A&ll    Ctrl+A"), -1);
    c.Delete1 = Item(c.mnuEdit, "Delete1", QStringLiteral("&Delete        Delete"), -1);
    // Unlike the clipboard entries above it, Find binds a real Ctrl+F shortcut.
    c.mnuFind =
        Item(c.mnuEdit, "mnuFind", QStringLiteral("&Find"), 7, QKeySequence(Qt::CTRL | Qt::Key_F));
    c.Options1 = Item(c.mnuEdit, "Options1", QStringLiteral("&Options"), -1);

    c.mnuHelp = Title(c.oxMenu1, "mnuHelp", QStringLiteral("&Help"), 0);
    c.mnuHelpContents = Item(c.mnuHelp, "mnuHelpContents", QStringLiteral("&Contents"), 12);
    // The entry's caption is the maker's web address itself.
    c.mnuHelpHome = Item(c.mnuHelp, "mnuHelpHome", Addresses::MakerWebSite(), 19);
    c.mnuMail =
        Item(c.mnuHelp, "mnuMail", QStringLiteral("Email ") + Addresses::SupportEmail(), 20);
    c.mnuHelpAbout = Item(c.mnuHelp, "mnuHelpAbout", QStringLiteral("&About"), 11);

    // Called once all three titles and their entries have been added.
    ToxMenu::Skin(c.oxMenu1);
}

void BuildPopupMenus(QWidget* form, MainControls& c) {
    // Both pop-ups are parented to the form, which owns them; with WA_WindowPropagation they take
    // its font and palette.
    c.popMemo = new ToxPopupMenu(form);
    c.popMemo->setObjectName(QStringLiteral("popMemo"));
    c.popMemo->setAttribute(Qt::WA_WindowPropagation);
    c.popCut = Item(c.popMemo, "popCut", QStringLiteral("Cu&t              Ctrl+X"), 5);
    c.popCopy = Item(c.popMemo, "popCopy", QStringLiteral("&Copy           Ctrl+C"), 4);
    c.popPaste = Item(c.popMemo, "popPaste", QStringLiteral("&Paste          Ctrl+V"), 6);
    c.SelectAll1 = Item(c.popMemo, "SelectAll1", QStringLiteral("Select A&ll    Ctrl+A"), -1);
    c.Delete2 = Item(c.popMemo, "Delete2", QStringLiteral("&Delete"), -1);
    // These reading entries get their F5 to F8 keys, and their binding to the window, in
    // WireKeyboard, not here.
    c.popPlay = Item(c.popMemo, "popPlay", QStringLiteral("Play"), 15);
    c.popPause = Item(c.popMemo, "popPause", QStringLiteral("Pau&se"), 14);
    c.popRewind = Item(c.popMemo, "popRewind", QStringLiteral("Rewind"), 16);
    // "&&" shows a single ampersand instead of marking a mnemonic letter.
    c.popPastePlay = Item(c.popMemo, "popPastePlay", QStringLiteral("Paste && Play"), 13);
    c.popPlaySelection = Item(c.popMemo, "popPlaySelection", QStringLiteral("Play Selection"), 17);
    c.OptionsSettings1 =
        Item(c.popMemo, "OptionsSettings1", QStringLiteral("Options && Settings"), -1);
    ToxMenu::Skin(c.popMemo);

    // The tray menu holds the same reading commands as the editor's menu, plus Activate and
    // Terminate, under a banner.
    c.popTray = new ToxPopupMenu(form);
    c.popTray->setObjectName(QStringLiteral("popTray"));
    c.popTray->setAttribute(Qt::WA_WindowPropagation);
    c.popTray->SetBanner(QStringLiteral("Parlavo"));
    c.TermintateParlavo1 =
        Item(c.popTray, "TermintateParlavo1", QStringLiteral("Terminate Parlavo"), -1);
    c.popTrayPlay = Item(c.popTray, "popTrayPlay", QStringLiteral("Play"), 15);
    c.popTrayPause = Item(c.popTray, "popTrayPause", QStringLiteral("Pause"), 14);
    c.popTrayRewind = Item(c.popTray, "popTrayRewind", QStringLiteral("Rewind"), 16);
    c.popTrayActivate = Item(c.popTray, "popTrayActivate", QStringLiteral("Activate"), 21);
    c.popTrayPastePlay = Item(c.popTray, "popTrayPastePlay", QStringLiteral("Paste && Play"), 17);
    ToxMenu::Skin(c.popTray);
}

} // namespace MainBuilders
