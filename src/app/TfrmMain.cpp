// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/TfrmMain.h"

#include "app/CommandLine.h"
#include "app/ControlColumn.h"
#include "app/DocumentWiring.h"
#include "app/FirstActivation.h"
#include "app/HelpWiring.h"
#include "app/KeyboardWiring.h"
#include "app/MainBuilders.h"
#include "app/OptionsWiring.h"
#include "app/ReadingWiring.h"
#include "app/TrayMode.h"
#include "app/VoiceWiring.h"
#include "documents/DocumentArea.h"
#include "documents/SaveAudio.h"
#include "help/ChallengePage.h"
#include "help/HelpArea.h"
#include "help/HelpTabs.h"
#include "help/TAboutBox.h"
#include "options/OptionsArea.h"
#include "options/ReadingTab.h"
#include "options/StartupSource.h"
#include "platform/base/AppFiles.h"
#include "platform/base/Failure.h"
#include "platform/shell/Dialogs.h"
#include "platform/shell/TElasticForm.h"
#include "platform/shell/ToxForm.h"
#include "platform/speech/TTTS.h"
#include "platform/widgets/AccessibleRole.h"
#include "platform/widgets/Pictures.h"
#include "platform/widgets/SkinPalette.h"
#include "platform/widgets/TAbClock.h"
#include "platform/widgets/TExtPageControlTag.h"
#include "platform/widgets/THemisphereButton.h"
#include "platform/widgets/TKITTScanner.h"
#include "platform/widgets/ToxMenu.h"
#include "reading/ReadingAids.h"
#include "reading/ReadingController.h"
#include "settings/KrIni.h"
#include "sources/WebFetch.h"
#include "voices/VoiceArea.h"
#include "voices/VoiceTuningControls.h"

#include <QAction>
#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSessionManager>
#include <QStatusBar>
#include <QTextEdit>
#include <QTimer>
#include <qdrawutil.h>

#include <memory>
#include <utility>

namespace {

const QColor kFormColor(0x40, 0x40, 0x40);
const QColor kCaptionGradient(0x35, 0x35, 0x35);
// Lines of the window's border, drawn by the window itself.
constexpr int kBorderDepth = 2;

} // namespace

TfrmMain::TfrmMain(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_places(AppPlaces::Decide()) {
    setObjectName(QStringLiteral("frmMain"));
    AccessibleRole::Set(this, QAccessible::Window);
    // Its pop-up menus (the editor's and the tray's) are read as its own.
    AccessibleRole::ListMenus(this);
    AppFolder = m_places.ProgramFolder();
    ReadingsFolder = m_places.ReadingsFolder();
    // The settings are read once, now; a missing pv.ini is created empty.
    OpenSettings();

    // Areas build their controls in design units here, before FormCreate
    // scales the window for the screen.
    BuildWindow();
    TTS1 = new TTTS(this);
    BuildAreas();
    WireAreas();
    Dialogs::SetParent(this);
    AccessibleRole::NameScrollBars(this);
    BuildActivation();

    FormCreate();
}

TfrmMain::~TfrmMain() = default;

void TfrmMain::OpenSettings() {
    try {
        m_ini = std::make_unique<KrIni>(m_places.IniFile());
    } catch (const Failure& failure) {
        // A settings file that cannot be read is reported and the program
        // starts with the defaults, leaving the file as it is. The message
        // comes over the shown window, so that the start (and a launch
        // handing over meanwhile) is not held by it.
        m_ini = KrIni::Unreadable(m_places.IniFile());
        m_settingsFailure = failure.message();
    }
}

void TfrmMain::BuildWindow() {
    setWindowTitle(QStringLiteral("Parlavo 2000"));
    setWindowIcon(Pictures::WindowIcon());
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(11);
    setFont(font);
    setPalette(SkinPalette(kFormColor));
    setAutoFillBackground(true);

    using namespace MainBuilders;
    BuildFrame(this, c);
    BuildDecorations(c);
    BuildEditorArea(c);
    BuildOptionsPanel(c);
    m_helpPages = std::make_unique<HelpControls>(
        BuildHelpTabs(c.options.tabSheet3, c.options.tabSample, c.options.tabSamples));
    BuildControlColumn(c);
    BuildStatusBar(c);
    BuildMainMenu(this, c);
    BuildPopupMenus(this, c);

    TCaptionBar* caption = c.oxForm1->CaptionBar();
    caption->SetTitle(windowTitle());
    caption->SetIcon(windowIcon());
    caption->SetActiveGradient(kCaptionGradient);
    caption->SetCustomButtons({QStringLiteral("Tray")});
    c.oxForm1->SetTrayIcon(Pictures::TrayIcon());
    c.oxForm1->SetTrayHint(QStringLiteral("Parlavo - Click right mouse  button"));
    c.oxForm1->SetTrayMenu(c.popTray);

    m_elastic = new TElasticForm(this, QSize(kDesignWidth, kDesignHeight));
}

void TfrmMain::WireHandlers() {
    Wire(c.Terminate1, &QAction::triggered, [this] { Terminate1Click(); });
    Wire(c.TermintateParlavo1, &QAction::triggered, [this] { TermintateParlavo1Click(); });
    Wire(c.mnuFileExit, &QAction::triggered, [this] { mnuFileExitClick(); });
    Wire(c.popTrayActivate, &QAction::triggered, [this] { popTrayActivateClick(); });
    Wire(c.mnuHelpAbout, &QAction::triggered, [this] { mnuHelpAboutClick(); });
    Wire(c.oxForm1, &ToxForm::OnTrayClick, [this] { oxForm1TrayClick(); });
    connect(c.oxForm1, &ToxForm::OnButtonClick, this,
            ErrorReport::Guarded([this](const QString& caption) { oxForm1ButtonClick(caption); }));

    // The editor's pop-up menu opens at the mouse.
    connect(c.Memo1, &QWidget::customContextMenuRequested, this,
            ErrorReport::Guarded([this](const QPoint& pos) {
                c.popMemo->popup(c.Memo1->viewport()->mapToGlobal(pos));
            }));
}

void TfrmMain::WireSession() {
    connect(qGuiApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
        bool granted = false;
        ErrorReport::Guard([&] { granted = QueryEndSession(); });
        if (!granted)
            manager.cancel();
    });
    if (QScreen* screen = QGuiApplication::primaryScreen())
        connect(screen, &QScreen::availableGeometryChanged, this,
                [this] { ErrorReport::Guard([this] { m_elastic->Rescale(); }); });
}

