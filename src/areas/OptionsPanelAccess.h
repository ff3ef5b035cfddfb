// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QWidget;

// The options panel as the other areas drive it (options/ answers both).
//
// Opening the panel over the editor: the controls it covers give way and
// the menus are disabled; closing it (its OK) saves the fields and brings
// the controls back.
class OptionsDoor {
public:
    virtual ~OptionsDoor() = default;
    virtual void OpenPanel() = 0;
    virtual void ClosePanel() = 0;
    // Opens the panel on `page`, one of its pages.
    virtual void OpenPanelOn(QWidget* page) = 0;
};

// The "Options" page's start-up address as the web fetch reads it.
class FetchSettings {
public:
    virtual ~FetchSettings() = default;
    virtual QString Url() const = 0;
    virtual QString ProxyHost() const = 0;
    virtual QString ProxyPort() const = 0;
    // Makes "File from the Internet" the start-up choice.
    virtual void SelectStartUrl() = 0;
};

// A control or page the options panel covers or shows.
class PanelNeighbour {
public:
    virtual ~PanelNeighbour() = default;
    // The panel opens: hide (or disable) what lies under it.
    virtual void GiveWay() = 0;
    // The panel has closed: show it again.
    virtual void ComeBack() = 0;
};

// One of the panel's pages that another area fills.
class PanelPage {
public:
    virtual ~PanelPage() = default;
    // The panel opens: the page shows its text afresh.
    virtual void PanelOpening() = 0;
    // The panel closes with OK: the page's settings take effect.
    virtual void PanelClosing() = 0;
};
