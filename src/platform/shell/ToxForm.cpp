// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/shell/ToxForm.h"

#include <QCursor>

#include <QEvent>
#include <QLinearGradient>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSystemTrayIcon>
#include <QWindow>
#include <qdrawutil.h>

namespace {

// Start colour of the active caption gradient; its end colour comes from SetActiveGradient.
const QColor kGradientStart(0x73, 0x8C, 0x63);
const QColor kInactiveStart(0x8A, 0x8A, 0x8A);
const QColor kInactiveEnd(0x5A, 0x5A, 0x5A);
const QColor kButtonFace(0x4A, 0x4A, 0x4A);

} // namespace

TCaptionButton::TCaptionButton(Glyph glyph, QWidget* parent)
    : QAbstractButton(parent), m_glyph(glyph) {
    // Caption buttons never take focus, so clicking one leaves the form's focused widget alone.
    setFocusPolicy(Qt::NoFocus);
    // Only the OnTop button is checkable; its checked state is the pin's state.
    setCheckable(glyph == Glyph::OnTop);
}

QSize TCaptionButton::sizeHint() const {
    // For example, a 14-pixel font gives h = 16; a text 30 pixels wide gives a 42×16 button, and
    // glyph buttons are 16×16.
    const int h = fontMetrics().height() + 2;
    if (m_glyph == Glyph::Text)
        return QSize(fontMetrics().horizontalAdvance(text()) + h / 2 + 4, h);
    return QSize(h, h);
}

void TCaptionButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QPalette pal = palette();
    pal.setColor(QPalette::Button, kButtonFace);
    pal.setColor(QPalette::Light, QColor(0x9A, 0x9A, 0x9A));
    pal.setColor(QPalette::Midlight, QColor(0x6A, 0x6A, 0x6A));
    pal.setColor(QPalette::Dark, QColor(0x24, 0x24, 0x24));
    pal.setColor(QPalette::Shadow, QColor(0x0A, 0x0A, 0x0A));
    // A checked OnTop button is drawn sunk, like a pressed one.
    const bool down = isDown() || isChecked();
    qDrawWinButton(&p, rect(), pal, down, &pal.brush(QPalette::Button));

    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink = isEnabled() ? QColor(Qt::white) : QColor(0x90, 0x90, 0x90);
    const QRectF r = QRectF(rect()).adjusted(3, 3, -3, -3).translated(down ? 1 : 0, down ? 1 : 0);
    // Pen width scales with height but stays at least 1.2: a 20-pixel button gets a 2-pixel pen.
    const double w = std::max(1.2, height() / 10.0);
    p.setPen(QPen(ink, w, Qt::SolidLine, Qt::RoundCap));
    switch (m_glyph) {
    case Glyph::Text:
        // Text uses a plain pen and the whole button rect, not the inset rect `r`.
        p.setPen(ink);
        p.drawText(rect().translated(down ? 1 : 0, down ? 1 : 0), Qt::AlignCenter, text());
        break;
    case Glyph::Minimise:
        p.drawLine(QPointF(r.left() + 1, r.bottom() - 1), QPointF(r.right() - 1, r.bottom() - 1));
        break;
    case Glyph::Close:
        p.drawLine(r.topLeft() + QPointF(1, 1), r.bottomRight() - QPointF(1, 1));
        p.drawLine(r.topRight() + QPointF(-1, 1), r.bottomLeft() + QPointF(1, -1));
        break;
    case Glyph::OnTop: {
        // A pin: its head up while released, pushed in while pressed.
        const QPointF c = r.center();
        const double s = r.height() / 2;
        // Checked shows a filled dot, the pin pushed in; unchecked shows a hollow head above a
        // shaft reaching the bottom.
        if (isChecked()) {
            p.setBrush(ink);
            p.drawEllipse(c, s * 0.45, s * 0.45);
        } else {
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QPointF(c.x(), c.y() - s * 0.35), s * 0.4, s * 0.4);
            p.drawLine(QPointF(c.x(), c.y() + s * 0.05), QPointF(c.x(), c.y() + s));
        }
        break;
    }
    }
}

