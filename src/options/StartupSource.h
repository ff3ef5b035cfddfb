// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class DocumentAccess;
class LaunchRequest;
class OptionsArea;
class WebDownload;

// The start-up source saved on the options panel's "Options" page, served
// once at the first activation: the instructions, a blank editor, a local
// file or a document fetched from the Internet; and the page's Test button,
// which fetches the address now.
class StartupSource {
public:
    static const QString InstructionsFile;

    struct Parts {
        OptionsArea& options;
        DocumentAccess& documents;
        // A launch from the command line leaves the editor to the launch.
        const LaunchRequest& launch;
        WebDownload& fetch;
    };

    explicit StartupSource(Parts parts) : m(parts) {}

    // Fills the fields from the settings and serves the saved start-up
    // source; run once by the first activation.
    void RestoreStartupSource();
    // Test: fetches the address now.
    void btnURLTestClick();

private:
    Parts m;
};
