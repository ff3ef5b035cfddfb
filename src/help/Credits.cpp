// SPDX-License-Identifier: GPL-3.0-or-later
#include "help/Credits.h"

namespace Credits {

// The rows are built anew on each call, and Frame calls this on every step.
QStringList Rows() {
    constexpr int width = 25;
    auto pad = [](const QString& text) { return text.leftJustified(width, QLatin1Char(' ')); };
    return {
        QStringLiteral("Parlavo 2000 - Credits"),
        pad(QStringLiteral("Written by:")),
        pad(QStringLiteral("Mira Quillmoor")),
        QString(),
        pad(QStringLiteral("Dedicated to:")),
        pad(QStringLiteral("Elena Varga")),
        pad(QStringLiteral("and children")),
        QString(),
        pad(QStringLiteral("Tomas, Lina and Pavel")),
        pad(QStringLiteral("Nonna Rosa")),
        QString(width, QLatin1Char(' ')),
    };
}

// For a text height of 20 this gives 301 steps, s from 0 to 300. The last row, row 10, starts at y
// = 300 and reaches y = 0 on the last step.
int StepCount(int textHeight) {
    return 10 * textHeight + 101;
}

QList<Line> Frame(int step, int textHeight) {
    const QStringList rows = Rows();
    QList<Line> lines;
    lines.reserve(rows.size());
    for (int r = 0; r < rows.size(); ++r)
        lines.append({r, rows[r], r * textHeight + 100 - step});
    return lines;
}

} // namespace Credits
