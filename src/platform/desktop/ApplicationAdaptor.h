// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// org.freedesktop.Application on the bus; used by ApplicationActions.cpp only.
#include "platform/desktop/ApplicationActions.h"

#include <QDBusAbstractAdaptor>

// Q_CLASSINFO gives the interface name the bus sees. Each public slot becomes a bus method with
// the slot's name and arguments, so renaming a slot changes the interface.
class ApplicationAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")
public:
    explicit ApplicationAdaptor(ApplicationActions* actions)
        : QDBusAbstractAdaptor(actions), m_actions(actions) {}

public slots:
    void Activate(const QVariantMap& platformData) { m_actions->Activate(platformData); }
    void Open(const QStringList& uris, const QVariantMap& platformData) {
        m_actions->Open(uris, platformData);
    }
    void ActivateAction(const QString& name, const QVariantList& parameter,
                        const QVariantMap& platformData) {
        m_actions->ActivateAction(name, parameter, platformData);
    }

private:
    // The actions object is also this adaptor's QObject parent, so the pointer stays valid as long
    // as the adaptor exists.
    ApplicationActions* m_actions;
};
