// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/PortalShortcuts.h"

#include "platform/desktop/PortalAnswer.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QTimer>

using namespace Qt::StringLiterals;

// A shortcut as the portal passes it: (sa{sv}).
struct PortalShortcutEntry {
    QString id;
    QVariantMap options;
};
Q_DECLARE_METATYPE(PortalShortcutEntry)

// Found by argument-dependent lookup from Qt D-Bus's list marshalling.
QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcutEntry& entry) {
    // Writes the entry as a D-Bus structure, so a list of entries goes out as a(sa{sv}), the shape
    // BindShortcuts takes and its response hands back.
    argument.beginStructure();
    argument << entry.id << entry.options;
    argument.endStructure();
    return argument;
}

// The reverse of operator<<; Bind uses it to read the "shortcuts" list out of the BindShortcuts
// response.
const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcutEntry& entry) {
    argument.beginStructure();
    argument >> entry.id >> entry.options;
    argument.endStructure();
    return argument;
}

namespace {

// The portal's one object path: methods are called on it and Request builds each request object's
// path under it.
const QString kPath = u"/org/freedesktop/portal/desktop"_s;
const QString kSession = u"org.freedesktop.portal.Session"_s;
// A method call that gets no reply in this time has failed.
constexpr int kCallMs = 5000;
// A new session is made without asking anyone: its answer comes at once.
constexpr int kSessionAnswerMs = 10000;

// The function-local static is set up on the first call only, so registration happens once however
// many PortalShortcuts are built.
void RegisterTypes() {
    static const bool once = [] {
        // The Activated signal's slot names it: its name must be known.
        qRegisterMetaType<QDBusObjectPath>();
        // The entry and the list of entries are both registered, so QVariant::fromValue(entries)
        // can be sent and the response's list can be read back.
        qDBusRegisterMetaType<PortalShortcutEntry>();
        qDBusRegisterMetaType<QList<PortalShortcutEntry>>();
        return true;
    }();
    Q_UNUSED(once);
}

} // namespace

const QString PortalShortcuts::Service = u"org.freedesktop.portal.Desktop"_s;
const QString PortalShortcuts::Interface = u"org.freedesktop.portal.GlobalShortcuts"_s;

// Asks the Properties interface for the interface's version; any reply that is not an error counts
// as the interface being there, and the value is not looked at.
void PortalShortcuts::Probe(const QDBusConnection& bus, QObject* context,
                            std::function<void(bool)> done) {
    // A disconnected bus is answered at once, before Probe returns, rather than later through the
    // event loop.
    if (!bus.isConnected()) {
        done(false);
        return;
    }
    QDBusMessage get = QDBusMessage::createMethodCall(
        Service, kPath, u"org.freedesktop.DBus.Properties"_s, u"Get"_s);
    get.setArguments({Interface, u"version"_s});
    auto* watcher =
        new QDBusPendingCallWatcher(QDBusConnection(bus).asyncCall(get, kCallMs), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                     [watcher, done = std::move(done)] {
                         // deleteLater rather than delete, since the watcher is still emitting
                         // finished.
                         watcher->deleteLater();
                         done(!watcher->isError());
                     });
}

