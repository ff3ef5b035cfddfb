// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/ToxMenu.h"

#include "platform/widgets/ImageList.h"
#include "platform/widgets/MenuSkinStyle.h"

#include <QAction>
#include <QActionEvent>
#include <QMenuBar>

namespace {

// Names of the dynamic properties that hold an action's Tag and mark a widget as skinned.
const char* const TagProperty = "Tag";
const char* const SkinnedProperty = "pvSkinned";

// Skins the menus that are added to a skinned menu or bar later on.
class SubMenuWatcher : public QObject {
public:
    // Parented to the watched widget, so it is destroyed along with it.
    explicit SubMenuWatcher(QWidget* owner) : QObject(owner) { owner->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // ActionChanged also catches an action that was added first and given its menu later; Skin
        // ignores menus already skinned, so repeated events cost nothing.
        if (event->type() == QEvent::ActionAdded || event->type() == QEvent::ActionChanged) {
            if (QMenu* sub = static_cast<QActionEvent*>(event)->action()->menu())
                ToxMenu::Skin(sub);
        }
        // The event is never swallowed; the menu or bar still handles it.
        return QObject::eventFilter(watched, event);
    }
};

void MarkSkinned(QWidget* widget) {
    widget->setStyle(MenuSkinStyle::Instance());
    // The flag is set before Skin recurses into sub-menus, which stops a menu reached twice from
    // being skinned again.
    widget->setProperty(SkinnedProperty, true);
    new SubMenuWatcher(widget);
}

} // namespace

void ToxMenu::Skin(QMenu* menu) {
    if (!menu || IsSkinned(menu))
        return;
    MarkSkinned(menu);
    for (QAction* action : menu->actions())
        if (QMenu* sub = action->menu())
            Skin(sub);
}

void ToxMenu::Skin(QMenuBar* bar) {
    if (!bar || IsSkinned(bar))
        return;
    MarkSkinned(bar);
    for (QAction* action : bar->actions())
        if (QMenu* sub = action->menu())
            Skin(sub);
}

bool ToxMenu::IsSkinned(const QWidget* widget) {
    return widget && widget->property(SkinnedProperty).toBool();
}

void ToxMenu::SetTag(QAction* action, int tag) {
    action->setProperty(TagProperty, tag);
    action->setIcon(ImageList::Icon(tag));
}

int ToxMenu::Tag(const QAction* action) {
    const QVariant tag = action->property(TagProperty);
    // An action that was never tagged has no such property and yields -1.
    return tag.isValid() ? tag.toInt() : -1;
}
