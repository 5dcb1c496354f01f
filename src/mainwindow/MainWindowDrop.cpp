// Assigning documents by dropping them on the category tree, by pasting the clipboard onto it
// and through the open dialog; and moving, copying and merging categories by dragging them
// inside the tree. The rules are in DropDecisions; this file gathers their inputs and carries
// their outcome out.
#include "mainwindow/MainWindow.h"

#include "common/KvUTIL.h"
#include "common/Messages.h"
#include "common/PathServices.h"
#include "common/Settings.h"
#include "common/ShowHelp.h"
#include "database/DBManager.h"
#include "database/Progress.h"
#include "mainwindow/actions/ActionRegistry.h"
#include "dialogs/WieZuordnenFenster.h"
#include "mainwindow/ApplicationEvents.h"
#include "mainwindow/tree/CategoryTree.h"
#include "mainwindow/tree/CategoryTreeCore.h"
#include "mainwindow/drop/DropDecisions.h"
#include "mainwindow/drop/DropSource.h"
#include "mainwindow/drop/OLEFormats.h"
#include "mainwindow/explorer/ExplorerView.h"
#include "mainwindow/explorer/ExplorerViews.h"

#include <QAction>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QTimer>

namespace {

// The fixed text of a drop on a database root (not translated).
const char* const kNoDropOnRoot = "Kein Drag&Drop auf DB-Knoten!";

// Ties the wait cursor to a scope: the destructor pops what the constructor pushed, so the early
// returns in CategoryDrop and an exception from the database both restore the old cursor. Copying
// is deleted because a copy would pop a second time for a single push.
struct BusyCursor {
    BusyCursor() { PushCursor(Qt::WaitCursor); }
    ~BusyCursor() { PopCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

} // namespace

// Fills the window's function members: first the dialogs and messages, then the tree's drag
// callbacks. DoDrop and the other handlers reach their dialogs through these members and treat an
// empty one as no answer or no message, so they can be replaced without touching the drop logic.
void TMainForm::CreateDropHandling()
{
    WieZuordnenDialog = [this](const QString& dbName, const QString& categoryName) {
        TWieZuordnenForm form(this, dbName, categoryName);
        // Window-modal, so the help window it opens takes input while it is shown.
        form.setWindowModality(Qt::WindowModal);
        connect(&form, &TWieZuordnenForm::HelpRequested, &form,
                [](const QString& page, const QString& anchor) { ShowHelp(page, anchor); });
        // A cancelled dialog yields 0, which lies outside the range 1 to 3 that DoDrop accepts,
        // and so ends the drop without an assignment.
        return form.exec() == QDialog::Accepted ? form.Choice : 0;
    };
    ZuordnenDialog = [this](const QString& title, const QString& dir) {
        QFileDialog dialog(this, title, dir);
        dialog.setFileMode(QFileDialog::ExistingFiles);
        // A chosen symbolic link is returned under its own path, not under that of the file it
        // points to.
        dialog.setOption(QFileDialog::DontResolveSymlinks);
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles() : QStringList();
    };
    DropMessage = [this](const QString& text) {
        QMessageBox box(QMessageBox::NoIcon, QGuiApplication::applicationDisplayName(), text, QMessageBox::Ok, this);
        box.exec();
    };
    DropError = [this](const QString& caption, const QString& text) {
        QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok, this);
        box.exec();
    };
    DropConfirm = [this](const QString& caption, const QString& text) {
        QMessageBox box(QMessageBox::Information, caption, text,
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this);
        // Only Yes confirms; No, Cancel and closing the box all come back as false.
        return box.exec() == QMessageBox::Yes;
    };

