// SPDX-License-Identifier: GPL-3.0-or-later
#include "help/HelpArea.h"

#include "areas/DocumentAccess.h"
#include "areas/OptionsPanelAccess.h"
#include "areas/ReadingCommands.h"
#include "platform/base/Addresses.h"

#include <utility>

// Sends the help links to the desktop through one shared TURL, and plays the shipped samples.
// Address links set the TURL's URL and kind, then execute it. Sample links close the options panel
// and load the named document only when CheckAppFile returns false for its full path. Reading then
// starts in either case.
const QString HelpArea::HelpFile = QStringLiteral("help\\pvhelp.htm");
const QString HelpArea::QuizFile = QStringLiteral("Help\\pvquiz.rtf");
const QString HelpArea::OrlanthFile = QStringLiteral("Help\\pvorlanth.rtf");
const QString HelpArea::ProofFile = QStringLiteral("Help\\pvproofread.rtf");
const QString HelpArea::EmailFile = QStringLiteral("Help\\pvEmail.txt");
const QString HelpArea::ChildFile = QStringLiteral("Help\\pvChild.rtf");
const QString HelpArea::WebPageFile = QStringLiteral("cright.rtf");

// Parts holds references, so the documents, reading, options and help page must outlive this area.
HelpArea::HelpArea(Parts parts) : m(parts) {}

// Reuses the single m_url1, so after a call it keeps the last URL and kind opened; URL1 exposes
// that object.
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

// The menu item and the upgrade label open the same site as the website link.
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
    // Opens the options panel on its Help page.
    m.options.OpenPanelOn(&m.helpPage);
}

void HelpArea::PlaySample(const QString& name) {
    m.options.ClosePanel();
    if (!m.documents.CheckAppFile(m.documents.AppFile(name)))
        m.documents.LoadDocument(name);
    // Play is called even when the document was not loaded.
    m.reading.Play();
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
