// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "help/TURL.h"

#include <QString>

class DocumentAccess;
class OptionsDoor;
class QWidget;
class ReadingCommands;

// Help, challenge and samples: the links that open the help file, the
// maker's site, the support address and the sample web page in the
// desktop's programs, and the sample links that load one of the shipped
// documents and read it aloud at once. A loaded sample never becomes the
// current file.
class HelpArea {
public:
    static const QString HelpFile;
    static const QString QuizFile;
    static const QString OrlanthFile;
    static const QString ProofFile;
    static const QString EmailFile;
    static const QString ChildFile;
    static const QString WebPageFile;

    struct Parts {
        DocumentAccess& documents;
        // Play, for the samples.
        ReadingCommands& reading;
        // The samples close the options panel; Help > Contents opens it on
        // its "Help" page.
        OptionsDoor& options;
        QWidget& helpPage;
    };

    explicit HelpArea(Parts parts);

    TURL& URL1() { return m_url1; }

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
