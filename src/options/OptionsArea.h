// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "areas/OptionsPanelAccess.h"
#include "options/OptionsControls.h"

#include <QList>
#include <QString>
#include <functional>
#include <initializer_list>
#include <vector>

class KrIni;
class QAction;
class QRadioButton;
class QWidget;
class TAMAutoRun;
class TTTS;

// The options panel: opening it over the editor (the controls under it give
// way and the menus are disabled), closing it with OK, the "Options" page's
// start-up choices that are saved the moment they are made, the start-up
// file's Browse and the box that starts the program with the desktop
// session. Other areas open and close it (OptionsDoor), and the web fetch
// reads its address fields (FetchSettings).
//
// Handlers are plain methods that may throw Failure; the wiring runs them
// inside the error report.
class OptionsArea : public OptionsDoor, public FetchSettings {
public:
    // The autostart entry's name.
    static const QString AutoRunName;

    struct Parts {
        // The panel, built by BuildOptionsPanel.
        const OptionsPanelControls& panel;
        KrIni& ini;
        TTTS& tts;
        // What the panel covers: it gives way while the panel is open.
        PanelNeighbour& covered;
        // The pages other areas fill, told when the panel opens and closes.
        std::vector<PanelPage*> pages;
        // The "&File", "&Edit" and "&Help" titles of the main menu.
        QList<QAction*> menuTitles;
        // The editor: it gets the focus back when the panel closes from the
        // keyboard.
        QWidget& editor;
        // The open dialog's folder.
        QString readingsFolder;
        // Re-registers a control with the window's proportional scaling after
        // a change at run time; may be empty.
        std::function<void(QWidget*)> elasticRefresh;
    };

    // Builds the "Options" page's controls on the panel's first page and
    // ticks the start-with-the-desktop box when its entry exists.
    explicit OptionsArea(Parts parts);
    ~OptionsArea() override;

    const OptionsPanelControls& Panel() const { return m.panel; }
    OptionsControls& Controls() { return o; }
    TAMAutoRun& AMAutoRun1() { return *m_autoRun; }

    // Opening and closing the panel.
    void btnHelpClick();
    void Options1Click();
    void btnOptionOKClick();

    // OptionsDoor.
    void OpenPanel() override { btnHelpClick(); }
    void ClosePanel() override { btnOptionOKClick(); }
    void OpenPanelOn(QWidget* page) override;

    // FetchSettings: the address and proxy fields.
    QString Url() const override;
    QString ProxyHost() const override;
    QString ProxyPort() const override;
    void SelectStartUrl() override { SelectStartChoice(o.radStartURL); }

    // The start-up choices: each makes its own choice the selected one and
    // saves it at once.
    void radStartInstructionsClick();
    void radStartBlankClick();
    void radStartFileClick();
    void radStartURLClick();
    // Selects a choice as the program does: its handler runs when it was not
    // selected before; selecting the selected one runs nothing.
    void SelectStartChoice(QRadioButton* choice);

    void btnStartBrowseClick();

    // Fills the fields from the settings; returns the saved start-up choice
    // ("Blank", "URL", "Instructions", "File" or anything else).
    QString ReadStartFields();

private:
    void ElasticRefresh(QWidget* control);
    void SetShown(QWidget* control, bool shown);
    void SetMenusEnabled(bool enabled);
    // Makes `choice` the selected one without running its handler again.
    void Check(QRadioButton* choice);
    void WriteStart(const QString& key, const QString& value);

    Parts m;
    OptionsControls o;
    TAMAutoRun* m_autoRun = nullptr;
};
