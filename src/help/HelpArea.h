// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "help/TURL.h"

#include <QString>
#include <functional>

class DocumentArea;
class QObject;
class QTextEdit;
class QWidget;
class ReadingController;
struct HelpControls;

// Help, challenge and samples: the links that open the help file, the
// maker's site, the support address and the sample web page in the
// desktop's programs, and the sample links that load one of the shipped
// documents and read it aloud at once. A loaded sample never becomes the
// current file.
class HelpArea {
public:
    static const QString HelpFile;
    static const QString ChallengeFile;
    static const QString QuizFile;
    static const QString OrlanthFile;
    static const QString ProofFile;
    static const QString EmailFile;
    static const QString ChildFile;
    static const QString WebPageFile;

    // Pieces of the options area; empty ones do nothing.
    struct OptionHooks {
        // The panel's OK: saves the fields, closes it, brings the controls back.
        std::function<void()> closeOptionsPanel;
        // Opens the panel and selects the given page.
        std::function<void(QWidget*)> openOptionsOnTab;
    };

    struct Parts {
        DocumentArea& documents;
        ReadingController& reading;
        QTextEdit& memChallenge;
        QWidget* helpPage; // the "Help" page of the options panel
        OptionHooks options;
    };

    explicit HelpArea(Parts parts);

    void SetOptionHooks(OptionHooks hooks) { m.options = std::move(hooks); }
    TURL& URL1() { return m_url1; }

    // Fills the challenge box, as the options panel does each time it opens.
    void FillChallenge();

    // Address links: they leave the panel and the editor as they are.
    void hypHelpHTMLClick();
    void hypParlavoWebsiteClick();
    void mnuHelpHomeClick();
    void lblUpgradeClick();
    void mnuMailClick();
    void hypViewNegotiateClick();
    void mnuHelpContentsClick();

    // Sample links.
    void hypQuizClick();
    void hypOrlanthClick();
    void hypProofClick();
    void hypEmailClick();
    void hypChildLearnClick();
    void hypHearNegotiateClick();

private:
    void Open(const QString& url, TURL::TURLType type);
    void PlaySample(const QString& name);

    Parts m;
    TURL m_url1;
};
