// Minimal stand-ins for the instruments and controls, enough for the main
// window to lay them out. Each is replaced by its own source file.
#include "platform/widgets/ImageList.h"
#include "platform/widgets/TAbClock.h"
#include "platform/widgets/TAbDial.h"
#include "platform/widgets/TExtPageControlTag.h"
#include "platform/widgets/THemisphereButton.h"
#include "platform/widgets/THyperLink.h"
#include "platform/widgets/TKITTScanner.h"
#include "platform/widgets/TSlideBar.h"
#include "platform/widgets/ToxMenu.h"

#include <QAction>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>

TAbDial::TAbDial(QWidget* parent) : QWidget(parent) {}
void TAbDial::SetValue(int value) {
    // Clamps into [m_min, m_max] and repaints, even when the value has not changed.
    m_value = qBound(m_min, value, m_max);
    update();
}
void TAbDial::SetRange(int min, int max) {
    m_min = min;
    m_max = max;
    // Re-clamps the current value into the new range. The bounds are stored as given, without
    // being put in order.
    SetValue(m_value);
}
void TAbDial::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawText(rect(), Qt::AlignCenter, QString::number(m_value));
}

TAbClock::TAbClock(QWidget* parent) : QWidget(parent) {}
void TAbClock::SetClock(Clock clock) { m_clock = std::move(clock); }
// An empty std::function falls back to the system's current time.
QDateTime TAbClock::Now() const { return m_clock ? m_clock() : QDateTime::currentDateTime(); }
// Formats with QTime::toString's default format, not the locale's.
QString TAbClock::Text() const { return Now().time().toString(); }
void TAbClock::SetFaceColor(const QColor& color) { m_face = color; }
void TAbClock::SetTextColor(const QColor& color) { m_text = color; }
void TAbClock::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), m_face);
    p.setPen(m_text);
    p.drawText(rect(), Qt::AlignCenter, Text());
}
void TAbClock::mouseDoubleClickEvent(QMouseEvent*) { emit OnDblClick(); }

TSlideBar::TSlideBar(QWidget* parent) : QWidget(parent) {}
void TSlideBar::SetMin(int min) { m_min = min; }
void TSlideBar::SetMax(int max) { m_max = max; }
void TSlideBar::SetPosition(int position) {
    // A position outside [m_min, m_max] is dropped, but OnChange is emitted either way, even when
    // the position did not move.
    if (position >= m_min && position <= m_max)
        m_position = position;
    emit OnChange();
}
void TSlideBar::SetPageSize(int pageSize) { m_pageSize = pageSize; }
// Paints nothing, so the bar is blank wherever it is laid out.
void TSlideBar::paintEvent(QPaintEvent*) {}

TKITTScanner::TKITTScanner(QWidget* parent) : QWidget(parent) {}
// These setters only store their values and ask for no repaint; paintEvent draws nothing with
// them.
void TKITTScanner::SetScanning(bool scanning) { m_scanning = scanning; }
void TKITTScanner::SetColor(const QColor& color) { m_color = color; }
void TKITTScanner::SetLedsLit(int count) { m_ledsLit = count; }
void TKITTScanner::SetScanSpeed(int milliseconds) { m_scanSpeed = milliseconds; }
void TKITTScanner::paintEvent(QPaintEvent*) {}

THemisphereButton::THemisphereButton(QWidget* parent) : QAbstractButton(parent) {}
void THemisphereButton::SetFaceColor(const QColor& color) { m_face = color; }
void THemisphereButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(m_face);
    // Inset by one pixel so the ellipse's outline stays inside the widget.
    p.drawEllipse(rect().adjusted(1, 1, -1, -1));
    p.setPen(Qt::white);
    p.drawText(rect(), Qt::AlignCenter, text());
}

THyperLink::THyperLink(const QString& caption, QWidget* parent) : QLabel(caption, parent) {}
// Any button's release raises OnClick, with no check that the pointer is still over the label.
void THyperLink::mouseReleaseEvent(QMouseEvent*) { emit OnClick(); }

TExtPageControlTag::TExtPageControlTag(QWidget* parent) : QTabWidget(parent) {}

// With no entries, every tag maps to an empty icon, so SetTag clears an action's icon.
int ImageList::Count() { return 0; }
QIcon ImageList::Icon(int) { return {}; }

// Both overloads leave the menu or menu bar as it is.
void ToxMenu::Skin(QMenu*) {}
void ToxMenu::Skin(QMenuBar*) {}
void ToxMenu::SetTag(QAction* action, int tag) {
    // The tag is kept as the dynamic property "Tag". Tag reads it back through toInt, which gives
    // 0 for an action that was never tagged.
    action->setProperty("Tag", tag);
    action->setIcon(ImageList::Icon(tag));
}
int ToxMenu::Tag(const QAction* action) { return action->property("Tag").toInt(); }

ToxPopupMenu::ToxPopupMenu(QWidget* parent) : QMenu(parent) {}
// The caption is only stored; nothing here draws it.
void ToxPopupMenu::SetBanner(const QString& caption) { m_banner = caption; }
