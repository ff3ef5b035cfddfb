// SPDX-License-Identifier: GPL-3.0-or-later
// The main window without a mouse, and what a screen reader finds in it.
#include "app/MainControls.h"
#include "app/TfrmMain.h"
#include "help/HelpTabs.h"
#include "options/OptionsArea.h"
#include "platform/shell/TSpeedButton.h"
#include "platform/widgets/TAbDial.h"
#include "platform/widgets/TExtPageControlTag.h"
#include "platform/widgets/THemisphereButton.h"
#include "platform/widgets/THyperLink.h"
#include "platform/widgets/ToxMenu.h"
#include "settings/KrIni.h"
#include "support/MainWindowFixture.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTextEdit>
#include <QtTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

QStringList AccessibleItems(QAccessibleInterface* menu) {
    QStringList items;
    for (int i = 0; i < menu->childCount(); ++i) {
        QAccessibleInterface* item = menu->child(i);
        if (item && item->role() == QAccessible::MenuItem)
            items << item->text(QAccessible::Name);
    }
    return items;
}

} // namespace

class TestKeyboardAccess : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSupport::MainWindowFixture> m_fixture;

    TfrmMain& frm() { return m_fixture->frm(); }
    MainControls& c() { return frm().Controls(); }

    // Shown and active, past the first activation, with an empty editor.
    void ShowActive() {
        frm().show();
        frm().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&frm()));
        QTRY_VERIFY(frm().ActivatedOnce);
        c().Memo1->clear();
    }
    // A key pressed where the focus is, as the keyboard sends it.
    void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target = QApplication::focusWidget();
        QVERIFY(target);
        QTest::keyClick(target, Qt::Key(key), modifiers);
    }
    QString FocusName() {
        QWidget* w = QApplication::focusWidget();
        return w ? w->objectName() : QString();
    }

