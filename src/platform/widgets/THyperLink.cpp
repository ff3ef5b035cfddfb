// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/THyperLink.h"

#include "platform/widgets/AccessibleHint.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

// The link colour while idle and while hot; the page colour fills the label's background.
const QColor LinkColor(0x00, 0x00, 0xA0);
const QColor HotColor(0x00, 0x00, 0xFF);
const QColor PageColor(0x93, 0xA8, 0x84);

// Screen readers see a link they can press.
class AccessibleLink : public QAccessibleWidget {
public:
    // Reports the label to assistive tools with the Link role instead of a plain label's role.
    explicit AccessibleLink(THyperLink* link) : QAccessibleWidget(link, QAccessible::Link) {}

    // With no accessible name set, the visible caption serves as the name.
    QString text(QAccessible::Text t) const override {
        auto* link = static_cast<THyperLink*>(widget());
        if (t == QAccessible::Name && link->accessibleName().isEmpty())
            return link->text();
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override {
        return QAccessibleWidget::actionNames() << pressAction();
    }
    // The press action runs the same Click that a mouse click does, so OnClick fires either way.
    void doAction(const QString& name) override {
        if (name == pressAction())
            static_cast<THyperLink*>(widget())->Click();
        else
            QAccessibleWidget::doAction(name);
    }
};

// Returns an interface only for objects of class THyperLink; for any other class it returns null.
QAccessibleInterface* LinkFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("THyperLink") && object && object->isWidgetType())
        return new AccessibleLink(static_cast<THyperLink*>(object));
    return nullptr;
}

} // namespace

THyperLink::THyperLink(const QString& caption, QWidget* parent) : QLabel(caption, parent) {
    // A function-local static runs the lambda once, when the first THyperLink is built, so the
    // factory is installed a single time for the program.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(LinkFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);

    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(13);
    f.setUnderline(true);
    setFont(f);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, PageColor);
    pal.setColor(QPalette::WindowText, LinkColor);
    setPalette(pal);
    // Plain text, so a caption that holds markup is shown exactly as written.
    setTextFormat(Qt::PlainText);
    AccessibleHint::Follow(this);
}

// Changing WindowText recolours both the caption and the focus frame drawn in paintEvent; the
// early return skips rebuilding the palette on repeated enter or leave events.
void THyperLink::SetHot(bool hot) {
    if (hot == m_hot)
        return;
    m_hot = hot;
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, hot ? HotColor : LinkColor);
    setPalette(pal);
}

void THyperLink::Click() {
    emit OnClick();
}

void THyperLink::enterEvent(QEnterEvent* event) {
    SetHot(true);
    QLabel::enterEvent(event);
}

void THyperLink::leaveEvent(QEvent* event) {
    SetHot(false);
    QLabel::leaveEvent(event);
}

void THyperLink::mousePressEvent(QMouseEvent* event) {
    // Only a left press arms the click; a press of any other button clears an earlier one.
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void THyperLink::mouseReleaseEvent(QMouseEvent* event) {
    // A click needs the left button both pressed and released over the label, so releasing after
    // dragging outside cancels it.
    const bool click = m_pressed && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (click)
        Click();
}

void THyperLink::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
        event->key() == Qt::Key_Space) {
        event->accept();
        Click();
        return;
    }
    QLabel::keyPressEvent(event);
}

void THyperLink::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    if (!hasFocus())
        return;
    // The focus is a dotted frame in the link's own colour.
    QPainter p(this);
    // The pen takes the current text colour, so the frame is dark blue normally and blue while the
    // link is hot.
    p.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}
