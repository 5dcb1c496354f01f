#include "mainwindow/preview/PreviewDecisions.h"

#include "common/Messages.h"
#include "common/PreviewKinds.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

bool StartsNewCycle(const TFileInfo& current, const TFileInfo& requested)
{
    if (requested.FullPath.isEmpty() || requested.FullPath != current.FullPath)
        return true;
    // A file of an explorer pane is named by its path alone: its ids are the pane's cached
    // guess, and the record shown was looked up from that path. Only a proposal it replaces
    // is another document.
    if (requested.ServerID == -1 && requested.FileID != -2)
        return current.FileID == -2;
    return requested.ServerID != current.ServerID || requested.FileID != current.FileID;
}

TPreviewPage ChoosePreviewPage(const TFileInfo& doc, bool musicPlayer)
{
    // Tested before the path, so a proposal gives NoContent even when its path is empty or its
    // file does not exist.
    if (doc.FileID == -2)
        return TPreviewPage::NoContent;
    if (doc.FullPath.isEmpty())
        return TPreviewPage::NoDocument;
    const QFileInfo file(doc.FullPath);
    // Checked before the kind, so a missing picture is reported as missing and not sent to a page
    // that would fail to load it.
    if (!file.exists())
        return TPreviewPage::FileMissing;
    switch (PreviewKind(file.suffix())) {
    case 1:
        return TPreviewPage::Picture;
    case 2:
        return TPreviewPage::Text;
    case 3:
        return musicPlayer ? TPreviewPage::Music : TPreviewPage::Unknown;
    default:
        return TPreviewPage::Unknown;
    }
}

std::optional<QSize> FitPreviewPicture(QSize picture, QSize box, bool scale)
{
    if (!scale)
        return picture;
    if (picture.width() <= 0 || picture.height() <= 0)
        return std::nullopt;
    // A 1000 x 400 picture in a 500 x 500 box gets 0.99 x 0.5 = 0.495 and is drawn at 495 x 198.
    const double factor = 0.99 * std::min(double(box.width()) / picture.width(), double(box.height()) / picture.height());
    return QSize(int(std::lround(picture.width() * factor)), int(std::lround(picture.height() * factor)));
}

QString PageTabText(int page) { return Message114 + u' ' + QString::number(page); }

QString PreviewHeaderText(const QString& caption, const QString& description)
{
    return QStringLiteral("%1 [%2]").arg(caption, description);
}