private slots:
    void init() { m_fixture = std::make_unique<TestSupport::MainWindowFixture>(); }
    void cleanup() { m_fixture.reset(); }

    // Tab types a tab into the editor; Ctrl+Tab leaves it and goes round
    // every control in screen order and back, Ctrl+Shift+Tab the other way.
    void ctrlTabGoesRoundTheControls() {
        ShowActive();
        c().Memo1->setFocus();
        Press(Qt::Key_Tab);
        QCOMPARE(c().Memo1->toPlainText(), QStringLiteral("\t"));
        QCOMPARE(FocusName(), QStringLiteral("Memo1"));

        const QStringList ring{u"slbVol"_s,      u"btnPlay"_s,  u"btnPause"_s, u"dialSpeed"_s,
                               u"slbFont"_s,     u"btnPopUp"_s, u"btnHelp"_s,  u"btnPreviousFace"_s,
                               u"btnNextFace"_s, u"AbClock1"_s, u"btnGreen"_s, u"Memo1"_s};
        QStringList forward;
        for (qsizetype i = 0; i < ring.size(); ++i) {
            Press(Qt::Key_Tab, Qt::ControlModifier);
            forward << FocusName();
        }
        QCOMPARE(forward, ring);
        QCOMPARE(c().Memo1->toPlainText(), QStringLiteral("\t"));

        QStringList backward;
        for (qsizetype i = 0; i < ring.size(); ++i) {
            Press(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
            backward << FocusName();
        }
        QStringList expected(ring.crbegin() + 1, ring.crend());
        expected << QStringLiteral("Memo1");
        QCOMPARE(backward, expected);

        // Out of the editor, plain Tab follows the same ring.
        c().btnPlay->setFocus();
        Press(Qt::Key_Tab);
        QCOMPARE(FocusName(), QStringLiteral("btnPause"));
    }

    // The reading keys work wherever the focus is in the window, are shown
    // beside the pop-up and tray menus' entries, and none is a key the
    // editor uses to move or select.
    void readingKeys_data() {
        QTest::addColumn<QString>("popItem");
        QTest::addColumn<QString>("trayItem");
        QTest::addColumn<int>("key");
        QTest::newRow("Play") << "popPlay"
                              << "popTrayPlay" << int(Qt::Key_F5);
        QTest::newRow("Pause") << "popPause"
                               << "popTrayPause" << int(Qt::Key_F6);
        QTest::newRow("Rewind") << "popRewind"
                                << "popTrayRewind" << int(Qt::Key_F7);
        QTest::newRow("Paste & Play") << "popPastePlay"
                                      << "popTrayPastePlay" << int(Qt::Key_F8);
    }
    void readingKeys() {
        QFETCH(QString, popItem);
        QFETCH(QString, trayItem);
        QFETCH(int, key);
        auto* pop = frm().findChild<QAction*>(popItem);
        auto* tray = frm().findChild<QAction*>(trayItem);
        QVERIFY(pop && tray);
        QCOMPARE(pop->shortcut(), QKeySequence(key));
        QCOMPARE(tray->shortcut(), QKeySequence(key));

        ShowActive();
        QSignalSpy triggered(pop, &QAction::triggered);
        for (QWidget* focus :
             {static_cast<QWidget*>(c().Memo1), static_cast<QWidget*>(c().voice.dialSpeed)}) {
            focus->setFocus();
            Press(key);
        }
        QCOMPARE(triggered.count(), 2);
    }

    void noReadingKeyIsAnEditingKey() {
        QList<QKeySequence> ours;
        for (QAction* action : c().popMemo->actions())
            if (!action->shortcut().isEmpty())
                ours << action->shortcut();
        ours << QKeySequence(Qt::CTRL | Qt::Key_BracketRight)
             << QKeySequence(Qt::CTRL | Qt::Key_BracketLeft);
        // Moving, selecting and deleting, then the editing commands.
        QList<QKeySequence::StandardKey> editing;
        for (int k = QKeySequence::MoveToNextChar; k <= QKeySequence::DeleteCompleteLine; ++k)
            editing << QKeySequence::StandardKey(k);
        editing << QKeySequence::SelectAll << QKeySequence::Cut << QKeySequence::Copy
                << QKeySequence::Paste << QKeySequence::Undo << QKeySequence::Redo
                << QKeySequence::Delete << QKeySequence::Backspace;
        for (QKeySequence::StandardKey key : editing)
            for (const QKeySequence& taken : QKeySequence::keyBindings(key))
                QVERIFY2(!ours.contains(taken), qPrintable(taken.toString()));
    }

    // Ctrl+] and Ctrl+[ step the voice as the arrows do, and only while the
    // arrows are shown; the arrows themselves answer Enter and Space.
    void voiceKeys_data() {
        QTest::addColumn<QString>("arrow");
        QTest::addColumn<int>("key");
        QTest::newRow("next") << "btnNextFace" << int(Qt::Key_BracketRight);
        QTest::newRow("previous") << "btnPreviousFace" << int(Qt::Key_BracketLeft);
    }
    void voiceKeys() {
        QFETCH(QString, arrow);
        QFETCH(int, key);
        auto* button = frm().findChild<TSpeedButton*>(arrow);
        QVERIFY(button);
        ShowActive();
        QSignalSpy clicked(button, &QAbstractButton::clicked);
        c().Memo1->setFocus();
        Press(key, Qt::ControlModifier);
        QCOMPARE(clicked.count(), 1);

        for (int press : {Qt::Key_Return, Qt::Key_Space}) {
            button->setFocus(); // a voice step gives the editor the focus
            Press(press);
        }
        QCOMPARE(clicked.count(), 3);

        frm().Options().btnHelpClick();
        Press(key, Qt::ControlModifier);
        QCOMPARE(clicked.count(), 3);
    }

    // Shift+F10 opens the editor's pop-up menu at the caret, as the Menu key
    // does.
    void shiftF10OpensThePopUpMenu() {
        ShowActive();
        c().Memo1->setPlainText(QStringLiteral("One line\nand another"));
        QTextCursor end = c().Memo1->textCursor();
        end.movePosition(QTextCursor::End);
        c().Memo1->setTextCursor(end);
        c().Memo1->setFocus();
        Press(Qt::Key_F10, Qt::ShiftModifier);
        QTRY_VERIFY(c().popMemo->isVisible());
        const QRect caret = c().Memo1->cursorRect();
        const QPoint expected = c().Memo1->viewport()->mapToGlobal(caret.bottomLeft());
        QVERIFY2((c().popMemo->pos() - expected).manhattanLength() <= 2,
                 "the menu opens at the caret");
        c().popMemo->close();
    }

    // The options panel takes the focus when it opens; Esc closes it as OK
    // does (the fields are saved) and gives the focus back to the editor.
    void optionsPanelTakesTheFocusAndEscClosesIt() {
        ShowActive();
        c().Memo1->setFocus();
        c().btnHelp->setFocus();
        Press(Qt::Key_Space);
        QVERIFY(c().options.panOptions->isVisible());
        QVERIFY2(c().options.panOptions->isAncestorOf(QApplication::focusWidget()),
                 qPrintable(FocusName()));

        frm().Options().Controls().URLEdit->setFocus();
        Press(Qt::Key_A);
        const QString typed = frm().Options().Controls().URLEdit->text();
        Press(Qt::Key_Escape);
        QVERIFY(c().options.panOptions->isHidden());
        QVERIFY(!c().btnPlay->isHidden());
        QCOMPARE(frm().KrIni1().ReadString(QStringLiteral("Startup"), QStringLiteral("StartURL"),
                                           QString()),
                 typed);
        QCOMPARE(FocusName(), QStringLiteral("Memo1"));
    }

    // Tab reaches every link of the help and samples pages; Enter follows it.
    void linksAreReachedByTab_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QStringList>("links");
        QTest::newRow("Help") << u"tabSheet3"_s
                              << QStringList{u"hypHelpHTML"_s, u"hypParlavoWebsite"_s};
        QTest::newRow("Challenge")
            << u"tabSample"_s << QStringList{u"hypViewNegotiate"_s, u"hypHearNegotiate"_s};
        QTest::newRow("Samples") << u"tabSamples"_s
                                 << QStringList{u"hypQuiz"_s, u"hypOrlanth"_s, u"hypProof"_s,
                                                u"hypEmail"_s, u"hypChildLearn"_s};
    }
    void linksAreReachedByTab() {
        QFETCH(QString, page);
        QFETCH(QStringList, links);
        ShowActive();
        frm().Options().btnHelpClick();
        c().options.tabOptions->setCurrentWidget(frm().findChild<QWidget*>(page));
        c().options.tabOptions->setFocus();
        QStringList reached;
        for (int i = 0; i < 12; ++i) {
            Press(Qt::Key_Tab);
            if (qobject_cast<THyperLink*>(QApplication::focusWidget()))
                reached << FocusName();
        }
        for (const QString& link : links)
            QVERIFY2(reached.contains(link), qPrintable(link));

        auto* first = frm().findChild<THyperLink*>(links.constFirst());
        // Where the link leads is not wanted here: only that it is followed.
        QObject::disconnect(first, &THyperLink::OnClick, nullptr, nullptr);
        QSignalSpy followed(first, &THyperLink::OnClick);
        first->setFocus();
        Press(Qt::Key_Return);
        QCOMPARE(followed.count(), 1);
    }

    // A screen reader finds the editor's pop-up menu and the tray menu, with
    // their items by name and role, while they are open.
    void popUpMenusAreReadable_data() {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<bool>("windowShown");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("editor") << u"popMemo"_s << true
                                << QStringList{u"Play"_s,           u"Pause"_s,
                                               u"Rewind"_s,         u"Paste & Play"_s,
                                               u"Play Selection"_s, u"Options & Settings"_s};
        QTest::newRow("tray, window hidden")
            << u"popTray"_s << false
            << QStringList{u"Terminate Parlavo"_s, u"Play"_s,        u"Pause"_s, u"Rewind"_s,
                           u"Activate"_s,          u"Paste & Play"_s};
    }
    void popUpMenusAreReadable() {
        QFETCH(QString, menu);
        QFETCH(bool, windowShown);
        QFETCH(QStringList, items);
        if (windowShown)
            ShowActive();
        auto* popup = frm().findChild<ToxPopupMenu*>(menu);
        QVERIFY(popup);
        popup->popup(QPoint(100, 100));
        QVERIFY(QTest::qWaitForWindowExposed(popup));

        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&frm());
        QVERIFY(window);
        QAccessibleInterface* found = nullptr;
        for (int i = 0; i < window->childCount(); ++i) {
            QAccessibleInterface* child = window->child(i);
            if (child && child->object() == popup)
                found = child;
        }
        QVERIFY2(found, "the open menu is among the window's children");
        QCOMPARE(found->role(), QAccessible::PopupMenu);
        QCOMPARE(window->indexOfChild(found) >= 0, true);
        const QStringList shown = AccessibleItems(found);
        for (const QString& item : items)
            QVERIFY2(std::any_of(shown.begin(), shown.end(),
                                 [&](const QString& s) { return s.startsWith(item); }),
                     qPrintable(item + QStringLiteral(" in ") + shown.join(QLatin1Char('|'))));
        popup->close();
        QTRY_VERIFY(!popup->isVisible());
        for (int i = 0; i < window->childCount(); ++i)
            QVERIFY(window->child(i)->object() != popup);
    }

    // The editor tells a screen reader how to reach the reading menu.
    void editorDescriptionHelps() {
        QAccessibleInterface* memo = QAccessible::queryAccessibleInterface(c().Memo1);
        QVERIFY(memo);
        QCOMPARE(memo->text(QAccessible::Name), QStringLiteral("Text to read"));
        QCOMPARE(memo->text(QAccessible::Description),
                 QStringLiteral("Text to read; Shift+F10 for the reading menu"));
    }
};

QTEST_MAIN(TestKeyboardAccess)
#include "test_keyboard_access.moc"
