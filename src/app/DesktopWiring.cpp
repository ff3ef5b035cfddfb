// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/DesktopWiring.h"

#include "app/CommandLine.h"
#include "app/TfrmMain.h"
#include "app/TrayMode.h"
#include "documents/DocumentArea.h"
#include "platform/desktop/ApplicationActions.h"
#include "platform/desktop/GlobalShortcuts.h"
#include "platform/desktop/MediaPlayer.h"
#include "platform/desktop/ShortcutsPage.h"
#include "platform/shell/ErrorReport.h"
#include "platform/speech/TTTS.h"
#include "reading/ReadingController.h"
#include "voices/VoiceArea.h"

#include <QDBusConnection>
#include <QEvent>
#include <QGuiApplication>
#include <QTabWidget>
#include <QTimer>

#include <cstdio>

using namespace Qt::StringLiterals;
using ErrorReport::Guarded;

namespace {

// The desktop entry's name, which names the program on the bus too.
const QString kApplicationId = u"org.parlavo2000.Parlavo2000"_s;

void Complain(const QString& text) {
    std::fprintf(stderr, "Parlavo 2000: %s\n", qPrintable(text));
    std::fflush(stderr);
}

// A call from the bus runs as a click does: a failure is shown, never
// thrown into Qt D-Bus.
std::function<void()> Safe(std::function<void()> f) {
    return [f = std::move(f)] { ErrorReport::Guard(f); };
}

// On Wayland the compositor decides which window gets the focus, and may
// give none to a window that was not started from a user's action (or has
// no keyboard to give): the window can stay inactive, so the first
// activation, which restores the saved state and reads what the launch
// asked for, is made once the window has been shown for a while without it.
class ActivationWithoutFocus : public QObject {
public:
    static constexpr int WaitMs = 1000;

    ActivationWithoutFocus(TfrmMain& frm, QObject* parent) : QObject(parent), m_frm(frm) {
        frm.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &m_frm && event->type() == QEvent::Show && !m_frm.ActivatedOnce) {
            TfrmMain* w = &m_frm;
            QTimer::singleShot(WaitMs, this, [w] {
                if (!w->ActivatedOnce && w->isVisible())
                    ErrorReport::Guard([w] { w->FormActivate(); });
            });
        }
        return false;
    }

private:
    TfrmMain& m_frm;
};

// Runs `join` once, after the window's first paint (or, for a window that
// is not shown, after a while): what waits on the bus is then off the
// start-up path.
class AfterFirstPaint : public QObject {
public:
    static constexpr int LatestMs = 3000;

