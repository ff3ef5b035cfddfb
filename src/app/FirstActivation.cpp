// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/FirstActivation.h"

#include <QLabel>

FirstActivation::FirstActivation(Parts parts) : m(std::move(parts)) {}

void FirstActivation::FormActivate() {
    // The date check runs on every activation, before the once-only guard.
    CheckDate();
    if (m.activatedOnce)
        return;
    m.activatedOnce = true;
    // Steps run in vector order; the name half of each pair is not used here.
    for (const auto& [name, step] : m_steps)
        step();
}

void FirstActivation::CheckDate() {
    if (m.today().year() < 2000)
        return;
    m.lblUpgrade.setVisible(true);
    if (m.elasticRefresh)
        m.elasticRefresh(&m.lblUpgrade);
}
