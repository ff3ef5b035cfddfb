// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/TAbClock.h"

#include "platform/widgets/AccessibleHint.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

namespace {

// The locale's long time format without its time-zone name, which has no
// room on the face.
QString TimeFormat(const QLocale& locale) {
    // Takes the long time format, which may contain a time-zone field.
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString result;
    bool quoted = false;
    // Each single quote toggles the quoted state, so a 't' inside quoted literal text is kept and
    // only an unquoted 't' is dropped. The quotes themselves are copied, so the literal stays
    // quoted for QLocale::toString. For example, "h:mm:ss AP t" becomes "h:mm:ss AP ".
    for (const QChar ch : format) {
        if (ch == QLatin1Char('\''))
            quoted = !quoted;
        if (!quoted && ch == QLatin1Char('t'))
            continue;
        result += ch;
    }
    // Collapses the blank left where the zone stood, so the example becomes "h:mm:ss AP".
    return result.simplified();
}

// The clock as a screen reader reads it: a label saying the time it shows
// and the date, worked out when asked, so the ticking sends no events.
class AccessibleClock : public QAccessibleWidget {
public:
    explicit AccessibleClock(TAbClock* clock) : QAccessibleWidget(clock, QAccessible::StaticText) {}

    // Only the Name text is replaced; every other text comes from QAccessibleWidget.
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) {
            // The static_cast relies on ClockFactory creating this view only for objects of class
            // TAbClock.
            const auto* clock = static_cast<const TAbClock*>(widget());
            return QStringLiteral("Clock %1, %2").arg(clock->Text(), clock->DateHint());
        }
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* ClockFactory(const QString& className, QObject* object) {
    // Any other class gets nullptr, which leaves that object to other factories or to Qt's default
    // views.
    if (className == QLatin1String("TAbClock") && object && object->isWidgetType())
        return new AccessibleClock(static_cast<TAbClock*>(object));
    return nullptr;
}

void InstallAccessibleClock() {
    // The static initialiser runs once per process, so the factory is installed only once however
    // many clocks are built.
    static const bool installed = [] {
        QAccessible::installFactory(ClockFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace

TAbClock::TAbClock(QWidget* parent) : QWidget(parent), m_timer(new QTimer(this)) {
    setFocusPolicy(Qt::TabFocus);
    // A single shot that is rescheduled on every timeout. Each wait is measured to the next whole
    // second, so the ticks do not drift as a repeating 1000 ms timer would. PreciseTimer keeps
    // each wake close to that moment.
    m_timer->setSingleShot(true);
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, [this] {
        Refresh();
        ScheduleTick();
    });
    InstallAccessibleClock();
    // Fills m_shown and the tooltip before the first show. Ticking starts only from showEvent.
    Refresh();
    AccessibleHint::Follow(this);
}

void TAbClock::SetClock(Clock clock) {
    m_clock = std::move(clock);
    // Reads the new clock at once, so a test clock's time shows without waiting for a tick.
    Refresh();
}

QDateTime TAbClock::Now() const {
    return m_clock ? m_clock() : QDateTime::currentDateTime();
}

QString TAbClock::Text() const {
    const QLocale locale;
    return locale.toString(Now().time(), TimeFormat(locale));
}

QString TAbClock::DateHint() const {
    return QLocale().toString(Now().date(), QLocale::ShortFormat);
}

void TAbClock::Refresh() {
    // One reading serves both the text and the hint, so at midnight the time and the date come
    // from the same instant.
    const QDateTime now = Now();
    const QLocale locale;
    const QString text = locale.toString(now.time(), TimeFormat(locale));
    const QString hint = locale.toString(now.date(), QLocale::ShortFormat);
    // The tooltip is set only when the date text changes, not on every tick.
    if (toolTip() != hint)
        setToolTip(hint);
    // Repaints only when the shown text changes; with a format that has no seconds, most ticks
    // repaint nothing.
    if (text != m_shown) {
        m_shown = text;
        update();
    }
}

void TAbClock::ScheduleTick() {
    // A hidden clock schedules nothing; showEvent starts the ticking again.
    if (!isVisible())
        return;
    // Wake just after the next whole second of the system's clock.
    const int ms = QTime::currentTime().msec();
    // At 12:00:00.730, ms is 730 and the wait is 275 ms, waking at 12:00:01.005. The 5 ms margin
    // makes the wake land after the second has turned.
    m_timer->start(1000 - ms + 5);
}

void TAbClock::showEvent(QShowEvent* event) {
    // Refresh comes first, so a clock shown again after being hidden shows the present time at
    // once.
    Refresh();
    ScheduleTick();
    QWidget::showEvent(event);
}

void TAbClock::hideEvent(QHideEvent* event) {
    m_timer->stop();
    QWidget::hideEvent(event);
}

void TAbClock::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LocaleChange) {
        // Clearing m_shown makes Refresh treat the text as new, so it repaints in the new locale's
        // format.
        m_shown.clear();
        Refresh();
    }
    QWidget::changeEvent(event);
}

void TAbClock::SetFaceColor(const QColor& color) {
    m_face = color;
    update();
}

void TAbClock::SetTextColor(const QColor& color) {
    m_text = color;
    update();
}

void TAbClock::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Inset by half a pixel, so that 1-pixel lines drawn with antialiasing fall on whole pixels.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // A sunken display: darker edge above and to the left, light below.
    p.fillRect(rect(), m_face);
    p.setPen(QPen(m_face.darker(170), 1.0));
    p.drawLine(box.topLeft(), box.topRight());
    p.drawLine(box.topLeft(), box.bottomLeft());
    p.setPen(QPen(m_face.lighter(140), 1.0));
    p.drawLine(box.bottomLeft(), box.bottomRight());
    p.drawLine(box.topRight(), box.bottomRight());

    QFont f = font();
    f.setBold(true);
    // Fill the face's height, and shrink when the time would not fit.
    f.setPixelSize(qMax(6, int(height() * 0.55)));
    QFontMetrics fm(f);
    // Shrinks one pixel at a time until the text fits the width less a 4-pixel margin. It stops at
    // 6 pixels even if the text is still too wide.
    while (f.pixelSize() > 6 && fm.horizontalAdvance(m_shown) > width() - 4) {
        f.setPixelSize(f.pixelSize() - 1);
        fm = QFontMetrics(f);
    }
    p.setFont(f);
    // A disabled clock draws its text lighter.
    p.setPen(isEnabled() ? m_text : m_text.lighter(160));
    p.drawText(rect(), Qt::AlignCenter, m_shown);

    if (hasFocus()) {
        p.setPen(QPen(QColor(0xff, 0x00, 0x00), 1.0, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5));
    }
}

void TAbClock::mouseDoubleClickEvent(QMouseEvent* event) {
    // Only a left double-click emits, but the event is accepted for any button, so it is not
    // passed to the parent.
    if (event->button() == Qt::LeftButton)
        emit OnDblClick();
    event->accept();
}

void TAbClock::keyPressEvent(QKeyEvent* event) {
    // Auto-repeated presses are ignored, so holding the key raises OnDblClick once. Other keys go
    // to QWidget.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
         event->key() == Qt::Key_Space) &&
        !event->isAutoRepeat()) {
        emit OnDblClick();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}
