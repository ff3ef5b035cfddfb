// SPDX-License-Identifier: GPL-3.0-or-later
#include "options/OptionsBuilder.h"

#include "options/OptionsControls.h"

#include "platform/widgets/TExtPageControlTag.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

namespace {

// The page's own colour, also the edit fields' background.
const QColor kPageColor(0x93, 0xA8, 0x84);
// The panel's colour, the editor's first one.
const QColor kPanelColor(0x73, 0x8C, 0x63);

// Names the widget from a Latin-1 literal and places it at an absolute position on its parent. It
// returns the same pointer with its concrete type, so callers can keep using the type's own
// methods.
template <class W> W* Named(W* widget, const char* name, const QRect& geometry) {
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(geometry);
    return widget;
}

// Captions contain no '&', so the labels have no keyboard mnemonics of their own.
QLabel* Label(QWidget* parent, const char* name, const QRect& geometry, const QString& caption) {
    return Named(new QLabel(caption, parent), name, geometry);
}

QRadioButton* Radio(QWidget* parent, const char* name, const QRect& geometry,
                    const QString& caption) {
    return Named(new QRadioButton(caption, parent), name, geometry);
}

// A screen reader speaks the description along with the caption, because the short caption alone
// does not say what the button acts on.
QPushButton* Button(QWidget* parent, const char* name, const QRect& geometry,
                    const QString& caption, const QString& description) {
    auto* button = Named(new QPushButton(caption, parent), name, geometry);
    button->setAccessibleDescription(description);
    return button;
}

// The edit's base colour is set to the page colour, so the field blends into the page. When a
// label is passed it becomes the edit's buddy, which ties the caption to the field. The file name
// edit gets no label because its radio button serves as its caption.
QLineEdit* Edit(QWidget* parent, const char* name, const QRect& geometry,
                const QString& accessibleName, QLabel* label = nullptr) {
    auto* edit = Named(new QLineEdit(parent), name, geometry);
    QPalette pal = edit->palette();
    pal.setColor(QPalette::Base, kPageColor);
    edit->setPalette(pal);
    edit->setAccessibleName(accessibleName);
    if (label)
        label->setBuddy(edit);
    return edit;
}

} // namespace

// The controls are owned by their Qt parents, ending at `client`; the returned struct only holds
// plain pointers. The frame's place comes from the design table and is not fixed here. The frame
// starts hidden and is first shown when btnHelpClick opens it.
OptionsPanelControls BuildOptionsPanel(QWidget* client) {
    OptionsPanelControls c;
    c.panOptions =
        Named(new QFrame(client), "panOptions", PlaceOf(kOptionsPanelPlaces, "panOptions"));
    c.panOptions->setFrameShape(QFrame::NoFrame);
    QPalette pal = c.panOptions->palette();
    pal.setColor(QPalette::Window, kPanelColor);
    c.panOptions->setPalette(pal);
    // Automatic fill is needed for the panel colour set above to be painted.
    c.panOptions->setAutoFillBackground(true);
    c.panOptions->hide();

    c.tabOptions =
        Named(new TExtPageControlTag(c.panOptions), "tabOptions", QRect(-3, 1, 376, 269));
    // The pages are made without a parent and handed to the page control. Their tab order follows
    // the order of the calls below.
    auto sheet = [&](const char* name, const QString& caption) {
        auto* page = new QWidget;
        page->setObjectName(QLatin1StringView(name));
        c.tabOptions->addTab(page, caption);
        return page;
    };
    c.tabSheet1 = sheet("tabSheet1", QStringLiteral("Options"));
    c.tabSheet2 = sheet("tabSheet2", QStringLiteral("Voice Settings"));
    c.tabSheet3 = sheet("tabSheet3", QStringLiteral("Help"));
    c.tabSample = sheet("tabSample", QStringLiteral("Challenge"));
    c.tabSamples = sheet("tabSamples", QStringLiteral("Samples"));
    // The "Voice Settings" page is current from the start. Opening the panel keeps the current
    // page, so a plain first open lands on it.
    c.tabOptions->setCurrentWidget(c.tabSheet2);

    c.btnOptionOK = Named(new QPushButton(QStringLiteral("OK"), c.panOptions), "btnOptionOK",
                          QRect(269, 225, 87, 38));
    // The OK icon comes from the current style, so it follows the desktop theme.
    c.btnOptionOK->setIcon(c.btnOptionOK->style()->standardIcon(QStyle::SP_DialogOkButton));
    return c;
}

