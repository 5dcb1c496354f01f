/*
 * Copies a list of photos into one folder, in order, and returns how the run ended together with
 * the copies made. RunPhotoImport picks a target name for each source; CopyPhoto refuses a file
 * onto itself, then copies to a free name or replaces by way of a temporary file. The NameTaken
 * result steers the loop: it leads to another name when renaming and to the ConfirmReplace hook
 * otherwise. The first failure or a cancel ends the run, and copies already made stay on disk.
 */
#include "mainwindow/photo/PhotoCopy.h"

#include "common/FileTimes.h"
#include "common/Typen.h"
#include "database/FileByteCopy.h"
#include "mainwindow/photo/PhotoImportRules.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace {

QString NewCopyError(const QString& target, int err)
{
    return QStringLiteral("Datei %1 kann nicht erstellt werden: %2").arg(target, QString::fromLocal8Bit(std::strerror(err)));
}

// The plain copy onto a name nobody holds, with the source's modification time.
TPhotoCopy CopyToFreeName(const QString& source, const QString& target)
{
    QString error;
    if (CopyFileBytes(source, target, error)) {
        // The date comes after the bytes, since writing them would set a new modification time.
        CopyFileDate(source, target);
        return {TPhotoCopyResult::Copied, {}};
    }
    // The copy never removes what it did not make: an entry there now was there before.
    if (EntryExists(target))
        return {TPhotoCopyResult::NameTaken, {}};
    return {TPhotoCopyResult::Failed, error};
}

// The copy beside the target, under a name of its own, renamed over the target once complete.
TPhotoCopy ReplaceByCopy(const QString& source, const QString& target)
{
    const QFileInfo fi(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        // The temporary file lies in the target's own folder because a rename cannot cross file
        // systems. For "a.jpg" it is ".a.jpg.kvcopy-" plus a random base-36 number; if that is
        // taken, the next attempt draws another.
        const QString temp = fi.absolutePath() + QStringLiteral("/.") + fi.fileName() + QStringLiteral(".kvcopy-") +
                             QString::number(QRandomGenerator::global()->generate(), 36);
        TPhotoCopy copy = CopyToFreeName(source, temp);
        if (copy.Result == TPhotoCopyResult::NameTaken)
            continue;
        if (copy.Result != TPhotoCopyResult::Copied)
            return copy;
        if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData()) != 0) {
            // Saved before the remove, whose own system calls may overwrite errno.
            const int err = errno;
            QFile::remove(temp);
            return {TPhotoCopyResult::Failed, NewCopyError(target, err)};
        }
        return copy;
    }
    return {TPhotoCopyResult::Failed, NewCopyError(target, EEXIST)};
}

QString WithExtension(const QString& source)
{
    // Only the part after the last dot counts: "a.tar.gz" gives ".gz", and a name without a dot
    // gives an empty string.
    const QString suffix = QFileInfo(source).suffix();
    return suffix.isEmpty() ? QString() : u'.' + suffix;
}

} // namespace

bool SameFileOnDisk(const QString& a, const QString& b)
{
    struct stat sa {};
    struct stat sb {};
    // Device and inode are compared, so links and different spellings of one file match. A path
    // that cannot be read, such as a target not yet there, counts as different.
    if (::stat(QFile::encodeName(a).constData(), &sa) != 0 || ::stat(QFile::encodeName(b).constData(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

TPhotoCopy CopyPhoto(const QString& source, const QString& target, bool replace)
{
    if (SameFileOnDisk(source, target))
        return {TPhotoCopyResult::SameFile,
                QStringLiteral("Datei %1 kann nicht auf sich selbst kopiert werden").arg(source)};
    return replace ? ReplaceByCopy(source, target) : CopyToFreeName(source, target);
}

TPhotoImportOutcome RunPhotoImport(const TPhotoImportJob& job, const TPhotoImportHooks& hooks, TProgress& progress)
{
    TPhotoImportOutcome out;
    const QString folder = QDir::cleanPath(job.TargetFolder);
    // Ends in exactly one slash: "/a/b/" is cleaned to "/a/b" and becomes "/a/b/", while the root
    // stays "/".
    const QString prefix = folder.endsWith(u'/') ? folder : folder + u'/';
    const auto fail = [&out](const QString& error) {
        out.End = TPhotoRunEnd::Failed;
        out.Error = error;
        return out;
    };
    for (int index = 0; index < job.Sources.size(); ++index) {
        const QString& source = job.Sources[index];
        QString target;
        bool copied = false;
        if (job.Rename) {
            // A name taken between the look and the copy gives the next number.
            for (;;) {
                UniqueTargetName(prefix + job.NewName, WithExtension(source), target);
                const TPhotoCopy copy = CopyPhoto(source, target, false);
                if (copy.Result == TPhotoCopyResult::Copied) {
                    copied = true;
                    break;
                }
                if (copy.Result != TPhotoCopyResult::NameTaken)
                    return fail(copy.Error);
            }
        } else {
            target = prefix + QFileInfo(source).fileName();
            // Starting as NameTaken sends an entry already there and one that appears during the
            // copy to the same question.
            TPhotoCopy copy{TPhotoCopyResult::NameTaken, {}};
            if (!EntryExists(target))
                copy = CopyPhoto(source, target, false);
            if (copy.Result == TPhotoCopyResult::NameTaken) {
                const TReplaceAnswer answer =
                    hooks.ConfirmReplace ? hooks.ConfirmReplace(target, source) : TReplaceAnswer::Cancel;
                if (answer == TReplaceAnswer::Cancel) {
                    out.End = TPhotoRunEnd::Cancelled;
                    return out;
                }
                if (answer == TReplaceAnswer::Yes)
                    copy = CopyPhoto(source, target, true);
            }
            // After an answer that is neither Cancel nor Yes the result is still NameTaken, so the
            // source is skipped without ending the run.
            if (copy.Result == TPhotoCopyResult::SameFile || copy.Result == TPhotoCopyResult::Failed)
                return fail(copy.Error);
            copied = copy.Result == TPhotoCopyResult::Copied;
        }
        if (copied) {
            // Listed before the File hook runs, so a copy whose hook throws is still reported.
            out.Copies << target;
            if (hooks.File) {
                try {
                    hooks.File(target);
                } catch (const EKartovia& e) {
                    return fail(target + QStringLiteral(": ") + e.message());
                } catch (const std::exception& e) {
                    return fail(target + QStringLiteral(": ") + QString::fromUtf8(e.what()));
                }
            }
        }
        if (hooks.Progress)
            hooks.Progress(index);
        progress.Pump();
        // Checked between files, so a cancel leaves no copy half written.
        if (progress.Cancelled()) {
            out.End = TPhotoRunEnd::Cancelled;
            return out;
        }
    }
    return out;
}
