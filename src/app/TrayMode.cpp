// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/TrayMode.h"

#include <QTextEdit>
#include <QWidget>

TrayMode::TrayMode(Parts parts) : m(parts) {}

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
    m.form.hide();
}

void TrayMode::mnuFileExitClick() {
    m.form.hide();
}
