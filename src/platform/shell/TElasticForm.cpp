// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/shell/TElasticForm.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>

TElasticForm::TElasticForm(QWidget* form, QSize designWindow, QSize designScreen)
    : QObject(form), m_form(form), m_designWindow(designWindow), m_designScreen(designScreen) {
    // The filter watches the form's Show events, so that controls added after a rescale are
    // adopted.
    m_form->installEventFilter(this);
}

void TElasticForm::SetAreaSource(AreaSource source) {
    m_area = std::move(source);
}

QRect TElasticForm::AvailableArea() const {
    // A set area source wins; otherwise the form's screen is used, then the primary screen; with
    // no screen at all, a design-sized area gives a scale of 1.
    if (m_area)
        return m_area();
    QScreen* screen = m_form->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(QPoint(0, 0), m_designScreen);
}

void TElasticForm::SetRestorePosition(double fx, double fy) {
    m_fx = fx;
    m_fy = fy;
}

double TElasticForm::ComputeScale() const {
    const QRect area = AvailableArea();
    // An empty area keeps the scale at 1 rather than shrinking everything to nothing.
    if (area.width() <= 0 || area.height() <= 0)
        return 1.0;
    const double sx = double(area.width()) / m_designScreen.width();
    const double sy = double(area.height()) / m_designScreen.height();
    // One factor keeps the proportions: a 1920x1080 area gives 2.4 and 1.8, so 1.8 is used and the
    // whole form fits.
    return std::min(sx, sy);
}

bool TElasticForm::IsScaled(const QWidget* w) const {
    // Dialogs and their controls have their own window and are left out, as are unnamed controls
    // and Qt's own "qt_" parts.
    if (w->isWindow() || w->window() != m_form)
        return false;
    const QString name = w->objectName();
    return !name.isEmpty() && !name.startsWith(QLatin1String("qt_"));
}

namespace {

// Whether `layout`, or a layout nested in it, holds `w`.
bool Holds(const QLayout* layout, const QWidget* w) {
    // Searches nested layouts recursively, since a control may sit several layouts deep.
    if (layout->indexOf(w) >= 0)
        return true;
    for (int i = 0; i < layout->count(); ++i)
        if (const QLayout* inner = layout->itemAt(i)->layout(); inner && Holds(inner, w))
            return true;
    return false;
}

} // namespace

bool TElasticForm::IsLaidOut(const QWidget* w) const {
    // A status bar's controls sit in a layout inside its own.
    const QWidget* parent = w->parentWidget();
    return parent && parent->layout() && Holds(parent->layout(), w);
}

TElasticForm::Baseline TElasticForm::Record(QWidget* w, double scale) const {
    Baseline b;
    b.visible = !w->isHidden();
    // Only controls that no layout places get a geometry baseline, taken back into design units:
    // at scale 2, x=101 gives lround(50.5)=51.
    if (!IsLaidOut(w)) {
        const QRect g = w->geometry();
        b.geometry =
            QRect(int(std::lround(g.x() / scale)), int(std::lround(g.y() / scale)),
                  int(std::lround(g.width() / scale)), int(std::lround(g.height() / scale)));
        b.hasGeometry = true;
    }
    if (w->testAttribute(Qt::WA_SetFont)) {
        const QFont& f = w->font();
        // Point sizes are turned into pixels at 96 dpi (9 pt gives 12 px), so all fonts scale in
        // one unit.
        const double pixels = f.pixelSize() > 0 ? f.pixelSize() : f.pointSizeF() * 96.0 / 72.0;
        b.fontPixels = pixels / scale;
    }
    return b;
}

QRect TElasticForm::ScaledRect(const QRect& r) const {
    // Scale the edges, not the size, so neighbouring controls keep touching.
    const int left = int(std::lround(r.x() * m_scale));
    const int top = int(std::lround(r.y() * m_scale));
    const int right = int(std::lround((r.x() + r.width()) * m_scale));
    const int bottom = int(std::lround((r.y() + r.height()) * m_scale));
    // Example at scale 1.5: x=10, width 15 gives left 15 and right lround(37.5)=38; a neighbour at
    // x=25 also starts at 38.
    return QRect(left, top, right - left, bottom - top);
}

