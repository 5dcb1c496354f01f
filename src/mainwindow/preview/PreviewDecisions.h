#pragma once
// What the preview decides without a window: when a request starts a new cycle, which page
// shows a document, how large a picture is drawn, and the texts of the page tabs.

#include "common/Typen.h"

#include <QSize>
#include <QString>

#include <optional>

// A request names another document: an empty path, another path, or the same path as
// another record (another database or file id), so a written document replaces its proposal.
// An explorer pane's file (database number -1) is the same document as the one shown under
// its path, unless that is a proposal.
bool StartsNewCycle(const TFileInfo& current, const TFileInfo& requested);

enum class TPreviewPage {
    NoContent,  // a proposed new document (FileID -2): nothing changes
    NoDocument, // VorschauKeinDokSheet
    FileMissing, // VorschauDateiExistiertNichtSheet
    Unknown,    // VorschauUnbekanntSheet
    Picture,    // GrafikSheet
    Text,       // HTMLViewerSheet
    Music,      // MP3Sheet
};

// The page for doc by its preview kind; kind 3 without a music player shows no preview.
TPreviewPage ChoosePreviewPage(const TFileInfo& doc, bool musicPlayer);

// The size the picture is drawn at in a box of the scroll box's outer size: scaled by
// 0.99 x the smaller ratio (each side rounded), small pictures enlarged too; unscaled its own
// size. None when a side of the picture is 0 (the picture keeps its last size).
std::optional<QSize> FitPreviewPicture(QSize picture, QSize box, bool scale);

// "Seite 1" ... : Message114 and the page number.
QString PageTabText(int page);

// The header: "caption [description]".
QString PreviewHeaderText(const QString& caption, const QString& description);
