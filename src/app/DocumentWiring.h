// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class DocumentArea;
class SaveAudio;
class QObject;
struct MainControls;

// Connects the File and Edit menu entries, the editor's pop-up menu entries
// and the "..." button to the document area (Save as Audio to its own), each handler run inside the
// error report. `context` ends the connections when it goes.
void WireDocuments(DocumentArea& documents, SaveAudio& saveAudio, const MainControls& c,
                   QObject* context);