    Baum1->DragAllowed = [this](TCategoryNode* node) {
        return TreeDragAllowed(Optionen.ReadOnlyTree, node->Entry, Baum1->NodeServerInfo(node).ReadOnly);
    };
    // A coarse test on the data alone, before any target node is known; DragAccepted judges the
    // node. Data from another program must offer files or mail. The source Other is refused here,
    // and DoDrop ignores it too.
    Baum1->DragWanted = [this](const QMimeData* mime) {
        switch (DragSourceOf(mime)) {
        case TDragSource::Tree:
        case TDragSource::View:
            return true;
        case TDragSource::External: {
            const TMimeDropSource source(mime);
            return source.Offers(QLatin1String(CF_HDROP_NAME)) || HasMailData(&source);
        }
        case TDragSource::Other:
            break;
        }
        return false;
    };
    Baum1->DragAccepted = [this](const QMimeData* mime, TCategoryNode* node, TDropPosition position) {
        return TreeDragAccepted(mime, node, position);
    };
    Baum1->Dropped = [this](const QMimeData* mime, TCategoryNode* node, Qt::KeyboardModifiers mods,
                            Qt::MouseButtons buttons) {
        TDropKeys keys;
        keys.Shift = mods.testFlag(Qt::ShiftModifier);
        keys.Ctrl = mods.testFlag(Qt::ControlModifier);
        keys.RightButton = buttons.testFlag(Qt::RightButton);
        // The wrapper is a local that DoDrop receives by pointer. Whatever happens after the drop
        // has returned, such as the wizard started by the timer, must not rely on it.
        const TMimeDropSource source(mime);
        QString view;
        // An internal drag names its view, and the widget is found again by that object name, so
        // the name must stay unique below the window. An external drag leaves the control null.
        const QObject* control = IsInternalDrag(mime, &view) ? findChild<QObject*>(view) : nullptr;
        DoDrop(DragSourceOf(mime), &source, keys, node, nullptr, control);
    };
}

TDragSource TMainForm::DragSourceOf(const QMimeData* mime) const
{
    QString view;
    // A drag of another running copy is a drag from another program.
    return IsInternalDrag(mime, &view) ? DragSourceOfView(view) : TDragSource::External;
}

bool TMainForm::TreeDragAccepted(const QMimeData* mime, TCategoryNode* node, TDropPosition position)
{
    TDragOverInput in;
    in.Position = position;
    in.Target = node;
    // The null test has to come first, since NodeServerInfo is asked about the node itself. A
    // position without a node counts as read-only.
    in.TargetReadOnly = !node || Baum1->NodeServerInfo(node).ReadOnly;
    in.Source = DragSourceOf(mime);
    if (in.Source == TDragSource::External) {
        const TMimeDropSource source(mime);
        in.OffersFiles = source.Offers(QLatin1String(CF_HDROP_NAME));
        // Mail formats are looked for only when no files are offered, the same precedence DoDrop
        // follows when it reads the data.
        in.OffersMail = !in.OffersFiles && HasMailData(&source);
    } else if (in.Source == TDragSource::Tree) {
        in.Dragged = Baum1->FocusedNode(); // the dragged category
    }
    return DragOverAccepted(in);
}

// Returns the path when the drop consists of a single folder, otherwise an empty string. For a
// control that belongs to an explorer view, its selection decides and the data object is not
// consulted; with neither a view nor data the result is empty. The leading :: is needed because
// this member hides the free function of the same name.
QString TMainForm::DroppedFolder(const QObject* source, const DropSource* dataObject) const
{
    if (const TExplorerView* view = Explorer ? Explorer->ViewOf(source) : nullptr)
        return DroppedFolderOfView(view->SelectedCount(), view->FocusedPath());
    return dataObject ? ::DroppedFolder(dataObject) : QString();
}

// The common path of drop, paste and open dialog. A category dragged in the tree goes to
// CategoryDrop and a single folder to the wizard; anything else is assigned as documents. These
// come from files if given, from the selection of control for a View source, and otherwise from
// dataObject, which may therefore be null only when one of the other two supplies them. The keys
// matter only for a tree drag.
void TMainForm::DoDrop(TDragSource source, const DropSource* dataObject, const TDropKeys& keys,
                       TCategoryNode* target, const TFileInfos* files, const QObject* control)
{
    if (!target)
        return;
    if (source == TDragSource::Tree) {
        CategoryDrop(target, keys);
        return;
    }
    if (source != TDragSource::External && source != TDragSource::View)
        return;
    // A single folder goes to the category assistant, after the drop has returned to its source.
    const QString folder = DroppedFolder(source == TDragSource::View ? control : nullptr, dataObject);
    if (!folder.isEmpty()) {
        // Database, kind and ID are stored instead of the node pointer, because the node may be
        // gone when the timer fires. This branch stands before the root test, so a folder may also
        // be dropped on a database root.
        m_dirWizardNode = TDirWizardTarget{Baum1->Core().DatabaseOfNode(target), target->Entry.Kind,
                                           target->Entry.EntID};
        m_dirWizardFolder = folder;
        DirWizardTimer->start();
        return;
    }
    if (target->Entry.Kind == 1) {
        if (DropMessage)
            DropMessage(QString::fromUtf8(kNoDropOnRoot));
        return;
    }
    // The target's record and database: the dialog below may outlive the node.
    const TEntryInfo targetEntry = target->Entry;
    const int32_t serverID = Baum1->Core().DatabaseOfNode(target);
    const TServerInfo info = DatabaseManager.GetServerInfo(serverID);

    // Without a choice the documents go to the category under the drop alone. Marked categories
    // are taken from the target's own database only, since all targets are passed to a single
    // assignment.
    TEntryInfos targets{targetEntry};
    const TEntryInfos marked = Baum1->Core().MarkedEntriesOfDatabase(serverID);
    if (NeedsAssignmentChoice(targetEntry, marked)) {
        const int choice = WieZuordnenDialog ? WieZuordnenDialog(info.Description, targetEntry.Description) : 0;
        if (choice < 1 || choice > 3)
            return;
        targets = TargetsForChoice(choice, targetEntry, marked);
    }

    TFileInfos documents;
    if (files) {
        documents = *files;
    } else if (source == TDragSource::View) {
        // The view's selection is read below, once the status shows the assignment.
    } else {
        // Files win over mail: the mails are read only if no file record came out of the data.
        // Problems with single mails are shown, but whatever could be read is still assigned.
        documents = DroppedFileRecords(dataObject);
        if (documents.isEmpty()) {
            QStringList problems;
            documents = ReadOutlookMails(dataObject, info.DefaultDataDir, problems);
            if (!problems.isEmpty() && DropMessage)
                DropMessage(problems.join(u'\n'));
        }
    }
    if (targets.isEmpty())
        return;

    SetStatus(6, Qt::WaitCursor);
    // The catch block resets the status and passes the exception on; without it a failed
    // assignment would leave the window in its busy state. The signal at the end is skipped in
    // that case.
    try {
        if (source == TDragSource::View)
            documents = SelectedDocuments(control, true, 0);
        // A negative answer leaves out the assignment only; the status is still reset below.
        if (CheckDocumentLocation(info, documents, Message65)) {
            const bool cancel = false; // the assignment runs to its end
            TFlagProgress progress(cancel);
            DatabaseManager.AssignFilesAll(documents, targets, progress);
        }
    } catch (...) {
        SetStatus(0, Qt::ArrowCursor);
        throw;
    }
    SetStatus(0, Qt::ArrowCursor);
    // The newly catalogued files show as filed.
    emit ResetExplorerMarks();
}

// Supplies the window's message hooks to the free function that applies the rule. The :: selects
// that function; without it the name would mean this member.
bool TMainForm::CheckDocumentLocation(const TServerInfo& serverInfo, const TFileInfos& files, const QString& question)
{
    TLocationPrompts prompts;
    prompts.Error = DropError;
    prompts.Confirm = DropConfirm;
    return ::CheckDocumentLocation(serverInfo, files, question, prompts);
}

// The dragged category is the tree's focused node, as in TreeDragAccepted, not something read from
// the drag data. The database number is taken from the dragged node and used for the target's ID
// as well, so both must lie in the same database.
void TMainForm::CategoryDrop(TCategoryNode* target, const TDropKeys& keys)
{
    TCategoryNode* dragged = Baum1->FocusedNode();
    if (!dragged || !target || target == dragged || keys.RightButton)
        return;
    // The rules of the drag hold at the change as well: the tree may have changed meanwhile.
    if (!CategoryDropAllowed(dragged, target))
        return;
    const TCategoryOperation operation = CategoryOperationForKeys(keys.Shift, keys.Ctrl, keys.RightButton);
    if (operation == TCategoryOperation::None)
        return;

    TCategoryTreeCore& core = Baum1->Core();
    const int32_t serverID = core.DatabaseOfNode(dragged);
    const int32_t draggedID = dragged->Entry.EntID;
    const bool onRoot = target->Entry.Kind == 1;
    // The root stands for parent 0. Moving category 17 onto category 5 sets its ParentID to 5;
    // moving it onto the root sets 0.
    const int32_t targetID = onRoot ? 0 : target->Entry.EntID;
    BusyCursor busy;
    switch (operation) {
    case TCategoryOperation::Move: {
        if (dragged->Parent == target) {
            if (DropMessage)
                DropMessage(Message29);
            return;
        }
        // The change is made on a copy, and the tree is touched only after both database calls. If
        // one of them throws, the node and its record in the tree stay as they were.
        TEntryInfo entry = dragged->Entry;
        DatabaseManager.AccessEntry(serverID, entry, false);
        entry.ParentID = targetID;
        DatabaseManager.AccessEntry(serverID, entry, true);
        // The moved branch is read again below its new parent.
        core.DeleteNode(dragged);
        // The dragged pointer is invalid after DeleteNode, so everything from here on works with
        // draggedID, saved earlier for this reason.
        core.LoadCategoryChildren(target, serverID, draggedID, true);
        Baum1->SelectCategoryNode(serverID, 2, draggedID);
        break;
    }
    case TCategoryOperation::Merge:
        // A root is no category and offers nothing to merge into.
        if (onRoot)
            return;
        DatabaseManager.MergeEntry(serverID, draggedID, targetID);
        // The dragged node goes first: it may lie inside the branch that is reloaded.
        core.DeleteNode(dragged);
        Baum1->ReloadSubtree(serverID, targetID, false);
        break;
    case TCategoryOperation::Copy:
        SetStatus(3, Qt::WaitCursor);
        try {
            // Copying onto the root passes 0 as the parent. Only a positive ID is loaded into the
            // tree; any other result leaves the tree unchanged.
            const int32_t newID = DatabaseManager.CopyEntries(serverID, draggedID, targetID);
            if (newID > 0)
                core.LoadCategoryChildren(target, serverID, newID, true);
        } catch (...) {
            SetStatus(0, Qt::ArrowCursor);
            throw;
        }
        SetStatus(0, Qt::ArrowCursor);
        break;
    // Already turned away above; the case is listed so that the switch names each operation.
    case TCategoryOperation::None:
        break;
    }
}

// Pasting is a drop on the focused category without any keys held. Clipboard data is treated as
// external even if this program put it there, and DoDrop returns at once when no node has the
// focus.
void TMainForm::PasteActionExecute()
{
    if (!Baum1->hasFocus())
        return;
    const TMimeDropSource clipboard(QGuiApplication::clipboard()->mimeData());
    DoDrop(TDragSource::External, &clipboard, TDropKeys{}, Baum1->FocusedNode(), nullptr);
}

void TMainForm::DateienZuordnenActionExecute()
{
    const TCategoryNode* focused = Baum1->FocusedNode();
    if (!focused || !ZuordnenDialog)
        return;
    // Record and database number are copied before the dialog opens, because the focused node may
    // no longer exist when it closes.
    const TEntryInfo entry = focused->Entry;
    const int32_t serverID = Baum1->Core().DatabaseOfNode(Baum1->FocusedNode());
    // The database's data directory serves only as the first starting point. Once a folder has
    // been remembered it is kept, even if the next category belongs to another database.
    if (m_zuordnenDir.isEmpty())
        m_zuordnenDir = DatabaseManager.GetServerInfo(serverID).DefaultDataDir;
    const QStringList chosen = ZuordnenDialog(Message141, m_zuordnenDir);
    if (chosen.isEmpty())
        return;
    // The next use starts where this one was left.
    m_zuordnenDir = QFileInfo(chosen.first()).absolutePath();
    TFileInfos files;
    // Folders are passed over, so this command does not lead to the category assistant; if nothing
    // but folders was chosen, it ends here.
    for (const QString& path : chosen)
        if (!IsFolder(path))
            files.append(DroppedFileRecord(path));
    if (files.isEmpty())
        return;
    // The dialog has run its own event loop: the node is looked up again.
    TCategoryNode* node = entry.Kind == 1 ? Baum1->Core().FindRootNode(serverID)
                                          : Baum1->Core().FindCategoryNode(serverID, entry.Kind, entry.EntID);
    // If the category vanished while the dialog was open, nothing is assigned. With no data object
    // the folder test in DoDrop comes back empty, and the prepared list is used as it is.
    if (node)
        DoDrop(TDragSource::External, nullptr, TDropKeys{}, node, &files);
}

void TMainForm::CreateDropActions()
{
    // The hooks are set before the actions are registered, since the commands open their dialogs
    // through them.
    CreateDropHandling();

    auto* assign = new QAction(QStringLiteral("Dateien zuordnen"), this);
    assign->setObjectName(QStringLiteral("DateienZuordnenAction"));
    m_actions->Register(assign->objectName(), assign, [this] { DateienZuordnenActionExecute(); });

    auto* paste = new QAction(QString::fromUtf8("Einfügen"), this);
    paste->setObjectName(QStringLiteral("PasteAction"));
    m_actions->Register(paste->objectName(), paste, [this] { PasteActionExecute(); });
}
