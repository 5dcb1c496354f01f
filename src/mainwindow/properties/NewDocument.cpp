/*
 * Works out names and item data for a new document without creating anything. FindFreeNewFileName
 * lets NewFileNameCandidates check the typed name and list the paths, then looks for the first one
 * without an entry; a refused name is reported before the folder is looked at. The remaining
 * functions shape values for the page: phrases, the folder caption and the parts of a pending
 * item.
 */
#include "mainwindow/properties/NewDocument.h"

#include "common/KvUTIL.h"
#include "common/ShellNewMenu.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <sys/stat.h>

namespace {

const QString kPlayListExt = QStringLiteral(".kpl");

// The extension of a name with its dot: after the last dot that does not open the name.
QString OwnExtension(const QString& name) { return name.mid(RemoveExt(name).size()); }

bool IsOneComponent(const QString& name)
{
    return !name.contains(QLatin1Char('/')) && !name.contains(QChar(0)) && name != QLatin1String(".") &&
           name != QLatin1String("..");
}

} // namespace

bool EntryExists(const QString& path)
{
    // lstat looks at a link itself and not at its target, so a dangling link counts as taken.
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

QStringList NewFileNameCandidates(const QString& Name, const QString& Folder, const QString& Ext,
                                  TNewNameResult& result)
{
    result = TNewNameResult::Free;
    QString ext = Ext;
    QString appended;
    // With ".doc" as Ext, "letter.DOC" keeps its extension and gets nothing appended, while
    // "report.v2" gives "report.v2.doc" and then "report_2.v2.doc": the number goes before the
    // name's own extension.
    if (Name.contains(QLatin1Char('.'))) {
        ext = OwnExtension(Name);
        if (ext.compare(Ext, Qt::CaseInsensitive) != 0)
            appended = Ext;
    }
    const QString base = RemoveExt(Name);
    if (base.isEmpty()) {
        result = TNewNameResult::NoName;
        return {};
    }
    // The composed name is tested as well, since Ext may add characters the typed name does not
    // have.
    if (!IsOneComponent(Name) || !IsOneComponent(base + ext + appended)) {
        result = TNewNameResult::BadName;
        return {};
    }
    // The limit counts encoded bytes, not characters. "_1001" takes 5 of the 255 and ".doc" takes
    // 4, which leaves 246 for the base. Testing the longest name first means that no candidate can
    // be too long.
    const QString longest = base + QStringLiteral("_%1").arg(kLastNameNumber) + ext + appended;
    if (QFile::encodeName(longest).size() > kMaxNameBytes) {
        result = TNewNameResult::TooLong;
        return {};
    }
    QStringList candidates;
    candidates.reserve(kLastNameNumber);
    candidates << PathJoin(Folder, base + ext + appended);
    for (int n = 2; n <= kLastNameNumber; ++n)
        candidates << PathJoin(Folder, base + QLatin1Char('_') + QString::number(n) + ext + appended);
    return candidates;
}

TNewNameResult FindFreeNewFileName(const QString& Name, const QString& Folder, const QString& Ext, QString& Path,
                                   const TEntryExists& exists)
{
    // Path stays empty with every answer but Free.
    Path.clear();
    TNewNameResult result;
    const QStringList candidates = NewFileNameCandidates(Name, Folder, Ext, result);
    if (result != TNewNameResult::Free)
        return result;
    // An empty folder would mean the current one: never a place the user chose.
    if (Folder.isEmpty() || !QFileInfo(Folder).isDir())
        return TNewNameResult::NoFolder;
    for (const QString& candidate : candidates) {
        if (!exists(candidate)) {
            Path = candidate;
            return TNewNameResult::Free;
        }
    }
    return TNewNameResult::AllTaken;
}

QString FollowingFileName(const QString& Description, const QString& Ext)
{
    return MakeValidFileName(Description, true) + Ext;
}

QStringList NormalisedPhrases(const QStringList& lines)
{
    QStringList phrases;
    QStringList folded;
    // " Rot", "rot", a blank line and "Blau" become "Blau", "Rot".
    for (const QString& line : lines) {
        const QString phrase = line.trimmed();
        if (phrase.isEmpty())
            continue;
        const QString key = phrase.toCaseFolded();
        if (folded.contains(key))
            continue;
        folded << key;
        phrases << phrase;
    }
    // The stable sort keeps phrases that compare equal in the order they were entered.
    std::stable_sort(phrases.begin(), phrases.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return phrases;
}

TPendingItemSpec PendingItemSpec(const TShellNewItem* chosen, uint8_t Kind, const QString& scanExtension,
                                 const QString& SourceFile, const QString& scannedName)
{
    if (chosen)
        return {chosen->Extension(), chosen->FileTypeName(), chosen->TemplatePath()};
    switch (Kind) {
    case 2:
        return {scanExtension, scannedName, {}};
    case 4:
        // Only the file name is asked for its extension, so a dot in a folder name does not count.
        return {OwnExtension(QFileInfo(SourceFile).fileName()), QStringLiteral("Copy"), {}};
    default:
        return {kPlayListExt, QStringLiteral("Play-List"), {}};
    }
}

std::unique_ptr<TShellNewItem> MakePendingItem(const TPendingItemSpec& wanted)
{
    return std::make_unique<TShellNewItem>(wanted.Extension, wanted.FileTypeName, wanted.TemplatePath);
}

QString FolderCaption(const QString& folder)
{
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder;
    return folder + QLatin1Char('/');
}
