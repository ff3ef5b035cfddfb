// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/DocumentWiring.h"

#include "app/MainControls.h"
#include "documents/DocumentArea.h"
#include "documents/SaveAudio.h"
#include "platform/shell/ErrorReport.h"
#include "platform/widgets/THemisphereButton.h"

#include <QAction>

using ErrorReport::Wire;

void WireDocuments(DocumentArea& documents, SaveAudio& saveAudio, const MainControls& c,
                   QObject* context) {
    // A plain pointer is captured, so the document area must outlive every connection made here;
    // `context` ends them.
    DocumentArea* d = &documents;
    // `handler` is generic, so each lambda below keeps its own type when it is passed on to Wire.
    const auto on = [context](QAction* action, auto handler) {
        Wire(context, action, &QAction::triggered, handler);
    };
    // New has no handler of its own: it runs the same close handler as Close.
    on(c.mnuFileNew, [d] { d->mnuFileCloseClick(); });
    on(c.mnuFileClose, [d] { d->mnuFileCloseClick(); });
    on(c.mnuFileOpen, [d] { d->mnuFileOpenClick(); });
    on(c.mnuFileSave, [d] { d->mnuFileSaveClick(); });
    on(c.Saveas1, [d] { d->Saveas1Click(); });
    on(c.mnuFileSaveAudio, [s = &saveAudio] { s->mnuFileSaveAudioClick(); });
    on(c.mnuFilePrint, [d] { d->mnuFilePrintClick(); });
    on(c.mnuFilePrintDialog, [d] { d->mnuFilePrintDialogClick(); });

    on(c.mnuCut, [d] { d->mnuCutClick(); });
    on(c.mnuCopy, [d] { d->mnuCopyClick(); });
    on(c.mnuPaste, [d] { d->mnuPasteClick(); });
    on(c.SelectAllCtrlA1, [d] { d->SelectAllCtrlA1Click(); });
    on(c.Delete1, [d] { d->Delete1Click(); });
    on(c.mnuFind, [d] { d->mnuFindClick(); });

    // The editor's pop-up entries call handlers of their own, apart from the Edit menu's, even
    // where the captions match.
    on(c.popCut, [d] { d->popCutClick(); });
    on(c.popCopy, [d] { d->popCopyClick(); });
    on(c.popPaste, [d] { d->popPasteClick(); });
    on(c.SelectAll1, [d] { d->SelectAll1Click(); });
    on(c.Delete2, [d] { d->Delete2Click(); });

    // The "..." button is a button rather than an action, so it is wired on clicked directly
    // instead of through `on`.
    Wire(context, c.btnPopUp, &QAbstractButton::clicked, [d] { d->btnPopUpClick(); });
}