void TfrmMain::BuildAreas() {
    const auto refresh = [this](QWidget* control) { ElasticRefresh(control); };
    const QList<QAction*> menuTitles{c.mnuFile->menuAction(), c.mnuEdit->menuAction(),
                                     c.mnuHelp->menuAction()};

    // Each area is made from what it shows and the collaborators it asks,
    // in an order where every collaborator exists before its user.
    m_documents = std::make_unique<DocumentArea>(DocumentArea::Parts{
        *c.Memo1, *c.StatusBar1Text, AppFolder, ReadingsFolder, c.popMemo, c.btnPopUp, [this] {
            // A speech engine that cannot start has nothing to stop.
            TTS1->EnsureActive();
            if (TTS1->Active())
                TTS1->AudioReset();
        }});
    m_saveAudio = std::make_unique<SaveAudio>(SaveAudio::Parts{
        *c.Memo1, *TTS1, ReadingsFolder, [this] { return m_documents->CurrentFileName(); },
        [this](const QString& message) {
            c.StatusBar1->showMessage(message);
            c.StatusBar1->setAccessibleDescription(message);
        },
        this});
    m_voices = std::make_unique<VoiceArea>(
        VoiceArea::Parts{*m_ini, *TTS1, m_highlighting, c.voice, *c.options.tabSheet2,
                         *c.options.panOptions, *c.Memo1, *c.panMemo, *c.KITTScanner1, refresh});
    m_challenge = std::make_unique<ChallengePage>(
        ChallengePage::Parts{*m_helpPages->memChallenge, *m_documents, refresh});
    m_column = std::make_unique<ControlColumn>(ControlColumn::Parts{
        *m_voices, *c.btnPlay, *c.btnPause, *c.btnPopUp, *c.btnHelp, *c.KITTScanner1, refresh});
    m_options =
        std::make_unique<OptionsArea>(OptionsArea::Parts{c.options,
                                                         *m_ini,
                                                         *TTS1,
                                                         *m_column,
                                                         {m_voices.get(), m_challenge.get()},
                                                         menuTitles,
                                                         *c.Memo1,
                                                         ReadingsFolder,
                                                         refresh});
    m_fetch = std::make_unique<WebFetch>(WebFetch::Parts{
        *c.Memo1, *m_documents, m_launch, *m_options, *m_options, m_places.ReceiveFile(),
        *c.options.panOptions, *c.panMemo, *c.btnPlay, refresh});
    m_startup = std::make_unique<StartupSource>(
        StartupSource::Parts{*m_options, *m_documents, m_launch, *m_fetch});
    m_reading = std::make_unique<ReadingController>(ReadingController::Parts{
        *TTS1, *c.Memo1, *c.KITTScanner1, menuTitles, *m_fetch, m_highlighting, refresh,
        [this](const QString& message) {
            // Shown over the document's name until cleared; also told to
            // assistive technology, which cannot read a status bar's message.
            c.StatusBar1->showMessage(message);
            c.StatusBar1->setAccessibleDescription(message);
        },
        // Text pasted over the whole editor is a new document: saving it
        // asks for a name instead of overwriting the file that was open.
        [this] { m_documents->SetUntitled(); },
        [this](const QString& language) {
            c.StatusBar1Language->setText(language);
            c.StatusBar1Language->setAccessibleDescription(language);
        }});
    // The reading aids' message is the status bar's text until taken back;
    // what it stood over then comes back, unless something else was shown
    // meanwhile.
    const auto overName = [this, under = std::make_shared<QString>()](const QString& message) {
        if (!message.isEmpty()) {
            *under = c.StatusBar1Text->text();
            m_documents->ShowStatus(message);
        } else if (c.StatusBar1Text->text() == ReadingAids::ResumeOffer) {
            m_documents->ShowStatus(*under);
        }
    };
    m_aids = new ReadingAids(ReadingAids::Parts{
        *TTS1, *m_reading, *c.Memo1, m_highlighting, *c.popMemo, c.popPlaySelection, *c.popTray,
        c.popTrayRewind, [this] { return m_documents->CurrentFileName(); }, overName,
        ReadingPlaces::DefaultFile(), c.KITTScanner1});
    m_reading->SetPlayFromPlace([this] { return m_aids->PlayFromKeptPlace(); });
    (new ReadingTab(ReadingTab::Parts{*c.options.tabOptions, *m_ini, *m_aids, *c.Memo1}))
        ->Restore();
    m_help = std::make_unique<HelpArea>(
        HelpArea::Parts{*m_documents, *m_reading, *m_options, *c.options.tabSheet3});
    m_tray = std::make_unique<TrayMode>(
        TrayMode::Parts{*this, *c.Memo1, m_closing,
                        [this](const QString& text) { m_documents->ShowStatus(text); }});
    m_commandLine = std::make_unique<CommandLine>(
        CommandLine::Parts{m_launch, *TTS1, *c.Memo1, *m_reading, *m_documents,
                           [this] { m_tray->oxForm1TrayClick(); }, refresh});
}

