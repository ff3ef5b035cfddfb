// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Pictures.h"

#include <QPainter>
#include <QSvgRenderer>

// The resources live in a static library: register them before first use.
static void initPictureResources() {
    // A function-local static is initialised once, even across threads, so Q_INIT_RESOURCE runs on
    // the first call only.
    static const bool done = [] {
        Q_INIT_RESOURCE(parlavo);
        return true;
    }();
    (void)done;
}

namespace Pictures {

QPixmap Render(const QString& name, QSize size) {
    initPictureResources();
    // The name picks the resource, e.g. "logo" gives ":/parlavo/logo.svg".
    QSvgRenderer renderer(QStringLiteral(":/parlavo/%1.svg").arg(name));
    // A missing or unparsable picture gives a null pixmap.
    if (!renderer.isValid())
        return {};
    // An empty size, such as QSize() or zero width, falls back to the picture's own default size.
    if (size.isEmpty())
        size = renderer.defaultSize();
    QPixmap pixmap(size);
    // The transparent fill keeps uncovered parts see-through; render stretches the picture over
    // the whole pixmap.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    return pixmap;
}

QPixmap Background(QSize size) {
    return Render(QStringLiteral("background"), size);
}
QPixmap Logo(QSize size) {
    return Render(QStringLiteral("logo"), size);
}
QPixmap FaceNextPrev(QSize size) {
    return Render(QStringLiteral("facenextprev"), size);
}

QIcon Brightness() {
    QIcon icon;
    // QIcon picks among its pixmaps by requested size, so 58 x 36 serves where twice 29 x 18 is
    // wanted.
    icon.addPixmap(Render(QStringLiteral("brightness"), QSize(29, 18)));
    icon.addPixmap(Render(QStringLiteral("brightness"), QSize(58, 36)));
    return icon;
}

QIcon WindowIcon() {
    QIcon icon;
    // Five square sizes, from 16 to 64 pixels, for the window's icon.
    for (int side : {16, 24, 32, 48, 64})
        icon.addPixmap(Render(QStringLiteral("icon"), QSize(side, side)));
    return icon;
}

QIcon TrayIcon() {
    QIcon icon;
    // The tray icon gets its own three square sizes, 16, 22 and 32.
    for (int side : {16, 22, 32})
        icon.addPixmap(Render(QStringLiteral("tray"), QSize(side, side)));
    return icon;
}

} // namespace Pictures
