// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>

// Global shortcuts through the desktop portal (the interface
// org.freedesktop.portal.GlobalShortcuts of org.freedesktop.portal.Desktop):
// a session is created, the shortcuts are bound in it (the desktop may ask
// the user, and decides the keys), and the desktop signals Activated when one
// is pressed. Every call is asynchronous: a portal that is slow or never
// answers holds nothing up; one that refuses is told as a problem.
class PortalShortcuts : public QObject {
    Q_OBJECT
public:
    static const QString Service;   // "org.freedesktop.portal.Desktop"
    static const QString Interface; // "org.freedesktop.portal.GlobalShortcuts"

    struct Shortcut {
        QString id;
        QString description;
        QString preferredTrigger; // "CTRL+ALT+r"
    };

    struct Parts {
        QDBusConnection bus;
        // A shortcut was pressed.
        std::function<void(const QString& id)> activated;
        // The binding's outcome: on success the triggers the desktop gave
        // (by id; a shortcut it left without a key has none), else empty
        // with the problem in plain words.
        std::function<void(const QVariantMap& triggers, const QString& problem)> bound;
    };

    // Asks whether `bus` offers the interface; `done` is called with the
    // answer (false too when the bus does not answer within a few seconds).
    static void Probe(const QDBusConnection& bus, QObject* context, std::function<void(bool)> done);

    explicit PortalShortcuts(Parts parts, QObject* parent = nullptr);
    ~PortalShortcuts() override;

    // Binds `shortcuts` in a new session (the earlier one is closed); none
    // closes the session.
    void Bind(const QList<Shortcut>& shortcuts);

public slots:
    // The portal's signal (Qt D-Bus delivers only to public slots).
    void Activated(const QDBusObjectPath& session, const QString& id, qulonglong timestamp,
                   const QVariantMap& options);

private:
    // Calls `method` with `arguments` (the options last, a handle token added
    // to them) and hands the request's Response to `answered`.
    void Request(const QString& method, QVariantList arguments,
                 std::function<void(uint code, const QVariantMap& results)> answered);
    void CloseSession();
    void Fail(const QString& problem);

    Parts m;
    QString m_session;
    int m_generation = 0; // a later Bind makes earlier answers stale
    int m_token = 0;
};
