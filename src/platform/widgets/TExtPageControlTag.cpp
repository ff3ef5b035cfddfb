// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/TExtPageControlTag.h"

#include "platform/widgets/ButtonTabBar.h"

#include <QPainter>
#include <QStackedWidget>

TExtPageControlTag::TExtPageControlTag(QWidget* parent) : QTabWidget(parent) {
    setTabBar(new ButtonTabBar(this));
    setDocumentMode(true);
    setFocusPolicy(Qt::TabFocus);
}

void TExtPageControlTag::tabInserted(int index) {
    // Pages show the page colour unless they paint themselves.
    if (QWidget* page = widget(index)) {
        QPalette pal = page->palette();
        pal.setColor(QPalette::Window, PageColor());
        page->setPalette(pal);
        page->setAutoFillBackground(true);
    }
    QTabWidget::tabInserted(index);
}

void TExtPageControlTag::paintEvent(QPaintEvent*) {
    // No frame of the style's: the page's own colour with a thin edge.
    QPainter p(this);
    const QRect bar = tabBar()->geometry();
    const QRect page = rect().adjusted(0, bar.bottom() + 1, 0, 0);
    p.fillRect(page, PageColor());
    p.setPen(PageColor().darker(160));
    p.drawRect(page.adjusted(0, 0, -1, -1));
}
