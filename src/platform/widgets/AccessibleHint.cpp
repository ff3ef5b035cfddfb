// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/AccessibleHint.h"

#include <QAbstractButton>
#include <QEvent>
#include <QLabel>
#include <QWidget>

namespace {

// Returns the text of a button or label with its mnemonic markers removed; any other widget gives
// an empty string.
QString CaptionOf(const QWidget* widget) {
    QString caption;
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        caption = button->text();
    else if (const auto* label = qobject_cast<const QLabel*>(widget))
        caption = label->text();
    // A doubled ampersand is a literal one, so it is parked as \x01 while single markers are
    // removed, then restored: "Save && &Quit" becomes "Save \x01 &Quit", then "Save \x01 Quit",
    // then "Save & Quit".
    caption.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    caption.remove(QLatin1Char('&'));
    caption.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return caption;
}

} // namespace

// Parented to the widget, so it goes when the widget does; the first Update sets the name before
// any event arrives.
AccessibleHint::AccessibleHint(QWidget* widget) : QObject(widget), m_widget(widget) {
    widget->installEventFilter(this);
    Update();
}

void AccessibleHint::Follow(QWidget* widget) {
    new AccessibleHint(widget);
}

bool AccessibleHint::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_widget &&
        (event->type() == QEvent::ToolTipChange || event->type() == QEvent::DynamicPropertyChange ||
         event->type() == QEvent::Polish || event->type() == QEvent::Show))
        Update();
    // The base filter does not consume the event, so the widget still handles it after the name is
    // refreshed.
    return QObject::eventFilter(watched, event);
}

void AccessibleHint::Update() {
    // A name given on purpose by the program wins over the hint.
    if (!m_widget->accessibleName().isEmpty() && m_widget->accessibleName() != m_lastSet)
        return;
    QString name = m_widget->toolTip();
    if (name.isEmpty())
        name = CaptionOf(m_widget);
    // Remembers the name this object wrote, so a later Update can tell its own name from one set
    // elsewhere.
    m_lastSet = name;
    m_widget->setAccessibleName(name);
}
