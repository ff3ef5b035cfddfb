#pragma once

#include <QIcon>

// The program's shared list of 16 x 16 menu pictures (ImageList1). A menu
// item's Tag is the index of its picture; an index outside the list (-1)
// has no picture.
class ImageList {
public:
    static int Count();
    static QIcon Icon(int index);
};
