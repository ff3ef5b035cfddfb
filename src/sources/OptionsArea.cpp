// SPDX-License-Identifier: GPL-3.0-or-later
#include "sources/OptionsArea.h"

#include "app/MainControls.h"
#include "documents/DocumentArea.h"
#include "platform/base/DurableFile.h"
#include "platform/base/Failure.h"
#include "platform/richtext/DocumentFile.h"
#include "platform/richtext/text/DocumentText.h"
#include "platform/shell/Dialogs.h"
#include "platform/shell/TAMAutoRun.h"
#include "platform/shell/TSpeedButton.h"
#include "platform/speech/TTTS.h"
#include "platform/widgets/TAbClock.h"
#include "platform/widgets/TAbDial.h"
#include "platform/widgets/TExtPageControlTag.h"
#include "platform/widgets/THemisphereButton.h"
#include "platform/widgets/TKITTScanner.h"
#include "settings/KrIni.h"
#include "sources/OptionsBuilder.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTextEdit>

// Put into the voice test box each time the panel opens.
const QString OptionsArea::VoiceTestText = QStringLiteral(
    "This is a test, you can adjust the pitch and speed of any of the voices.  You must press the "
    "SAVE button to save the setting.  Pressing reset will set the pitch and speed back to the "
    "Parlavo default setting.");
const QString OptionsArea::InstructionsFile = QStringLiteral("Help\\pvInstructions.rtf");
const QString OptionsArea::ChallengeFile = QStringLiteral("Help\\pvchallenge.txt");
const QString OptionsArea::AutoRunName = QStringLiteral("Parlavo2000");

namespace {

// All the start-up keys below live in this one settings section; WriteStart and
// RestoreStartupSource use only this section.
const QString kSection = QStringLiteral("Startup");
const QString kStartWith = QStringLiteral("StartWith");
const QString kStartFile = QStringLiteral("StartFile");
const QString kStartURL = QStringLiteral("StartURL");
const QString kStartProxy = QStringLiteral("StartProxy");
const QString kStartProxyPort = QStringLiteral("StartProxyPort");

// A text file as the challenge box shows it, decoded as the editor decodes
// plain text: UTF-8 when it is valid UTF-8, Windows-1252 otherwise; every
// kind of line end becomes a line feed.
QString ReadTextFile(const QString& path) {
    // The file is read under the same size limit as documents, then decoded by the editor's own
    // plain-text rules.
    const QByteArray bytes = DurableFile::Read(path, DocumentFile::kMaxLoadBytes);
    return QString::fromStdU16String(
        DocumentText::DecodePlainText(std::string_view(bytes.constData(), size_t(bytes.size()))));
}

} // namespace

OptionsArea::OptionsArea(Parts parts) : m(std::move(parts)) {
    // The page has to be built first: it creates o.chkStartup, which the autostart component is
    // given below.
    BuildOptionsPage(m.c.tabSheet1, o);
    m_autoRun = new TAMAutoRun(m.c.tabSheet1);
    m_autoRun->setObjectName(QStringLiteral("AMAutoRun1"));
    m_autoRun->SetAppItemName(AutoRunName);
    m_autoRun->SetDisplayName(QStringLiteral("Parlavo 2000"));
    m_autoRun->SetCommandName(QStringLiteral("parlavo2000"));
    m_autoRun->SetCheckBox(o.chkStartup);
}

OptionsArea::~OptionsArea() = default;

// Does nothing for a null control or when no scaling hook was supplied.
void OptionsArea::ElasticRefresh(QWidget* control) {
    if (control && m.elasticRefresh)
        m.elasticRefresh(control);
}

// Each control is re-registered right after its visibility changes, so the scaling sees its new
// state.
void OptionsArea::SetShown(std::initializer_list<QWidget*> controls, bool shown) {
    for (QWidget* control : controls) {
        control->setVisible(shown);
        ElasticRefresh(control);
    }
}

void OptionsArea::SetEnabled(QWidget* control, bool enabled) {
    control->setEnabled(enabled);
    ElasticRefresh(control);
}

void OptionsArea::SetMenusEnabled(bool enabled) {
    // Disabling each title's menu action greys out the whole File, Edit and Help menus, not single
    // items.
    for (QMenu* title : {m.c.mnuFile, m.c.mnuEdit, m.c.mnuHelp})
        title->menuAction()->setEnabled(enabled);
}

void OptionsArea::StopScanner() {
    // After scanning stops, the scanner is left with one lamp lit.
    m.c.KITTScanner1->SetScanning(false);
    m.c.KITTScanner1->SetLedsLit(1);
}

