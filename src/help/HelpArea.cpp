// SPDX-License-Identifier: GPL-3.0-or-later
#include "help/HelpArea.h"

#include "app/MainControls.h"
#include "documents/DocumentArea.h"
#include "help/Addresses.h"
#include "help/HelpTabs.h"
#include "platform/richtext/DocumentFile.h"
#include "platform/shell/ErrorReport.h"
#include "platform/widgets/THyperLink.h"
#include "reading/ReadingController.h"

#include <QAction>
#include <QFileInfo>
#include <QTextEdit>
#include <utility>

const QString HelpArea::HelpFile = QStringLiteral("help\\pvhelp.htm");
const QString HelpArea::ChallengeFile = QStringLiteral("Help\\pvchallenge.txt");
const QString HelpArea::QuizFile = QStringLiteral("Help\\pvquiz.rtf");
const QString HelpArea::OrlanthFile = QStringLiteral("Help\\pvorlanth.rtf");
const QString HelpArea::ProofFile = QStringLiteral("Help\\pvproofread.rtf");
const QString HelpArea::EmailFile = QStringLiteral("Help\\pvEmail.txt");
const QString HelpArea::ChildFile = QStringLiteral("Help\\pvChild.rtf");
const QString HelpArea::WebPageFile = QStringLiteral("cright.rtf");

HelpArea::HelpArea(Parts parts) : m(std::move(parts)) {}

void HelpArea::FillChallenge() {
    const QString path = m.documents.AppFile(ChallengeFile);
    m.memChallenge.clear();
    if (QFileInfo::exists(path))
        DocumentFile::Load(path, *m.memChallenge.document());
    else
        m.memChallenge.setPlainText(DocumentArea::MissingFileText);
}

void HelpArea::Open(const QString& url, TURL::TURLType type) {
    m_url1.URL = url;
    m_url1.URLType = type;
    m_url1.Execute();
}

void HelpArea::hypHelpHTMLClick() {
    Open(m.documents.AppFile(HelpFile), TURL::utFile);
}

void HelpArea::hypParlavoWebsiteClick() {
    Open(Addresses::MakerWebSite(), TURL::utHttp);
}

void HelpArea::mnuHelpHomeClick() {
    hypParlavoWebsiteClick();
}

void HelpArea::lblUpgradeClick() {
    hypParlavoWebsiteClick();
}

void HelpArea::mnuMailClick() {
    Open(Addresses::SupportEmail(), TURL::utMailto);
}

void HelpArea::hypViewNegotiateClick() {
    Open(Addresses::NegotiatingSample(), TURL::utHttp);
}

void HelpArea::mnuHelpContentsClick() {
    if (m.options.openOptionsOnTab)
        m.options.openOptionsOnTab(m.helpPage);
}

void HelpArea::PlaySample(const QString& name) {
    if (m.options.closeOptionsPanel)
        m.options.closeOptionsPanel();
    if (!m.documents.CheckAppFile(m.documents.AppFile(name)))
        m.documents.LoadDocument(name);
    m.reading.btnPlayClick();
}

void HelpArea::hypQuizClick() {
    PlaySample(QuizFile);
}

void HelpArea::hypOrlanthClick() {
    PlaySample(OrlanthFile);
}

void HelpArea::hypProofClick() {
    PlaySample(ProofFile);
}

void HelpArea::hypEmailClick() {
    PlaySample(EmailFile);
}

void HelpArea::hypChildLearnClick() {
    PlaySample(ChildFile);
}

void HelpArea::hypHearNegotiateClick() {
    PlaySample(WebPageFile);
}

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