void TElasticForm::Apply(QWidget* w, const Baseline& b) const {
    if (b.fontPixels > 0) {
        QFont f = w->font();
        // At least one pixel, so that a tiny scale never gives a zero or invalid font size.
        f.setPixelSize(std::max(1, int(std::lround(b.fontPixels * m_scale))));
        w->setFont(f);
    }
    // A layout places its controls and may show and hide them (the pages of a
    // tab control): only free-standing controls get geometry and visibility.
    if (!b.hasGeometry || IsLaidOut(w))
        return;
    w->setGeometry(ScaledRect(b.geometry));
    // setVisible is called only when the state differs, so nothing is shown or hidden for no
    // reason.
    if (b.visible == w->isHidden())
        w->setVisible(b.visible);
}

QList<QWidget*> TElasticForm::AdoptNewControls() {
    QList<QWidget*> adopted;
    const QList<QWidget*> controls = m_form->findChildren<QWidget*>();
    for (QWidget* w : controls) {
        if (!IsScaled(w) || m_baselines.contains(w))
            continue;
        // New controls are recorded at scale 1.0, that is as design units, whatever the current
        // scale is; the destroyed connection drops the entry when the control is deleted.
        m_baselines.insert(w, Record(w, 1.0));
        connect(w, &QObject::destroyed, this, [this](QObject* gone) { m_baselines.remove(gone); });
        adopted.append(w);
    }
    return adopted;
}

bool TElasticForm::eventFilter(QObject* watched, QEvent* event) {
    // Controls added after the last rescale are scaled before they are seen.
    if (watched == m_form && event->type() == QEvent::Show) {
        // Apply uses the current m_scale, so a late control matches the others at once.
        for (QWidget* w : AdoptNewControls())
            Apply(w, m_baselines.value(w));
    }
    return QObject::eventFilter(watched, event);
}

void TElasticForm::Rescale() {
    // Controls not met before are in design units.
    AdoptNewControls();
    const QList<QWidget*> controls = m_form->findChildren<QWidget*>();
    // The form's baseline is its design window size, not its current geometry; it is recorded
    // once, at the first rescale.
    if (!m_baselines.contains(m_form)) {
        Baseline own;
        own.geometry = QRect(QPoint(0, 0), m_designWindow);
        own.hasGeometry = true;
        if (m_form->testAttribute(Qt::WA_SetFont)) {
            const QFont f = m_form->font();
            own.fontPixels = f.pixelSize() > 0 ? f.pixelSize() : f.pointSizeF() * 96.0 / 72.0;
        }
        m_baselines.insert(m_form, own);
    }

    m_scale = ComputeScale();

    // The form's font is set here because the loop below skips the form; its size and position
    // come from resize and move instead.
    const Baseline& own = m_baselines.value(m_form);
    if (own.fontPixels > 0) {
        QFont f = m_form->font();
        f.setPixelSize(std::max(1, int(std::lround(own.fontPixels * m_scale))));
        m_form->setFont(f);
    }
    for (QWidget* w : controls) {
        const auto it = m_baselines.constFind(w);
        if (it != m_baselines.constEnd() && w != m_form)
            Apply(w, *it);
    }

    const QSize size(int(std::lround(m_designWindow.width() * m_scale)),
                     int(std::lround(m_designWindow.height() * m_scale)));
    m_form->resize(size);
    const QRect area = AvailableArea();
    // The form is placed at a fraction of the room left beside it: a 1920-wide area and a
    // 1440-wide form leave 480, so fx 0.5 puts it 240 in; a form larger than the area goes to the
    // area's corner.
    const int x = area.x() + int(std::lround(m_fx * std::max(0, area.width() - size.width())));
    const int y = area.y() + int(std::lround(m_fy * std::max(0, area.height() - size.height())));
    m_form->move(x, y);
}

void TElasticForm::ElasticRefresh(QWidget* control) {
    if (!control || control == m_form || !IsScaled(control))
        return;
    const bool known = m_baselines.contains(control);
    // The current pixels, divided by the current scale, replace any older baseline; the destroyed
    // connection is made only once for each control.
    m_baselines.insert(control, Record(control, m_scale));
    if (!known)
        connect(control, &QObject::destroyed, this,
                [this](QObject* gone) { m_baselines.remove(gone); });
}

QRect TElasticForm::DesignGeometry(const QWidget* control) const {
    // An unknown control gets a default Baseline, and so a null rect.
    return m_baselines.value(control).geometry;
}
