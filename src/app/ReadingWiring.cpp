// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ReadingWiring.h"

#include "app/MainControls.h"
#include "platform/shell/ErrorReport.h"
#include "platform/speech/TTTS.h"
#include "platform/widgets/THemisphereButton.h"
#include "platform/widgets/ToxMenu.h"
#include "reading/EditorMouseWatch.h"
#include "reading/ReadingController.h"

#include <QAction>
#include <QMenu>
#include <QTextEdit>

using ErrorReport::Wire;

void WireReading(ReadingController& reading, TTTS& tts, const MainControls& c, QObject* context) {
    ReadingController* r = &reading;
    // Handlers used by several controls are made once; each keeps only the controller's pointer,
    // so `reading` must outlive `context`.
    const auto play = [r] { r->btnPlayClick(); };
    const auto pause = [r] { r->btnPauseClick(); };
    const auto rewind = [r] { r->Rewind(); };
    const auto pastePlay = [r] { r->PastePlay(); };

    Wire(context, c.btnPlay, &QAbstractButton::clicked, play);
    Wire(context, c.btnPause, &QAbstractButton::clicked, pause);

    // The pop-up and tray entries run the same handlers as the round buttons; Play Selection
    // exists only in the editor's pop-up.
    Wire(context, c.popPlay, &QAction::triggered, play);
    Wire(context, c.popPause, &QAction::triggered, pause);
    Wire(context, c.popRewind, &QAction::triggered, rewind);
    Wire(context, c.popPastePlay, &QAction::triggered, pastePlay);
    Wire(context, c.popPlaySelection, &QAction::triggered, [r] { r->PlaySelection(); });
    Wire(context, c.popTrayPlay, &QAction::triggered, play);
    Wire(context, c.popTrayPause, &QAction::triggered, pause);
    Wire(context, c.popTrayRewind, &QAction::triggered, rewind);
    Wire(context, c.popTrayPastePlay, &QAction::triggered, pastePlay);

    // A watch on the editor turns a mouse press into MouseDown, which is wired like any control's
    // signal.
    Wire(context, new EditorMouseWatch(c.Memo1), &EditorMouseWatch::MouseDown,
         [r] { r->Memo1MouseDown(); });
    // Each of the three menu titles runs mnuFileClick as it is about to open, not only File.
    for (QMenu* title : {c.mnuFile, c.mnuEdit, c.mnuHelp})
        Wire(context, title, &QMenu::aboutToShow, [r] { r->mnuFileClick(); });

    // Each speech notification reaches the controller unchanged through ErrorReport::Guarded, so a
    // failure in a handler is reported; the connection ends with `context`.
    QObject::connect(&tts, &TTTS::OnWordPositionEvent, context,
                     ErrorReport::Guarded([r](qint64 stamp, int offset) {
                         r->TTS1WordPositionEvent(stamp, offset);
                     }));
    QObject::connect(&tts, &TTTS::OnAudioStartEvent, context,
                     ErrorReport::Guarded([r](qint64 stamp) { r->TTS1AudioStartEvent(stamp); }));
    QObject::connect(&tts, &TTTS::OnAudioStopEvent, context,
                     ErrorReport::Guarded([r](qint64 stamp) { r->TTS1AudioStopEvent(stamp); }));
    // A lost audio output comes with a reason text for the controller.
    QObject::connect(
        &tts, &TTTS::OnOutputLost, context,
        ErrorReport::Guarded([r](const QString& reason) { r->TTS1OutputLost(reason); }));
    // The language heard arrives with its stamp and text offset; a language with no voice comes
    // separately.
    QObject::connect(&tts, &TTTS::OnLanguageEvent, context,
                     ErrorReport::Guarded([r](qint64 stamp, int offset, const QString& language) {
                         r->TTS1LanguageEvent(stamp, offset, language);
                     }));
    QObject::connect(&tts, &TTTS::OnLanguageWithoutVoice, context,
                     ErrorReport::Guarded(
                         [r](const QString& language) { r->TTS1LanguageWithoutVoice(language); }));
    // Notices carry plain text only.
    QObject::connect(&tts, &TTTS::OnNotice, context,
                     ErrorReport::Guarded([r](const QString& text) { r->TTS1Notice(text); }));
}
