/*
 * Turns facts about a drag, a drop or its documents into verdicts, keeping no state between calls.
 * While a drag hovers, DragOverAccepted first tests the target and then asks the rule of the
 * drag's source; for a tree drag that is CategoryDropAllowed, which walks parent links. Documents
 * take another path: dropped names become file records, and CheckDocumentLocation turns the
 * records into places (server and drive type), gets a verdict from DocumentLocationVerdict and
 * speaks to the user through callbacks. Only the file functions touch the disk.
 */
#include "mainwindow/drop/DropDecisions.h"

#include "common/KvUTIL.h"
#include "common/Messages.h"
#include "common/PathServices.h"
#include "mainwindow/tree/CategoryTreeCore.h"
#include "mainwindow/drop/OLEFormats.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

// ---- where the pointer is ----

TDropPosition DropPositionInRow(const QRect& itemRect, const QPoint& pos)
{
    if (!itemRect.isValid() || !itemRect.contains(pos))
        return TDropPosition::OnViewport;
    // The same band the item views use for their drop indicator.
    const int margin = std::clamp(static_cast<int>(itemRect.height() / 5.5), 2, 12);
    // A row 22 pixels high gets a margin of 4: offsets 0 to 3 are above, 18 to 21 below, 4 to 17
    // on the item. In a very low row the bands overlap, and the upper one wins because it is
    // tested first.
    if (pos.y() - itemRect.top() < margin)
        return TDropPosition::AboveItem;
    if (itemRect.bottom() - pos.y() < margin)
        return TDropPosition::BelowItem;
    return TDropPosition::OnItem;
}

// ---- who drags ----

TDragSource DragSourceOfView(const QString& view)
{
    if (view == QLatin1String("Baum1"))
        return TDragSource::Tree;
    if (view == QLatin1String("FileList1") || IsExplorerViewName(view))
        return TDragSource::View;
    return TDragSource::Other;
}

bool IsExplorerViewName(const QString& view)
{
    for (const char* name : {"WinExplorerListe", "WinExplorerBaum", "DWinTree1", "DWinTree2"})
        if (view == QLatin1String(name))
            return true;
    return false;
}

// ---- dragging inside the tree and over it ----

namespace {

bool IsDateCategory(const TCategoryNode* node)
{
    return node && !node->Entry.DateCode.isEmpty();
}

// The database a node lies in (its root's number).
int32_t DatabaseOf(const TCategoryNode* node)
{
    // Climbs until a node of kind 1 or one without a parent. A null node gives -1, so two null
    // nodes would compare equal; CategoryDropAllowed rules them out beforehand.
    while (node && node->Parent && node->Entry.Kind != 1)
        node = node->Parent;
    return node ? node->Entry.ServerID : -1;
}

} // namespace

bool TreeDragAllowed(bool readOnlyTree, const TEntryInfo& node, bool databaseReadOnly)
{
    return !readOnlyTree && node.Kind == 2 && node.DateCode.isEmpty() && !databaseReadOnly;
}

bool IsDescendantOf(const TCategoryNode* node, const TCategoryNode* ancestor)
{
    if (!node || !ancestor)
        return false;
    // Starting at the parent keeps a node from counting as its own descendant.
    for (const TCategoryNode* p = node->Parent; p; p = p->Parent)
        if (p == ancestor)
            return true;
    return false;
}

bool CategoryDropAllowed(const TCategoryNode* dragged, const TCategoryNode* target)
{
    if (!dragged || !target)
        return false;
    if (dragged->Entry.Kind != 2 || IsDateCategory(dragged))
        return false;
    if ((target->Entry.Kind != 1 && target->Entry.Kind != 2) || IsDateCategory(target))
        return false;
    // The target is the node and the dragged category the ancestor here: moving a category below
    // one of its own descendants would cut that branch off from the tree.
    return !IsDescendantOf(target, dragged) && DatabaseOf(dragged) == DatabaseOf(target);
}

bool DragOverAccepted(const TDragOverInput& in)
{
    // These conditions hold for every source, so the cases below need not repeat them. An input
    // left at its defaults is refused here.
    if (in.Position != TDropPosition::OnItem || !in.Target || in.TargetReadOnly)
        return false;
    switch (in.Source) {
    case TDragSource::External:
        // Files and mails go to any node of a writable database; the drop refuses a root.
        return in.OffersFiles || in.OffersMail;
    case TDragSource::Tree:
        return CategoryDropAllowed(in.Dragged, in.Target);
    case TDragSource::View:
        return true;
    case TDragSource::Other:
        break;
    }
    return false;
}

// ---- the category operation at the drop ----

TCategoryOperation CategoryOperationForKeys(bool shift, bool ctrl, bool rightButton)
{
    // Must come before the single keys, or Ctrl with Shift would be taken for a copy.
    if (rightButton || (shift && ctrl))
        return TCategoryOperation::None;
    if (ctrl)
        return TCategoryOperation::Copy;
    if (shift)
        return TCategoryOperation::Merge;
    return TCategoryOperation::Move;
}

// ---- the categories the documents go to ----

bool NeedsAssignmentChoice(const TEntryInfo& target, const TEntryInfos& marked)
{
    if (marked.isEmpty())
        return false;
    // With target 7, marks {7} need no question, while {9} or {7, 9} do. Only EntID is compared,
    // so the marks must come from the target's database.
    return !(marked.size() == 1 && marked.first().EntID == target.EntID);
}

TEntryInfos TargetsForChoice(int choice, const TEntryInfo& target, const TEntryInfos& marked)
{
    switch (choice) {
    case 1:
        return marked;
    case 3: {
        TEntryInfos both = marked;
        both.append(target);
        return both;
    }
    // Takes choice 2 and also any number outside 1 to 3, so an unexpected answer touches no marked
    // category.
    default:
        return {target};
    }
}

