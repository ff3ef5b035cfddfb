// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/KeyboardWiring.h"

#include "app/MainControls.h"
#include "platform/shell/ErrorReport.h"
#include "platform/shell/TSpeedButton.h"
#include "platform/widgets/TAbClock.h"
#include "platform/widgets/TAbDial.h"
#include "platform/widgets/THemisphereButton.h"
#include "platform/widgets/TSlideBar.h"

#include <QAction>
#include <QFrame>
#include <QPushButton>
#include <QShortcut>
#include <QTextEdit>

#include <functional>

namespace {

// A widget qualifies only when it lies inside `window` (not the window itself), is visible and
// enabled, takes Tab focus, and has no focus proxy, so the focus never lands on a widget that
// would pass it on.
bool TakesTabFocus(const QWidget* w, const QWidget* window) {
    return w != window && window->isAncestorOf(w) && w->isVisible() && w->isEnabled() &&
           (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy();
}

// A key of `owner`, whose handler runs inside the error report.
void Shortcut(QWidget* owner, const QKeySequence& keys, Qt::ShortcutContext context,
              const std::function<void()>& handler) {
    // Parented to `owner`, the shortcut lives as long as it does; `owner` is also the connection's
    // context, so the handler stops when `owner` goes.
    auto* shortcut = new QShortcut(keys, owner);
    shortcut->setContext(context);
    QObject::connect(shortcut, &QShortcut::activated, owner, ErrorReport::Guarded(handler));
}

} // namespace

// Walks the focus chain from the current focus widget, or from the window itself when the focus is
// nowhere or outside it, and takes the first widget that qualifies.
void StepFocus(QWidget* window, bool forward) {
    QWidget* start = window->focusWidget();
    if (!start || !window->isAncestorOf(start))
        start = window;
    QWidget* w = start;
    // The focus chain is circular, so the loop ends once it comes back to `start`; when no widget
    // qualifies, the focus stays where it was.
    do {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        if (TakesTabFocus(w, window)) {
            w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    } while (w != start);
}

void WireKeyboard(QWidget* window, const MainControls& c) {
    // Screen order: the editor, then the control column from the top.
    const QList<QWidget*> order{c.Memo1,
                                c.voice.slbVol,
                                c.btnPlay,
                                c.btnPause,
                                c.voice.dialSpeed,
                                c.voice.slbFont,
                                c.btnPopUp,
                                c.btnHelp,
                                c.voice.btnPreviousFace,
                                c.voice.btnNextFace,
                                c.voice.AbClock1,
                                c.voice.btnGreen};
    // Chains neighbouring pairs: the 12 widgets give 11 setTabOrder calls, running from the editor
    // to the green button.
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);

    // Ctrl+Tab leaves the editor (where Tab types a tab); Shift comes as
    // Backtab on some keyboards.
    Shortcut(window, QKeySequence(Qt::CTRL | Qt::Key_Tab), Qt::WindowShortcut,
             [window] { StepFocus(window, true); });
    for (const QKeySequence& back : {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab),
                                     QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
                                     QKeySequence(Qt::CTRL | Qt::Key_Backtab)})
        Shortcut(window, back, Qt::WindowShortcut, [window] { StepFocus(window, false); });

    // The reading entries of both menus carry their keys; those of the
    // editor's menu also answer them in the window. The tray menu's keys
    // work while it is open.
    const struct {
        // One reading command: its pop-up entry, its tray entry, and the function key both entries
        // carry.
        QAction* pop;
        QAction* tray;
        Qt::Key key;
    } reading[] = {{c.popPlay, c.popTrayPlay, Qt::Key_F5},
                   {c.popPause, c.popTrayPause, Qt::Key_F6},
                   {c.popRewind, c.popTrayRewind, Qt::Key_F7},
                   {c.popPastePlay, c.popTrayPastePlay, Qt::Key_F8}};
    for (const auto& r : reading) {
        r.pop->setShortcut(QKeySequence(r.key));
        r.tray->setShortcut(QKeySequence(r.key));
        // Adding the pop-up action to the window lets its key fire there while the menu is closed;
        // the tray actions are never added.
        window->addAction(r.pop);
    }
    // Shift+F5 has no tray counterpart, so it is set on the pop-up entry alone.
    c.popPlaySelection->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F5));
    window->addAction(c.popPlaySelection);

    // Builds a handler that clicks a face arrow only while the arrow is not hidden; isHidden looks
    // at the arrow's own hidden flag, not at its parents'.
    const auto step = [](TSpeedButton* arrow) {
        return [arrow] {
            if (!arrow->isHidden())
                arrow->click();
        };
    };
    Shortcut(window, QKeySequence(Qt::CTRL | Qt::Key_BracketRight), Qt::WindowShortcut,
             step(c.voice.btnNextFace));
    Shortcut(window, QKeySequence(Qt::CTRL | Qt::Key_BracketLeft), Qt::WindowShortcut,
             step(c.voice.btnPreviousFace));

    QTextEdit* memo = c.Memo1;
    QFrame* options = c.options.panOptions;
    Shortcut(window, QKeySequence(Qt::SHIFT | Qt::Key_F10), Qt::WindowShortcut, [memo, options] {
        // Does nothing while the options panel is visible.
        if (options->isVisible())
            return;
        // The caret rectangle is in viewport coordinates; its bottom-left corner is clamped into
        // the viewport so that a caret scrolled out of view still gives a point inside it, e.g. a
        // bottom of 500 in a 300-pixel-high viewport becomes 299.
        const QRect caret = memo->cursorRect();
        const QPoint at(qBound(0, caret.left(), memo->viewport()->width() - 1),
                        qBound(0, caret.bottom(), memo->viewport()->height() - 1));
        // The editor's context menu policy is custom (see BuildEditorArea), so emitting this
        // signal runs whatever handles a right click.
        emit memo->customContextMenuRequested(at);
    });

    QPushButton* ok = c.options.btnOptionOK;
    // With WidgetWithChildrenShortcut, Esc counts only while the focus is inside the options
    // panel, and it clicks OK only when OK is shown.
    Shortcut(options, QKeySequence(Qt::Key_Escape), Qt::WidgetWithChildrenShortcut, [ok] {
        if (ok->isVisible())
            ok->click();
    });
}