// Only the two text widget types are filled. Any other widget, or a null one, is left alone and
// gets no refresh. Clearing first also drops the box's earlier undo history.
void OptionsArea::SetBoxText(QWidget* box, const QString& text) {
    if (auto* rich = qobject_cast<QTextEdit*>(box)) {
        rich->clear();
        rich->setPlainText(text);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(box)) {
        plain->clear();
        plain->setPlainText(text);
    } else {
        return;
    }
    ElasticRefresh(box);
}

// Opens the panel over the editor. Speech is stopped and the menus and scanner shut down before
// the panel shows, then the live controls are hidden and the clock disabled. The challenge box
// shows the challenge file, or the missing-file text when it is absent. The panel stays on
// whichever tab it last showed.
void OptionsArea::btnHelpClick() {
    const MainControls& c = m.c;
    m.tts.SetActive(false);
    SetMenusEnabled(false);
    StopScanner();
    SetShown({c.panOptions}, true);

    SetShown({c.panFace, c.btnNextFace, c.btnPreviousFace, c.btnHelp, c.btnGreen}, false);
    SetEnabled(c.AbClock1, false);
    SetShown({c.btnPopUp, c.panFont, c.dialSpeed, c.btnPause, c.panVolume, c.btnPlay}, false);

    if (m.hooks.memTest)
        SetBoxText(m.hooks.memTest(), VoiceTestText);

    if (m.hooks.memChallenge) {
        QWidget* box = m.hooks.memChallenge();
        const QString path = m.documents.AppFile(ChallengeFile);
        if (QFileInfo::exists(path))
            SetBoxText(box, ReadTextFile(path));
        else
            SetBoxText(box, DocumentArea::MissingFileText);
    }
    // The keyboard goes where the eyes go: into the panel, on its tabs.
    c.tabOptions->setFocus(Qt::OtherFocusReason);
}

void OptionsArea::Options1Click() {
    btnHelpClick();
    // Unlike the Help button, this always lands on the Options page.
    m.c.tabOptions->setCurrentWidget(m.c.tabSheet1);
}

void OptionsArea::btnOptionOKClick() {
    const MainControls& c = m.c;
    // The four fields are saved first. If a write throws, nothing below runs, so the panel stays
    // open with the menus still disabled.
    WriteStart(kStartFile, o.txtStartFileName->text());
    WriteStart(kStartURL, o.URLEdit->text());
    WriteStart(kStartProxy, o.ProxyHostEdit->text());
    WriteStart(kStartProxyPort, o.ProxyPortEdit->text());

    // Silence whatever is queued. An engine that cannot start has nothing
    // to silence, and the panel must still close.
    m.tts.EnsureActive();
    if (m.tts.Active())
        m.tts.AudioReset();
    m.tts.SetActive(false);
    if (m.hooks.applyCurrentVoice)
        m.hooks.applyCurrentVoice();

    SetMenusEnabled(true);
    // Closed from the keyboard, the panel hands the focus to the editor
    // rather than to whatever control follows it.
    const QWidget* focus = c.panOptions->window()->focusWidget();
    const bool focusInPanel = focus && c.panOptions->isAncestorOf(focus);
    SetShown({c.panOptions}, false);

    // The dial shows the current voice's saved cSpeed, or 0 when that voice has none saved.
    if (m.hooks.currentVoice)
        c.dialSpeed->SetValue(
            m.ini.ReadInteger(m.hooks.currentVoice(), QStringLiteral("cSpeed"), 0));

    SetShown({c.panFace, c.btnNextFace, c.btnPreviousFace, c.btnHelp}, true);
    SetEnabled(c.AbClock1, true);
    SetShown({c.btnGreen, c.btnPopUp, c.panFont, c.dialSpeed, c.btnPause, c.panVolume, c.btnPlay},
             true);
    // The scanner is stopped again after the controls come back, leaving one lamp lit.
    StopScanner();
    if (focusInPanel)
        c.Memo1->setFocus(Qt::OtherFocusReason);
}

void OptionsArea::WriteStart(const QString& key, const QString& value) {
    m.ini.WriteString(kSection, key, value);
}

// Signals are blocked so that the toggled connection does not run this choice's handler a second
// time; a choice that is already checked is not touched.
void OptionsArea::Check(QRadioButton* choice) {
    if (choice->isChecked())
        return;
    const QSignalBlocker quiet(choice);
    choice->setChecked(true);
}

// Here the handler both checks the button (through Check) and saves the choice. Selecting a choice
// that is already selected saves nothing.
void OptionsArea::SelectStartChoice(QRadioButton* choice) {
    if (choice->isChecked())
        return;
    if (choice == o.radStartInstructions)
        radStartInstructionsClick();
    else if (choice == o.radStartBlank)
        radStartBlankClick();
    else if (choice == o.radStartFile)
        radStartFileClick();
    else if (choice == o.radStartURL)
        radStartURLClick();
}

