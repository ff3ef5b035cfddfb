// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/DeferredIconStyle.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QWidget>

#include <memory>

namespace {

// An icon whose pictures come from the base style the first time they are
// asked for; its copies share the result.
class DeferredIconEngine : public QIconEngine {
public:
    // Shared by every copy of one icon. Made is set before the look-up, so it runs at most once
    // even when it yields a null icon; the guarded pointers turn null if the style or widget is
    // destroyed.
    struct Source {
        QPointer<const QStyle> style;
        QPointer<const QWidget> widget;
        QStyle::StandardPixmap which;
        bool made = false;
        QIcon icon;
    };

    explicit DeferredIconEngine(std::shared_ptr<Source> source) : m_source(std::move(source)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        // Every entry point goes through Icon(), so whichever comes first, drawing or a size
        // query, triggers the look-up.
        Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Icon().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        return Icon().pixmap(size, scale, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return Icon().availableSizes(mode, state);
    }
    QString iconName() override { return Icon().name(); }
    // Every standard picture exists; asking must not look it up.
    bool isNull() override { return false; }
    QString key() const override { return QStringLiteral("deferred"); }
    // The clone shares the same Source, so copies of the icon reuse one look-up.
    QIconEngine* clone() const override { return new DeferredIconEngine(m_source); }

private:
    const QIcon& Icon() const {
        Source& s = *m_source;
        if (!s.made) {
            s.made = true;
            // When the base style is gone the icon stays null, and since made is already set, it
            // is never retried.
            if (s.style)
                s.icon = s.style->standardIcon(s.which, nullptr, s.widget);
        }
        return s.icon;
    }

    std::shared_ptr<Source> m_source;
};

} // namespace

DeferredIconStyle::DeferredIconStyle() = default;

QIcon DeferredIconStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option,
                                      const QWidget* widget) const {
    // A picture for a particular state is looked up now: the option does not
    // outlive the call.
    if (option)
        return QProxyStyle::standardIcon(standardIcon, option, widget);
    // Without an option, the icon's engine only records the base style, the widget and which
    // picture; the look-up waits for first use.
    auto source = std::make_shared<DeferredIconEngine::Source>();
    // The base style does the look-up: asking this proxy again would only give another deferred
    // icon.
    source->style = baseStyle();
    source->widget = widget;
    source->which = standardIcon;
    return QIcon(new DeferredIconEngine(std::move(source)));
}

void DeferredIconStyle::Install() {
    // Does nothing when this style is already the application's, so repeated calls install a
    // single instance.
    if (!qobject_cast<DeferredIconStyle*>(QApplication::style()))
        QApplication::setStyle(new DeferredIconStyle);
}