// Each geometry is absolute on `page`, or on the group box for the controls inside it. The
// pointers are stored in `o` so OptionsArea can read and wire them.
void BuildOptionsPage(QWidget* page, OptionsControls& o) {
    o.chkStartup = Named(
        new QCheckBox(QStringLiteral("Run Parlavo automatically when your desktop starts."), page),
        "chkStartup", QRect(12, 4, 335, 17));
    o.lblStartWarning1 =
        Label(page, "lblStartWarning1", QRect(45, 20, 284, 14),
              QStringLiteral("Note:  Only check this if you are going to keep Parlavo."));
    o.lblStartWarning2 = Label(page, "lblStartWarning2", QRect(77, 34, 217, 14),
                               QStringLiteral("Uncheck this before removing Parlavo."));

    o.grbStartup = Named(new QGroupBox(QStringLiteral("  Start Parlavo with:  "), page),
                         "grbStartup", QRect(0, 50, 358, 189));
    // The accessible name leaves out the padding spaces that the visible caption uses for its
    // look.
    o.grbStartup->setAccessibleName(QStringLiteral("Start Parlavo with"));
    QWidget* g = o.grbStartup;

    // Created in the order the user tabs through them. The note and "URL" are
    // wide enough for their text in the form's font.
    o.radStartInstructions = Radio(g, "radStartInstructions", QRect(8, 17, 144, 17),
                                   QStringLiteral("Parlavo instructions"));
    o.radStartBlank =
        Radio(g, "radStartBlank", QRect(8, 40, 153, 17), QStringLiteral("Blank screen"));
    o.radStartFile = Radio(g, "radStartFile", QRect(8, 64, 73, 13), QStringLiteral("Local file"));
    o.txtStartFileName =
        Edit(g, "txtStartFileName", QRect(80, 59, 192, 22), QStringLiteral("Local file name"));
    o.btnStartBrowse = Button(g, "btnStartBrowse", QRect(288, 59, 61, 21),
                              QStringLiteral("Browse..."), QStringLiteral("Pick the local file"));
    o.labStartNote = Label(g, "labStartNote", QRect(136, 87, 209, 14),
                           QStringLiteral("Note: All files must be Text, RTF or PVS"));
    // Right alignment keeps the note's text against the right edge of its 209-pixel box, under the
    // field and Browse.
    o.labStartNote->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    o.radStartURL =
        Radio(g, "radStartURL", QRect(8, 85, 125, 21), QStringLiteral("File from the Internet"));
    o.labStartURL = Label(g, "labStartURL", QRect(46, 112, 26, 14), QStringLiteral("URL"));
    o.URLEdit = Edit(g, "URLEdit", QRect(80, 109, 192, 22), QStringLiteral("URL"), o.labStartURL);
    o.btnURLTest = Button(g, "btnURLTest", QRect(288, 110, 61, 21), QStringLiteral("Test"),
                          QStringLiteral("Fetch the document at the URL now"));
    // The proxy labels sit 14 pixels above their edits and are their buddies, the same way "URL"
    // is for URLEdit.
    o.lblProxyHost = Label(g, "lblProxyHost", QRect(81, 132, 62, 14), QStringLiteral("Proxy Host"));
    o.ProxyHostEdit = Edit(g, "ProxyHostEdit", QRect(80, 146, 123, 22),
                           QStringLiteral("Proxy Host"), o.lblProxyHost);
    o.lblProxyPort = Label(g, "lblProxyPort", QRect(215, 132, 24, 14), QStringLiteral("Port"));
    o.ProxyPortEdit =
        Edit(g, "ProxyPortEdit", QRect(213, 146, 33, 22), QStringLiteral("Port"), o.lblProxyPort);
}
