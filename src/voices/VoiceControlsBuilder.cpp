// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/shell/TSpeedButton.h"
#include "platform/widgets/Pictures.h"
#include "platform/widgets/TAbClock.h"
#include "platform/widgets/TAbDial.h"
#include "platform/widgets/TSlideBar.h"
#include "voices/VoiceControls.h"

#include <QFrame>
#include <QLabel>

namespace {

// Background of the volume and font panels; the face panel gets black instead.
const QColor kDarkPanel(0x35, 0x35, 0x35);

// Gives a new widget its object name and geometry and returns the same typed pointer, so creating,
// naming and placing fit in one expression.
template <class W> W* Named(W* widget, const char* name, const QRect& geometry) {
    widget->setObjectName(QLatin1StringView(name));
    widget->setGeometry(geometry);
    return widget;
}

// Auto-fill is what makes the frame paint its Window colour; without it the palette change would
// not show.
QFrame* Panel(QWidget* parent, const char* name, const QRect& geometry, const QColor& color) {
    auto* panel = Named(new QFrame(parent), name, geometry);
    panel->setFrameShape(QFrame::NoFrame);
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, color);
    panel->setPalette(pal);
    panel->setAutoFillBackground(true);
    return panel;
}

// Each bar fills its panel at 21 x 83, the panel size in kVoiceControlPlaces. Bounds and page size
// are set before the position, so the position is given against the final range.
TSlideBar* SlideBar(QFrame* panel, const char* name, int min, int max, int position, int page,
                    const QString& hint) {
    auto* bar = Named(new TSlideBar(panel), name, QRect(0, 0, 21, 83));
    bar->SetMin(min);
    bar->SetMax(max);
    bar->SetPageSize(page);
    bar->SetPosition(position);
    bar->setToolTip(hint);
    return bar;
}

} // namespace

// Every widget is parented to `w` or to a panel on it, so Qt deletes them with the window; the
// returned struct only points at them.
VoiceControls BuildVoiceControls(QWidget* w) {
    VoiceControls c;
    c.panVolume = Panel(w, "panVolume", PlaceOf(kVoiceControlPlaces, "panVolume"), kDarkPanel);
    // Volume runs 1 to 255, starts at 50 and pages by 25.
    c.slbVol = SlideBar(c.panVolume, "slbVol", 1, 255, 50, 25, QStringLiteral("Volume"));

    c.dialSpeed = Named(new TAbDial(w), "dialSpeed", PlaceOf(kVoiceControlPlaces, "dialSpeed"));
    // The dial starts at the bottom of its 92 to 360 range.
    c.dialSpeed->SetRange(92, 360);
    c.dialSpeed->SetValue(92);
    c.dialSpeed->setToolTip(QStringLiteral("Adjust SPEED of voice - 3 sec. delay"));

    c.panFont = Panel(w, "panFont", PlaceOf(kVoiceControlPlaces, "panFont"), kDarkPanel);
    // Font size runs 3 to 48, starts at 12 and pages by 4.
    c.slbFont = SlideBar(c.panFont, "slbFont", 3, 48, 12, 4, QStringLiteral("Font size"));

    c.panFace = Panel(w, "panFace", PlaceOf(kVoiceControlPlaces, "panFace"), Qt::black);
    // Inset by 3 in the 39 x 39 black panel, leaving an even border: 3 + 33 + 3 = 39.
    c.imgFace = Named(new QLabel(c.panFace), "imgFace", QRect(3, 3, 33, 33));
    // Stretches the 32 x 32 portraits to the label's 33 x 33.
    c.imgFace->setScaledContents(true);

    // The decoration lies behind the arrows: created first, drawn first.
    c.imgFaceNextPrev =
        Named(new QLabel(w), "imgFaceNextPrev", PlaceOf(kVoiceControlPlaces, "imgFaceNextPrev"));
    Pictures::Fit(c.imgFaceNextPrev, QStringLiteral("facenextprev"));
    c.imgFaceNextPrev->setAccessibleName(QStringLiteral("Voice changer frame"));
    // Both arrows lie inside the decoration: 556 to 566 and 576 to 586 across its 549 to 590.
    c.btnPreviousFace = Named(new TSpeedButton(TSpeedButton::Glyph::LeftArrow, w),
                              "btnPreviousFace", PlaceOf(kVoiceControlPlaces, "btnPreviousFace"));
    c.btnPreviousFace->setToolTip(QStringLiteral("Change voice"));
    c.btnNextFace = Named(new TSpeedButton(TSpeedButton::Glyph::RightArrow, w), "btnNextFace",
                          PlaceOf(kVoiceControlPlaces, "btnNextFace"));
    c.btnNextFace->setToolTip(QStringLiteral("Change voice"));

    c.AbClock1 = Named(new TAbClock(w), "AbClock1", PlaceOf(kVoiceControlPlaces, "AbClock1"));

    // The brightness button draws an icon rather than an arrow glyph.
    c.btnGreen = Named(new TSpeedButton(TSpeedButton::Glyph::Picture, w), "btnGreen",
                       PlaceOf(kVoiceControlPlaces, "btnGreen"));
    c.btnGreen->setIcon(Pictures::Brightness());
    c.btnGreen->setToolTip(QStringLiteral("Adjust brightness"));
    return c;
}
