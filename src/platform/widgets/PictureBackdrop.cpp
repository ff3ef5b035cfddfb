// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/PictureBackdrop.h"

#include "platform/widgets/Pictures.h"

#include <QPaintEvent>
#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>

PictureBackdrop::PictureBackdrop(const QString& name, QWidget* parent)
    : QWidget(parent), m_name(name) {
    // Every pixel is the picture's: nothing behind it needs painting first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

PictureBackdrop::~PictureBackdrop() = default;

QSvgRenderer& PictureBackdrop::Renderer() {
    if (!m_renderer)
        m_renderer = std::make_unique<QSvgRenderer>(Pictures::Source(m_name));
    return *m_renderer;
}

const QImage& PictureBackdrop::PartFor(const QRect& rect) {
    const qreal ratio = devicePixelRatioF();
    // A part kept for another screen's pixel ratio is drawn again.
    std::erase_if(m_parts,
                  [&](const Part& part) { return part.pixels.devicePixelRatio() != ratio; });
    const auto kept = std::find_if(m_parts.begin(), m_parts.end(),
                                   [&](const Part& part) { return part.rect == rect; });
    if (kept != m_parts.end()) {
        kept->used = m_paintings;
        return kept->pixels;
    }
    if (int(m_parts.size()) >= kMaxKeptParts)
        m_parts.erase(
            std::min_element(m_parts.begin(), m_parts.end(),
                             [](const Part& a, const Part& b) { return a.used < b.used; }));
    QImage pixels((QSizeF(rect.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    pixels.setDevicePixelRatio(ratio);
    pixels.fill(Qt::transparent);
    QPainter painter(&pixels);
    painter.translate(-rect.topLeft());
    Renderer().render(&painter, QRectF(this->rect()));
    painter.end();
    m_parts.push_back({rect, std::move(pixels), m_paintings});
    return m_parts.back().pixels;
}

void PictureBackdrop::paintEvent(QPaintEvent* event) {
    ++m_paintings;
    QPainter painter(this);
    const QRegion& region = event->region();
    const QRect bounds = region.boundingRect();
    if (region.rectCount() == 1 && bounds.width() * bounds.height() <= kMaxKeptArea) {
        painter.drawImage(bounds.topLeft(), PartFor(bounds));
        return;
    }
    // Anything larger is drawn in one pass where it is shown; what lies
    // outside the region (mostly under the controls in front) is cut away
    // as it is drawn.
    painter.setClipRegion(region);
    Renderer().render(&painter, QRectF(rect()));
}

void PictureBackdrop::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_parts.clear(); // drawn at the old size
}
