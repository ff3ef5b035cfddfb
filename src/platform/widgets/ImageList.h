// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>

// The program's shared list of 16 x 16 menu pictures (ImageList1). A menu
// item's Tag is the index of its picture; an index outside the list (-1)
// has no picture.
class ImageList {
public:
    static int Count();
    static bool Contains(int index) { return index >= 0 && index < Count(); }
    // The picture at `index`, or a null icon outside the list.
    static QIcon Icon(int index);
    // Makes this library's pictures (these and the menus' background)
    // available under ":/widgets/".
    static void RegisterResources();
};
