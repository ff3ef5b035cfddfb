// SPDX-License-Identifier: GPL-3.0-or-later
// The options panel's Reading page: the contrast rule its colour lists keep,
// and its choices kept in pv.ini and handed to the reading.
#include "areas/ReadingCommands.h"
#include "options/ReadingColours.h"
#include "options/ReadingTab.h"
#include "platform/speech/TTTS.h"
#include "platform/widgets/TKITTScanner.h"
#include "reading/ReadingAids.h"
#include "reading/ReadingController.h"
#include "settings/KrIni.h"
#include "support/NoDownload.h"

#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <memory>

namespace {

// Whether the list entry with this visible text can be picked, read from the enabled flag of its
// item in the combo's model; this relies on the page building its colour lists on a
// QStandardItemModel.
bool Enabled(QComboBox* list, const QString& name) {
    const auto* model = qobject_cast<QStandardItemModel*>(list->model());
    return model->item(list->findText(name))->isEnabled();
}

// The pv.ini section the page reads its choices from and writes them to.
const QString kSection = QStringLiteral("Reading");

// The page in a tab widget beside an editor, with the reading aids as the
// program makes them, and its own pv.ini.
struct Rig {
    // Declared first so the folder exists before ini is built from a path inside it; members are
    // destroyed in reverse order, so the folder goes last.
    QTemporaryDir dir;
    KrIni ini{dir.filePath(QStringLiteral("pv.ini"))};
    QWidget window;
    // The tab widget, editor and scanner are children of window, so window deletes them.
    QTabWidget* tabs = new QTabWidget(&window);
    QTextEdit* memo = new QTextEdit(&window);
    QMenu editorMenu;
    QMenu trayMenu;
    TKITTScanner* scanner = new TKITTScanner(&window);
    TTTS tts;
    Highlighting highlighting;
    NoDownload download;
    ReadingController reading{{tts, *memo, *scanner, {}, download, highlighting, {}, {}, {}}};
    ReadingAids* aids = new ReadingAids(
        {tts, reading, *memo, highlighting, editorMenu, nullptr, trayMenu, nullptr, {}, {}, {}});
    // Made only by Make, so a test can write keys into ini or set the editor's colours before the
    // page reads them.
    std::unique_ptr<ReadingTab> tab;

    // The editor's text colour is set before the page exists because the page judges which
    // highlight colours stay readable against it.
    explicit Rig(const QColor& text = Qt::black) {
        QPalette palette = memo->palette();
        palette.setColor(QPalette::Text, text);
        memo->setPalette(palette);
    }
    // Builds the page over the tab widget, ini, reading aids and editor, then Restore applies
    // whatever pv.ini holds; call it after any keys are written.
    void Make() {
        tab = std::make_unique<ReadingTab>(ReadingTab::Parts{*tabs, ini, *aids, *memo});
        tab->Restore();
    }
    // The editor's active Highlight colour, which the word colour choice replaces and "Editor's
    // own" puts back.
    QColor WordBackground() const {
        return memo->palette().color(QPalette::Active, QPalette::Highlight);
    }
};

} // namespace

class tst_ReadingTab : public QObject {
    Q_OBJECT

private slots:
    void contrastRatio_data();
    void contrastRatio();
    void unreadableColoursCannotBeChosen_data();
    void unreadableColoursCannotBeChosen();
    void missingKeysKeepTodaysLook();
    void choicesAreKeptAndRestored();
    void unknownOrUnreadableKeysKeepTheDefault_data();
    void unknownOrUnreadableKeysKeepTheDefault();
};

