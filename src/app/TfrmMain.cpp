// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/TfrmMain.h"

#include "app/MainBuilders.h"
#include "app/Pictures.h"
#include "documents/DocumentArea.h"
#include "help/TAboutBox.h"
#include "platform/base/AppFiles.h"
#include "platform/shell/Dialogs.h"
#include "platform/shell/TElasticForm.h"
#include "platform/shell/ToxForm.h"
#include "platform/speech/TTTS.h"
#include "platform/widgets/ToxMenu.h"
#include "reading/ReadingController.h"
#include "reading/ReadingWiring.h"
#include "settings/KrIni.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QSessionManager>
#include <QTextEdit>
#include <qdrawutil.h>

namespace {

const QColor kFormColor(0x40, 0x40, 0x40);
const QColor kCaptionGradient(0x35, 0x35, 0x35);

} // namespace

TfrmMain::TfrmMain(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_places(AppPlaces::Decide()) {
    setObjectName(QStringLiteral("frmMain"));
    AppFolder = m_places.ProgramFolder();
    ReadingsFolder = m_places.ReadingsFolder();
    // The settings are read once, now; a missing pv.ini is created empty.
    m_ini = std::make_unique<KrIni>(m_places.IniFile());

    // Areas build their controls in design units here, before FormCreate
    // scales the window for the screen.
    BuildWindow();
    WireHandlers();
    WireSession();
    TTS1 = new TTTS(this);
    m_reading = std::make_unique<ReadingController>(ReadingController::Parts{
        *TTS1,
        *c.Memo1,
        *c.KITTScanner1,
        {c.mnuFile->menuAction(), c.mnuEdit->menuAction(), c.mnuHelp->menuAction()},
        Downloading,
        [] {},
        [this](QWidget* control) { ElasticRefresh(control); }});
    WireReading(*m_reading, *TTS1, c, this);
    m_documents = std::make_unique<DocumentArea>(
        DocumentArea::Parts{*c.Memo1, *c.StatusBar1Text, AppFolder, ReadingsFolder});
    Dialogs::SetParent(this);

    FormCreate();
}

TfrmMain::~TfrmMain() = default;

void TfrmMain::BuildWindow() {
    setWindowTitle(QStringLiteral("Parlavo 2000"));
    setWindowIcon(Pictures::WindowIcon());
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(11);
    setFont(font);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kFormColor);
    setPalette(pal);
    setAutoFillBackground(true);

    using namespace MainBuilders;
    BuildFrame(this, c);
    BuildDecorations(c);
    BuildEditorArea(c);
    BuildOptionsPanel(c);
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
    // The command line is read by the hand-off area when it is built.
}

void TfrmMain::FormShow() {
    AllowClose = false;
}

void TfrmMain::FormHide() {
    AllowClose = true;
}

void TfrmMain::FormCloseQuery(bool& CanClose) {
    CanClose = AllowClose;
    if (!CanClose)
        hide();
}

void TfrmMain::Terminate1Click() {
    AllowClose = true;
    close();
}

void TfrmMain::TermintateParlavo1Click() {
    Terminate1Click();
}

void TfrmMain::mnuFileExitClick() {
    hide();
}

void TfrmMain::oxForm1ButtonClick(const QString& caption) {
    (void)caption; // the one custom button, "Tray"
    hide();
}

void TfrmMain::oxForm1TrayClick() {
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
    c.Memo1->setFocus();
}

void TfrmMain::popTrayActivateClick() {
    oxForm1TrayClick();
}

void TfrmMain::mnuHelpAboutClick() {
    if (!m_aboutBox)
        return;
    m_aboutBox->ShowModal();
    activateWindow();
    c.Memo1->setFocus();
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
    if (event->type() == QEvent::ActivationChange)
        update();
    QWidget::changeEvent(event);
}
