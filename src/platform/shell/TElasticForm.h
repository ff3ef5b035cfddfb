// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <functional>

class QWidget;

// Proportional scaler of a form laid out in design pixels.
//
// The form's controls are built at their design geometry and font sizes for
// a design screen of 800 x 600. Rescale() multiplies every control's
// geometry and font by the ratio of the screen's available area to the
// design screen, one factor for both axes so the design proportions are
// kept. Each control's design values (its baseline) are remembered, so
// rescaling again starts from them, never from an already scaled value.
//
// Which controls are scaled: every named descendant of the form (its
// objectName, not one of Qt's own "qt_..." parts) that is not a window of
// its own and is not placed by a layout; a control placed by a layout only
// has its font scaled. A control met for the first time (at a rescale, or
// when the form is shown) is taken to be in design units: build controls at
// their design geometry, then let the scaler size them.
class TElasticForm : public QObject {
    Q_OBJECT
public:
    using AreaSource = std::function<QRect()>;

    // designWindow is the form's own design size; designScreen the screen it
    // was laid out for.
    TElasticForm(QWidget* form, QSize designWindow, QSize designScreen = QSize(800, 600));

    // Replaces where the available screen area comes from (tests, and the
    // form's current screen by default).
    void SetAreaSource(AreaSource source);
    QRect AvailableArea() const;

    // Factor between design units and pixels for the current area.
    double ScaleX() const { return m_scale; }
    double ScaleY() const { return m_scale; }

    // Scales the form and its controls for the current available area and
    // places the form at the restore position.
    void Rescale();

    // Where the form goes inside the available area, as fractions of the room
    // left beside it (0, 0 is the top-left corner).
    void SetRestorePosition(double fx, double fy);

    // After a control's geometry, font or visibility changed at run time,
    // records its current state (divided by the current scale) as its new
    // design baseline, so the next rescale keeps the change.
    void ElasticRefresh(QWidget* control);

    // A control's design geometry as currently recorded (tests).
    QRect DesignGeometry(const QWidget* control) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Baseline {
        QRect geometry;
        bool hasGeometry = false;
        bool visible = true;
        double fontPixels = 0; // 0: font not set on this control
    };

    // Records the design state of named controls not met before.
    QList<QWidget*> AdoptNewControls();
    bool IsScaled(const QWidget* w) const;
    bool IsLaidOut(const QWidget* w) const;
    Baseline Record(QWidget* w, double scale) const;
    void Apply(QWidget* w, const Baseline& b) const;
    QRect ScaledRect(const QRect& r) const;
    double ComputeScale() const;

    QWidget* m_form;
    QSize m_designWindow;
    QSize m_designScreen;
    AreaSource m_area;
    double m_scale = 1.0;
    double m_fx = 0.0;
    double m_fy = 0.0;
    QHash<const QObject*, Baseline> m_baselines;
};