// Minimise and Close act on the form directly; OnTop gets no connection here, and its toggled
// signal is wired by ToxForm.
TCaptionBar::TCaptionBar(QWidget* form)
    : QWidget(form), m_form(form), m_onTop(new TCaptionButton(TCaptionButton::Glyph::OnTop, this)),
      m_minimise(new TCaptionButton(TCaptionButton::Glyph::Minimise, this)),
      m_close(new TCaptionButton(TCaptionButton::Glyph::Close, this)) {
    m_onTop->setToolTip(tr("Stay on top"));
    m_minimise->setToolTip(tr("Minimise"));
    m_close->setToolTip(tr("Close"));
    for (TCaptionButton* button : {m_onTop, m_minimise, m_close})
        button->setAccessibleName(button->toolTip());
    connect(m_minimise, &QAbstractButton::clicked, this, [this] { m_form->showMinimized(); });
    connect(m_close, &QAbstractButton::clicked, this, [this] { m_form->close(); });
}

void TCaptionBar::SetTitle(const QString& title) {
    m_title = title;
    update();
}

void TCaptionBar::SetIcon(const QIcon& icon) {
    m_icon = icon;
    update();
}

void TCaptionBar::SetActiveGradient(const QColor& end) {
    m_gradientEnd = end;
    update();
}

void TCaptionBar::SetCustomButtons(const QStringList& captions) {
    // Every call replaces all custom buttons; each new button emits its own caption, so two
    // buttons with one caption are told apart by neither the signal nor CustomButton, which
    // returns the first.
    qDeleteAll(m_custom);
    m_custom.clear();
    for (const QString& caption : captions) {
        auto* button = new TCaptionButton(TCaptionButton::Glyph::Text, this);
        button->setText(caption);
        connect(button, &QAbstractButton::clicked, this,
                [this, caption] { emit CustomButtonClicked(caption); });
        // Children made after the bar is visible must be shown explicitly.
        button->show();
        m_custom.append(button);
    }
    Arrange();
}

TCaptionButton* TCaptionBar::CustomButton(const QString& caption) const {
    for (TCaptionButton* button : m_custom)
        if (button->text() == caption)
            return button;
    return nullptr;
}

void TCaptionBar::Arrange() {
    // Buttons are laid out right to left from 2 pixels inside the right edge. For a height of 24
    // and a width of 300: side = 20 and top = 2; Close is 23 wide at x = 275, then a gap of 5;
    // Minimise sits at 247, then a gap of 10; custom buttons go in reverse, so they read in list
    // order; OnTop is leftmost.
    const int side = std::max(8, height() - 4);
    const int top = (height() - side) / 2;
    int right = width() - 2;
    auto place = [&](QWidget* w, int width, int gap) {
        right -= width;
        w->setGeometry(right, top, width, side);
        right -= gap;
    };
    place(m_close, side + side / 6, side / 4);
    place(m_minimise, side + side / 6, side / 2);
    for (auto it = m_custom.crbegin(); it != m_custom.crend(); ++it)
        place(*it, std::max(side, (*it)->sizeHint().width()), side / 4);
    place(m_onTop, side + side / 6, side / 4);
}

void TCaptionBar::resizeEvent(QResizeEvent*) {
    Arrange();
}

void TCaptionBar::changeEvent(QEvent* event) {
    // Activation changes the gradient colours, and a font change changes the text buttons' widths,
    // so both relayout and repaint.
    if (event->type() == QEvent::ActivationChange || event->type() == QEvent::FontChange) {
        Arrange();
        update();
    }
    QWidget::changeEvent(event);
}

void TCaptionBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The colours follow the form's activation, not the bar's.
    const bool active = m_form->isActiveWindow();
    QLinearGradient gradient(rect().topLeft(), rect().topRight());
    gradient.setColorAt(0, active ? kGradientStart : kInactiveStart);
    gradient.setColorAt(1, active ? m_gradientEnd : kInactiveEnd);
    p.fillRect(rect(), gradient);

    const int side = std::max(8, height() - 4);
    int x = 3;
    if (!m_icon.isNull()) {
        m_icon.paint(&p, QRect(x, (height() - side) / 2, side, side));
        x += side + 4;
    }
    p.setPen(active ? QColor(Qt::white) : QColor(0xD0, 0xD0, 0xD0));
    // The title is clipped 4 pixels before the OnTop button, so it relies on Arrange having placed
    // that button.
    const int textRight = m_onTop->geometry().left() - 4;
    p.drawText(QRect(x, 0, std::max(0, textRight - x), height()), Qt::AlignVCenter | Qt::AlignLeft,
               m_title);
}

void TCaptionBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // The window system moves the window for the drag; without a native window the press is
        // still accepted and nothing moves.
        if (QWindow* window = m_form->windowHandle())
            window->startSystemMove();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

// The caption bar is a child of the form; its position on the form is not set here.
ToxForm::ToxForm(QWidget* form) : QObject(form), m_form(form), m_caption(new TCaptionBar(form)) {
    connect(m_caption, &TCaptionBar::CustomButtonClicked, this, &ToxForm::OnButtonClick);
    // SetOnTop calls setChecked on this same button, which emits toggled again only when the state
    // changes; the equality check in SetOnTop ends that round trip.
    connect(m_caption->OnTopButton(), &QAbstractButton::toggled, this, &ToxForm::SetOnTop);
}

void ToxForm::SetOnTop(bool onTop) {
    if (m_onTopState == onTop)
        return;
    m_onTopState = onTop;
    m_caption->OnTopButton()->setChecked(onTop);
    // Change the flag on the live window too, without hiding it as
    // QWidget::setWindowFlag would.
    Qt::WindowFlags flags = m_form->windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, onTop);
    // overrideWindowFlags records the flags without re-creating the widget, and the live native
    // window, if there is one, gets them through setFlags.
    m_form->overrideWindowFlags(flags);
    if (QWindow* window = m_form->windowHandle())
        window->setFlags(flags);
}

void ToxForm::SetTrayIcon(const QIcon& icon) {
    // The icon and hint are kept so a tray icon made later by ShowTrayIcon starts with them.
    m_trayIcon = icon;
    if (m_tray)
        m_tray->setIcon(icon);
}

void ToxForm::SetTrayHint(const QString& hint) {
    m_trayHint = hint;
    if (m_tray)
        m_tray->setToolTip(hint);
}

void ToxForm::SetTrayMenu(QMenu* menu) {
    m_trayMenu = menu;
}

void ToxForm::OpenTrayMenu(const QPoint& at) {
    if (!m_trayMenu)
        return;
    // The window comes to the foreground first, so that the menu closes when
    // the user clicks elsewhere.
    if (m_form->isVisible())
        m_form->activateWindow();
    // The menu pops up at the given global position, here the cursor's.
    m_trayMenu->popup(at);
}

void ToxForm::ShowTrayIcon() {
    // Without a notification area yet, try again at the next show.
    if (m_tray || !QSystemTrayIcon::isSystemTrayAvailable())
        return;
    // The tray icon is made at most once and owned by this object; later calls return early.
    m_tray = new QSystemTrayIcon(m_trayIcon, this);
    m_tray->setToolTip(m_trayHint);
    // The right button opens our own skinned menu, not one the desktop draws.
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
        // Trigger emits OnTrayClick and Context opens the menu; every other activation reason is
        // ignored.
        if (r == QSystemTrayIcon::Trigger)
            emit OnTrayClick();
        else if (r == QSystemTrayIcon::Context)
            OpenTrayMenu(QCursor::pos());
    });
    m_tray->show();
}
