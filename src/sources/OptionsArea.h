// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sources/OptionsControls.h"

#include <QString>
#include <functional>
#include <initializer_list>

class DocumentArea;
class KrIni;
class QRadioButton;
class QWidget;
class TAMAutoRun;
class TTTS;
struct MainControls;

// The options panel: opening it over the editor (the live controls give way
// and the menus are disabled), closing it with OK, the "Options" page's
// start-up choices that are saved the moment they are made, the start-up
// file's Browse, the box that starts the program with the desktop session,
// and the start-up dispatch that serves the saved choice once, at the first
// activation.
//
// Handlers are plain methods that may throw Failure; the wiring runs them
// inside the error report.
class OptionsArea {
public:
    static const QString VoiceTestText;
    static const QString InstructionsFile;
    static const QString ChallengeFile;
    // The autostart entry's name.
    static const QString AutoRunName;

    // Pieces that belong to other areas; an empty one does nothing.
    struct Hooks {
        // Applies the current voice character's mode, pitch and speed (its
        // tuning sliders) to the inactive speech component.
        std::function<void()> applyCurrentVoice;
        // The current voice character's name: the settings section whose
        // saved speed the speed dial shows after OK.
        std::function<QString()> currentVoice;
        // The voice tuning page's test box and the challenge page's box
        // (a QTextEdit or a QPlainTextEdit).
        std::function<QWidget*()> memTest;
        std::function<QWidget*()> memChallenge;
        // The web fetch of the start-up address, and its Test variant.
        std::function<void()> startupFetch;
        std::function<void()> testFetch;
    };

    struct Parts {
        const MainControls& c;
        KrIni& ini;
        TTTS& tts;
        DocumentArea& documents;
        // Non-empty while a launch from the command line is pending.
        const QString& launchMode;
        // The open dialog's folder.
        QString readingsFolder;
        // Re-registers a control with the window's proportional scaling after
        // a change at run time; may be empty.
        std::function<void(QWidget*)> elasticRefresh;
        Hooks hooks;
    };

    // Builds the "Options" page's controls on c.tabSheet1 and ticks the
    // start-with-the-desktop box when its entry exists.
    explicit OptionsArea(Parts parts);
    ~OptionsArea();

    OptionsControls& Controls() { return o; }
    Hooks& HooksToWire() { return m.hooks; }
    TAMAutoRun& AMAutoRun1() { return *m_autoRun; }

    // Opening and closing the panel.
    void btnHelpClick();
    void Options1Click();
    void btnOptionOKClick();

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
    void btnURLTestClick();

    // Fills the fields from the settings and serves the saved start-up
    // source; run once by the first activation.
    void RestoreStartupSource();

private:
    void ElasticRefresh(QWidget* control);
    void SetShown(std::initializer_list<QWidget*> controls, bool shown);
    void SetEnabled(QWidget* control, bool enabled);
    void SetMenusEnabled(bool enabled);
    void StopScanner();
    void SetBoxText(QWidget* box, const QString& text);
    // Makes `choice` the selected one without running its handler again.
    void Check(QRadioButton* choice);
    void WriteStart(const QString& key, const QString& value);

    Parts m;
    OptionsControls o;
    TAMAutoRun* m_autoRun = nullptr;
};
