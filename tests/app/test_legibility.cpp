// SPDX-License-Identifier: GPL-3.0-or-later
// Text the main window shows stays readable: in its own colours whatever the
// desktop's theme, and whole at every screen size the window scales to.
#include "app/MainControls.h"
#include "app/TfrmMain.h"
#include "documents/DocumentArea.h"
#include "options/OptionsArea.h"
#include "platform/shell/Dialogs.h"
#include "platform/shell/ErrorReport.h"
#include "platform/shell/TElasticForm.h"
#include "platform/shell/TSpeedButton.h"
#include "platform/widgets/TExtPageControlTag.h"
#include "sources/WebFetch.h"
#include "support/BuildPaths.h"
#include "support/MainWindowFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QStyle>
#include <QTextEdit>
#include <QtTest>
#include <cmath>
#include <memory>

namespace {

double Luminance(QRgb rgb) {
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) +
           0.0722 * channel(qBlue(rgb));
}

// The contrast ratio of two colours as WCAG defines it (1 to 21).
double Contrast(QRgb a, QRgb b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The contrast of the text drawn in `image`: its background is the colour
// most pixels have, its text the pixel furthest from it (a glyph's core,
// where no smoothing blends it with the background).
double TextContrast(const QImage& image, QRgb* background = nullptr, QRgb* text = nullptr) {
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y) | 0xFF000000u];
    QRgb back = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            back = it.key();
        }
    double best = 1.0;
    QRgb fore = back;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (const double c = Contrast(back, it.key()); c > best) {
            best = c;
            fore = it.key();
        }
    if (background)
        *background = back;
    if (text)
        *text = fore;
    return best;
}

QPalette DarkTheme() {
    QPalette dark(QColor(0xEE, 0xEE, 0xEE), QColor(0x35, 0x35, 0x35), QColor(0x50, 0x50, 0x50),
                  QColor(0x20, 0x20, 0x20), QColor(0x2A, 0x2A, 0x2A), QColor(0xF5, 0xF5, 0xF5),
                  Qt::white, QColor(0x1E, 0x1E, 0x1E), QColor(0x2B, 0x2B, 0x2B));
    dark.setColor(QPalette::ButtonText, QColor(0xEE, 0xEE, 0xEE));
    dark.setColor(QPalette::Highlight, QColor(0x3D, 0xAE, 0xE9));
    dark.setColor(QPalette::HighlightedText, QColor(0x10, 0x10, 0x10));
    dark.setColor(QPalette::ToolTipBase, QColor(0x30, 0x30, 0x30));
    dark.setColor(QPalette::ToolTipText, QColor(0xEE, 0xEE, 0xEE));
    return dark;
}

// What the window shows over `w`'s place, drawn by the window itself, so
// that a transparent control shows what lies behind it.
QImage Shown(QWidget* window, QWidget* w, const QRect& part = {}) {
    const QRect local = part.isNull() ? w->rect() : part;
    return window->grab(QRect(w->mapTo(window, local.topLeft()), local.size())).toImage();
}

} // namespace

class TestLegibility : public QObject {
    Q_OBJECT

    QPalette m_desktop;
    std::unique_ptr<TestSupport::MainWindowFixture> m_fixture;

    TfrmMain& frm() { return m_fixture->frm(); }
    MainControls& c() { return frm().Controls(); }

    void Theme(const QString& theme) {
        QApplication::setPalette(theme == QLatin1String("dark") ? DarkTheme() : m_desktop);
        m_fixture = std::make_unique<TestSupport::MainWindowFixture>();
    }

private slots:
    void initTestCase() { m_desktop = QApplication::palette(); }
    void cleanup() {
        m_fixture.reset();
        QApplication::setPalette(m_desktop);
    }