void OptionsArea::radStartInstructionsClick() {
    Check(o.radStartInstructions);
    WriteStart(kStartWith, QStringLiteral("Instructions"));
}

void OptionsArea::radStartBlankClick() {
    Check(o.radStartBlank);
    WriteStart(kStartWith, QStringLiteral("Blank"));
}

// File and URL also save the fields they depend on, so the saved choice never points at stale
// values. Instructions and Blank save only StartWith.
void OptionsArea::radStartFileClick() {
    Check(o.radStartFile);
    WriteStart(kStartWith, QStringLiteral("File"));
    WriteStart(kStartFile, o.txtStartFileName->text());
    WriteStart(kStartURL, o.URLEdit->text());
    WriteStart(kStartProxy, o.ProxyHostEdit->text());
    WriteStart(kStartProxyPort, o.ProxyPortEdit->text());
}

void OptionsArea::radStartURLClick() {
    Check(o.radStartURL);
    WriteStart(kStartWith, QStringLiteral("URL"));
    WriteStart(kStartURL, o.URLEdit->text());
    WriteStart(kStartProxy, o.ProxyHostEdit->text());
    WriteStart(kStartProxyPort, o.ProxyPortEdit->text());
}

// An empty path means the dialog was cancelled, and nothing changes. StartWith is written directly
// because, when File is already selected, SelectStartChoice runs no handler. In that case the new
// file name reaches the settings only with the next OK or the next File selection.
void OptionsArea::btnStartBrowseClick() {
    // The documents folder is made when a dialog first opens in it.
    QDir().mkpath(m.readingsFolder);
    const QString path = Dialogs::GetOpenFileName(QStringLiteral("Open"), m.readingsFolder,
                                                  DocumentArea::OpenFilter);
    if (path.isEmpty())
        return;
    o.txtStartFileName->setText(QFileInfo(path).absoluteFilePath());
    ElasticRefresh(o.txtStartFileName);
    WriteStart(kStartWith, QStringLiteral("File"));
    SelectStartChoice(o.radStartFile);
}

void OptionsArea::btnURLTestClick() {
    if (m.hooks.testFetch)
        m.hooks.testFetch();
}

// The fields are filled before any choice is served because the fetch hooks read the address and
// proxy from these controls. Selecting a choice runs its handler, which writes the same values
// back into the settings.
void OptionsArea::RestoreStartupSource() {
    o.txtStartFileName->setText(m.ini.ReadString(kSection, kStartFile, QString()));
    o.URLEdit->setText(m.ini.ReadString(kSection, kStartURL, QString()));
    o.ProxyHostEdit->setText(m.ini.ReadString(kSection, kStartProxy, QString()));
    o.ProxyPortEdit->setText(m.ini.ReadString(kSection, kStartProxyPort, QString()));

    const QString startWith = m.ini.ReadString(kSection, kStartWith, QString());
    // A pending command-line launch keeps the saved Instructions or File from loading its own
    // document, though the choice is still selected.
    const bool launchPending = !m.launchMode.isEmpty();
    if (startWith == QLatin1String("Blank")) {
        SelectStartChoice(o.radStartBlank);
        m.documents.ShowStatus(QStringLiteral("Untitled"));
    } else if (startWith == QLatin1String("URL")) {
        // Only an Internet address is fetched; anything else selects nothing.
        if (o.URLEdit->text().left(4).toUpper() != QLatin1String("HTTP"))
            return;
        SelectStartChoice(o.radStartURL);
        if (m.hooks.startupFetch)
            m.hooks.startupFetch();
    } else if (startWith == QLatin1String("Instructions")) {
        SelectStartChoice(o.radStartInstructions);
        if (launchPending)
            return;
        // The instructions are loaded only when CheckAppFile, given their full path, returns
        // false.
        if (!m.documents.CheckAppFile(m.documents.AppFile(InstructionsFile)))
            m.documents.LoadDocument(InstructionsFile);
    } else if (startWith == QLatin1String("File")) {
        SelectStartChoice(o.radStartFile);
        const QString path = o.txtStartFileName->text();
        // An empty, missing or non-regular path still leaves File selected but loads nothing. Any
        // StartWith value other than the four known ones selects nothing at all.
        if (launchPending || path.isEmpty() || !QFileInfo(path).isFile())
            return;
        m.documents.SetCurrentFile(path);
        m.documents.LoadFile(path);
    }
}
