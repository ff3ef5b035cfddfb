// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QRect>
#include <QString>

class QLabel;
class QWidget;

// Texts and helpers shared by the splash window and the about box.
namespace Notices {

QString OwnerLine1();
QString OwnerLine2();
// The speech engine's name and version, and its makers' notice.
QString EngineLine();
QString EngineMakersLine();

QFont Arial(int pixels, bool bold = false);

// A transparent black label sized to its text and centred on the middle of
// its design place.
QLabel* NoticeLabel(QWidget* parent, const char* name, const QString& text, const QFont& font,
                    const QRect& designPlace);

} // namespace Notices
