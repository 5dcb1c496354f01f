// Build step: writes the demo folder (the portable demo database and the files it names)
// through the program's own export.
//
//   MakeDemoDB <output folder> <work folder>
//
// The content files are made in the work folder and catalogued into a source database there;
// the export then writes KartovP.krt and its flat copies into the output folder.
#include "DemoDocuments.h"
#include "DemoManifest.h"
#include "DemoPictures.h"
#include "DemoSong.h"

#include "common/DatabasePassword.h"
#include "common/EnvironmentProbes.h"
#include "common/KvUTIL.h"
#include "database/ExportTypes.h"
#include "database/KRTDM_ACCESS.h"
#include "database/KRTDM_Schema.h"
#include "database/Progress.h"
#include "support/DemoDBFunctions.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHash>

#include <cstdio>
#include <cstdlib>
#include <exception>

namespace {

// Names both the source database and the exported one, so the two always agree.
const QString kDatabaseName = QStringLiteral("Kartovia Demo");

// Stands in for the progress window that ExportData expects: it never asks for a stop, and there
// is no window whose events need handling.
class TNoProgress final : public TProgress {
public:
    bool Cancelled() const override { return false; }
    void Pump() override {}
};

// Ends the process with code 1 from any depth. std::exit does not unwind the stack, so local
// objects of the callers are not destroyed.
[[noreturn]] void Fail(const QString& text)
{
    std::fprintf(stderr, "MakeDemoDB: %s\n", qPrintable(text));
    std::exit(1);
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // A short write counts as a failure, and the explicit flush makes a full disk show up here
    // instead of in the destructor, where the error would be lost.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size() || !f.flush())
        Fail(QStringLiteral("cannot write %1").arg(path));
}

// The content of one demo document file.
void MakeContentFile(const QString& folder, const QString& name)
{
    // The name is simply appended, so the folder must end in a slash.
    const QString path = folder + name;
    // The sources are asked in turn, and a null result means the name is not theirs: first the
    // painter, then the documents, then the song.
    const QImage picture = PaintDemoPicture(name);
    if (!picture.isNull()) {
        if (!picture.save(path, "JPEG", 85))
            Fail(QStringLiteral("cannot write the JPEG %1").arg(path));
        return;
    }
    const QByteArray document = DemoDocument(name);
    // Tests for null, not for empty, so a document of zero bytes would still be written.
    if (!document.isNull()) {
        WriteFile(path, document);
        return;
    }
    if (name.endsWith(QLatin1String(".mp3"))) {
        // 115 frames of 1152 samples at 44.1 kHz give about 3.0 seconds.
        WriteFile(path, MakeDemoSong(KartoviaDemoSongTag(), kKartoviaDemoSongFrames));
        return;
    }
    // A name in the table that no source knows stops the build instead of leaving a gap in the
    // demo.
    Fail(QStringLiteral("no content for %1").arg(name));
}

// Runs in a fixed order: content files, source database, categories, documents, export, check.
// Each step uses what the one before left behind: documents need the category IDs, and the export
// needs the finished tree and list.
void MakeDemo(const QString& outFolder, const QString& workFolder)
{
    for (const QString& folder : {outFolder, workFolder}) {
        // Both folders are deleted with everything in them, so they must belong to this step
        // alone. Leftovers of an earlier run could otherwise satisfy the existence check at the
        // end.
        QDir(folder).removeRecursively();
        if (!QDir().mkpath(folder))
            Fail(QStringLiteral("cannot create %1").arg(folder));
    }
    const QString docs = PathJoin(workFolder, QStringLiteral("files/"));
    QDir().mkpath(docs);
    // Starts at 1 because entry 0 is the database itself, which the export writes.
    for (std::size_t i = 1; i < DemoFileNames.size(); ++i)
        MakeContentFile(docs, QString::fromUtf8(DemoFileNames[i]));

    // Marks the engine as present by hand, since CheckDAOAndIE is not called here and the status
    // would stay at 0, not yet tested.
    DAOStatus = 2;
    const QString password = DatabasePassword();
    const QString sourceFile = PathJoin(workFolder, QStringLiteral("source.krt"));
    TKRTDaten_AccessSchema::CreateAndUpgradeDatabase(sourceFile, kDatabaseName, docs, false, password);
    TServerInfo info;
    info.Kind = 0;
    info.ServerID = 1;
    info.DBFile = sourceFile;
    TKRTDaten_Access module(info, password);

    // The categories, and the tree as the window would hand it to the export: the root,
    // then every category in tree order, all marked.
    TExportEntries tree;
    TExportEntry root;
    root.Info.Kind = 1;
    root.Info.ServerID = info.ServerID;
    root.Info.EntID = info.ServerID;
    tree << root;
    // Maps the full path of each category to its new ID, for finding parents here and for
    // assigning documents later.
    QHash<QString, int32_t> ids;
    for (const TDemoCategory& c : DemoCategories()) {
        // "A/B/C" splits into parent path "A/B" and name "C", and its level becomes 3; a path
        // without a slash hangs under parent 0 at level 1.
        const qsizetype slash = c.Path.lastIndexOf(QLatin1Char('/'));
        const QString parentPath = slash < 0 ? QString() : c.Path.left(slash);
        // A parent not yet added yields -1 and stops the build, so the table must list parents
        // before their children.
        const int32_t parent = parentPath.isEmpty() ? 0 : ids.value(parentPath, -1);
        if (parent < 0)
            Fail(QStringLiteral("category %1 before its parent").arg(c.Path));
        TExportEntry node;
        node.Info = module.AddEntry(parent, c.Path.mid(slash + 1), QString());
        node.Info.Kind = 2;
        node.Info.ServerID = info.ServerID;
        node.Marked = true;
        node.Level = static_cast<int>(c.Path.count(QLatin1Char('/'))) + 1;
        ids.insert(c.Path, node.Info.EntID);
        tree << node;
    }

    // The documents with their descriptions, phrases and categories, listed in this order.
    TExportDocuments list;
    for (const TDemoDocument& d : DemoDocuments()) {
        TDokEigenschaften props;
        props.FileInfo.ServerID = info.ServerID;
        props.FileInfo.FileID = -1;
        props.FileInfo.FullPath = docs + d.FileName;
        props.FileInfo.Description = d.Description;
        props.Phrases = d.Phrases;
        module.AccessDokEigenschaften(props, true);
        // Reads the stored record back by its path to learn the file ID, which the assignments and
        // the export list need.
        TFileInfo file = module.GetFileInfoByPath(docs + d.FileName);
        if (file.FileID <= 0)
            Fail(QStringLiteral("%1 was not stored").arg(d.FileName));
        for (const QString& category : d.Categories) {
            // Checked first because value() would return 0 for an unknown category.
            if (!ids.contains(category))
                Fail(QStringLiteral("%1: no category %2").arg(d.FileName, category));
            module.AssignFile(file, ids.value(category));
        }
        TExportDocument entry;
        entry.Info = file;
        entry.Info.ServerID = info.ServerID;
        list << entry;
    }

    TNoProgress progress;
    QStringList protocol;
    bool hadErrors = false;
    module.ExportData(PathJoin(outFolder, QString::fromUtf8(DemoFileNames[0])), tree, list, false, {}, false,
                      kDatabaseName, QString(), QString(), progress, protocol, hadErrors);
    if (hadErrors)
        Fail(QStringLiteral("the export reported errors:\n%1").arg(protocol.join(QLatin1Char('\n'))));
    // Covers entry 0 too, so the database is checked along with the copied files.
    for (const char* name : DemoFileNames) {
        if (!QFile::exists(PathJoin(outFolder, QString::fromUtf8(name))))
            Fail(QStringLiteral("the export did not write %1").arg(QString::fromUtf8(name)));
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Painting needs a GUI application object, but no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    // The program name plus the two folders.
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: MakeDemoDB <output folder> <work folder>\n");
        return 2;
    }
    // Exceptions end as a message and exit code 1; wrong usage gives 2.
    try {
        MakeDemo(QDir(args.at(1)).absolutePath(), QDir(args.at(2)).absolutePath());
    } catch (const std::exception& e) {
        Fail(QString::fromUtf8(e.what()));
    } catch (...) {
        Fail(QStringLiteral("unknown error"));
    }
    return 0;
}
