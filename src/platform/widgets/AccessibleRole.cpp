// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/AccessibleRole.h"

#include <QAccessibleWidget>
#include <QScrollBar>
#include <QVariant>
#include <QWidget>

namespace {

const char* const RoleProperty = "pvAccessibleRole";

QAccessibleInterface* Factory(const QString& className, QObject* object) {
    Q_UNUSED(className);
    if (!object || !object->isWidgetType())
        return nullptr;
    const QVariant role = object->property(RoleProperty);
    if (!role.isValid())
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget*>(object),
                                 static_cast<QAccessible::Role>(role.toInt()));
}

} // namespace

void AccessibleRole::Set(QWidget* widget, QAccessible::Role role) {
    static const bool installed = [] {
        QAccessible::installFactory(Factory);
        return true;
    }();
    Q_UNUSED(installed);
    widget->setProperty(RoleProperty, static_cast<int>(role));
}

void AccessibleRole::NameScrollBars(QWidget* root) {
    for (QScrollBar* bar : root->findChildren<QScrollBar*>()) {
        if (!bar->accessibleName().isEmpty())
            continue;
        bar->setAccessibleName(bar->orientation() == Qt::Vertical
                                   ? QStringLiteral("Vertical scroll bar")
                                   : QStringLiteral("Horizontal scroll bar"));
    }
}
