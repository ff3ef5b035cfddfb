// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusConnection>
#include <QKeySequence>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class PortalShortcuts;
class X11KeyGrab;

// Keys that work in every program: through the desktop portal's global
// shortcuts where the session bus offers them, else by an X11 key grab,
// else not at all. The way is found the first time a shortcut is wanted (or
// asked for), so a program with none asks nothing of the desktop.
class GlobalShortcuts : public QObject {
    Q_OBJECT
public:
    enum class Way { Unknown, Portal, X11, None };

    struct Binding {
        QString id;
        QString description; // for the desktop's list of shortcuts
        QKeySequence keys;   // none: off
    };

    struct Parts {
        // The session bus; one that is not connected has no portal.
        QDBusConnection bus;
        // Whether an X11 key grab may be tried (the program runs on X11).
        bool x11 = true;
        std::function<void(const QString& id)> activated;
    };

    explicit GlobalShortcuts(Parts parts, QObject* parent = nullptr);
    ~GlobalShortcuts() override;

    // The shortcuts wanted now (each id once); applied at once, or once the
    // way is found.
    void Set(const QList<Binding>& bindings);
    // Finds the way when it is not known yet.
    void FindWay();

    Way InUse() const { return m_way; }
    // "desktop portal", "X11 key grab", "not available on this desktop", or
    // "looking..." while it is being found.
    static QString WayName(Way way);
    // Why the shortcut of `id` does not work (taken, refused, a key that
    // cannot be one), or what the desktop made of it; empty when it simply
    // works, or is off.
    QString State(const QString& id) const { return m_state.value(id); }

signals:
    // The way or a shortcut's state changed.
    void Changed();

private:
    void Apply();
    void ApplyByGrab();
    void ApplyByPortal();

    Parts m;
    Way m_way = Way::Unknown;
    bool m_finding = false;
    QList<Binding> m_bindings;
    QMap<QString, QString> m_state;
    QStringList m_sent; // the ids the portal was asked to bind
    std::unique_ptr<X11KeyGrab> m_grab;
    PortalShortcuts* m_portal = nullptr;
};
