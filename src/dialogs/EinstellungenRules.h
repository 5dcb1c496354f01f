#pragma once
// What the settings dialog makes of the settings it shows and stores, without its widgets.

#include <QList>
#include <QString>
#include <QStringList>

// The preview extensions of AutoExt, one per ";"-token; none for an empty setting.
QStringList SplitAutoExt(const QString& autoExt);
QString JoinAutoExt(const QStringList& extensions);
// An edited extension: trimmed, or "???" when nothing is left (no other check).
QString FinishedExtensionEdit(const QString& text);

// The radio index of a ScanSaveFormat (1 bmp, 2 jpg, 3 tif, 4 pcx); anything else shows JPEG.
int ScanFormatIndex(int scanSaveFormat);
// The ScanSaveFormat of a radio index; no or another index stores JPEG, never a format no scan
// can be saved in.
int ScanFormatValue(int itemIndex);

// The Buttons setting stored on OK: the hidden buttons' tag list (ButtonTagList, "tag;" each,
// in toolbar order), then the tags of the old setting that name no button of this toolbar, so
// they are not lost while the toolbar does not carry every button.
QString StoredButtons(const QString& hiddenTagList, const QList<int>& toolbarTags, const QString& oldButtons);
