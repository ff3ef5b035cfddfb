// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/HelpWiring.h"

#include "app/MainControls.h"
#include "help/HelpArea.h"
#include "help/HelpTabs.h"
#include "platform/shell/ErrorReport.h"
#include "platform/widgets/THyperLink.h"

#include <QAction>
#include <functional>
#include <utility>

namespace {

template <class Sender, class Signal>
void Bind(Sender* sender, Signal signal, QObject* context, std::function<void()> handler) {
    QObject::connect(
        sender, signal, context,
        ErrorReport::Guarded([handler = std::move(handler)](auto&&...) { handler(); }));
}

} // namespace

void WireHelp(HelpArea& help, const HelpControls& h, const MainControls& c, QObject* context) {
    HelpArea* a = &help;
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
        Bind(link, &THyperLink::OnClick, context, [a, handler = handler] { (a->*handler)(); });

    Bind(c.mnuHelpContents, &QAction::triggered, context, [a] { a->mnuHelpContentsClick(); });
    Bind(c.mnuHelpHome, &QAction::triggered, context, [a] { a->mnuHelpHomeClick(); });
    Bind(c.mnuMail, &QAction::triggered, context, [a] { a->mnuMailClick(); });
}
