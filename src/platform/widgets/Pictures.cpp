// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/Pictures.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QSvgRenderer>

// The resources live in a static library: register them before first use.
static void initPictureResources() {
    static const bool done = [] {
        Q_INIT_RESOURCE(parlavo);
        return true;
    }();
    (void)done;
}

namespace Pictures {

QString Source(const QString& name) {
    initPictureResources();
    return QStringLiteral(":/parlavo/%1.svg").arg(name);
}

namespace {

QPixmap RenderWith(QSvgRenderer& renderer, QSize size) {
    if (!renderer.isValid())
        return {};
    if (size.isEmpty())
        size = renderer.defaultSize();
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    return pixmap;
}

// One icon of a picture in several sizes, read once.
QIcon IconOf(const QString& name, std::initializer_list<QSize> sizes) {
    QSvgRenderer renderer(Source(name));
    QIcon icon;
    for (const QSize size : sizes)
        icon.addPixmap(RenderWith(renderer, size));
    return icon;
}

} // namespace

QPixmap Render(const QString& name, QSize size) {
    QSvgRenderer renderer(Source(name));
    return RenderWith(renderer, size);
}

namespace {

// Keeps a label's picture at the label's size in device pixels.
class Fitter : public QObject {
public:
    Fitter(QLabel* label, const QString& name) : QObject(label), m_label(label), m_name(name) {
        label->setScaledContents(false);
        label->installEventFilter(this);
        // A label being built is drawn when it is first shown, at the size
        // it then has: windows scale their controls before showing them.
        if (label->isVisible())
            Refit();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show ||
            (event->type() == QEvent::Resize && m_label->isVisible()))
            Refit();
        return false;
    }

private:
    void Refit() {
        const qreal ratio = m_label->devicePixelRatioF();
        const QSize size = m_label->size() * ratio;
        if (size.isEmpty() || (size == m_size && ratio == m_ratio))
            return;
        m_size = size;
        m_ratio = ratio;
        QPixmap pixmap = Render(m_name, size);
        pixmap.setDevicePixelRatio(ratio);
        m_label->setPixmap(pixmap);
    }

    QLabel* m_label;
    QString m_name;
    QSize m_size;
    qreal m_ratio = 0;
};

} // namespace

void Fit(QLabel* label, const QString& name) {
    new Fitter(label, name);
}

QPixmap Logo(QSize size) {
    return Render(QStringLiteral("logo"), size);
}
QPixmap FaceNextPrev(QSize size) {
    return Render(QStringLiteral("facenextprev"), size);
}

QIcon Brightness() {
    return IconOf(QStringLiteral("brightness"), {QSize(29, 18), QSize(58, 36)});
}

QIcon WindowIcon() {
    // Rendered once for every window that shows it; let go with the
    // application, before its pixmaps' end.
    static QIcon* icon = nullptr;
    if (!icon) {
        icon =
            new QIcon(IconOf(QStringLiteral("icon"), {QSize(16, 16), QSize(24, 24), QSize(32, 32),
                                                      QSize(48, 48), QSize(64, 64)}));
        qAddPostRoutine([] {
            delete icon;
            icon = nullptr;
        });
    }
    return *icon;
}

QIcon TrayIcon() {
    return IconOf(QStringLiteral("tray"), {QSize(16, 16), QSize(22, 22), QSize(32, 32)});
}

} // namespace Pictures
