// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "areas/OptionsPanelAccess.h"

#include <QString>
#include <functional>

class DocumentAccess;
class QTextEdit;
class QWidget;

// The options panel's "Challenge" page: each time the panel opens, its box
// shows the shipped challenge text afresh (decoded as the editor decodes
// plain text: UTF-8 when it is valid UTF-8, Windows-1252 otherwise; every
// kind of line end becomes a line feed), or the missing-file text.
class ChallengePage : public PanelPage {
public:
    static const QString ChallengeFile;

    struct Parts {
        QTextEdit& memChallenge;
        DocumentAccess& documents;
        // Re-registers a control with the window's scaling; may be empty.
        std::function<void(QWidget*)> elasticRefresh;
    };

    explicit ChallengePage(Parts parts) : m(std::move(parts)) {}

    void PanelOpening() override;
    void PanelClosing() override {}

private:
    Parts m;
};
