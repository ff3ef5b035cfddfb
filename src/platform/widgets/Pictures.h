// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>

class QLabel;

// The program's own pictures, drawn as SVG and rendered at the size asked.
namespace Pictures {

// The resource holding one of the program's SVG pictures.
QString Source(const QString& name);

// Renders one of the program's SVG pictures ("background", "logo", ...);
// an empty size renders at the picture's own size.
QPixmap Render(const QString& name, QSize size = QSize());

// Shows a picture in a label at the label's own size: rendered when the
// label is shown and again only when that size (or the screen's pixel ratio)
// changes while it is on show, so it is never drawn larger than shown, nor
// scaled on painting, nor drawn at all while hidden.
void Fit(QLabel* label, const QString& name);

// Product logo, 269 x 57.
QPixmap Logo(QSize size = QSize());
// Decoration behind the voice arrows, 41 x 36.
QPixmap FaceNextPrev(QSize size = QSize());
// Glyph of the brightness button.
QIcon Brightness();
// Window icon (16 to 64 pixels) and the 16 x 16 tray icon.
QIcon WindowIcon();
QIcon TrayIcon();

} // namespace Pictures
