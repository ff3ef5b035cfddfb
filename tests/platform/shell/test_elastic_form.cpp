// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/shell/Dialogs.h"
#include "platform/shell/TElasticForm.h"

#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// A small form in design units: a panel with a label, a hidden control, an
// unnamed helper widget and a control placed by a layout.
struct Form {
    QWidget form;
    QWidget* panel;
    QLabel* label;
    QWidget* hidden;
    QWidget* unnamed;
    QWidget* boxed;
    QLabel* laidOut;
    TElasticForm* elastic;
    QRect area{0, 0, 800, 600};

    Form() {
        QFont f(QStringLiteral("Arial"));
        f.setPixelSize(11);
        form.setFont(f);
        panel = new QWidget(&form);
        panel->setObjectName(QStringLiteral("panMemo"));
        panel->setGeometry(61, 55, 371, 274);
        label = new QLabel(QStringLiteral("text"), panel);
        label->setObjectName(QStringLiteral("Memo1"));
        label->setGeometry(6, 5, 359, 265);
        QFont lf(QStringLiteral("Arial"));
        lf.setPixelSize(12);
        label->setFont(lf);
        hidden = new QWidget(&form);
        hidden->setObjectName(QStringLiteral("panOptions"));
        hidden->setGeometry(63, 57, 366, 270);
        hidden->hide();
        unnamed = new QWidget(&form);
        unnamed->setGeometry(1, 2, 3, 4);
        boxed = new QWidget(&form);
        boxed->setObjectName(QStringLiteral("box"));
        boxed->setGeometry(500, 100, 100, 100);
        auto* layout = new QVBoxLayout(boxed);
        laidOut = new QLabel(QStringLiteral("in a layout"), boxed);
        laidOut->setObjectName(QStringLiteral("laidOut"));
        layout->addWidget(laidOut);
        laidOut->setGeometry(5, 5, 10, 10); // the layout has not run yet
        elastic = new TElasticForm(&form, QSize(640, 470));
        elastic->SetAreaSource([this] { return area; });
    }

    void RescaleTo(const QRect& available) {
        area = available;
        elastic->Rescale();
    }
};

} // namespace

class TestElasticForm : public QObject {
    Q_OBJECT
private slots:
    // No failure may open a real modal box and hang the run.
    void initTestCase() { Dialogs::SetTestMode(true); }
    void scalesWithTheAvailableArea_data() {
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QRect>("panel");
        QTest::addColumn<int>("labelFont");
        QTest::addColumn<int>("formFont");
        QTest::newRow("800x600") << QRect(0, 0, 800, 600) << QSize(640, 470)
                                 << QRect(61, 55, 371, 274) << 12 << 11;
        // 1280 x 1024: the width limits the factor (1.6), so proportions hold.
        QTest::newRow("1280x1024")
            << QRect(0, 0, 1280, 1024) << QSize(1024, 752) << QRect(98, 88, 593, 438) << 19 << 18;
        // A wide screen with a panel at the top: the height limits (1.5).
        QTest::newRow("1920x900 below a panel")
            << QRect(0, 40, 1920, 900) << QSize(960, 705) << QRect(92, 83, 556, 411) << 18 << 17;
    }

    // Geometry and fonts follow one factor for both axes, and the form sits
    // at the top-left corner of the available area.
    void scalesWithTheAvailableArea() {
        QFETCH(QRect, area);
        QFETCH(QSize, window);
        QFETCH(QRect, panel);
        QFETCH(int, labelFont);
        QFETCH(int, formFont);
        Form f;
        f.RescaleTo(area);
        QCOMPARE(f.elastic->ScaleX(), f.elastic->ScaleY());
        QCOMPARE(f.form.size(), window);
        QCOMPARE(f.form.pos(), area.topLeft());
        QCOMPARE(f.panel->geometry(), panel);
        QCOMPARE(f.label->font().pixelSize(), labelFont);
        QCOMPARE(f.form.font().pixelSize(), formFont);
        QVERIFY(f.hidden->isHidden());
    }

    // Rescaling always starts from the design values: going up and back down
    // gives the design geometry again, without rounding drift.
    void rescalingBackRestoresTheDesign() {
        Form f;
        f.RescaleTo(QRect(0, 0, 800, 600));
        f.RescaleTo(QRect(0, 0, 1280, 1024));
        f.RescaleTo(QRect(0, 0, 1024, 768));
        f.RescaleTo(QRect(0, 0, 800, 600));
        QCOMPARE(f.panel->geometry(), QRect(61, 55, 371, 274));
        QCOMPARE(f.label->geometry(), QRect(6, 5, 359, 265));
        QCOMPARE(f.label->font().pixelSize(), 12);
        QCOMPARE(f.form.size(), QSize(640, 470));
    }

