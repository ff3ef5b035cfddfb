// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <utility>

// The program's actions on the session bus (org.freedesktop.Application, at
// the object path made from the application's id), so that a desktop can
// bind a key to them and a script can call them with gdbus:
//
//   gdbus call --session --dest ID --object-path PATH
//     --method org.freedesktop.Application.ActivateAction read-selection [] {}
//
// (one command line).
//
// Activate brings the window forward; Open opens the first file named (a
// local one) and reads it. An
// unknown action, or an action given a parameter (none takes one), is
// answered with a D-Bus error and nothing runs.
class ApplicationActions : public QObject, protected QDBusContext {
    Q_OBJECT
public:
    using Action = std::pair<QString, std::function<void()>>;

    struct Parts {
        // The application's id, the desktop entry's name without ".desktop"
        // ("org.parlavo2000.Parlavo2000"): the bus name.
        QString applicationId;
        // The actions by name.
        QList<Action> actions;
        // Brings the window forward.
        std::function<void()> activate;
        // Reads a local file.
        std::function<void(const QString& path)> open;
    };

    static const QString InvalidArgs; // "org.freedesktop.DBus.Error.InvalidArgs"

    explicit ApplicationActions(Parts parts, QObject* parent = nullptr);
    ~ApplicationActions() override;

    // The object path made from the id: "/" + the id with dots as slashes.
    static QString ObjectPathFor(const QString& applicationId);

    // Takes the application's name on `bus` and puts the actions there.
    // Returns false with the reason in `error` when the bus refuses.
    bool Register(QDBusConnection bus, QString* error);

    // The interface's calls (from its adaptor). Each answers a caller on the
    // bus with an error when its arguments are wrong.
    void Activate(const QVariantMap& platformData);
    void Open(const QStringList& uris, const QVariantMap& platformData);
    void ActivateAction(const QString& name, const QVariantList& parameter,
                        const QVariantMap& platformData);

private:
    void Refuse(const QString& message);

    Parts m;
    QDBusConnection m_bus;
    QString m_path;
    bool m_registered = false;
};
