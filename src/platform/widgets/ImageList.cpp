// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/ImageList.h"

#include <QApplication>
#include <QFile>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>
#include <algorithm>

namespace {

// Pictures are numbered 0 to 22, each number naming its SVG file in the resources.
constexpr int PictureCount = 23;

// Draws a menu picture from its SVG when a size of it is first needed (a
// menu opening), not when the menus are built, and keeps each size drawn.
class PictureEngine : public QIconEngine {
public:
    // Index 7, for instance, reads ":/widgets/icons/7.svg".
    explicit PictureEngine(int index)
        : m_path(QStringLiteral(":/widgets/icons/%1.svg").arg(index)) {}

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
        // Pictures are square at the smaller side: a request for 16 by 20 draws 16 by 16; an empty
        // size gives a null pixmap.
        const QSize side = Square(size);
        if (side.isEmpty())
            return {};
        // The key packs mode and both sides: Normal mode (0) at 16 by 16 gives (16 << 20) | 16.
        // Sides stay distinct while below 2^20.
        const quint64 key =
            (quint64(mode) << 40) | (quint64(side.width()) << 20) | quint64(side.height());
        auto found = m_drawn.constFind(key);
        if (found != m_drawn.cend())
            return *found;
        QPixmap drawn = Draw(side);
        // Disabled and Selected are derived from the plain drawing by the style; Normal and Active
        // use the plain drawing.
        if (mode == QIcon::Disabled || mode == QIcon::Selected) {
            // The same look the style gives pictures added as pixmaps.
            QStyleOption option;
            option.palette = QGuiApplication::palette();
            if (QStyle* style = QApplication::style())
                drawn = style->generatedIconPixmap(mode, drawn, &option);
        }
        m_drawn.insert(key, drawn);
        return drawn;
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        // Draws at device pixels: a 16 by 16 rectangle on a device with ratio 2.0 asks for 32 by
        // 32, which the ratio then fits back into the rectangle.
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap drawn = pixmap(rect.size() * ratio, mode, state);
        drawn.setDevicePixelRatio(ratio);
        painter->drawPixmap(rect, drawn);
    }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return Square(size); }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        return {QSize(16, 16), QSize(32, 32)};
    }
    // Checked on each call, by whether the SVG file exists.
    bool isNull() override { return !QFile::exists(m_path); }
    QString key() const override { return QStringLiteral("ParlavoPicture"); }
    // A clone copies the path and every size already drawn.
    QIconEngine* clone() const override { return new PictureEngine(*this); }

private:
    static QSize Square(const QSize& size) {
        const int side = std::min(size.width(), size.height());
        return QSize(side, side);
    }
    QPixmap Draw(const QSize& size) const {
        QPixmap pixmap(size);
        pixmap.fill(Qt::transparent);
        // A missing or invalid SVG leaves the pixmap fully transparent.
        QSvgRenderer svg(m_path);
        if (svg.isValid()) {
            QPainter p(&pixmap);
            svg.render(&p, QRectF(QPointF(0, 0), QSizeF(size)));
        }
        return pixmap;
    }

    QString m_path;
    QHash<quint64, QPixmap> m_drawn;
};

QIcon Load(int index) {
    return QIcon(new PictureEngine(index));
}

} // namespace

// The pictures live in this library's resources, which a static library must
// register itself.
static void RegisterPictures() {
    // Kept outside the anonymous namespace, since Q_INIT_RESOURCE cannot be used inside a
    // namespace.
    Q_INIT_RESOURCE(widgets_icons);
}

void ImageList::RegisterResources() {
    // The local static's initializer runs once, so the resources are registered a single time
    // however often this is called.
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
    // An index outside the list returns a null icon without loading anything.
    if (!Contains(index))
        return {};
    // Loaded once; let go with the application, before its pixmaps' end.
    static QList<QIcon>* icons = nullptr;
    // The first valid call registers the resources and makes an engine for every picture; no SVG
    // is drawn until a size is asked for.
    if (!icons) {
        RegisterResources();
        icons = new QList<QIcon>;
        for (int i = 0; i < PictureCount; ++i)
            icons->append(Load(i));
        // Runs when the application object is destroyed, freeing the list and resetting the
        // pointer, so a later call would build it afresh.
        qAddPostRoutine([] {
            delete icons;
            icons = nullptr;
        });
    }
    // Copies of a QIcon share its engine, so every caller shares the sizes already drawn.
    return icons->at(index);
}
