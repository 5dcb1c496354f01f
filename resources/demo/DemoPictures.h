#pragma once
// The demo photos: simple painted landscapes of the Cape, drawn without text so that no font
// is needed at build time.

#include <QImage>
#include <QString>

// The picture of the demo file name (one of the photo names of the demo table); a null image
// for any other name.
QImage PaintDemoPicture(const QString& fileName);
