// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QFrame;
class QLineEdit;
class QTextEdit;
class QWidget;
class THyperLink;

// The controls of the options panel's "Help", "Challenge" and "Samples"
// pages, by their design names.
struct HelpControls {
    // "Help"
    THyperLink* hypHelpHTML = nullptr;
    THyperLink* hypParlavoWebsite = nullptr;
    QFrame* Shape6 = nullptr;

    // "Challenge"
    QTextEdit* memChallenge = nullptr;
    THyperLink* hypViewNegotiate = nullptr;
    QLineEdit* txtURLNegotiating = nullptr;
    THyperLink* hypHearNegotiate = nullptr;

    // "Samples"
    QLineEdit* txtSamples = nullptr;
    THyperLink* hypQuiz = nullptr;
    THyperLink* hypOrlanth = nullptr;
    THyperLink* hypProof = nullptr;
    THyperLink* hypEmail = nullptr;
    THyperLink* hypChildLearn = nullptr;
    QFrame* Shape5 = nullptr;
};

// Fills the three pages with their controls at design geometry.
HelpControls BuildHelpTabs(QWidget* helpPage, QWidget* challengePage, QWidget* samplesPage);