    // A change made at run time and registered with ElasticRefresh survives
    // the next rescale, in design proportion.
    void elasticRefreshKeepsARunTimeChange() {
        Form f;
        f.RescaleTo(QRect(0, 0, 1280, 1024)); // factor 1.6
        f.hidden->show();
        f.panel->setGeometry(160, 80, 320, 160);
        QPalette bright = f.panel->palette();
        bright.setColor(QPalette::Window, QColor(0x93, 0xA8, 0x84));
        f.panel->setPalette(bright);
        f.elastic->ElasticRefresh(f.hidden);
        f.elastic->ElasticRefresh(f.panel);
        QCOMPARE(f.elastic->DesignGeometry(f.panel), QRect(100, 50, 200, 100));

        f.RescaleTo(QRect(0, 0, 800, 600));
        QVERIFY(!f.hidden->isHidden());
        QCOMPARE(f.panel->geometry(), QRect(100, 50, 200, 100));
        QCOMPARE(f.panel->palette().color(QPalette::Window), QColor(0x93, 0xA8, 0x84));
        f.RescaleTo(QRect(0, 0, 1280, 1024));
        QCOMPARE(f.panel->geometry(), QRect(160, 80, 320, 160));
    }

    // Without ElasticRefresh the rescale restores the recorded state.
    void unregisteredChangeIsUndoneByARescale() {
        Form f;
        f.RescaleTo(QRect(0, 0, 1280, 1024));
        f.hidden->show();
        f.panel->move(0, 0);
        f.RescaleTo(QRect(0, 0, 800, 600));
        QVERIFY(f.hidden->isHidden());
        QCOMPARE(f.panel->geometry(), QRect(61, 55, 371, 274));
    }

    // A font changed at run time keeps its new size across rescales.
    void elasticRefreshKeepsAFontChange() {
        Form f;
        f.RescaleTo(QRect(0, 0, 1600, 1200)); // factor 2
        QFont big = f.label->font();
        big.setPixelSize(48);
        f.label->setFont(big);
        f.elastic->ElasticRefresh(f.label);
        f.RescaleTo(QRect(0, 0, 800, 600));
        QCOMPARE(f.label->font().pixelSize(), 24);
    }

    // Unnamed helpers and controls placed by a layout keep their geometry.
    void leavesUnnamedAndLaidOutWidgetsInPlace() {
        Form f;
        f.RescaleTo(QRect(0, 0, 1600, 1200));
        QCOMPARE(f.unnamed->geometry(), QRect(1, 2, 3, 4));
        QCOMPARE(f.boxed->geometry(), QRect(1000, 200, 200, 200));
        QCOMPARE(f.laidOut->geometry(), QRect(5, 5, 10, 10));
    }

    // Pages of a tab control are shown and hidden by the control: a rescale
    // leaves the page the user chose on top.
    void tabPagesKeepTheirSelection() {
        Form f;
        auto* tabs = new QTabWidget(&f.form);
        tabs->setObjectName(QStringLiteral("tabOptions"));
        tabs->setGeometry(63, 57, 366, 270);
        for (const char* name : {"tabSheet1", "tabSheet2"}) {
            auto* page = new QWidget;
            page->setObjectName(QLatin1String(name));
            tabs->addTab(page, QLatin1String(name));
        }
        tabs->setCurrentIndex(1);
        f.form.show();
        f.RescaleTo(QRect(0, 0, 800, 600));
        tabs->setCurrentIndex(0);
        f.RescaleTo(QRect(0, 0, 1280, 1024));
        QCOMPARE(tabs->currentIndex(), 0);
        QVERIFY(tabs->widget(0)->isVisible());
        QVERIFY(!tabs->widget(1)->isVisible());
        QCOMPARE(tabs->geometry(), QRect(101, 91, 585, 432));
    }

    // A control built in design units after the last rescale is scaled when
    // the form is shown.
    void laterControlsAreScaledOnShow() {
        Form f;
        f.RescaleTo(QRect(0, 0, 1600, 1200));
        auto* late = new QWidget(&f.form);
        late->setObjectName(QStringLiteral("lblUpgrade"));
        late->setGeometry(139, 26, 376, 20);
        f.form.show();
        QCOMPARE(late->geometry(), QRect(278, 52, 752, 40));
        f.RescaleTo(QRect(0, 0, 800, 600));
        QCOMPARE(late->geometry(), QRect(139, 26, 376, 20));
    }
};

QTEST_MAIN(TestElasticForm)
#include "test_elastic_form.moc"
