// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/HelpWiring.h"

#include "app/MainControls.h"
#include "help/HelpArea.h"
#include "help/HelpTabs.h"
#include "platform/shell/ErrorReport.h"
#include "platform/widgets/THyperLink.h"

#include <QAction>
#include <utility>

using ErrorReport::Wire;

void WireHelp(HelpArea& help, const HelpControls& h, const MainControls& c, QObject* context) {
    HelpArea* a = &help;
    // Each link is paired with a member-function pointer of HelpArea, so the one loop below wires
    // all nine the same way.
    const std::pair<THyperLink*, void (HelpArea::*)()> links[] = {
        {h.hypHelpHTML, &HelpArea::hypHelpHTMLClick},
        {h.hypParlavoWebsite, &HelpArea::hypParlavoWebsiteClick},
        {h.hypViewNegotiate, &HelpArea::hypViewNegotiateClick},
        {h.hypHearNegotiate, &HelpArea::hypHearNegotiateClick},
        {h.hypQuiz, &HelpArea::hypQuizClick},
        {h.hypOrlanth, &HelpArea::hypOrlanthClick},
        {h.hypProof, &HelpArea::hypProofClick},
        {h.hypEmail, &HelpArea::hypEmailClick},
        {h.hypChildLearn, &HelpArea::hypChildLearnClick},
    };
    for (const auto& [link, handler] : links)
        Wire(context, link, &THyperLink::OnClick, [a, handler = handler] { (a->*handler)(); });

    // The Help menu's entries are actions, so they are wired on triggered rather than on OnClick.
    Wire(context, c.mnuHelpContents, &QAction::triggered, [a] { a->mnuHelpContentsClick(); });
    Wire(context, c.mnuHelpHome, &QAction::triggered, [a] { a->mnuHelpHomeClick(); });
    Wire(context, c.mnuMail, &QAction::triggered, [a] { a->mnuMailClick(); });
}
