// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/ImageList.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace {

constexpr int PictureCount = 23;

QPixmap Render(QSvgRenderer& svg, int side) {
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    svg.render(&p, QRectF(0, 0, side, side));
    return pixmap;
}

QIcon Load(int index) {
    QSvgRenderer svg(QStringLiteral(":/widgets/icons/%1.svg").arg(index));
    QIcon icon;
    if (!svg.isValid())
        return icon;
    // Crisp at the menus' size and at twice it on dense screens.
    icon.addPixmap(Render(svg, 16));
    icon.addPixmap(Render(svg, 32));
    return icon;
}

} // namespace

// The pictures live in this library's resources, which a static library must
// register itself.
static void RegisterPictures() {
    Q_INIT_RESOURCE(widgets_icons);
}

void ImageList::RegisterResources() {
    static const bool registered = [] {
        RegisterPictures();
        return true;
    }();
    Q_UNUSED(registered);
}

int ImageList::Count() {
    return PictureCount;
}

QIcon ImageList::Icon(int index) {
    if (!Contains(index))
        return {};
    // Loaded once; let go with the application, before its pixmaps' end.
    static QList<QIcon>* icons = nullptr;
    if (!icons) {
        RegisterResources();
        icons = new QList<QIcon>;
        for (int i = 0; i < PictureCount; ++i)
            icons->append(Load(i));
        qAddPostRoutine([] {
            delete icons;
            icons = nullptr;
        });
    }
    return icons->at(index);
}
