// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// What a launch from the command line (or a second launch's hand-off) asks
// for, until the first activation serves it: "" (nothing), "clip" or
// "File". The command line (app/) sets and serves it; the start-up choice
// and the web fetch leave the editor alone while one is pending.
class LaunchRequest {
public:
    const QString& Mode() const { return m_mode; }
    bool Pending() const { return !m_mode.isEmpty(); }
    void Set(const QString& mode) { m_mode = mode; }
    void Clear() { m_mode.clear(); }

private:
    QString m_mode;
};
