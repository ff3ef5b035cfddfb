// SPDX-License-Identifier: GPL-3.0-or-later
#include "help/HelpTabs.h"

#include "platform/base/Addresses.h"
#include "platform/widgets/THyperLink.h"

#include <QFrame>
#include <QLineEdit>
#include <QTextEdit>

namespace {

// Fills the editing area of the page's text boxes.
const QColor kPageColor(0x93, 0xA8, 0x84);
const QColor kLineGrey(0x80, 0x80, 0x80);

// Sets the design name and geometry and returns the same pointer with its own type, so the calls
// can be chained.
template <class W> W* Named(W* widget, const char* name, const QRect& geometry) {
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(geometry);
    return widget;
}

// A link is at least as wide as its caption, so that no caption is cut:
// with room to spare, as a font scaled for the screen rounds to whole
// pixels and may come out a little wider than the window's scale.
THyperLink* Link(QWidget* page, const char* name, const QRect& geometry, const QString& caption) {
    auto* link = Named(new THyperLink(caption, page), name, geometry);
    // A caption whose sizeHint is 200 px wide needs 200*106/100 + 2 = 214. A design width of 169
    // is then widened to 214 with the same height; a wider design width is never narrowed.
    const int wanted = link->sizeHint().width() * 106 / 100 + 2;
    if (wanted > geometry.width())
        link->resize(wanted, geometry.height());
    return link;
}

// Draws a flat grey strip by filling the frame's background; the strips here are 3 px high.
QFrame* Line(QWidget* page, const char* name, const QRect& geometry) {
    auto* line = Named(new QFrame(page), name, geometry);
    line->setFrameShape(QFrame::NoFrame);
    QPalette pal = line->palette();
    pal.setColor(QPalette::Window, kLineGrey);
    line->setPalette(pal);
    line->setAutoFillBackground(true);
    return line;
}

// Only the Base role changes, which is the area behind the text of edit boxes.
void PageColoured(QWidget* w) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Base, kPageColor);
    w->setPalette(pal);
}

} // namespace

// Every control is made a child of its page, so the pages own them; the returned struct holds only
// pointers. No link is connected to an action here.
HelpControls BuildHelpTabs(QWidget* helpPage, QWidget* challengePage, QWidget* samplesPage) {
    HelpControls h;

    h.hypHelpHTML = Link(helpPage, "hypHelpHTML", QRect(48, 17, 260, 17),
                         QStringLiteral("1. View Parlavo Help file in your browser"));
    h.hypParlavoWebsite = Link(helpPage, "hypParlavoWebsite", QRect(48, 41, 169, 17),
                               QStringLiteral("2. Visit ") + Addresses::MakerWebSite());
    h.Shape6 = Line(helpPage, "Shape6", QRect(12, 68, 324, 3));

    h.memChallenge = Named(new QTextEdit(challengePage), "memChallenge", QRect(6, 4, 343, 118));
    h.memChallenge->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Pasted text arrives as plain text only.
    h.memChallenge->setAcceptRichText(false);
    // Its text is loaded afresh each time: Tab moves on to the links.
    h.memChallenge->setTabChangesFocus(true);
    h.memChallenge->setAccessibleName(QStringLiteral("Challenge"));
    PageColoured(h.memChallenge);
    h.hypViewNegotiate = Link(challengePage, "hypViewNegotiate", QRect(46, 126, 251, 17),
                              QStringLiteral(" Visit Website - sample Negotiating Course"));
    // The box starts with the sample page's address and is not made read-only.
    h.txtURLNegotiating = Named(new QLineEdit(Addresses::NegotiatingSample(), challengePage),
                                "txtURLNegotiating", QRect(57, 150, 234, 22));
    h.txtURLNegotiating->setAccessibleName(QStringLiteral("Sample web page address"));
    PageColoured(h.txtURLNegotiating);
    h.hypHearNegotiate = Link(challengePage, "hypHearNegotiate", QRect(46, 174, 251, 17),
                              QStringLiteral(" Let Parlavo read the Web page to you"));

    h.txtSamples =
        Named(new QLineEdit(QStringLiteral("Try out different uses for Parlavo:"), samplesPage),
              "txtSamples", QRect(16, 12, 313, 27));
    // A read-only heading without a frame that Tab skips, since it takes no focus.
    h.txtSamples->setReadOnly(true);
    h.txtSamples->setFrame(false);
    h.txtSamples->setFocusPolicy(Qt::NoFocus);
    // Screen readers announce it by its own text.
    h.txtSamples->setAccessibleName(h.txtSamples->text());
    // A pixel size keeps the heading the same number of pixels on any screen.
    QFont bold(QStringLiteral("Arial"));
    bold.setPixelSize(16);
    bold.setBold(true);
    h.txtSamples->setFont(bold);
    PageColoured(h.txtSamples);
    h.hypQuiz = Link(samplesPage, "hypQuiz", QRect(36, 57, 263, 17),
                     QStringLiteral("1. Parlavo reads a Quiz - test knowledge"));
    h.hypOrlanth = Link(samplesPage, "hypOrlanth", QRect(36, 83, 217, 17),
                        QStringLiteral("2. Read a speech  - Orlanth"));
    h.hypProof = Link(samplesPage, "hypProof", QRect(36, 109, 253, 17),
                      QStringLiteral("3. Use Parlavo to proofread documents"));
    h.hypEmail = Link(samplesPage, "hypEmail", QRect(36, 135, 281, 17),
                      QStringLiteral("4. Hear your E-mail, sit back and relax! - sample"));
    h.hypChildLearn = Link(samplesPage, "hypChildLearn", QRect(36, 161, 221, 17),
                           QStringLiteral("5. Children can learn with Parlavo"));
    h.Shape5 = Line(samplesPage, "Shape5", QRect(82, 192, 151, 3));
    return h;
}
