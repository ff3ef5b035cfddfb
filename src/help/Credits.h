// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The about box's credits: rows of text that scroll up one pixel per step.
namespace Credits {

// The rows, row 0 first. Rows 3 and 7 are empty; every row after the title
// is padded with blanks to 25 characters, so each drawing covers the one
// before it, and the last row is all blanks.
QStringList Rows();

// Number of steps of the display for a text height h: the block starts 100
// pixels down and moves until its last row has passed the top.
int StepCount(int textHeight);

struct Line {
    int row;
    QString text;
    int y;
};

// Where each row is drawn at step s: y = row * h + 100 - s.
QList<Line> Frame(int step, int textHeight);

} // namespace Credits
