// SPDX-License-Identifier: GPL-3.0-or-later
#include "help/TAboutBox.h"

#include "help/Credits.h"
#include "help/Notices.h"
#include "platform/shell/TBevelPanel.h"
#include "platform/widgets/Pictures.h"
#include "platform/widgets/SkinPalette.h"

#include <QEventLoop>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

namespace {

const QColor kBoxColor(0x40, 0x40, 0x40);

// Runs a local event loop for the given time, so the box keeps painting and taking input during
// the credits.
void WaitProcessingEvents(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

TCreditsPaintBox::TCreditsPaintBox(QWidget* parent) : QWidget(parent) {
    setFont(Notices::Arial(19));
}

int TCreditsPaintBox::TextHeight() const {
    return fontMetrics().height();
}

// Only stores the step and schedules a paint; a step of -1 leaves the box blank.
void TCreditsPaintBox::SetStep(int step) {
    m_step = step;
    update();
}

void TCreditsPaintBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), kBoxColor);
    // With a negative step only the background colour is painted.
    if (m_step < 0)
        return;
    p.setFont(font());
    p.setPen(Qt::black);
    const int h = TextHeight();
    const int ascent = fontMetrics().ascent();
    for (const Credits::Line& line : Credits::Frame(m_step, h))
        p.drawText(40, line.y + ascent, line.text);
}

TAboutBox::TAboutBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_wait(WaitProcessingEvents) {
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("About Parlavo 2000"));
    setWindowIcon(Pictures::WindowIcon());
    setFixedSize(427, 170);
    setFont(Notices::Arial(11));
    setPalette(SkinPalette(kBoxColor));
    setAutoFillBackground(true);

    move(234, 142);
}

// Builds the children only once, with PaintBox1 as the guard. PaintBox1 is made before Panel1, so
// the panel lies above it until RunCredits hides the panel.
void TAboutBox::BuildContent() {
    if (PaintBox1)
        return;
    PaintBox1 = new TCreditsPaintBox(this);
    PaintBox1->setObjectName(QStringLiteral("PaintBox1"));
    PaintBox1->setGeometry(0, 8, 425, 121);

    Panel1 = new TBevelPanel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(9, 8, 409, 117);
    Panel1->SetBevelWidth(2);

    Label1 = new QLabel(QStringLiteral("Parlavo 2000   version - 1 .0a"), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(24, 12, 370, 21);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    Label1->setFont(Notices::Arial(13, true));
    QPalette black = Label1->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    Label1->setPalette(black);
    // Mouse presses on the label go through eventFilter to Label1MouseDown.
    Label1->installEventFilter(this);

    const QFont small = Notices::Arial(11);
    lblOwner1 = Notices::NoticeLabel(Panel1, "lblOwner1", Notices::OwnerLine1(), small,
                                     QRect(110, 35, 189, 14));
    lblOwner2 = Notices::NoticeLabel(Panel1, "lblOwner2", Notices::OwnerLine2(), small,
                                     QRect(127, 51, 155, 14));
    lblMSSpeech = Notices::NoticeLabel(Panel1, "lblMSSpeech", Notices::EngineLine(), small,
                                       QRect(111, 71, 196, 14));
    lblMSCorp = Notices::NoticeLabel(Panel1, "lblMSCorp", Notices::EngineMakersLine(), small,
                                     QRect(142, 87, 134, 14));

    BitBtn1 = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton),
                              QStringLiteral("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(337, 140, 80, 25);
    BitBtn1->setDefault(true);
    BitBtn1->setAutoDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
}

// Every way of showing the dialog, show or exec included, builds the content first.
void TAboutBox::setVisible(bool visible) {
    if (visible)
        BuildContent();
    QDialog::setVisible(visible);
}

void TAboutBox::ShowModal() {
    BuildContent();
    BitBtn1->setFocus();
    exec();
}

void TAboutBox::SetWait(Wait wait) {
    // An empty function brings back the real waiting; tests can pass one that does not wait.
    m_wait = wait ? std::move(wait) : Wait(WaitProcessingEvents);
}

void TAboutBox::Label1MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift) {
    BuildContent();
    // Only a right click with Shift held starts the credits.
    if (button == Qt::RightButton && shift.testFlag(Qt::ShiftModifier))
        RunCredits();
}

void TAboutBox::RunCredits() {
    // The waits run a nested event loop that can deliver another click, so a second run is refused
    // while one is going.
    if (m_creditsRunning)
        return;
    m_creditsRunning = true;
    Panel1->hide();
    const int h = PaintBox1->TextHeight();
    // With a text height of 22 this gives 321 steps of 15 ms each, about 4.8 s of scrolling.
    const int steps = Credits::StepCount(h);
    for (int s = 0; s < steps; ++s) {
        PaintBox1->SetStep(s);
        // repaint paints at once while the box is visible, so each step is seen before the wait.
        if (PaintBox1->isVisible())
            PaintBox1->repaint();
        m_wait(15);
    }
    PaintBox1->SetStep(-1);
    Panel1->show();
    m_creditsRunning = false;
    // A close asked for during the display takes effect now.
    if (m_closePending) {
        m_closePending = false;
        QDialog::done(m_pendingResult);
    }
}

// While the credits run, a close is only recorded and the latest result is kept; RunCredits closes
// the dialog once the scrolling ends.
void TAboutBox::done(int result) {
    if (m_creditsRunning) {
        m_closePending = true;
        m_pendingResult = result;
        return;
    }
    QDialog::done(result);
}

bool TAboutBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Label1 && event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        Label1MouseDown(mouse->button(), mouse->modifiers());
        // Returning true consumes the press, so the label does not handle it further.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
