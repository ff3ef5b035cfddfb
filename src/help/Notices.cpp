// SPDX-License-Identifier: GPL-3.0-or-later
#include "help/Notices.h"

#include "platform/speech/TTTS.h"

#include <QLabel>

namespace Notices {

QString OwnerLine1() {
    return QStringLiteral("Copyright \u00A9 2000 Quillmoor Software");
}
QString OwnerLine2() {
    return QStringLiteral("All rights reserved.");
}

QString EngineLine() {
    const QString version = TTTS::EngineVersion();
    QString line = QStringLiteral("eSpeak NG  Text-to-Speech Engine");
    if (!version.isEmpty())
        line += QStringLiteral(" v") + version;
    return line;
}

QString EngineMakersLine() {
    return QStringLiteral("\u00A9 the eSpeak NG authors, GPL");
}

// A pixel size, not a point size, so the text keeps the same pixel height whatever the screen's
// resolution.
QFont Arial(int pixels, bool bold) {
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

QLabel* NoticeLabel(QWidget* parent, const char* name, const QString& text, const QFont& font,
                    const QRect& designPlace) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setFont(font);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(pal);
    // adjustSize first fits the label to its text, so that its width can be measured.
    label->adjustSize();
    // With the place (110,35,189,14) and a label 171 px wide, the centre is 110+94 = 204 and x =
    // 204-85 = 119. A label wider than its place spills out equally on both sides.
    const int centre = designPlace.x() + designPlace.width() / 2;
    // The label is never shorter than its design place, but it can be taller when the font needs
    // more.
    const int height = std::max(designPlace.height(), label->height());
    label->setGeometry(centre - label->width() / 2, designPlace.y(), label->width(), height);
    return label;
}

} // namespace Notices
