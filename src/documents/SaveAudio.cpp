// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/SaveAudio.h"

#include "documents/DocumentArea.h"

#include "platform/audiofile/AudioExport.h"
#include "platform/base/Failure.h"
#include "platform/richtext/DocumentFeed.h"
#include "platform/richtext/DocumentLanguages.h"
#include "platform/shell/Dialogs.h"
#include "platform/speech/TTTS.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

// Runs File > Save as Audio from one click to the end of the save. mnuFileSaveAudioClick stops the
// reading and asks for a file name, then asks for a subtitle kind in a dialog. It fills an
// AudioExportRequest from the document and the reading's voice settings and starts an AudioExport.
// The same dialog then becomes a progress window, fed by the export's Progress signal; its Cancel
// reaches the export through Cancel. When the export sends Finished, Done closes the dialog, drops
// the export, reports in the status bar or an error box, and re-emits Finished. Running is true
// only while m_export exists and runs, so a click during a save is ignored.
const QString SaveAudio::Caption = QStringLiteral("Save as Audio");
const QString SaveAudio::Filter = AudioKinds::Filter();
const QString SaveAudio::WaitingNotice =
    QStringLiteral("Saving the reading as sound: the window waits until it is done or cancelled");

namespace {

// The dialog's subtitle choices, in its order.
struct Choice {
    const char* label;
    // An empty kind stands for "No subtitles"; it is what m_subtitles holds when that item is
    // chosen.
    std::optional<SubtitleKind> kind;
};
const Choice kChoices[] = {{"SRT subtitles (.srt)", SubtitleKind::Srt},
                           {"WebVTT subtitles (.vtt)", SubtitleKind::Vtt},
                           {"LRC lyrics (.lrc)", SubtitleKind::Lrc},
                           {"No subtitles", std::nullopt}};

// Rounds up to whole seconds and never wraps minutes into hours: 61001 ms gives (61001+999)/1000 =
// 62 s, "1:02"; 3700000 ms gives "61:40"; 0 gives "0:00".
QString Clock(qint64 ms) {
    const qint64 s = (ms + 999) / 1000;
    return QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

SaveAudio::SaveAudio(Parts parts) : m(std::move(parts)) {}

// m_dialog is a QPointer, so it reads null once the dialog has been deleted elsewhere, as after a
// cancelled subtitle question.
SaveAudio::~SaveAudio() {
    if (m_dialog)
        delete m_dialog;
}

// False when no export exists, and so also once Done has released it.
bool SaveAudio::Running() const {
    return m_export && m_export->Running();
}

QString SaveAudio::Title() const {
    return DocumentArea::TitleOf(m.currentFile ? m.currentFile() : QString(), *m.memo.document());
}

// Builds a fresh dialog on each call. The progress bar and state label stay hidden until the save
// starts, and the bar's range of 0..1000 gives steps of a tenth of a percent.
void SaveAudio::BuildDialog() {
    m_dialog = new QDialog(m.window);
    m_dialog->setObjectName(QStringLiteral("dlgSaveAudio"));
    m_dialog->setWindowTitle(Caption);
    auto* layout = new QVBoxLayout(m_dialog);
    auto* ask = new QLabel(QStringLiteral("&Subtitles beside the sound:"), m_dialog);
    m_kind = new QComboBox(m_dialog);
    m_kind->setAccessibleName(QStringLiteral("Subtitles"));
    for (const Choice& choice : kChoices)
        m_kind->addItem(QLatin1StringView(choice.label));
    ask->setBuddy(m_kind);
    m_bar = new QProgressBar(m_dialog);
    m_bar->setAccessibleName(QStringLiteral("Share saved"));
    m_bar->setRange(0, 1000);
    m_bar->setTextVisible(false);
    m_bar->hide();
    m_state = new QLabel(m_dialog);
    m_state->hide();
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, m_dialog);
    layout->addWidget(ask);
    layout->addWidget(m_kind);
    layout->addWidget(m_bar);
    layout->addWidget(m_state);
    layout->addWidget(m_buttons);
    connect(m_buttons, &QDialogButtonBox::accepted, m_dialog, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, m_dialog, &QDialog::reject);
    m_dialog->setMinimumWidth(360);
}

bool SaveAudio::AskSubtitles() {
    // In test mode no dialog is built: the kind set through SetSubtitles is used, and
    // mnuFileSaveAudioClick later finds no dialog and skips the progress view.
    if (Dialogs::TestMode())
        return true;
    BuildDialog();
    // Preselects the last choice; the combo's items were added in kChoices order, so the indices
    // match.
    for (int i = 0; i < int(std::size(kChoices)); ++i) {
        if (kChoices[i].kind == m_subtitles)
            m_kind->setCurrentIndex(i);
    }
    m_buttons->button(QDialogButtonBox::Save)->setDefault(true);
    m_buttons->button(QDialogButtonBox::Save)->setFocus();
    // On cancel the dialog is deleted at once, and the QPointer then reads null.
    if (m_dialog->exec() != QDialog::Accepted) {
        delete m_dialog;
        return false;
    }
    // The combo index is also the kChoices index, because both keep the same order.
    m_subtitles = kChoices[m_kind->currentIndex()].kind;
    return true;
}

void SaveAudio::mnuFileSaveAudioClick() {
    if (Running())
        return;
    // The engine makes one sound at a time: the reading stops first.
    m.tts.EnsureActive();
    if (m.tts.Active())
        m.tts.AudioReset();
    const QString file = m.currentFile ? m.currentFile() : QString();
    // For "notes.tar.txt" completeBaseName gives "notes.tar", so the proposed file is
    // readingsFolder/notes.tar.ogg.
    const QString base =
        file.isEmpty() ? QStringLiteral("Reading") : QFileInfo(file).completeBaseName();
    const QString path =
        Dialogs::GetSaveFileName(Caption, m.readingsFolder + u'/' + base + QStringLiteral(".ogg"),
                                 Filter, QStringLiteral("ogg"));
    if (path.isEmpty())
        return;
    // An unsupported extension raises before the subtitle question is shown.
    if (!AudioKinds::FromPath(path))
        throw Failure(AudioKinds::UnsupportedMessage(path));
    if (!AskSubtitles())
        return;

    AudioExportRequest request;
    // The text and languages the reading speaks: the whole document, the
    // part still loading included, each stretch in its declared language.
    request.text = DocumentFeed::PlainText(*m.memo.document());
    request.declared = DocumentLanguages::Declared(*m.memo.document());
    request.title = Title();
    request.path = path;
    request.subtitles = m_subtitles;
    // The character as the reading has it: its voices, language and pace.
    request.mode = m.tts.ModeName();
    // True only for the Compact voices.
    request.compact = m.tts.GetVoices() == TTTS::Voices::Compact;
    request.language = m.tts.Language();
    request.defaultSpeed = m.tts.DefaultSpeed();
    request.speed = m.tts.Speed();
    request.pitch = m.tts.Pitch();
    request.volume = m.tts.Volume();
    m_export = std::make_unique<AudioExport>();
    // Each connection has this as its context, so it is dropped when SaveAudio goes.
    connect(m_export.get(), &AudioExport::Progress, this,
            [this](double done, qint64 left) { ShowProgress(done, left); });
    connect(m_export.get(), &AudioExport::Finished, this,
            [this, path](const QString& error) { Done(error, path); });
    // The first argument is dropped; only the text offset and the language are passed on.
    connect(m_export.get(), &AudioExport::LanguageHeard, this,
            [this](qint64, int offset, const QString& language) {
                emit LanguageHeard(offset, language);
            });
    // If Start raises, the dialog is deleted so that none is left behind, and the failure goes on
    // to the caller.
    try {
        m_export->Start(request);
    } catch (...) {
        if (m_dialog)
            delete m_dialog;
        throw;
    }
    if (m.status)
        m.status(WaitingNotice);
    // No dialog exists in test mode, so there is nothing to turn into a progress view.
    if (!m_dialog)
        return;
    // The same dialog now follows the save.
    m_kind->setEnabled(false);
    m_buttons->button(QDialogButtonBox::Save)->hide();
    m_bar->show();
    m_state->setText(QStringLiteral("Starting..."));
    m_state->show();
    // From here Cancel no longer closes the dialog itself; the export is asked to stop, and Done
    // closes the dialog.
    disconnect(m_buttons, &QDialogButtonBox::rejected, m_dialog, &QDialog::reject);
    // Closing the dialog by Escape or its close box also cancels the save.
    connect(m_dialog, &QDialog::rejected, this, [this] { Cancel(); });
    connect(m_buttons, &QDialogButtonBox::rejected, this, [this] { Cancel(); });
    // show, unlike exec, returns at once; the modal dialog blocks input to the window while the
    // event loop goes on.
    m_dialog->setModal(true);
    m_dialog->show();
}

void SaveAudio::ShowProgress(double done, qint64 msLeft) {
    if (!m_dialog)
        return;
    // done is a share from 0 to 1: 0.4567 sets the bar to 456 and the text to "45% done".
    m_bar->setValue(int(done * 1000));
    const QString share = QStringLiteral("%1% done").arg(int(done * 100));
    // A negative msLeft means no estimate is given, so only the share is shown.
    m_state->setText(msLeft >= 0 ? share + QStringLiteral(", about %1 left").arg(Clock(msLeft))
                                 : share);
    m_bar->setAccessibleDescription(m_state->text());
}

void SaveAudio::Cancel() {
    if (Running())
        m_export->Cancel();
}

void SaveAudio::Done(const QString& error, const QString& path) {
    if (m_dialog) {
        m_dialog->hide();
        m_dialog->deleteLater();
    }
    // The sound's length is read before the export is released; without an export it is 0.
    const qint64 ms = m_export ? m_export->SoundMs() : 0;
    // It may be the export's own signal that brought us here.
    if (m_export)
        m_export.release()->deleteLater();
    // Success shows the name and length, as in "Saved as sound: a.ogg (1:02)". A cancel only shows
    // its message; any other error clears the status bar and opens an error box. Finished is
    // emitted in every case.
    if (error.isEmpty()) {
        if (m.status)
            m.status(QStringLiteral("Saved as sound: %1 (%2)")
                         .arg(QFileInfo(path).fileName(), Clock(ms)));
    } else if (error == AudioExport::CancelledMessage) {
        if (m.status)
            m.status(error);
    } else {
        if (m.status)
            m.status(QString());
        Dialogs::Critical(QStringLiteral("Parlavo 2000"), error);
    }
    emit Finished(error);
}
