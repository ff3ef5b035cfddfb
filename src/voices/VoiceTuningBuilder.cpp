// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/TSlideBar.h"
#include "voices/VoiceTable.h"
#include "voices/VoiceTuningControls.h"

#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Height of one character's row.
constexpr int kRowHeight = 56;

// Base colour of the test text area.
const QColor kTestBackground(0x93, 0xA8, 0x84);
// Colour of the line above each row.
const QColor kLine(0x80, 0x80, 0x80);

// Pixel size, not point size, so the text fits the fixed geometry on any screen density.
QFont Arial(int pixels, bool bold = false) {
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

// As in the main window's builder, but takes a QString name for the names built from the
// character's name.
template <class W> W* Named(W* widget, const QString& name, const QRect& geometry) {
    widget->setObjectName(name);
    widget->setGeometry(geometry);
    return widget;
}

// The role chosen matters: Window paints a frame's background, Base paints the text area of an
// edit.
void Fill(QWidget* w, QPalette::ColorRole role, const QColor& color) {
    QPalette pal = w->palette();
    pal.setColor(role, color);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

// Every button here gets the pointing-hand cursor.
QPushButton* Button(QWidget* parent, const QString& name, const QRect& geometry,
                    const QString& caption) {
    auto* button = Named(new QPushButton(caption, parent), name, geometry);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// The 0 to 100 bounds and the position of 100 are what RestoreTuningSliders overwrites from the
// settings.
TSlideBar* Slider(QWidget* parent, const QString& name, const QRect& geometry,
                  const QString& hint) {
    auto* bar = Named(new TSlideBar(parent), name, geometry);
    bar->SetMin(0);
    bar->SetMax(100);
    bar->SetPageSize(9);
    bar->SetPosition(100);
    bar->setToolTip(hint);
    return bar;
}

// Rows stack by kRowHeight: Sam (index 2) has dy = 112, so his line lies at y 128 and his panel at
// y 132.
void BuildRow(QWidget* sheet, int index, VoiceRow& row) {
    const QString name = VoiceTable::At(index).name;
    const int dy = index * kRowHeight;

    // The line is numbered from 1, Shape1 to Shape4, while the other controls take the character's
    // name.
    row.shape = Named(new QFrame(sheet), QStringLiteral("Shape%1").arg(index + 1),
                      QRect(62, 16 + dy, 151, 2));
    row.shape->setFrameShape(QFrame::NoFrame);
    Fill(row.shape, QPalette::Window, kLine);

    row.pan =
        Named(new QFrame(sheet), QStringLiteral("pan%1").arg(name), QRect(11, 20 + dy, 39, 39));
    row.pan->setFrameShape(QFrame::Panel);
    row.pan->setFrameShadow(QFrame::Sunken);
    Fill(row.pan, QPalette::Window, Qt::black);
    // Inset by 3 inside the 39 x 39 sunken panel.
    row.img = Named(new QLabel(row.pan), QStringLiteral("img%1").arg(name), QRect(3, 3, 32, 33));
    row.img->setAlignment(Qt::AlignCenter);
    row.img->setPixmap(VoiceTable::Portrait(index));
    row.img->setCursor(Qt::PointingHandCursor);
    row.img->setAccessibleName(QStringLiteral("%1's portrait").arg(name));
    row.img->setAccessibleDescription(QStringLiteral("Click to play %1").arg(name));

    // The name sits just under the panel: 20 + 39 = 59.
    row.lbl = Named(new QLabel(name, sheet), QStringLiteral("lbl%1").arg(name),
                    QRect(12, 59 + dy, 45, 14));

    row.btnPlay = Button(sheet, QStringLiteral("btn%1Play").arg(name), QRect(63, 32 + dy, 22, 22),
                         QStringLiteral(">"));
    row.btnPlay->setFont(Arial(16, true));
    row.btnPlay->setToolTip(QStringLiteral("Play"));
    row.btnPlay->setAccessibleName(QStringLiteral("Play %1").arg(name));

    // Both sliders span y 18 to 71 of the row, beside Play.
    row.slbSpeed = Slider(sheet, QStringLiteral("slb%1Speed").arg(name), QRect(91, 18 + dy, 23, 53),
                          QStringLiteral("%1's speed").arg(name));
    row.slbPitch = Slider(sheet, QStringLiteral("slb%1Pitch").arg(name),
                          QRect(119, 18 + dy, 24, 53), QStringLiteral("%1's pitch").arg(name));

    // Save at y 24 and Reset at y 46 stack in the same column, each 18 high.
    row.btnSave = Button(sheet, QStringLiteral("btn%1Save").arg(name), QRect(154, 24 + dy, 54, 18),
                         QStringLiteral("Save"));
    row.btnSave->setAccessibleName(QStringLiteral("Save %1").arg(name));
    row.btnReset = Button(sheet, QStringLiteral("btn%1Reset").arg(name),
                          QRect(154, 46 + dy, 54, 18), QStringLiteral("Reset"));
    // Only the first row's Reset has a hint; every row gets the accessible description below.
    if (index == 0)
        row.btnReset->setToolTip(QStringLiteral("Reset and Save"));
    row.btnReset->setAccessibleName(QStringLiteral("Reset %1").arg(name));
    row.btnReset->setAccessibleDescription(QStringLiteral("Reset and Save"));
}

} // namespace

// The headings sit above the slider columns. Rows are built in table order, so rows[i] belongs to
// VoiceTable::At(i), which VoiceSelector and VoiceTuning both rely on.
void BuildVoiceTuning(QWidget* sheet, VoiceTuningControls& t) {
    t.lblSpeed = Named(new QLabel(QStringLiteral("Speed"), sheet), QStringLiteral("lblSpeed"),
                       QRect(86, 1, 34, 14));
    t.lblPitch = Named(new QLabel(QStringLiteral("Pitch"), sheet), QStringLiteral("lblPitch"),
                       QRect(127, 1, 30, 14));
    for (int i = 0; i < VoiceTable::Count; ++i)
        BuildRow(sheet, i, t.rows[size_t(i)]);

    // The test text lies to the right of the rows.
    t.memTest =
        Named(new QPlainTextEdit(sheet), QStringLiteral("memTest"), QRect(220, 9, 135, 132));
    t.memTest->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    t.memTest->setFont(Arial(11));
    // A line to speak needs no tabs: Tab moves on to the next control.
    t.memTest->setTabChangesFocus(true);
    // Base is the role that paints the edit's text area.
    Fill(t.memTest, QPalette::Base, kTestBackground);
    t.memTest->setAccessibleName(QStringLiteral("Test text"));
    t.memTest->setAccessibleDescription(QStringLiteral("The text that Play speaks"));
}
