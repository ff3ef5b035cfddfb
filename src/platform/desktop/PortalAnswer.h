// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>

// Waits for one desktop portal request's Response signal (within the
// library: PortalShortcuts's helper), then hands it on once and goes.
class PortalAnswer : public QObject {
    Q_OBJECT
public:
    static inline const QString Interface = QStringLiteral("org.freedesktop.portal.Request");
    // Only the portal itself answers: another program on the bus sending
    // the same signal is not heard.
    static inline const QString Portal = QStringLiteral("org.freedesktop.portal.Desktop");

    using Answered = std::function<void(uint code, const QVariantMap& results)>;
    PortalAnswer(QDBusConnection bus, Answered answered, QObject* parent)
        : QObject(parent), m_bus(std::move(bus)), m_answered(std::move(answered)) {}

    bool Listen(const QString& path) {
        if (m_paths.contains(path))
            return true;
        m_paths << path;
        return m_bus.connect(Portal, path, Interface, QStringLiteral("Response"), this,
                             SLOT(Response(uint, QVariantMap)));
    }

    void Give(uint code, const QVariantMap& results) {
        if (m_done)
            return;
        m_done = true;
        for (const QString& path : std::as_const(m_paths))
            m_bus.disconnect(Portal, path, Interface, QStringLiteral("Response"), this,
                             SLOT(Response(uint, QVariantMap)));
        const Answered answered = std::move(m_answered);
        deleteLater();
        answered(code, results);
    }

public slots:
    void Response(uint code, const QVariantMap& results) { Give(code, results); }

private:
    QDBusConnection m_bus;
    Answered m_answered;
    QStringList m_paths;
    bool m_done = false;
};
