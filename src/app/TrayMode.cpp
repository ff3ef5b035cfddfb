// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/TrayMode.h"

#include <QSystemTrayIcon>
#include <QTextEdit>
#include <QWidget>

namespace {

// Every TrayMode shares this function-local static, so an override set by a test holds for every
// window; it stays empty until SetTrayAvailableForTests fills it.
std::function<bool()>& TrayAvailableOverride() {
    static std::function<bool()> available;
    return available;
}

} // namespace

const QString TrayMode::NoTrayNotice =
    QStringLiteral("This desktop has no system tray: Parlavo is minimised instead of hidden");

TrayMode::TrayMode(Parts parts) : m(std::move(parts)) {}

// A set override answers first; otherwise the desktop is asked again on each call, so a tray that
// appears or goes later is seen at the next hide.
bool TrayMode::TrayAvailable() {
    if (const auto& available = TrayAvailableOverride())
        return available();
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void TrayMode::SetTrayAvailableForTests(std::function<bool()> available) {
    TrayAvailableOverride() = std::move(available);
}

// showNormal undoes the minimised state that HideToTray leaves on a desktop without a tray; then
// show, raise and activate bring the window forward, and the editor takes the focus.
void TrayMode::oxForm1TrayClick() {
    if (m.form.isMinimized())
        m.form.showNormal();
    m.form.show();
    m.form.raise();
    m.form.activateWindow();
    m.memo.setFocus();
}

void TrayMode::popTrayActivateClick() {
    oxForm1TrayClick();
}

void TrayMode::oxForm1ButtonClick() {
    HideToTray();
}

void TrayMode::mnuFileExitClick() {
    HideToTray();
}

void TrayMode::HideToTray() {
    if (TrayAvailable()) {
        m.form.hide();
        return;
    }
    // Out of sight as if hidden: the taskbar brings it back, and a close
    // request that reaches it ends the program.
    m.form.showMinimized();
    m.closing.SetAllowed(true);
    // m_toldNoTray makes the notice appear once per TrayMode; later hides still minimise the
    // window and open the close gate.
    if (m_toldNoTray)
        return;
    m_toldNoTray = true;
    // An empty showStatus shows nothing, yet the notice still counts as told.
    if (m.showStatus)
        m.showStatus(NoTrayNotice);
}