// Each row gives two colours, their expected ratio to two decimals and whether the pair passes;
// the #767676 and #777777 rows put the pass line between 4.48 and 4.54.
void tst_ReadingTab::contrastRatio_data() {
    QTest::addColumn<QColor>("a");
    QTest::addColumn<QColor>("b");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<bool>("readable");
    QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0 << true;
    QTest::newRow("same colour") << QColor(0x12, 0x34, 0x56) << QColor(0x12, 0x34, 0x56) << 1.0
                                 << false;
    // The grey that just passes and the one that just fails on white.
    QTest::newRow("#767676 on white")
        << QColor(0x76, 0x76, 0x76) << QColor(Qt::white) << 4.54 << true;
    QTest::newRow("#777777 on white")
        << QColor(0x77, 0x77, 0x77) << QColor(Qt::white) << 4.48 << false;
    QTest::newRow("white on orange")
        << QColor(Qt::white) << QColor(0xff, 0x98, 0x00) << 2.16 << false;
    QTest::newRow("white on navy")
        << QColor(Qt::white) << QColor(0x1f, 0x3a, 0x93) << 10.07 << true;
    QTest::newRow("pure red on black") << QColor(Qt::red) << QColor(Qt::black) << 5.25 << true;
}

void tst_ReadingTab::contrastRatio() {
    QFETCH(QColor, a);
    QFETCH(QColor, b);
    QFETCH(double, ratio);
    QFETCH(bool, readable);
    // Within 0.01 of the expected ratio, printing the computed ratio on failure.
    QVERIFY2(qAbs(ReadingColours::ContrastRatio(a, b) - ratio) < 0.01,
             qPrintable(QString::number(ReadingColours::ContrastRatio(a, b))));
    // The ratio must not depend on which colour is text and which is background.
    QCOMPARE(ReadingColours::ContrastRatio(b, a), ReadingColours::ContrastRatio(a, b));
    QCOMPARE(ReadingColours::Readable(a, b), readable);
}

// For each editor text colour, the sentence colours that stay enabled: with black text only the
// pale ones, with white text only "Deep blue".
void tst_ReadingTab::unreadableColoursCannotBeChosen_data() {
    QTest::addColumn<QColor>("text"); // the editor's
    QTest::addColumn<QStringList>("sentenceEnabled");
    const QStringList pale = {QStringLiteral("Pale yellow"), QStringLiteral("Pale blue"),
                              QStringLiteral("Pale green"), QStringLiteral("Pale rose"),
                              QStringLiteral("Light grey")};
    QTest::newRow("black text") << QColor(Qt::black) << pale;
    QTest::newRow("white text") << QColor(Qt::white) << QStringList{QStringLiteral("Deep blue")};
}

void tst_ReadingTab::unreadableColoursCannotBeChosen() {
    QFETCH(QColor, text);
    QFETCH(QStringList, sentenceEnabled);
    Rig rig(text);
    rig.Make();
    // Every sentence choice is enabled exactly when it is in the row's list, so an extra enabled
    // colour fails as surely as a missing one.
    for (const ReadingColours::Choice& c : ReadingColours::SentenceChoices())
        QVERIFY2(Enabled(rig.tab->cmbSentenceColour, c.name) == sentenceEnabled.contains(c.name),
                 qPrintable(c.name));
    // The word's pairs carry their own text colour.
    for (const ReadingColours::Choice& c : ReadingColours::WordChoices())
        QCOMPARE(Enabled(rig.tab->cmbWordColour, c.name),
                 c.name != QStringLiteral("White on orange"));
}

void tst_ReadingTab::missingKeysKeepTodaysLook() {
    // Nothing is written to pv.ini before Make, so every key is missing.
    Rig rig;
    // Taken before Make, so this is the editor's highlight before the page has touched the
    // palette.
    const QColor own = rig.WordBackground();
    rig.Make();
    // With no key stored, sentence highlighting starts on.
    QVERIFY(rig.aids->SentenceHighlight());
    QCOMPARE(rig.WordBackground(), own);
    // The page adds itself to the tab widget with the title "Reading".
    QCOMPARE(rig.tabs->tabText(rig.tabs->indexOf(rig.tab.get())), QStringLiteral("Reading"));
    // Nothing is written until the reader chooses.
    QCOMPARE(rig.ini.ReadString(kSection, QStringLiteral("WordColour"), QStringLiteral("-")),
             QStringLiteral("-"));
}

