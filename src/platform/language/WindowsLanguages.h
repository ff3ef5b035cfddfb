// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace WindowsLanguages {
// The language code ("fr", "pt-br") of a Windows language number as RTF's
// \lang and \deflang give it, empty for a number it does not know (and for
// 1024, "no language").
QString Code(int lcid);
} // namespace WindowsLanguages