void TfrmMain::WireAreas() {
    // Every control to its handler, area by area; the keyboard last.
    WireHandlers();
    WireSession();
    WireReading(*m_reading, *TTS1, c, this);
    m_aids->ConnectFollowing();
    WireDocuments(*m_documents, *m_saveAudio, c, this);
    WireHelp(*m_help, *m_helpPages, c, this);
    WireOptions(*m_options, *m_startup, c, this);
    WireVoices(*m_voices, this);
    WireKeyboard(this, c);
}

void TfrmMain::BuildActivation() {
    m_activation = std::make_unique<FirstActivation>(FirstActivation::Parts{
        [this] { return c.voice.AbClock1->Now().date(); }, *c.lblUpgrade,
        [this](QWidget* control) { ElasticRefresh(control); }, ActivatedOnce});
    // The saved state comes back in this order; each step is one area's.
    m_activation->SetSteps({
        {QStringLiteral("highlighting"), [this] { m_reading->SetSuppressHighlight(true); }},
        {QStringLiteral("editor colour"), [this] { m_voices->RestoreEditorColour(); }},
        {QStringLiteral("folders"),
         [this] {
             AppFolder = m_places.ProgramFolder();
             ReadingsFolder = m_places.ReadingsFolder();
         }},
        {QStringLiteral("close"), [this] { m_closing.SetAllowed(false); }},
        {QStringLiteral("current voice"), [this] { m_voices->RestoreCurrentVoice(); }},
        {QStringLiteral("start-up source"), [this] { m_startup->RestoreStartupSource(); }},
        {QStringLiteral("face"), [this] { m_voices->RestoreFace(); }},
        {QStringLiteral("volume"), [this] { m_voices->RestoreVolume(); }},
        {QStringLiteral("voice mode"), [this] { m_voices->RestoreVoiceMode(); }},
        {QStringLiteral("tuning sliders"), [this] { m_voices->RestoreTuningSliders(); }},
        {QStringLiteral("speed dial"), [this] { m_voices->RestoreSpeedDial(); }},
        {QStringLiteral("speed and pitch"), [this] { m_voices->RestoreSpeechSettings(); }},
        {QStringLiteral("launch mode"), [this] { m_commandLine->ServeLaunchMode(); }},
    });
    c.lblUpgrade->installEventFilter(this);
}

