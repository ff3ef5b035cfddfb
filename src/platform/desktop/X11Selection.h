// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/desktop/PrimarySelection.h"

#include <QByteArray>

#include <chrono>

// The primary selection read over an X11 connection of its own, so that the
// wait for its owner is ours to bound: the owner is asked for UTF-8 text
// (else Latin-1), and one that does not answer within `wait` (or stops
// answering in the middle of a large, piecemeal transfer) is given up on.
// More than PrimarySelection::MaxBytes is not taken.
namespace X11Selection {

PrimarySelection::Text Read(const QByteArray& display, std::chrono::milliseconds wait);

} // namespace X11Selection
