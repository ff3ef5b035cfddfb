// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The media player's two D-Bus interfaces; used by MediaPlayer.cpp only.
#include "platform/desktop/MediaPlayer.h"

#include <QDBusAbstractAdaptor>
#include <QDBusObjectPath>
#include <QStringList>

// org.mpris.MediaPlayer2: who the player is.
class RootAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ CanQuit)
    Q_PROPERTY(bool CanRaise READ CanRaise)
    Q_PROPERTY(bool HasTrackList READ HasTrackList)
    Q_PROPERTY(QString Identity READ Identity)
    Q_PROPERTY(QString DesktopEntry READ DesktopEntry)
    Q_PROPERTY(QStringList SupportedUriSchemes READ Nothing)
    Q_PROPERTY(QStringList SupportedMimeTypes READ Nothing)
public:
    // Every property is read from the player at the moment it is asked for, so it reflects the
    // current state.
    explicit RootAdaptor(MediaPlayer* player) : QDBusAbstractAdaptor(player), m_player(player) {}

    bool CanQuit() const { return false; }
    bool CanRaise() const { return true; }
    bool HasTrackList() const { return false; }
    QString Identity() const { return QStringLiteral("Parlavo 2000"); }
    QString DesktopEntry() const { return m_player->Commands().desktopEntry; }
    // Serves both SupportedUriSchemes and SupportedMimeTypes: the lists are empty, and OpenUri
    // does nothing.
    QStringList Nothing() const { return {}; }

public slots:
    // CanRaise is always true, but when no raise command was handed in, Raise does nothing.
    void Raise() {
        if (m_player->Commands().raise)
            m_player->Commands().raise();
    }
    // CanQuit is false: the program ends from its own menu only.
    void Quit() {}

private:
    MediaPlayer* m_player;
};

// org.mpris.MediaPlayer2.Player: the reading's status and commands.
class PlayerAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ PlaybackStatus)
    Q_PROPERTY(double Rate READ One)
    Q_PROPERTY(double MinimumRate READ One)
    Q_PROPERTY(double MaximumRate READ One)
    Q_PROPERTY(double Volume READ One)
    Q_PROPERTY(qlonglong Position READ Position)
    Q_PROPERTY(QVariantMap Metadata READ Metadata)
    Q_PROPERTY(bool CanGoNext READ No)
    Q_PROPERTY(bool CanGoPrevious READ No)
    Q_PROPERTY(bool CanSeek READ No)
    Q_PROPERTY(bool CanPlay READ Yes)
    Q_PROPERTY(bool CanPause READ Yes)
    Q_PROPERTY(bool CanControl READ Yes)
public:
    explicit PlayerAdaptor(MediaPlayer* player) : QDBusAbstractAdaptor(player), m_player(player) {}

    // Read from the player on each request; changes are announced by MediaPlayer::SignalChanged,
    // not by this adaptor.
    QString PlaybackStatus() const { return MediaPlayer::StatusName(m_player->GetStatus()); }
    // Serves Rate, MinimumRate, MaximumRate and Volume; with the minimum and maximum both 1,
    // clients cannot offer a rate change.
    double One() const { return 1.0; }
    // Always 0, which matches CanSeek being false.
    qlonglong Position() const { return 0; }
    QVariantMap Metadata() const { return m_player->Metadata(); }
    bool No() const { return false; }
    bool Yes() const { return true; }

public slots:
    // Each command is forwarded as it is; MediaPlayer decides from the current status whether it
    // does anything.
    void Play() { m_player->Play(); }
    void Pause() { m_player->Pause(); }
    void PlayPause() { m_player->PlayPause(); }
    void Stop() { m_player->Stop(); }
    // A reading has no next or previous track and cannot seek.
    void Next() {}
    void Previous() {}
    void Seek(qlonglong /*offset*/) {}
    void SetPosition(const QDBusObjectPath& /*track*/, qlonglong /*position*/) {}
    // Accepts nothing, in line with the empty supported lists.
    void OpenUri(const QString& /*uri*/) {}

signals:
    // Declared so the interface has its Seeked signal; with no seeking there is no position change
    // to report.
    void Seeked(qlonglong position);

private:
    MediaPlayer* m_player;
};