    // On each of the four editor backgrounds the text keeps a contrast of
    // at least 4.5:1, under a light and under a dark desktop theme.
    void editorTextOnEveryBackground_data() {
        QTest::addColumn<QString>("theme");
        QTest::newRow("light theme") << "light";
        QTest::newRow("dark theme") << "dark";
    }
    void editorTextOnEveryBackground() {
        QFETCH(QString, theme);
        Theme(theme);
        frm().show();
        frm().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&frm()));
        // Past the first activation, which loads the start-up document.
        QTRY_VERIFY(frm().ActivatedOnce);
        QTextEdit* memo = c().Memo1;
        // Plain text, without the colours of the document shown before.
        memo->setCurrentCharFormat(QTextCharFormat());
        memo->setPlainText(QStringLiteral("WMW HIH"));
        memo->selectAll();
        memo->setFontPointSize(30);
        memo->moveCursor(QTextCursor::End);

        QSet<QRgb> backgrounds;
        for (int step = 1; step <= 4; ++step) {
            QRgb back = 0;
            QRgb text = 0;
            const QRect top(0, 0, memo->viewport()->width(), memo->viewport()->height() / 3);
            const double contrast =
                TextContrast(Shown(&frm(), memo->viewport(), top), &back, &text);
            QVERIFY2(contrast >= 4.5, qPrintable(QStringLiteral("step %1: text %2 on %3, %4:1")
                                                     .arg(step)
                                                     .arg(QColor(text).name(), QColor(back).name())
                                                     .arg(contrast, 0, 'f', 2)));
            backgrounds << back;
            c().voice.btnGreen->click();
        }
        QCOMPARE(backgrounds.size(), 4);

        // The window as drawn, kept to look at: build/legibility/*.png.
        const QString shots = BuildPaths::Build(u"legibility/");
        QDir().mkpath(shots);
        memo->setPlainText(QStringLiteral("Plain text to read aloud."));
        frm().grab().save(shots + theme + QStringLiteral("-window.png"));
        frm().Options().Options1Click();
        frm().grab().save(shots + theme + QStringLiteral("-options.png"));
    }

    // The options panel's labels, fields and choices keep their text dark on
    // the panel's light green under either theme.
    void optionsTextReadable_data() {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QString>("control");
        for (const char* theme : {"light", "dark"})
            for (const char* control : {"lblProxyHost", "URLEdit", "chkStartup", "radStartBlank"})
                QTest::addRow("%s, %s", theme, control) << theme << control;
    }
    void optionsTextReadable() {
        QFETCH(QString, theme);
        QFETCH(QString, control);
        Theme(theme);
        frm().show();
        QVERIFY(QTest::qWaitForWindowExposed(&frm()));
        frm().Options().Options1Click();
        frm().Options().Controls().URLEdit->setText(QStringLiteral("http://example.org/WMW"));
        auto* w = frm().findChild<QWidget*>(control);
        QVERIFY(w && w->isVisible());
        // A choice's caption only, without its round or square box.
        QRect caption = w->rect();
        if (qobject_cast<QAbstractButton*>(w))
            caption.setLeft(w->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, w) +
                            w->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, w) +
                            2);
        QRgb back = 0;
        QRgb text = 0;
        const double contrast = TextContrast(Shown(&frm(), w, caption), &back, &text);
        QVERIFY2(contrast >= 4.5, qPrintable(QStringLiteral("text %1 on %2, %3:1")
                                                 .arg(QColor(text).name(), QColor(back).name())
                                                 .arg(contrast, 0, 'f', 2)));
    }

    // Every label of the window, the options panel's pages included, shows
    // its whole text at each screen size.
    void labelsFit_data() {
        QTest::addColumn<QRect>("area");
        QTest::newRow("640x480") << QRect(0, 0, 640, 480);
        QTest::newRow("800x600") << QRect(0, 0, 800, 600);
        QTest::newRow("1280x1024") << QRect(0, 0, 1280, 1024);
        QTest::newRow("1920x1080") << QRect(0, 0, 1920, 1080);
    }
    void labelsFit() {
        QFETCH(QRect, area);
        Theme(QStringLiteral("light"));
        frm().ElasticForm1()->SetAreaSource([area] { return area; });
        frm().FormCreate();
        frm().show();
        QVERIFY(QTest::qWaitForWindowExposed(&frm()));

        QStringList cut;
        const auto check = [&cut](QWidget* root, const QString& where) {
            for (QLabel* label : root->findChildren<QLabel*>()) {
                const QString text = label->text();
                if (!label->isVisible() || text.isEmpty() || label->textFormat() == Qt::RichText)
                    continue;
                const QFontMetrics metrics(label->font());
                const QRect room = label->contentsRect();
                const bool fits =
                    label->wordWrap()
                        ? metrics.boundingRect(room, Qt::TextWordWrap, text).height() <=
                              room.height()
                        : metrics.horizontalAdvance(text) <= room.width();
                if (!fits)
                    cut << QStringLiteral("%1: %2 \"%3\" (%4 px for %5)")
                               .arg(where, label->objectName(), text)
                               .arg(room.width())
                               .arg(metrics.horizontalAdvance(text));
            }
        };
        check(&frm(), QStringLiteral("window"));
        frm().Options().btnHelpClick();
        for (int page = 0; page < c().options.tabOptions->count(); ++page) {
            c().options.tabOptions->setCurrentIndex(page);
            check(c().options.panOptions, c().options.tabOptions->tabText(page));
        }
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
    }

    // Each message box the program shows is wide enough for its title in the
    // caption bar (the bold title beside the window icon and three caption
    // buttons) and shows its whole text.
    void messageBoxesFit_data() {
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QString>("text");
        const QString messages[] = {DocumentArea::TextNotFound, WebFetch::AddressRefusal,
                                    ErrorReport::MessageText(QStringLiteral(
                                        "Cannot open file /home/user/MyReadings/letter.rtf"))};
        const QRect areas[] = {QRect(0, 0, 640, 480), QRect(0, 0, 800, 600),
                               QRect(0, 0, 1280, 1024), QRect(0, 0, 1920, 1080)};
        for (const QRect& area : areas)
            for (const QString& text : messages)
                QTest::addRow("%dx%d, %s", area.width(), area.height(), qPrintable(text.left(20)))
                    << area << text;
    }
    void messageBoxesFit() {
        QFETCH(QRect, area);
        QFETCH(QString, text);
        Theme(QStringLiteral("light"));
        frm().ElasticForm1()->SetAreaSource([area] { return area; });
        frm().FormCreate();
        frm().show();
        const QString title = QStringLiteral("Parlavo 2000");
        const auto box = Dialogs::MakeMessageBox(QMessageBox::Information, title, text, &frm());
        box->show();
        QVERIFY(QTest::qWaitForWindowExposed(box.get()));

        QFont caption = box->font();
        caption.setBold(true);
        const QFontMetrics metrics(caption);
        const int button = metrics.height() * 3 / 2;
        QVERIFY2(box->width() >= metrics.horizontalAdvance(title) + 4 * button,
                 qPrintable(QStringLiteral("%1 px wide").arg(box->width())));
        for (QLabel* label : box->findChildren<QLabel*>()) {
            if (!label->isVisible() || label->text().isEmpty())
                continue;
            const QRect room = label->contentsRect();
            QVERIFY2(QFontMetrics(label->font())
                             .boundingRect(room, Qt::TextWordWrap, label->text())
                             .height() <= room.height(),
                     qPrintable(label->text()));
        }
    }
};

QTEST_MAIN(TestLegibility)
#include "test_legibility.moc"