// ---- the documents of a drop ----

namespace {

QStringList DroppedNames(const DropSource* dataObject)
{
    if (!dataObject)
        return {};
    TEnumFormats formats(dataObject);
    return formats.GetDroppedFiles();
}

} // namespace

QString DroppedFolder(const QStringList& names)
{
    QString folder;
    int folders = 0;
    for (const QString& name : names) {
        if (IsFolder(name)) {
            folder = name;
            ++folders;
        }
    }
    // The loop keeps the last folder it saw, so the count decides whether that name is
    // unambiguous. Plain files beside a single folder do not matter.
    return folders == 1 ? folder : QString();
}

QString DroppedFolder(const DropSource* dataObject)
{
    return DroppedFolder(DroppedNames(dataObject));
}

QString DroppedFolderOfView(int selectedCount, const QString& focusedPath)
{
    return selectedCount == 1 && !focusedPath.isEmpty() && IsFolder(focusedPath) ? focusedPath : QString();
}

TFileInfo DroppedFileRecord(const QString& path)
{
    TFileInfo rec;
    FillFileInfo(-1, -1, -1, path, QString(), nullptr, rec);
    return rec;
}

TFileInfos DroppedFileRecords(const QStringList& names)
{
    TFileInfos files;
    files.reserve(names.size());
    for (const QString& name : names) {
        const QFileInfo fi(name);
        // The records gathered so far are local and vanish with the exception. A symbolic link
        // whose target is gone counts as missing too.
        if (!fi.exists())
            throw EFehler(QStringLiteral("Die Datei \"%1\" wurde nicht gefunden.").arg(name));
        if (!fi.isDir())
            files.append(DroppedFileRecord(name));
    }
    return files;
}

TFileInfos DroppedFileRecords(const DropSource* dataObject)
{
    return DroppedFileRecords(DroppedNames(dataObject));
}

// ---- where documents may come from ----

int DriveTypeOfPath(const QString& path)
{
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return DRIVE_UNKNOWN;
    // The file system is that of the nearest folder that is there (the drive of the path).
    QString p = QDir::cleanPath(path);
    // Cuts off one trailing name per round. If only /media exists, /media/stick/a.txt becomes
    // /media/stick and then /media. A slash at position 0 or none at all leads to the root, which
    // ends the loop even if nothing else exists.
    while (!QFileInfo::exists(p) && p != QLatin1String("/")) {
        const qsizetype slash = p.lastIndexOf(u'/');
        p = slash <= 0 ? QStringLiteral("/") : p.left(slash);
    }
    return DriveType(p);
}

TLocationVerdict DocumentLocationVerdict(int databaseDrive, const QList<TDocumentPlace>& documents)
{
    // Comparing neighbours is enough, because if each equals the one before it, all are equal.
    // Lists of one or none skip the loop.
    for (qsizetype i = 1; i < documents.size(); ++i)
        if (documents[i].Server.compare(documents[i - 1].Server, Qt::CaseInsensitive) != 0)
            return TLocationVerdict::DifferentComputers;
    const auto any = [&](auto pred) { return std::any_of(documents.begin(), documents.end(), pred); };
    // One document on a fixed drive is enough to refuse the whole drop. This and the next test
    // apply to different database drives, so at most one can match; a database on any other kind
    // of drive reaches Allowed.
    if (databaseDrive == DRIVE_REMOTE && any([](const TDocumentPlace& d) { return d.Drive == DRIVE_FIXED; }))
        return TLocationVerdict::LocalIntoNetwork;
    if (databaseDrive == DRIVE_FIXED && any([](const TDocumentPlace& d) {
            return d.Drive == DRIVE_REMOVABLE || d.Drive == DRIVE_REMOTE || d.Drive == DRIVE_CDROM ||
                   d.Drive == DRIVE_RAMDISK;
        }))
        return TLocationVerdict::Ask;
    return TLocationVerdict::Allowed;
}

bool CheckDocumentLocation(const TServerInfo& serverInfo, const TFileInfos& files, const QString& question,
                           const TLocationPrompts& prompts)
{
    if (files.isEmpty())
        return true;
    QList<TDocumentPlace> places;
    places.reserve(files.size());
    // Documents of one folder lie on one file system: each folder is looked up once.
    QString lastFolder;
    TDocumentPlace lastPlace;
    for (const TFileInfo& file : files) {
        const QString folder = QFileInfo(file.FullPath).path();
        // The first file must be looked up even if its folder equals the still empty lastFolder;
        // otherwise the default place would be used. Only the previous folder is remembered, so
        // files alternating between two folders are looked up anew each time.
        if (places.isEmpty() || folder != lastFolder) {
            lastFolder = folder;
            lastPlace = TDocumentPlace{ServerNameOfPath(file.FullPath), DriveTypeOfPath(file.FullPath)};
        }
        places.append(lastPlace);
    }
    switch (DocumentLocationVerdict(DriveTypeOfPath(serverInfo.DBFile), places)) {
    case TLocationVerdict::Allowed:
        return true;
    case TLocationVerdict::DifferentComputers:
        // The error callback may be left empty: the drop is still refused, just without a message.
        if (prompts.Error)
            prompts.Error(MsgDlgError, Message79);
        return false;
    case TLocationVerdict::LocalIntoNetwork:
        if (prompts.Error)
            prompts.Error(MsgDlgError, Message78);
        return false;
    case TLocationVerdict::Ask:
        // Without a Confirm callback nobody can agree, so the answer is no.
        return prompts.Confirm && prompts.Confirm(MsgDlgConfirm, question);
    }
    return false;
}