    AfterFirstPaint(TfrmMain& frm, std::function<void()> join, QObject* parent)
        : QObject(parent), m_frm(frm), m_join(std::move(join)) {
        frm.installEventFilter(this);
        QTimer::singleShot(LatestMs, this, [this] { Queue(); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &m_frm && event->type() == QEvent::Paint)
            Queue();
        return false;
    }

private:
    void Queue() {
        if (!m_join)
            return;
        m_frm.removeEventFilter(this);
        // Queued: the paint under way ends first.
        QTimer::singleShot(0, this, [join = std::move(m_join)] { ErrorReport::Guard(join); });
        m_join = nullptr;
    }

    TfrmMain& m_frm;
    std::function<void()> m_join;
};

// Whether the voice is heard, followed from the start (before the bus is
// joined); `changed` is told of each change.
struct Sounding {
    bool on = false;
    std::function<void()> changed;
};

// Joins the session bus: the media player, the application's actions and the
// global shortcuts with their page of the options panel.
void JoinDesktop(TfrmMain& frm, QObject* holder, const std::shared_ptr<Sounding>& sounding) {
    const bool hasBus = !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS");
    if (!hasBus) {
        // No bus to join (and none is started for us).
        Complain(
            u"no session bus (DBUS_SESSION_BUS_ADDRESS is not set): no media controls or desktop actions"_s);
    }
    TfrmMain* w = &frm;
    ReadingController* reading = &frm.Reading();
    TTTS* tts = frm.TTS1;
    const auto show = Safe([w] { w->Tray().oxForm1TrayClick(); });

    auto* player = new MediaPlayer(MediaPlayer::Parts{Safe([reading] { reading->btnPlayClick(); }),
                                                      Safe([reading] { reading->btnPauseClick(); }),
                                                      Safe([reading] { reading->Rewind(); }), show,
                                                      [w] { return w->Documents().Title(); },
                                                      [w] { return w->Voices().CurrentVoice(); },
                                                      kApplicationId},
                                   holder);

    // The status follows the sound: audio start is Playing; a pause is
    // Paused at once (its audio stop comes later); audio stop is Stopped
    // unless paused.
    const auto refresh = [player, tts, sounding] {
        if (tts->AudioPaused())
            player->SetStatus(MediaPlayer::Status::Paused);
        else
            player->SetStatus(sounding->on ? MediaPlayer::Status::Playing
                                           : MediaPlayer::Status::Stopped);
    };
    sounding->changed = refresh;
    refresh(); // a reading may have begun before the bus was joined

    CommandLine* launch = &frm.Launch();
    const auto afterCommand = [refresh](std::function<void()> command) {
        return Safe([command = std::move(command), refresh] {
            command();
            refresh();
        });
    };
    auto* actions = new ApplicationActions(
        ApplicationActions::Parts{
            kApplicationId,
            {
                {u"read-clipboard"_s, afterCommand([launch] { launch->WMHandOff(u"-clip"_s); })},
                {u"read-selection"_s,
                 afterCommand([launch] { launch->WMHandOff(CommandLine::SelectionOption); })},
                {u"pause"_s, afterCommand([reading] { reading->btnPauseClick(); })},
                {u"stop"_s, afterCommand([reading] { reading->Rewind(); })},
                {u"show"_s, show},
            },
            show,
            // Open: as File > Open, then Play.
            [w, reading, refresh](const QString& path) {
                ErrorReport::Guard([&] {
                    w->Tray().oxForm1TrayClick();
                    w->Documents().OpenFile(path);
                    reading->btnPlayClick();
                    refresh();
                });
            }},
        holder);

    const QDBusConnection bus =
        hasBus ? QDBusConnection::sessionBus() : QDBusConnection(u"parlavo-no-bus"_s);
    if (hasBus) {
        QString why;
        if (!player->Register(bus, &why))
            Complain(u"no media controls: "_s + why);
        if (!actions->Register(bus, &why))
            Complain(u"no desktop actions: "_s + why);
    }

    // The keys that read from any program run as the actions of the same
    // names.
    const auto readSelection =
        afterCommand([launch] { launch->WMHandOff(CommandLine::SelectionOption); });
    const auto readClipboard = afterCommand([launch] { launch->WMHandOff(u"-clip"_s); });
    auto* shortcuts = new GlobalShortcuts(
        GlobalShortcuts::Parts{bus, QGuiApplication::platformName() == u"xcb"_s,
                               [readSelection, readClipboard](const QString& id) {
                                   if (id == ShortcutsPage::SelectionId)
                                       readSelection();
                                   else if (id == ShortcutsPage::ClipboardId)
                                       readClipboard();
                               }},
        holder);
    if (auto* tabs = frm.findChild<QTabWidget*>(u"tabOptions"_s)) {
        auto* page = new ShortcutsPage(ShortcutsPage::Parts{*tabs, frm.KrIni1(), *shortcuts});
        shortcuts->setParent(page); // the page shows it to its end
        page->Restore();
    }
}

} // namespace

std::unique_ptr<QObject> WireDesktop(TfrmMain& frm) {
    auto holder = std::make_unique<QObject>();
    if (QGuiApplication::platformName().startsWith(u"wayland"_s))
        new ActivationWithoutFocus(frm, holder.get());
    QObject* into = holder.get();
    auto sounding = std::make_shared<Sounding>();
    const auto follow = [sounding](bool on) {
        return [sounding, on] {
            sounding->on = on;
            if (sounding->changed)
                sounding->changed();
        };
    };
    QObject::connect(frm.TTS1, &TTTS::OnAudioStartEvent, into, follow(true));
    QObject::connect(frm.TTS1, &TTTS::OnAudioStopEvent, into, follow(false));
    QObject::connect(frm.TTS1, &TTTS::OnOutputLost, into, follow(false));
    new AfterFirstPaint(
        frm, [&frm, into, sounding] { JoinDesktop(frm, into, sounding); }, into);
    return holder;
}
