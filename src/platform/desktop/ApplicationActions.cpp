// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/ApplicationActions.h"
#include "platform/desktop/ApplicationAdaptor.h"

#include <QDBusAbstractAdaptor>
#include <QDBusMessage>
#include <QUrl>

using namespace Qt::StringLiterals;

// The standard D-Bus error name for bad arguments, so a caller such as gdbus reports a refused
// call as invalid arguments.
const QString ApplicationActions::InvalidArgs = u"org.freedesktop.DBus.Error.InvalidArgs"_s;

// m_bus starts as an unconnected connection with an empty name and is replaced only by a
// successful Register. The path is computed once here, so Register and the destructor always use
// the same one.
ApplicationActions::ApplicationActions(Parts parts, QObject* parent)
    : QObject(parent), m(std::move(parts)), m_bus(QString()),
      m_path(ObjectPathFor(m.applicationId)) {
    // The adaptor is a child of this object and is deleted with it; Register's ExportAdaptors flag
    // publishes it, and its slots forward to Activate, Open and ActivateAction.
    new ApplicationAdaptor(this);
}

// Only a successful Register leaves anything on the bus; a failed one has already taken back what
// it put there.
ApplicationActions::~ApplicationActions() {
    if (m_registered) {
        m_bus.unregisterObject(m_path);
        m_bus.unregisterService(m.applicationId);
    }
}

// Example: "org.example.My-App" becomes "/org/example/My_App". D-Bus path elements allow only
// letters, digits and underscores, so hyphens cannot stay.
QString ApplicationActions::ObjectPathFor(const QString& applicationId) {
    QString path = u'/' + applicationId;
    path.replace(u'.', u'/');
    path.replace(u'-', u'_');
    return path;
}

bool ApplicationActions::Register(QDBusConnection bus, QString* error) {
    if (!bus.isConnected()) {
        if (error)
            *error = u"no session bus: "_s + bus.lastError().message();
        return false;
    }
    // The object goes up before the name, so a caller who finds the name also finds the object; if
    // the name is then refused, the object is taken back.
    if (!bus.registerObject(m_path, this, QDBusConnection::ExportAdaptors)) {
        if (error)
            *error = u"the object "_s + m_path + u" is taken on the session bus"_s;
        return false;
    }
    // One instance per display: an instance of another display on the same
    // bus keeps the name, and this one goes without its actions.
    if (!bus.registerService(m.applicationId)) {
        bus.unregisterObject(m_path);
        if (error)
            *error = u"the name "_s + m.applicationId + u" is taken on the session bus"_s;
        return false;
    }
    // The bus is kept only once both the object and the name were accepted, so the destructor
    // undoes exactly that.
    m_bus = bus;
    m_registered = true;
    return true;
}

void ApplicationActions::Activate(const QVariantMap& /*platformData*/) {
    if (m.activate)
        m.activate();
}

void ApplicationActions::Open(const QStringList& uris, const QVariantMap& /*platformData*/) {
    if (uris.isEmpty())
        return Refuse(u"Open needs at least one file"_s);
    const QUrl url(uris.first());
    if (!url.isLocalFile())
        return Refuse(u"Only local files can be opened: "_s + uris.first());
    if (m.open)
        m.open(url.toLocalFile());
}

void ApplicationActions::ActivateAction(const QString& name, const QVariantList& parameter,
                                        const QVariantMap& /*platformData*/) {
    // The first action with a matching name runs and the loop returns; a later action with the
    // same name never runs.
    for (const Action& action : std::as_const(m.actions)) {
        if (action.first != name)
            continue;
        // The parameter is checked only once the name has matched, so an unknown name sent with a
        // parameter gets the "no action" answer instead.
        if (!parameter.isEmpty())
            return Refuse(u"The action "_s + name + u" takes no parameter"_s);
        if (action.second)
            action.second();
        return;
    }
    // The refusal lists every known name, e.g. "(the actions: read-selection, stop)", so a
    // script's author sees what can be called.
    QStringList names;
    for (const Action& action : std::as_const(m.actions))
        names << action.first;
    Refuse(u"No action named \""_s + name + u"\" (the actions: "_s + names.join(u", "_s) + u')');
}

// A direct call from C++ is not a bus call and has no message to answer, so the refusal is silent.
// calledFromDBus and sendErrorReply come from the QDBusContext base.
void ApplicationActions::Refuse(const QString& message) {
    if (calledFromDBus())
        sendErrorReply(InvalidArgs, message);
}
