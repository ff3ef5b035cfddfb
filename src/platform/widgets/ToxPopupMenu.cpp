// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/ToxMenu.h"

#include "platform/widgets/ImageList.h"
#include "platform/widgets/MenuSkinStyle.h"

#include <QCoreApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QSvgRenderer>

ToxPopupMenu::ToxPopupMenu(QWidget* parent) : QMenu(parent) {
    // Skins the menu itself and installs the watcher, so sub-menus added later are skinned too.
    ToxMenu::Skin(this);
}

void ToxPopupMenu::SetBanner(const QString& caption) {
    m_banner = caption;
    // The items make room for the strip.
    setContentsMargins(caption.isEmpty() ? 0 : BannerWidth, 0, 0, 0);
    // The menu lays its items out again on a change of style.
    QEvent relayout(QEvent::StyleChange);
    QCoreApplication::sendEvent(this, &relayout);
    update();
}

void ToxPopupMenu::SetBackground(const QPixmap& picture) {
    // Stored as a dynamic property for MenuSkinStyle to read; an invalid QVariant removes the
    // property, so a null picture shows none.
    setProperty(MenuSkinStyle::BackgroundProperty,
                picture.isNull() ? QVariant() : QVariant(picture));
    update();
}

QPixmap ToxPopupMenu::Background() const {
    // With no property set, the conversion yields a null pixmap.
    return property(MenuSkinStyle::BackgroundProperty).value<QPixmap>();
}

QPixmap ToxPopupMenu::DefaultBackground() {
    // Resources are registered first so that the SVG's resource path resolves.
    ImageList::RegisterResources();
    QSvgRenderer svg(QStringLiteral(":/widgets/menu-background.svg"));
    QPixmap picture(96, 96);
    picture.fill(Qt::transparent);
    // An unreadable SVG leaves a transparent 96x96 picture rather than a null one.
    if (svg.isValid()) {
        QPainter p(&picture);
        svg.render(&p);
    }
    return picture;
}

QRect ToxPopupMenu::BannerRect() const {
    if (m_banner.isEmpty())
        return {};
    // The strip sits inside the menu's panel frame, over the left margin SetBanner reserved, and
    // spans the height between the top and bottom frames.
    const int frame = style()->pixelMetric(QStyle::PM_MenuPanelWidth, nullptr, this);
    return {frame, frame, BannerWidth, height() - 2 * frame};
}

void ToxPopupMenu::paintEvent(QPaintEvent* event) {
    // The items are drawn first; the strip is then painted over the left margin.
    QMenu::paintEvent(event);
    const QRect strip = BannerRect();
    if (strip.isEmpty())
        return;
    QPainter p(this);
    QLinearGradient shade(strip.topLeft(), strip.bottomLeft());
    shade.setColorAt(0.0, QColor(0x00, 0x00, 0x00));
    shade.setColorAt(1.0, QColor(0x00, 0x00, 0x80));
    p.fillRect(strip, shade);

    // The caption reads upwards from the bottom of the strip.
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(12);
    p.setFont(f);
    p.setPen(Qt::white);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Moves the origin to the strip's bottom-left corner before the turn.
    p.translate(strip.left(), strip.bottom() + 1);
    p.rotate(-90);
    // After the turn, x runs up the strip and y across it.
    const QRect text(6, 0, strip.height() - 12, strip.width());
    // The text box leaves 6 pixels at each end: a 198-pixel strip gives 186 pixels for the
    // caption, centred across the 20-pixel width.
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, m_banner);
}