// Choices made on one page are written to pv.ini at once, and a second page built over those keys
// shows and applies them.
void tst_ReadingTab::choicesAreKeptAndRestored() {
    QColor own;
    QString file;
    {
        Rig rig;
        own = rig.WordBackground();
        rig.Make();
        // Changing the widgets takes effect at once on the aids and the editor palette, with no
        // separate apply step.
        rig.tab->chkSentence->setChecked(false);
        rig.tab->cmbSentenceColour->setCurrentText(QStringLiteral("Pale blue"));
        rig.tab->cmbWordColour->setCurrentText(QStringLiteral("Black on yellow"));
        QVERIFY(!rig.aids->SentenceHighlight());
        // "Black on yellow" sets the highlight to #ffe600 and the inactive highlighted text to
        // black.
        QCOMPARE(rig.WordBackground(), QColor(0xff, 0xe6, 0x00));
        QCOMPARE(rig.memo->palette().color(QPalette::Inactive, QPalette::HighlightedText),
                 QColor(Qt::black));
        // Back to the editor's own colours.
        rig.tab->cmbWordColour->setCurrentText(QStringLiteral("Editor's own"));
        QCOMPARE(rig.WordBackground(), own);
        rig.tab->cmbWordColour->setCurrentText(QStringLiteral("White on navy"));
        // The word colour is stored by its display name.
        file = rig.ini.ReadString(kSection, QStringLiteral("WordColour"), QString());
        QCOMPARE(file, QStringLiteral("White on navy"));
        // Restored by a new page over the same file.
        Rig again;
        // The second rig has its own temporary folder, so the first rig's keys are copied into its
        // pv.ini by hand before its page is made.
        again.ini.WriteInteger(kSection, QStringLiteral("SentenceHighlight"), 0);
        again.ini.WriteString(kSection, QStringLiteral("SentenceColour"),
                              QStringLiteral("Pale blue"));
        again.ini.WriteString(kSection, QStringLiteral("WordColour"), file);
        again.Make();
        QVERIFY(!again.tab->chkSentence->isChecked());
        QVERIFY(!again.aids->SentenceHighlight());
        QCOMPARE(again.tab->cmbSentenceColour->currentText(), QStringLiteral("Pale blue"));
        // "White on navy" restores the navy background #1f3a93, the same navy as the contrast row.
        QCOMPARE(again.WordBackground(), QColor(0x1f, 0x3a, 0x93));
    }
}

// Keys that must fall back to the first entry: names no list has, names whose entries are disabled
// with the default black text, and empty strings.
void tst_ReadingTab::unknownOrUnreadableKeysKeepTheDefault_data() {
    QTest::addColumn<QString>("sentence");
    QTest::addColumn<QString>("word");
    QTest::newRow("unknown names") << "Purple haze"
                                   << "Plaid";
    QTest::newRow("unreadable on the editor's text") << "Deep blue"
                                                     << "White on orange";
    QTest::newRow("empty") << ""
                           << "";
}

void tst_ReadingTab::unknownOrUnreadableKeysKeepTheDefault() {
    QFETCH(QString, sentence);
    QFETCH(QString, word);
    Rig rig;
    const QColor own = rig.WordBackground();
    rig.ini.WriteString(kSection, QStringLiteral("SentenceColour"), sentence);
    rig.ini.WriteString(kSection, QStringLiteral("WordColour"), word);
    rig.Make();
    // Index 0 is the default in both lists; for the word list it leaves the editor's own
    // highlight, checked below.
    QCOMPARE(rig.tab->cmbSentenceColour->currentIndex(), 0);
    QCOMPARE(rig.tab->cmbWordColour->currentIndex(), 0);
    QCOMPARE(rig.WordBackground(), own);
}

QTEST_MAIN(tst_ReadingTab)
#include "tst_ReadingTab.moc"
