// SPDX-License-Identifier: GPL-3.0-or-later
#include "options/OptionsArea.h"

#include "areas/DocumentAccess.h"
#include "options/OptionsBuilder.h"
#include "platform/shell/Dialogs.h"
#include "platform/shell/TAMAutoRun.h"
#include "platform/speech/TTTS.h"
#include "platform/widgets/TExtPageControlTag.h"
#include "settings/KrIni.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>

// The autostart entry is created and removed under this name.
const QString OptionsArea::AutoRunName = QStringLiteral("Parlavo2000");

namespace {

// Every start-up setting is kept in this one section of the ini file, under the keys below.
const QString kSection = QStringLiteral("Startup");
const QString kStartWith = QStringLiteral("StartWith");
const QString kStartFile = QStringLiteral("StartFile");
const QString kStartURL = QStringLiteral("StartURL");
const QString kStartProxy = QStringLiteral("StartProxy");
const QString kStartProxyPort = QStringLiteral("StartProxyPort");

} // namespace

// The page must be built before the autostart helper, because SetCheckBox needs o.chkStartup to
// exist already.
OptionsArea::OptionsArea(Parts parts) : m(std::move(parts)) {
    BuildOptionsPage(m.panel.tabSheet1, o);
    m_autoRun = new TAMAutoRun(m.panel.tabSheet1);
    m_autoRun->setObjectName(QStringLiteral("AMAutoRun1"));
    m_autoRun->SetAppItemName(AutoRunName);
    m_autoRun->SetDisplayName(QStringLiteral("Parlavo 2000"));
    m_autoRun->SetCommandName(QStringLiteral("parlavo2000"));
    m_autoRun->SetCheckBox(o.chkStartup);
}

OptionsArea::~OptionsArea() = default;

// A null control or an empty scaling callback is ignored.
void OptionsArea::ElasticRefresh(QWidget* control) {
    if (control && m.elasticRefresh)
        m.elasticRefresh(control);
}

// After a show or hide the control is registered with the scaling again, so it keeps its
// proportions.
void OptionsArea::SetShown(QWidget* control, bool shown) {
    control->setVisible(shown);
    ElasticRefresh(control);
}

void OptionsArea::SetMenusEnabled(bool enabled) {
    for (QAction* title : m.menuTitles)
        title->setEnabled(enabled);
}

// Order of opening: speech stops, the menus are disabled, the panel appears, the covered controls
// give way, and each page is told in list order. The current page is left as it is, so the panel
// opens on whichever page was last shown.
void OptionsArea::btnHelpClick() {
    m.tts.SetActive(false);
    SetMenusEnabled(false);
    SetShown(m.panel.panOptions, true);
    m.covered.GiveWay();
    for (PanelPage* page : m.pages)
        page->PanelOpening();
    // The keyboard goes where the eyes go: into the panel, on its tabs.
    m.panel.tabOptions->setFocus(Qt::OtherFocusReason);
}

// The panel is opened first, then switched to the "Options" page.
void OptionsArea::Options1Click() {
    btnHelpClick();
    m.panel.tabOptions->setCurrentWidget(m.panel.tabSheet1);
}

void OptionsArea::OpenPanelOn(QWidget* page) {
    btnHelpClick();
    m.panel.tabOptions->setCurrentWidget(page);
}

// The typed field texts are saved only here or by the File and URL choices. Leaving the panel with
// OK stores them even when no choice was clicked.
void OptionsArea::btnOptionOKClick() {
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
    for (PanelPage* page : m.pages)
        page->PanelClosing();

    SetMenusEnabled(true);
    // Closed from the keyboard, the panel hands the focus to the editor
    // rather than to whatever control follows it.
    const QWidget* focus = m.panel.panOptions->window()->focusWidget();
    const bool focusInPanel = focus && m.panel.panOptions->isAncestorOf(focus);
    SetShown(m.panel.panOptions, false);
    m.covered.ComeBack();
    if (focusInPanel)
        m.editor.setFocus(Qt::OtherFocusReason);
}

QString OptionsArea::Url() const {
    return o.URLEdit->text();
}

QString OptionsArea::ProxyHost() const {
    return o.ProxyHostEdit->text();
}

QString OptionsArea::ProxyPort() const {
    return o.ProxyPortEdit->text();
}

void OptionsArea::WriteStart(const QString& key, const QString& value) {
    m.ini.WriteString(kSection, key, value);
}

// An unchecked button is checked with its signals blocked, so the toggle does not run the choice's
// handler a second time.
void OptionsArea::Check(QRadioButton* choice) {
    if (choice->isChecked())
        return;
    const QSignalBlocker quiet(choice);
    choice->setChecked(true);
}

// A pointer that matches none of the four buttons selects nothing and saves nothing.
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

// The file choice also saves the URL and proxy fields; the URL choice saves all of them except the
// file name.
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

// mkpath also creates any missing parent folders and does nothing when the folder already exists.
void OptionsArea::btnStartBrowseClick() {
    // The documents folder is made when a dialog first opens in it.
    QDir().mkpath(m.readingsFolder);
    const QString path = Dialogs::GetOpenFileName(QStringLiteral("Open"), m.readingsFolder,
                                                  DocumentAccess::OpenFilter);
    // A cancelled dialog returns an empty path, and then the field and the settings stay as they
    // were.
    if (path.isEmpty())
        return;
    o.txtStartFileName->setText(QFileInfo(path).absoluteFilePath());
    ElasticRefresh(o.txtStartFileName);
    // The choice is written here because SelectStartChoice runs no handler when "Local file" was
    // already selected.
    WriteStart(kStartWith, QStringLiteral("File"));
    SelectStartChoice(o.radStartFile);
}

// Keys that are missing read as empty strings. The four fields are filled before the choice is
// returned, so the caller can act on it with the fields already in place.
QString OptionsArea::ReadStartFields() {
    o.txtStartFileName->setText(m.ini.ReadString(kSection, kStartFile, QString()));
    o.URLEdit->setText(m.ini.ReadString(kSection, kStartURL, QString()));
    o.ProxyHostEdit->setText(m.ini.ReadString(kSection, kStartProxy, QString()));
    o.ProxyPortEdit->setText(m.ini.ReadString(kSection, kStartProxyPort, QString()));
    return m.ini.ReadString(kSection, kStartWith, QString());
}
