/*
 * Checks a selection of documents, names copies, sorts the outcome of a removal and moves document
 * files. In a move, RunDocumentMove takes the documents one by one, MoveOneFile acts on the
 * verdict of DecideMoveStep, and MoveFileTo does the actual move. Nothing is kept between calls:
 * refusals and failures come back as values, while a cancel leaves as the exception EAbbruch and
 * ends the whole run.
 */
#include "mainwindow/actions/DocumentActions.h"

#include "common/KvUTIL.h"
#include "common/Messages.h"
#include "common/PathServices.h"

#include <QFileInfo>

#include <cerrno>

namespace {

// QFileInfo::exists() follows links and is false for a dangling one, so isSymLink() is asked as
// well.
bool NameTaken(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

} // namespace

bool IsOneDatabase(const TFileInfos& docs)
{
    for (const TFileInfo& d : docs)
        if (d.ServerID != docs.first().ServerID)
            return false;
    return true;
}

TSelectionRefusal CheckSelection(const TFileInfos& docs, bool databaseReadOnly, TSelectionNeeds needs)
{
    // Must stay ahead of the other checks, because first() below needs a list that is not empty.
    if (docs.isEmpty())
        return TSelectionRefusal::Empty;
    if (needs.OneDatabase && !IsOneDatabase(docs))
        return TSelectionRefusal::SeveralDatabases;
    if (databaseReadOnly)
        return TSelectionRefusal::ReadOnly;
    // Looks at the first document alone; a missing file further down the selection does not refuse
    // it.
    if (needs.FileExists && !QFileInfo::exists(docs.first().FullPath))
        return TSelectionRefusal::FileMissing;
    return TSelectionRefusal::None;
}

QString SelectionRefusalText(TSelectionRefusal refusal)
{
    switch (refusal) {
    case TSelectionRefusal::SeveralDatabases:
        return Message173;
    case TSelectionRefusal::ReadOnly:
        return Message171;
    case TSelectionRefusal::FileMissing:
        return Message166;
    case TSelectionRefusal::None:
    case TSelectionRefusal::Empty:
        break;
    }
    return {};
}

QString CopyName(const QString& path)
{
    QString folder;
    QString name;
    SplitPath(path, folder, name);
    QString candidate = folder + Message179 + u' ' + Message63 + u' ' + name;
    // With the plain name and "(2)" both taken, n runs to 3 and the name with "(3)" is returned.
    for (int n = 2; NameTaken(candidate); ++n)
        candidate = folder + Message179 + QStringLiteral(" (%1) ").arg(n) + Message63 + u' ' + name;
    return candidate;
}

TRemovalOutcome RemovalOutcome(const TFileInfos& after, bool physically)
{
    TRemovalOutcome out;
    for (const TFileInfo& d : after) {
        // Without physically, a record that still has its path appears in neither list.
        if (d.FullPath.isEmpty())
            out.GoneNodes.append(d.Node);
        else if (physically)
            out.Refused.append(d.FullPath);
    }
    return out;
}

TMoveStep DecideMoveStep(const QString& oldPath, const QString& newPath)
{
    // Names compare exactly: on this system a different letter case is another file, unless
    // the file system says it is the same one (then the inodes agree).
    if (oldPath == newPath || IsSameFile(oldPath, newPath))
        return TMoveStep::Skip;
    const QFileInfo target(newPath);
    // isDir() follows links, so a link to a folder is excluded here and falls to the question
    // below, where it counts as a replaceable name.
    if (target.isDir() && !target.isSymLink())
        return TMoveStep::TargetIsFolder;
    if (target.exists() || target.isSymLink())
        return TMoveStep::AskReplace;
    return TMoveStep::Move;
}

int MoveOneFile(const QString& oldPath, const QString& newPath, const TConfirmReplace& confirm)
{
    // Stays Refuse unless the user agrees to a replacement, so only an answered question lets
    // MoveFileTo clear the target.
    TExistingTarget existing = TExistingTarget::Refuse;
    switch (DecideMoveStep(oldPath, newPath)) {
    case TMoveStep::Skip:
        return 0;
    case TMoveStep::TargetIsFolder:
        return EISDIR;
    case TMoveStep::AskReplace:
        // Without a confirm hook the answer is No, and the existing file stays.
        switch (confirm ? confirm(newPath, oldPath) : TReplaceAnswer::No) {
        case TReplaceAnswer::Cancel:
            throw EAbbruch(Message15);
        case TReplaceAnswer::No:
            return kMoveNotReplaced;
        case TReplaceAnswer::Yes:
            break;
        }
        // The replaced file goes to the trash, never overwritten.
        existing = TExistingTarget::ToTrash;
        break;
    case TMoveStep::Move:
        break;
    }
    return MoveFileTo(oldPath, newPath, existing);
}

TMoveResult RunDocumentMove(const TFileInfos& docs, const QString& target, const TMoveHooks& hooks)
{
    TMoveResult result;
    int position = 0;
    for (const TFileInfo& doc : docs) {
        ++position;
        const QString name = QFileInfo(doc.FullPath).fileName();
        const QString newPath = PathJoin(target, name);
        // Skipped here, before the progress, since MoveOneFile would answer 0 and the document
        // would be recorded and counted as moved. The position has already advanced: if the first
        // of three is skipped, the progress starts at 2.
        if (DecideMoveStep(doc.FullPath, newPath) == TMoveStep::Skip)
            continue;
        if (hooks.Progress && !hooks.Progress(name, position))
            throw EAbbruch(Message15);
        const int rc = MoveOneFile(doc.FullPath, newPath, hooks.ConfirmReplace);
        // A kept target is no error: the run goes on, without a record change or a count.
        if (rc == kMoveNotReplaced)
            continue;
        if (rc != 0) {
            // The run ends at the first failure; documents moved before it stay moved, and Moved
            // tells how many.
            result.Error = rc;
            result.FailedPath = doc.FullPath;
            return result;
        }
        try {
            if (hooks.RecordMoved)
                hooks.RecordMoved(doc, newPath);
        } catch (...) {
            // The database did not follow: the file goes back where its record says it is.
            MoveFileTo(newPath, doc.FullPath, TExistingTarget::Refuse);
            throw;
        }
        ++result.Moved;
    }
    return result;
}
