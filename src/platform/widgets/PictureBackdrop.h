// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QString>
#include <QWidget>
#include <memory>
#include <vector>

class QSvgRenderer;

// One of the program's pictures filling a control behind others, drawn
// straight into the window at the control's size each time that part of the
// window is painted. A window-sized picture kept as pixels would hold
// megabytes for as long as the program runs, for the few times the whole of
// it is painted; the drawing itself is kept instead. Small parts painted
// again and again, such as the one under the clock that redraws itself every
// second, are kept as pixels, a few of them at a time.
class PictureBackdrop : public QWidget {
public:
    PictureBackdrop(const QString& name, QWidget* parent = nullptr);
    ~PictureBackdrop() override;

    // Parts kept as pixels now.
    int KeptParts() const { return int(m_parts.size()); }

    // The largest part, in pixels, kept for painting again.
    static constexpr int kMaxKeptArea = 160 * 160;
    // How many such parts are kept; the one used longest ago goes first.
    static constexpr int kMaxKeptParts = 6;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Part {
        QRect rect;
        QImage pixels;
        quint64 used = 0;
    };
    QSvgRenderer& Renderer();
    const QImage& PartFor(const QRect& rect);

    QString m_name;
    std::unique_ptr<QSvgRenderer> m_renderer; // read at the first painting
    std::vector<Part> m_parts;
    quint64 m_paintings = 0;
};
