// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/shell/Dialogs.h"
#include "platform/widgets/DeferredIconStyle.h"

#include <QApplication>
#include <QStyleFactory>
#include <QtTest>

#include <memory>

// DeferredIconStyle::Install runs once, before any row, so every
// QApplication::style()->standardIcon call below goes through the style as it stands after
// Install.
class TestDeferredIcons : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        Dialogs::SetTestMode(true);
        DeferredIconStyle::Install();
    }

    // Each row pairs a QStyle::StandardPixmap, stored as int to suit the int column, with a pixel
    // size. The 48 row checks a size other than 16.
    void drawsTheBaseStylesPicture_data() {
        QTest::addColumn<int>("which");
        QTest::addColumn<int>("size");
        QTest::newRow("OK button") << int(QStyle::SP_DialogOkButton) << 16;
        QTest::newRow("menu bar overflow")
            << int(QStyle::SP_ToolBarHorizontalExtensionButton) << 16;
        QTest::newRow("close, large") << int(QStyle::SP_TitleBarCloseButton) << 48;
    }
    // The picture looked up late is the one the base style gives, and a copy
    // made before the first drawing draws it too.
    void drawsTheBaseStylesPicture() {
        QFETCH(int, which);
        QFETCH(int, size);
        const auto sp = QStyle::StandardPixmap(which);
        // QStyleFactory::create returns a new Fusion style owned by the caller, so unique_ptr
        // deletes it when the row ends. It is only the reference picture.
        std::unique_ptr<QStyle> base(QStyleFactory::create(QStringLiteral("Fusion")));
        const QImage expected = base->standardIcon(sp).pixmap(size).toImage();
        QVERIFY(!expected.isNull());

        const QIcon icon = QApplication::style()->standardIcon(sp);
        // The copy is taken before either icon is drawn, and its pixmap is asked for first, so the
        // copy has to resolve the picture on its own.
        const QIcon copy = icon;
        QVERIFY(!copy.isNull());
        QCOMPARE(copy.pixmap(size).toImage(), expected);
        QCOMPARE(icon.pixmap(size).toImage(), expected);
    }
};

QTEST_MAIN(TestDeferredIcons)
#include "test_deferred_icons.moc"