void TfrmMain::SetAboutBox(TAboutBox* box) {
    m_aboutBox = box;
}

void TfrmMain::ElasticRefresh(QWidget* control) {
    m_elastic->ElasticRefresh(control);
}

QString TfrmMain::AppFile(const QString& name) const {
    return AppFiles::Resolve(AppFolder, name);
}

void TfrmMain::FormCreate() {
    // Placement: the top-left corner of the screen's available area, at the
    // size the proportional scaling gives.
    m_elastic->SetRestorePosition(0.0, 0.0);
    m_elastic->Rescale();
    ReadCommandLine();
}

void TfrmMain::ReadCommandLine() {
    // A launch file that cannot be loaded is reported; the window still opens.
    ErrorReport::Guard([this] { m_commandLine->ReadAtCreation(CommandLine::Arguments()); });
}

void TfrmMain::FormShow() {
    m_closing.SetAllowed(false);
}

void TfrmMain::FormHide() {
    m_closing.SetAllowed(true);
}

void TfrmMain::FormCloseQuery(bool& CanClose) {
    CanClose = m_closing.Allowed();
    if (!CanClose)
        m_tray->HideToTray();
}

void TfrmMain::Terminate1Click() {
    m_closing.SetAllowed(true);
    close();
}

void TfrmMain::TermintateParlavo1Click() {
    Terminate1Click();
}

void TfrmMain::mnuFileExitClick() {
    m_tray->mnuFileExitClick();
}

void TfrmMain::oxForm1ButtonClick(const QString& caption) {
    (void)caption; // the one custom button, "Tray"
    m_tray->oxForm1ButtonClick();
}

void TfrmMain::oxForm1TrayClick() {
    m_tray->oxForm1TrayClick();
}

void TfrmMain::popTrayActivateClick() {
    m_tray->popTrayActivateClick();
}

void TfrmMain::mnuHelpAboutClick() {
    if (!m_aboutBox)
        return;
    m_aboutBox->ShowModal();
    activateWindow();
    c.Memo1->setFocus();
}

void TfrmMain::FormActivate() {
    m_activation->FormActivate();
}

void TfrmMain::lblUpgradeClick() {
    m_help->lblUpgradeClick();
}

bool TfrmMain::QueryEndSession() {
    bool CanClose = true;
    FormCloseQuery(CanClose);
    if (CanClose)
        close();
    return CanClose;
}

void TfrmMain::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    ErrorReport::Guard([this] { FormShow(); });
    // The tray icon appears with the window's first show and stays.
    c.oxForm1->ShowTrayIcon();
    if (!m_settingsFailure.isEmpty())
        QTimer::singleShot(0, this, [message = std::exchange(m_settingsFailure, {})] {
            ErrorReport::Show(message);
        });
}

void TfrmMain::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (!event->spontaneous())
        ErrorReport::Guard([this] { FormHide(); });
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    bool CanClose = true;
    ErrorReport::Guard([&] { FormCloseQuery(CanClose); });
    if (!CanClose) {
        event->ignore();
        return;
    }
    event->accept();
    emit Terminated();
}

void TfrmMain::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    // The window's border: sunken while active, raised while not.
    QPainter p(this);
    QPalette pal;
    pal.setColor(QPalette::Light, QColor(0xA8, 0xA8, 0xA8));
    pal.setColor(QPalette::Midlight, QColor(0x70, 0x70, 0x70));
    pal.setColor(QPalette::Dark, QColor(0x20, 0x20, 0x20));
    pal.setColor(QPalette::Shadow, QColor(0x08, 0x08, 0x08));
    pal.setColor(QPalette::Button, kFormColor);
    qDrawWinPanel(&p, rect(), pal, isActiveWindow());
}

void TfrmMain::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange &&
        (static_cast<QWindowStateChangeEvent*>(event)->oldState() & Qt::WindowMinimized) &&
        !isMinimized()) {
        // Back from the taskbar (where it stands in for the tray without
        // one): closing it hides it again.
        m_closing.SetAllowed(false);
        return;
    }
    if (event->type() != QEvent::ActivationChange)
        return;
    // Only the border shows whether the window is active.
    update(QRegion(rect()) -
           QRegion(rect().adjusted(kBorderDepth, kBorderDepth, -kBorderDepth, -kBorderDepth)));
    if (isActiveWindow())
        ErrorReport::Guard([this] { FormActivate(); });
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
    if (watched == c.lblUpgrade && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        ErrorReport::Guard([this] { lblUpgradeClick(); });
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
