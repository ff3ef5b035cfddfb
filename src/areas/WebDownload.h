// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The web fetch (sources/) as the reading and the start-up choice use it.
// It owns the "downloading" state: set while a fetch runs.
class WebDownload {
public:
    virtual ~WebDownload() = default;
    virtual bool Downloading() const = 0;
    // Play while a fetch runs: ends it and brings the full window back.
    virtual void CancelDownload() = 0;
    // The start-up address at the first activation, and the Test button.
    virtual void FetchStartUp() = 0;
    virtual void FetchTest() = 0;
};
