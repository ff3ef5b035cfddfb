// SPDX-License-Identifier: GPL-3.0-or-later
#include "help/TfrmSplash.h"

#include "help/Notices.h"
#include "platform/base/Addresses.h"
#include "platform/shell/TBevelPanel.h"
#include "platform/widgets/Pictures.h"
#include "platform/widgets/SkinPalette.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

// The flags make a borderless splash window that stays above other windows.
TfrmSplash::TfrmSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("frmSplash"));
    // The fixed size must be set first: the panel below takes rect() as its geometry and so covers
    // the whole window.
    setFixedSize(345, 188);
    setPalette(SkinPalette(QColor(0x73, 0x8C, 0x63)));
    // Without automatic fill the palette's window colour would not be painted behind the children.
    setAutoFillBackground(true);

    panSplash = new TBevelPanel(this);
    panSplash->setObjectName(QStringLiteral("panSplash"));
    panSplash->setGeometry(rect());
    panSplash->SetBevelWidth(3);
    panSplash->SetSingleBorder(true);

    imgPVLogo = new QLabel(panSplash);
    imgPVLogo->setObjectName(QStringLiteral("imgPVLogo"));
    imgPVLogo->setGeometry(36, 18, 269, 57);
    // The logo is drawn at exactly the label's 269 by 57 size.
    imgPVLogo->setPixmap(Pictures::Logo(QSize(269, 57)));

    lblTitleSplasy = new QLabel(Addresses::MakerWebSite(), panSplash);
    lblTitleSplasy->setObjectName(QStringLiteral("lblTitleSplasy"));
    lblTitleSplasy->setGeometry(48, 79, 253, 22);
    lblTitleSplasy->setAlignment(Qt::AlignCenter);
    lblTitleSplasy->setFont(Notices::Arial(19));

    const QFont small = Notices::Arial(11);
    lblOwner1 = Notices::NoticeLabel(panSplash, "lblOwner1", Notices::OwnerLine1(), small,
                                     QRect(69, 106, 207, 14));
    lblOwner2 = Notices::NoticeLabel(panSplash, "lblOwner2", Notices::OwnerLine2(), small,
                                     QRect(120, 119, 105, 14));
    lblMSSpeech = Notices::NoticeLabel(panSplash, "lblMSSpeech", Notices::EngineLine(), small,
                                       QRect(72, 139, 196, 14));
    lblMSCorp = Notices::NoticeLabel(panSplash, "lblMSCorp", Notices::EngineMakersLine(), small,
                                     QRect(103, 152, 134, 14));

    // With no primary screen the window keeps whatever place the window system gives it. Centring
    // uses the screen's full geometry, not its free area: on a 1920 by 1080 screen the centres are
    // (959, 539) and (172, 93), so the window moves to (787, 446).
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.center() - rect().center());
    }
}

void TfrmSplash::ShowAndPaint() {
    // show() alone only queues a paint. raise() puts the window on top, repaint() draws it
    // synchronously, and processEvents() delivers the pending show and expose events, so the
    // splash appears while the caller is still busy.
    show();
    raise();
    repaint();
    QApplication::processEvents();
}
