// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "areas/WebDownload.h"

// For a reading controller in a test: no web fetch runs beside the reading.
class NoDownload : public WebDownload {
public:
    bool Downloading() const override { return false; }
    void CancelDownload() override {}
    void FetchStartUp() override {}
    void FetchTest() override {}
};
