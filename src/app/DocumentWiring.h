// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class DocumentArea;
class QObject;
struct MainControls;

// Connects the File and Edit menu entries, the editor's pop-up menu entries
// and the "..." button to the document area, each handler run inside the
// error report. `context` ends the connections when it goes.
void WireDocuments(DocumentArea& documents, const MainControls& c, QObject* context);
