// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/GlobalShortcuts.h"

#include "platform/desktop/KeyChord.h"
#include "platform/desktop/PortalShortcuts.h"
#include "platform/desktop/X11KeyGrab.h"

using namespace Qt::StringLiterals;

GlobalShortcuts::GlobalShortcuts(Parts parts, QObject* parent)
    : QObject(parent), m(std::move(parts)) {}

GlobalShortcuts::~GlobalShortcuts() = default;

// Unknown leaves the switch and falls through to the text shown while the way is still being
// found.
QString GlobalShortcuts::WayName(Way way) {
    switch (way) {
    case Way::Portal:
        return u"desktop portal"_s;
    case Way::X11:
        return u"X11 key grab"_s;
    case Way::None:
        return u"not available on this desktop"_s;
    case Way::Unknown:
        break;
    }
    return u"looking..."_s;
}

// The list is stored first, so a way found later applies the latest bindings. While the way is
// unknown and every binding is off, nothing is asked of the desktop and the way stays Unknown.
void GlobalShortcuts::Set(const QList<Binding>& bindings) {
    m_bindings = bindings;
    const bool wanted = std::any_of(bindings.begin(), bindings.end(),
                                    [](const Binding& b) { return !b.keys.isEmpty(); });
    if (m_way == Way::Unknown) {
        if (wanted)
            FindWay();
        return;
    }
    Apply();
}

void GlobalShortcuts::FindWay() {
    // m_finding stops a second call from starting another probe while the first is still
    // unanswered.
    if (m_way != Way::Unknown || m_finding)
        return;
    m_finding = true;
    // found runs at once when the bus is not connected, or later when the portal probe answers; in
    // either case it settles m_way, which nothing here resets.
    const auto found = [this](bool portal) {
        m_finding = false;
        if (portal) {
            m_way = Way::Portal;
            m_portal = new PortalShortcuts(
                PortalShortcuts::Parts{
                    m.bus,
                    [this](const QString& id) {
                        if (m.activated)
                            m.activated(id);
                    },
                    [this](const QVariantMap& triggers, const QString& problem) {
                        // Runs on each portal answer to a Bind, judging only the ids last sent. A
                        // problem applies to every sent id; an id missing from the triggers was
                        // left unbound; a non-empty trigger reports the key the desktop chose; an
                        // empty one clears the state, so the shortcut reads as working.
                        for (const QString& id : std::as_const(m_sent)) {
                            const QString trigger = triggers.value(id).toString();
                            if (!problem.isEmpty())
                                m_state[id] = problem;
                            else if (!triggers.contains(id))
                                m_state[id] = u"The desktop left it without a key"_s;
                            else if (!trigger.isEmpty())
                                m_state[id] = u"The desktop gives it "_s + trigger;
                            else
                                m_state.remove(id);
                        }
                        emit Changed();
                    }},
                this);
        } else {
            m_grab = m.x11 ? X11KeyGrab::Open([this](const QString& id) {
                if (m.activated)
                    m.activated(id);
            })
                           : nullptr;
            // When x11 is false or no grab could be opened, the way becomes None and Apply records
            // no states.
            m_way = m_grab ? Way::X11 : Way::None;
        }
        Apply();
    };
    if (m.bus.isConnected())
        PortalShortcuts::Probe(m.bus, this, found);
    else
        found(false);
}

void GlobalShortcuts::Apply() {
    // States are rebuilt from scratch, so a binding dropped from the list also drops its old
    // state. Changed is emitted even when the way is None or still Unknown.
    m_state.clear();
    switch (m_way) {
    case Way::X11:
        ApplyByGrab();
        break;
    case Way::Portal:
        ApplyByPortal();
        break;
    case Way::None:
    case Way::Unknown:
        break;
    }
    emit Changed();
}

void GlobalShortcuts::ApplyByGrab() {
    for (const Binding& b : std::as_const(m_bindings)) {
        // Every binding is released first, including ones now off, so a changed or cleared key
        // does not keep its old grab.
        m_grab->Release(b.id);
        if (b.keys.isEmpty())
            continue;
        QString why;
        const std::optional<KeyChord> chord = KeyChord::From(b.keys, &why);
        m_state[b.id] = chord ? m_grab->Grab(b.id, *chord) : why;
    }
}

void GlobalShortcuts::ApplyByPortal() {
    QList<PortalShortcuts::Shortcut> shortcuts;
    // m_sent is reset, so the portal's answer is judged only against the ids of this request.
    m_sent.clear();
    for (const Binding& b : std::as_const(m_bindings)) {
        if (b.keys.isEmpty())
            continue;
        QString why;
        const std::optional<KeyChord> chord = KeyChord::From(b.keys, &why);
        if (chord) {
            shortcuts << PortalShortcuts::Shortcut{b.id, b.description, chord->portalTrigger};
            m_sent << b.id;
            // A placeholder until the answer callback set up in FindWay replaces or clears it.
            m_state[b.id] = u"Waiting for the desktop's answer"_s;
        } else {
            m_state[b.id] = why;
        }
    }
    // The whole list goes in one call, even an empty one when every binding is off or refused.
    m_portal->Bind(shortcuts);
}
