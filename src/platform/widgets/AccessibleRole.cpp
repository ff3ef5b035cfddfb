// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/AccessibleRole.h"

#include <QAccessibleWidget>
#include <QMenu>
#include <QScrollBar>
#include <QVariant>
#include <QWidget>

namespace {

// Dynamic properties read by Factory: the role stored as an int, and a flag asking for the
// window's shown menus.
const char* const RoleProperty = "pvAccessibleRole";
const char* const MenusProperty = "pvAccessibleMenus";

// A widget whose shown pop-up menus (direct children) follow its own children.
class WidgetWithMenus : public QAccessibleWidget {
public:
    WidgetWithMenus(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    // Own children come first, then the shown menus: 3 own children and 2 shown menus give 5, with
    // indexes 3 and 4 being the menus.
    int childCount() const override {
        return QAccessibleWidget::childCount() + int(Menus().size());
    }
    QAccessibleInterface* child(int index) const override {
        const int own = QAccessibleWidget::childCount();
        if (index < own)
            return QAccessibleWidget::child(index);
        // Menus is recomputed on each call, so a menu's index changes as other menus show or hide.
        const QList<QMenu*> menus = Menus();
        index -= own;
        if (index < 0 || index >= menus.size())
            return nullptr;
        return QAccessible::queryAccessibleInterface(menus.at(index));
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const int own = QAccessibleWidget::indexOfChild(child);
        // A null child, or one found among the own children, keeps the base answer.
        if (own >= 0 || !child)
            return own;
        // A child that is not a QMenu, or a menu not shown now, is not found and gives -1.
        const int menu = int(Menus().indexOf(qobject_cast<QMenu*>(child->object())));
        return menu < 0 ? -1 : QAccessibleWidget::childCount() + menu;
    }

private:
    // Only direct QMenu children that are visible count; hidden menus and menus deeper in the tree
    // are left out.
    QList<QMenu*> Menus() const {
        QList<QMenu*> shown;
        for (QMenu* menu : widget()->findChildren<QMenu*>(Qt::FindDirectChildrenOnly))
            if (menu->isVisible())
                shown << menu;
        return shown;
    }
};

// The class name is ignored: any widget with the role property gets a view built from it, and one
// without keeps Qt's normal view.
QAccessibleInterface* Factory(const QString& className, QObject* object) {
    Q_UNUSED(className);
    if (!object || !object->isWidgetType())
        return nullptr;
    const QVariant role = object->property(RoleProperty);
    if (!role.isValid())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    // The menus flag picks the view that also lists the window's shown menus; otherwise a plain
    // view with the stored role.
    if (object->property(MenusProperty).toBool())
        return new WidgetWithMenus(widget, static_cast<QAccessible::Role>(role.toInt()));
    return new QAccessibleWidget(widget, static_cast<QAccessible::Role>(role.toInt()));
}

} // namespace

namespace {
void InstallFactory() {
    // The local static's initializer runs once, so Set and ListMenus register the factory a single
    // time between them.
    static const bool installed = [] {
        QAccessible::installFactory(Factory);
        return true;
    }();
    Q_UNUSED(installed);
}
} // namespace

void AccessibleRole::Set(QWidget* widget, QAccessible::Role role) {
    InstallFactory();
    // The factory reads this property only when it builds the widget's view, so a role set after
    // that has no effect on it.
    widget->setProperty(RoleProperty, static_cast<int>(role));
}

void AccessibleRole::ListMenus(QWidget* window) {
    InstallFactory();
    // A role given earlier by Set is kept; otherwise the window is announced as a window.
    if (!window->property(RoleProperty).isValid())
        window->setProperty(RoleProperty, static_cast<int>(QAccessible::Window));
    window->setProperty(MenusProperty, true);
}

void AccessibleRole::NameScrollBars(QWidget* root) {
    for (QScrollBar* bar : root->findChildren<QScrollBar*>()) {
        // Names set elsewhere are kept; only empty ones are filled.
        if (!bar->accessibleName().isEmpty())
            continue;
        bar->setAccessibleName(bar->orientation() == Qt::Vertical
                                   ? QStringLiteral("Vertical scroll bar")
                                   : QStringLiteral("Horizontal scroll bar"));
    }
}
