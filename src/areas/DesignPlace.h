// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>

#include <span>
#include <string_view>

// A control's place in design pixels (the window laid out for an 800 x 600
// screen), by its design name. Each area's builder keeps its places in one
// table; the builder takes them from there, and so do the tests and the
// widgets demo, so that none of them keeps a copy.
struct DesignPlace {
    std::string_view name;
    QRect rect;
};

// The place named `name` in `table`, found while compiling: a name missing
// from the table does not compile.
consteval QRect PlaceOf(std::span<const DesignPlace> table, std::string_view name) {
    for (const DesignPlace& place : table)
        if (place.name == name)
            return place.rect;
    throw "no design place of that name";
}
