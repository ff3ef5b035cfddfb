// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/MediaPlayer.h"
#include "platform/desktop/MediaPlayerAdaptors.h"

#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QStringList>

using namespace Qt::StringLiterals;

// MPRIS clients look for a player at this fixed object path under any name that starts with the
// base.
const QString MediaPlayer::ObjectPath = u"/org/mpris/MediaPlayer2"_s;
const QString MediaPlayer::BusNameBase = u"org.mpris.MediaPlayer2.Parlavo2000"_s;

namespace {

const QString kPlayerInterface = u"org.mpris.MediaPlayer2.Player"_s;
// One reading is one track; the path only has to be valid and stable.
const QString kTrackId = u"/org/parlavo2000/Parlavo2000/Reading"_s;

} // namespace

// Both adaptors are children of this object and are exported with it by Register. The metadata is
// read here so that the first SetStatus signals only real changes.
MediaPlayer::MediaPlayer(Parts parts, QObject* parent)
    : QObject(parent), m(std::move(parts)), m_bus(QString()) {
    new RootAdaptor(this);
    new PlayerAdaptor(this);
    m_metadata = ReadMetadata();
}

// m_busName is set only by a successful Register, so an empty name means there is nothing to
// unregister.
MediaPlayer::~MediaPlayer() {
    if (!m_busName.isEmpty()) {
        m_bus.unregisterObject(ObjectPath);
        m_bus.unregisterService(m_busName);
    }
}

bool MediaPlayer::Register(QDBusConnection bus, QString* error) {
    if (!bus.isConnected()) {
        if (error)
            *error = u"no session bus: "_s + bus.lastError().message();
        return false;
    }
    if (!bus.registerObject(ObjectPath, this, QDBusConnection::ExportAdaptors)) {
        if (error)
            *error = u"the player's object is taken on the session bus"_s;
        return false;
    }
    // One instance runs per display; a second display's instance on the
    // same bus takes a name of its own, as MPRIS provides.
    QString name = BusNameBase;
    // On a taken name the process id is added; with pid 4242 the name becomes
    // "org.mpris.MediaPlayer2.Parlavo2000.instance4242".
    if (!bus.registerService(name)) {
        name = BusNameBase + u".instance"_s + QString::number(QCoreApplication::applicationPid());
        if (!bus.registerService(name)) {
            // The object is taken back, so a failed Register leaves nothing on the bus.
            bus.unregisterObject(ObjectPath);
            if (error)
                *error = u"the session bus refused the name "_s + name + u": "_s +
                         bus.lastError().message();
            return false;
        }
    }
    m_bus = bus;
    m_busName = name;
    return true;
}

QString MediaPlayer::StatusName(Status status) {
    switch (status) {
    case Status::Playing:
        return u"Playing"_s;
    case Status::Paused:
        return u"Paused"_s;
    case Status::Stopped:
        break;
    }
    return u"Stopped"_s;
}

// The metadata is read again on every call, so a new title goes out together with a status change.
// When neither has changed, the map stays empty and no signal is sent.
void MediaPlayer::SetStatus(Status status) {
    QVariantMap changed;
    const QVariantMap metadata = ReadMetadata();
    if (metadata != m_metadata) {
        m_metadata = metadata;
        changed.insert(u"Metadata"_s, m_metadata);
    }
    if (status != m_status) {
        m_status = status;
        changed.insert(u"PlaybackStatus"_s, StatusName(status));
    }
    SignalChanged(kPlayerInterface, changed);
}

// Passing the current status means only the metadata can differ.
void MediaPlayer::RefreshMetadata() {
    SetStatus(m_status);
}

void MediaPlayer::Play() {
    // Play resumes a paused reading and starts a stopped one; a reading
    // that plays goes on.
    if (m_status != Status::Playing && m.play)
        m.play();
}

// The pause command toggles, so it is sent only while playing; sending it while paused would
// resume.
void MediaPlayer::Pause() {
    if (m_status == Status::Playing && m.pause)
        m.pause();
}

void MediaPlayer::PlayPause() {
    if (m_status == Status::Playing)
        Pause();
    else
        Play();
}

// Stop rewinds the reading; the status is not changed here, and the owner reports the new one
// through SetStatus.
void MediaPlayer::Stop() {
    if (m.rewind)
        m.rewind();
}

QVariantMap MediaPlayer::ReadMetadata() const {
    QVariantMap metadata;
    // The track id is always present, while title and artist appear only when non-empty;
    // xesam:artist is a list of strings, hence the one-element list.
    metadata.insert(u"mpris:trackid"_s, QVariant::fromValue(QDBusObjectPath(kTrackId)));
    const QString title = m.title ? m.title() : QString();
    if (!title.isEmpty())
        metadata.insert(u"xesam:title"_s, title);
    const QString artist = m.artist ? m.artist() : QString();
    if (!artist.isEmpty())
        metadata.insert(u"xesam:artist"_s, QStringList{artist});
    return metadata;
}

void MediaPlayer::SignalChanged(const QString& interface, const QVariantMap& changed) {
    // Before a successful Register there is no name to send from, so changes are dropped.
    if (changed.isEmpty() || m_busName.isEmpty())
        return;
    QDBusMessage signal = QDBusMessage::createSignal(
        ObjectPath, u"org.freedesktop.DBus.Properties"_s, u"PropertiesChanged"_s);
    // PropertiesChanged carries the interface, the changed values and the names of invalidated
    // properties; that list is empty because every changed value is sent in full.
    signal << interface << changed << QStringList();
    m_bus.send(signal);
}
