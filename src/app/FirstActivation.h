// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <QString>

#include <functional>
#include <utility>
#include <vector>

class QLabel;
class QWidget;

// What happens when the main window becomes active: every time, the update
// notice is shown from the year 2000 on; the first time only, the saved
// state comes back, step by step, in a fixed order, and the launch mode is
// served last.
//
// The flag is set before the first step, so a step that fails (it throws)
// ends the sequence and is not tried again at the next activation.
class FirstActivation {
public:
    using Step = std::pair<QString, std::function<void()>>;

    struct Parts {
        // Today, as the window's clock has it.
        std::function<QDate()> today;
        QLabel& lblUpgrade;
        std::function<void(QWidget*)> elasticRefresh;
        bool& activatedOnce;
    };

    explicit FirstActivation(Parts parts);

    // The restore steps, in the order they run.
    void SetSteps(std::vector<Step> steps) { m_steps = std::move(steps); }
    const std::vector<Step>& Steps() const { return m_steps; }

    void FormActivate();

private:
    void CheckDate();

    Parts m;
    std::vector<Step> m_steps;
};
