// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/CloseGate.h"
#include "app/MainControls.h"
#include "areas/LaunchRequest.h"
#include "areas/ReadingCommands.h"
#include "platform/base/AppPlaces.h"
#include "platform/shell/ErrorReport.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class ChallengePage;
class CommandLine;
class ControlColumn;
class DocumentArea;
class FirstActivation;
class HelpArea;
class KrIni;
class OptionsArea;
class StartupSource;
class QSessionManager;
class ReadingAids;
class ReadingController;
class SaveAudio;
class TTTS;
class TAboutBox;
class TElasticForm;
class WebFetch;
struct HelpControls;
class VoiceArea;
class TrayMode;

// The main window: the composition root of the program. It builds the
// controls (see MainBuilders), owns them and the objects behind each area of
// behaviour, and wires their signals to the handlers through the error
// report. Its own handlers are the window's life: creation, show, hide,
// close and terminate.
//
// Closing the visible window only hides it; the program lives on until
// "Terminate Parlavo" or a close request that reaches the hidden window.
class TfrmMain : public QWidget {
    Q_OBJECT
public:
    explicit TfrmMain(QWidget* parent = nullptr);
    ~TfrmMain() override;

    MainControls& Controls() { return c; }
    TElasticForm* ElasticForm1() const { return m_elastic; }

    // The about box shown by Help > "&About" (created by the program entry).
    void SetAboutBox(TAboutBox* box);

    // After a control's visibility, colour or geometry changed at run time:
    // keep the change across the next proportional rescale.
    void ElasticRefresh(QWidget* control);

    // Full path of a file shipped in the program's folder, found by the name
    // the program uses for it ("help\pvClear.rtf").
    QString AppFile(const QString& name) const;

    // Whether a close request ends the program (see CloseGate).
    bool CloseAllowed() const { return m_closing.Allowed(); }
    QString AppFolder;      // the program's folder, ending in a separator
    QString ReadingsFolder; // the user's "MyReadings" folder
    // Where the shipped and the user's files are, decided at creation.
    const AppPlaces& Places() const { return m_places; }

    // The settings store over pv.ini, loaded when the window is created.
    KrIni& KrIni1() { return *m_ini; }

    // The editor's document: its name, the status bar, loading files.
    DocumentArea& Documents() { return *m_documents; }
    // File > Save as Audio.
    SaveAudio& SaveAsAudio() { return *m_saveAudio; }

    // The launch mode captured from the command line ("" when none), served
    // by the first activation.
    LaunchRequest& LaunchMode() { return m_launch; }
    bool ActivatedOnce = false;
    // The command line and the hand-off from a second launch; its
    // ServeLaunchMode is the first activation's last step.
    CommandLine& Launch() { return *m_commandLine; }
    TrayMode& Tray() { return *m_tray; }

    // Reading aloud: the speech component and the controller of the reading
    // commands.
    TTTS* TTS1 = nullptr;
    ReadingController& Reading() { return *m_reading; }
    // The options panel and the start with the desktop; the start-up source.
    OptionsArea& Options() { return *m_options; }
    StartupSource& Startup() { return *m_startup; }

    // Documents fetched over HTTP, at start-up or from the options.
    WebFetch& Fetch() { return *m_fetch; }
    // Help, challenge and sample pages, their links and the Help menu.
    HelpArea& Help() { return *m_help; }
    const HelpControls& HelpPages() const { return *m_helpPages; }
    // The voice characters, their tuning tab and the live controls (speed
    // dial, volume, font size, brightness, spoken clock), with CurrentVoice
    // and the start-up steps that restore them.
    VoiceArea& Voices() { return *m_voices; }

    // Handlers.
    void FormCreate();
    void FormShow();
    void FormHide();
    void FormCloseQuery(bool& CanClose);
    void Terminate1Click();
    void TermintateParlavo1Click();
    void mnuFileExitClick();
    void oxForm1ButtonClick(const QString& caption);
    void oxForm1TrayClick();
    void popTrayActivateClick();
    void mnuHelpAboutClick();
    // Every activation: the date check; the first one also restores the
    // saved state (see FirstActivation).
    void FormActivate();
    FirstActivation& Activation() { return *m_activation; }
    void lblUpgradeClick();

    // The desktop session asks to end (log-out, shut-down): refused once
    // while the window is shown (the window hides), granted while it is
    // hidden, and then the program ends. Answers whether it was granted.
    bool QueryEndSession();

signals:
    // The window granted a close request: the program ends.
    void Terminated();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Runs a handler from a signal, inside the error report.
    template <class Sender, class Signal, class Handler>
    void Wire(Sender* sender, Signal signal, Handler handler) {
        ErrorReport::Wire(this, sender, signal, std::move(handler));
    }

    // Loads pv.ini; one that cannot be read is reported and left alone.
    void OpenSettings();
    void BuildWindow();
    void WireHandlers();
    void WireSession();
    void BuildActivation();
    // Makes the areas, each from its controls and collaborators.
    void BuildAreas();
    // Connects every control to its area's handler.
    void WireAreas();
    // Reads the command line at creation; served by the hand-off area.
    void ReadCommandLine();

    AppPlaces m_places;
    std::unique_ptr<KrIni> m_ini;
    // Why pv.ini could not be read, shown once the window is first shown.
    QString m_settingsFailure;
    MainControls c;
    CloseGate m_closing;
    LaunchRequest m_launch;
    Highlighting m_highlighting;
    TElasticForm* m_elastic = nullptr;
    std::unique_ptr<DocumentArea> m_documents;
    std::unique_ptr<SaveAudio> m_saveAudio;
    std::unique_ptr<FirstActivation> m_activation;
    QPointer<TAboutBox> m_aboutBox;
    std::unique_ptr<ReadingController> m_reading;
    ReadingAids* m_aids = nullptr; // the editor's
    std::unique_ptr<WebFetch> m_fetch;
    std::unique_ptr<HelpControls> m_helpPages;
    std::unique_ptr<HelpArea> m_help;
    std::unique_ptr<VoiceArea> m_voices;
    std::unique_ptr<ChallengePage> m_challenge;
    std::unique_ptr<ControlColumn> m_column;
    std::unique_ptr<OptionsArea> m_options;
    std::unique_ptr<StartupSource> m_startup;
    std::unique_ptr<TrayMode> m_tray;
    std::unique_ptr<CommandLine> m_commandLine;
};
