// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the fetch benchmarks drive: an editor with its status bar and program
// folder, the options panel reduced to the address, and the fetch itself.

#include "areas/LaunchRequest.h"
#include "areas/OptionsPanelAccess.h"
#include "documents/DocumentArea.h"
#include "sources/WebFetch.h"
#include "support/BuildPaths.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QWidget>

namespace BenchSupport {

// The options panel as the fetch reads and drives it: the address alone.
class AddressOnly : public OptionsDoor, public FetchSettings {
public:
    void OpenPanel() override {}
    void ClosePanel() override {}
    void OpenPanelOn(QWidget*) override {}
    QString Url() const override { return url; }
    QString ProxyHost() const override { return {}; }
    QString ProxyPort() const override { return {}; }
    void SelectStartUrl() override {}

    QString url;
};

// The editor, status bar and program folder the fetch and Open work on, and
// the fetch of `options.url` into them.
struct FetchEditor {
    QTemporaryDir folder;
    QWidget window;
    QTextEdit* memo = new QTextEdit(&window);
    QLabel* status = new QLabel(&window);
    QWidget* panOptions = new QWidget(&window);
    QWidget* panMemo = new QWidget(&window);
    QWidget* btnPlay = new QWidget(&window);
    QString appFolder = folder.path() + QLatin1Char('/');
    DocumentArea documents{{*memo,
                            *status,
                            appFolder,
                            appFolder + QStringLiteral("MyReadings"),
                            nullptr,
                            nullptr,
                            {}}};
    LaunchRequest launch;
    AddressOnly options;
    WebFetch fetch{{*memo,
                    documents,
                    launch,
                    options,
                    options,
                    appFolder + QStringLiteral("pvURLFile.pvs"),
                    *panOptions,
                    *panMemo,
                    *btnPlay,
                    {}}};

    FetchEditor(int width, int height) {
        QDir().mkpath(appFolder + QStringLiteral("Help"));
        QFile::copy(BuildPaths::Source(u"dist/Help/pvURLClear.rtf"),
                    appFolder + QStringLiteral("Help/pvURLClear.rtf"));
        window.resize(width, height);
        memo->setGeometry(0, 0, width - 40, height - 40);
    }
};

} // namespace BenchSupport