PortalShortcuts::PortalShortcuts(Parts parts, QObject* parent)
    : QObject(parent), m(std::move(parts)) {
    // Done before connecting, because the slot's signature names QDBusObjectPath.
    RegisterTypes();
    // Only the portal's own signal is heard, not another program's.
    m.bus.connect(Service, kPath, Interface, u"Activated"_s, this,
                  SLOT(Activated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
}

PortalShortcuts::~PortalShortcuts() {
    CloseSession();
}

void PortalShortcuts::CloseSession() {
    // With no session there is nothing to close, so Fail, Bind and the destructor can all call
    // this whatever state they find.
    if (m_session.isEmpty())
        return;
    // The reply to Close is not waited for; m_session is cleared at once, so Activated ignores the
    // old session from here on.
    m.bus.asyncCall(QDBusMessage::createMethodCall(Service, m_session, kSession, u"Close"_s));
    m_session.clear();
}

// The session is closed before bound runs, so a bound callback that calls Bind again starts with
// no session.
void PortalShortcuts::Fail(const QString& problem) {
    CloseSession();
    if (m.bound)
        m.bound({}, problem);
}

void PortalShortcuts::Request(const QString& method, QVariantList arguments,
                              std::function<void(uint, const QVariantMap&)> answered) {
    // The request's object is named after our name on the bus and a token
    // of ours: its answer is listened for before the call, so it cannot be
    // missed.
    const QString token = u"parlavo%1_%2"_s.arg(QCoreApplication::applicationPid()).arg(++m_token);
    // Precondition: the last argument is the options map; both callers pass one.
    QVariantMap options = arguments.takeLast().toMap();
    options.insert(u"handle_token"_s, token);
    arguments << options;
    // A unique name ":1.42" becomes "1_42", giving the path
    // /org/freedesktop/portal/desktop/request/1_42/parlavo4242_3.
    QString sender = m.bus.baseService().mid(1);
    sender.replace(u'.', u'_');
    // The answer is parented to this and the watcher to the answer, so both go when this object
    // does.
    auto* answer = new PortalAnswer(m.bus, std::move(answered), this);
    answer->Listen(kPath + u"/request/"_s + sender + u'/' + token);

    QDBusMessage call = QDBusMessage::createMethodCall(Service, kPath, Interface, method);
    call.setArguments(arguments);
    auto* watcher = new QDBusPendingCallWatcher(m.bus.asyncCall(call, kCallMs), answer);
    connect(watcher, &QDBusPendingCallWatcher::finished, answer, [watcher, answer] {
        watcher->deleteLater();
        const QDBusMessage reply = watcher->reply();
        // A failed call or an empty reply is given as code 2, which Bind's callbacks report as the
        // desktop refusing, since it is neither 0 nor 1.
        if (reply.type() == QDBusMessage::ErrorMessage || reply.arguments().isEmpty()) {
            answer->Give(2, {{u"error"_s, reply.errorMessage()}});
            return;
        }
        // An older portal names the request itself.
        answer->Listen(reply.arguments().constFirst().value<QDBusObjectPath>().path());
    });
}

void PortalShortcuts::Bind(const QList<Shortcut>& shortcuts) {
    // Each Bind takes a new generation; callbacks of earlier Binds compare theirs with it and drop
    // themselves.
    const int generation = ++m_generation;
    CloseSession();
    // An empty list stops here: any earlier session is already closed and bound is not called.
    if (shortcuts.isEmpty())
        return;
    QList<PortalShortcutEntry> entries;
    for (const Shortcut& s : shortcuts)
        entries << PortalShortcutEntry{
            s.id,
            {{u"description"_s, s.description}, {u"preferred_trigger"_s, s.preferredTrigger}}};
    // For example, the fifth Bind asks for the session token "parlavo5"; the portal hands the
    // session's path back in session_handle.
    const QString sessionToken = u"parlavo%1"_s.arg(generation);
    auto* sessionWait = new QTimer(this);
    sessionWait->setSingleShot(true);
    Request(u"CreateSession"_s, {QVariantMap{{u"session_handle_token"_s, sessionToken}}},
            [this, generation, entries, sessionWait](uint code, const QVariantMap& results) {
                // The timer goes on any answer, stale or not, so it cannot fire Fail after the
                // answer came.
                sessionWait->deleteLater();
                if (generation != m_generation)
                    return;
                const QVariant handle = results.value(u"session_handle"_s);
                // The session handle may arrive as an object path or as a plain string; either way
                // its path is kept.
                m_session = handle.canConvert<QDBusObjectPath>()
                                ? handle.value<QDBusObjectPath>().path()
                                : handle.toString();
                // m_session is set before this check, so Fail's CloseSession closes a session the
                // portal made even when the code is not 0.
                if (code != 0 || m_session.isEmpty()) {
                    Fail(u"The desktop refused the shortcuts"_s);
                    return;
                }
                // The arguments are the session, the entries, an empty parent window and the
                // options, to which Request adds the handle token.
                Request(u"BindShortcuts"_s,
                        {QVariant::fromValue(QDBusObjectPath(m_session)),
                         QVariant::fromValue(entries), QString(), QVariantMap()},
                        [this, generation](uint bindCode, const QVariantMap& bound) {
                            // Checked again: a Bind made while this request was waiting makes its
                            // answer stale.
                            if (generation != m_generation)
                                return;
                            if (bindCode != 0) {
                                Fail(bindCode == 1 ? u"The shortcuts were not allowed"_s
                                                   : u"The desktop refused the shortcuts"_s);
                                return;
                            }
                            QVariantMap triggers;
                            QList<PortalShortcutEntry> given;
                            // A shortcut missing from the list gets no entry in triggers; one
                            // without trigger_description maps to an empty string.
                            bound.value(u"shortcuts"_s).value<QDBusArgument>() >> given;
                            for (const PortalShortcutEntry& e : std::as_const(given))
                                triggers.insert(
                                    e.id, e.options.value(u"trigger_description"_s).toString());
                            if (m.bound)
                                m.bound(triggers, QString());
                        });
            });
    // Making a session asks no one: a portal that does not answer it will
    // not answer at all.
    connect(sessionWait, &QTimer::timeout, this, [this, generation] {
        if (generation == m_generation) {
            ++m_generation; // a late answer is not taken
            Fail(u"The desktop does not answer"_s);
        }
    });
    // Only the session's creation is timed; BindShortcuts may wait for as long as the desktop
    // takes to answer.
    sessionWait->start(kSessionAnswerMs);
}

void PortalShortcuts::Activated(const QDBusObjectPath& session, const QString& id, qulonglong,
                                const QVariantMap&) {
    // Only presses in the current session pass; with m_session empty no press does.
    if (!m_session.isEmpty() && session.path() == m_session && m.activated)
        m.activated(id);
}
