// SPDX-License-Identifier: GPL-3.0-or-later
#include "voices/VoiceTable.h"

#include <QPainter>
#include <QSvgRenderer>

// The portraits live in a static library: register them before first use.
static void initPortraitResources() {
    // The lambda runs only on the first call, so resources are registered once. Q_INIT_RESOURCE
    // cannot be used inside a namespace, which is why this helper sits outside VoiceTable.
    static const bool done = [] {
        Q_INIT_RESOURCE(voices);
        return true;
    }();
    (void)done;
}

namespace VoiceTable {

const QList<Character>& All() {
    // Count must equal the four rows here. Each section equals the name; only Marilyn has another
    // mode.
    static const QList<Character> table = {
        {QStringLiteral("Mary"), QStringLiteral("Mary"), QStringLiteral("Mary")},
        {QStringLiteral("Mike"), QStringLiteral("Mike"), QStringLiteral("Mike")},
        {QStringLiteral("Sam"), QStringLiteral("Sam"), QStringLiteral("Sam")},
        {QStringLiteral("Marilyn"), QStringLiteral("Mary"), QStringLiteral("Marilyn")},
    };
    return table;
}

const Character& At(int index) {
    // `index` must be 0 to 3.
    return All().at(index);
}

int IndexOf(const QString& name) {
    const QList<Character>& table = All();
    for (int i = 0; i < table.size(); ++i) {
        // Exact, case-sensitive compare: "mary" gives -1.
        if (table[i].name == name)
            return i;
    }
    return -1;
}

QString ModeFor(const QString& name) {
    const int index = IndexOf(name);
    // An unknown name is returned as its own mode.
    return index < 0 ? name : At(index).mode;
}

int NextIndex(const QString& name) {
    const int index = IndexOf(name);
    // Wraps at the end: Marilyn (3) gives (3 + 1) % 4 = 0, Mary.
    return index < 0 ? -1 : (index + 1) % Count;
}

int PreviousIndex(const QString& name) {
    const int index = IndexOf(name);
    // Adding Count keeps the left side non-negative: Mary (0) gives (0 + 4 - 1) % 4 = 3, Marilyn.
    return index < 0 ? -1 : (index + Count - 1) % Count;
}

QPixmap Portrait(int index) {
    initPortraitResources();
    QSvgRenderer renderer(QStringLiteral(":/voices/%1.svg").arg(At(index).name));
    QPixmap pixmap(32, 32);
    // A new QPixmap's contents are undefined; the fill gives the SVG a transparent background.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    // The renderer scales the SVG to the painter's whole 32 x 32 device.
    renderer.render(&painter);
    return pixmap;
}

} // namespace VoiceTable
