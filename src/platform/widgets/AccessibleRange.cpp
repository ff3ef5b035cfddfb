// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/AccessibleRange.h"

#include "platform/widgets/TAbDial.h"
#include "platform/widgets/TSlideBar.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace {

// A dial or slide bar as assistive technology sees it.
class RangeView : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    // The role is Dial or Slider, as Factory chooses from the class name.
    RangeView(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    // Assistive technology reaches currentValue and the bounds only through this cast; other
    // interface types go to the base view.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value)
            return QString::number(Value());
        return QAccessibleWidget::text(t);
    }

    QVariant currentValue() const override { return Value(); }
    // A value set by a screen reader goes through the control's own setter, ChangeByUser for the
    // dial and SetPosition for the bar, so it takes the same path as the control's own changes.
    void setCurrentValue(const QVariant& value) override {
        if (auto* dial = qobject_cast<TAbDial*>(widget()))
            dial->ChangeByUser(value.toInt());
        else if (auto* bar = qobject_cast<TSlideBar*>(widget()))
            bar->SetPosition(value.toInt());
    }
    QVariant maximumValue() const override {
        if (auto* dial = qobject_cast<TAbDial*>(widget()))
            return dial->Max();
        // Factory builds this view only for TAbDial and TSlideBar, so a widget that is not the
        // dial is the bar.
        return static_cast<TSlideBar*>(widget())->Max();
    }
    QVariant minimumValue() const override {
        if (auto* dial = qobject_cast<TAbDial*>(widget()))
            return dial->Min();
        return static_cast<TSlideBar*>(widget())->Min();
    }
    // Each step of a screen reader's increase or decrease moves the value by one unit.
    QVariant minimumStepSize() const override { return 1; }

private:
    int Value() const {
        if (auto* dial = qobject_cast<TAbDial*>(widget()))
            return dial->Value();
        return static_cast<TSlideBar*>(widget())->Position();
    }
};

// Returning nullptr leaves the object to other factories or to Qt's default view; only the two
// exact class names get a value view.
QAccessibleInterface* Factory(const QString& className, QObject* object) {
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (className == QLatin1String("TAbDial"))
        return new RangeView(widget, QAccessible::Dial);
    if (className == QLatin1String("TSlideBar"))
        return new RangeView(widget, QAccessible::Slider);
    return nullptr;
}

} // namespace

void AccessibleRange::Install() {
    // The local static's initializer runs once, so repeated Install calls register the factory
    // only once.
    static const bool installed = [] {
        QAccessible::installFactory(Factory);
        return true;
    }();
    Q_UNUSED(installed);
}

void AccessibleRange::ValueChanged(QObject* control, int value) {
    // No event is built while no assistive technology is listening.
    if (!QAccessible::isActive())
        return;
    QAccessibleValueChangeEvent event(control, value);
    QAccessible::updateAccessibility(&event);
}
