// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/audiofile/AudioKinds.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class AudioExport;
class QComboBox;
class QDialog;
class QDialogButtonBox;
class QLabel;
class QProgressBar;
class QTextEdit;
class QWidget;
class TTTS;

// File > Save as Audio: the editor's text as a sound file in the current
// voice, speed, pitch and volume, with subtitles beside it if asked. A small
// dialog asks for the subtitles, then shows the share done and the time left
// with Cancel while the engine's threads make the sound; the window goes on
// drawing, and it takes no input until the dialog closes (the status bar
// says why). A cancelled or failed save leaves nothing under the names.
class SaveAudio : public QObject {
    Q_OBJECT
public:
    struct Parts {
        QTextEdit& memo;
        TTTS& tts; // the reading's: its voice settings are used, its sound stopped
        QString readingsFolder;
        // The document's file, empty when it has none.
        std::function<QString()> currentFile;
        // Shows a message in the status bar.
        std::function<void(const QString&)> status;
        QWidget* window = nullptr;
    };

    static const QString Caption;       // "Save as Audio"
    static const QString Filter;        // the audio kinds, Ogg first
    static const QString WaitingNotice; // the status bar's while saving

    explicit SaveAudio(Parts parts);
    ~SaveAudio() override;

    void mnuFileSaveAudioClick();
    void Cancel();
    bool Running() const;
    // The subtitles asked for last (the dialog's choice; tests set it).
    std::optional<SubtitleKind> Subtitles() const { return m_subtitles; }
    void SetSubtitles(std::optional<SubtitleKind> kind) { m_subtitles = kind; }

signals:
    // The save ended; `error` is empty when the files are whole.
    void Finished(const QString& error);
    // From `offset` of the text being saved on, the voice of `language`
    // speaks.
    void LanguageHeard(int offset, const QString& language);

private:
    bool AskSubtitles();
    void BuildDialog();
    void ShowProgress(double done, qint64 msLeft);
    void Done(const QString& error, const QString& path);
    QString Title() const;

    Parts m;
    std::optional<SubtitleKind> m_subtitles = SubtitleKind::Srt;
    std::unique_ptr<AudioExport> m_export;
    QPointer<QDialog> m_dialog;
    QComboBox* m_kind = nullptr;
    QProgressBar* m_bar = nullptr;
    QLabel* m_state = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
};
