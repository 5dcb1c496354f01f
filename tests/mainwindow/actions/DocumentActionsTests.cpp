// The document actions' decisions over real files: the checks of a selection, the name of a
// copy, each step of a move and the move run with its answers, cancels and failures.
#include "TestEnvironment.h"
#include "common/Messages.h"
#include "mainwindow/actions/DocumentActions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <stdexcept>

namespace {

// Each test gets its own temporary folder, which is deleted together with the fixture. Relative
// names in the tests are resolved against it by Make and Path; only Make creates a file.
class DocumentActionsTest : public ::testing::Test {
protected:
    QString Make(const QString& rel, const QByteArray& content = "x")
    {
        const QString p = dir.path() + u'/' + rel;
        // EXPECT is needed here because ASSERT returns without a value and does not compile in a
        // function that returns a string.
        EXPECT_TRUE(kvtest::WriteTextFile(p, content));
        return p;
    }
    QString Path(const QString& rel) const { return dir.path() + u'/' + rel; }
    static TFileInfo Doc(const QString& path, int32_t serverID = 1, int32_t fileID = 1)
    {
        TFileInfo d;
        d.ServerID = serverID;
        d.FileID = fileID;
        d.FullPath = path;
        return d;
    }
    QTemporaryDir dir;
};

TEST_F(DocumentActionsTest, SelectionChecksComeInTheirOrder)
{
    const QString there = Make("a.txt");
    const QString gone = Path("missing.txt");
    struct Case {
        const char* what;
        TFileInfos docs;
        bool readOnly;
        TSelectionNeeds needs;
        TSelectionRefusal expected;
    };
    // The rows combine faults to fix the order: several databases win over read-only, and
    // read-only wins over a missing file. Only the first file is looked for on disk, so a missing
    // second one passes. The two needs switch off the database check and the file check
    // respectively.
    const Case cases[] = {
        {"empty", {}, false, {true, true}, TSelectionRefusal::Empty},
        {"two databases", {Doc(there, 1), Doc(there, 2)}, true, {true, true}, TSelectionRefusal::SeveralDatabases},
        {"two databases allowed", {Doc(there, 1), Doc(there, 2)}, false, {false, false}, TSelectionRefusal::None},
        {"read-only before missing", {Doc(gone)}, true, {true, true}, TSelectionRefusal::ReadOnly},
        {"missing first file", {Doc(gone), Doc(there)}, false, {true, true}, TSelectionRefusal::FileMissing},
        {"missing not asked", {Doc(gone)}, false, {true, false}, TSelectionRefusal::None},
        {"fine", {Doc(there), Doc(gone)}, false, {true, true}, TSelectionRefusal::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CheckSelection(c.docs, c.readOnly, c.needs), c.expected);
    }
    EXPECT_EQ(SelectionRefusalText(TSelectionRefusal::SeveralDatabases), Message173);
    EXPECT_EQ(SelectionRefusalText(TSelectionRefusal::ReadOnly), Message171);
    EXPECT_EQ(SelectionRefusalText(TSelectionRefusal::FileMissing), Message166);
    // An empty selection is refused without a message, so there is no text to show.
    EXPECT_TRUE(SelectionRefusalText(TSelectionRefusal::Empty).isEmpty());
}

TEST_F(DocumentActionsTest, CopyNameCountsFromTwoPastTakenNames)
{
    // The copy name is built from these shared messages. They are replaced by fixed words to make
    // the expected names independent of the loaded language, and restored at the end.
    const QString savedCopy = Message179;
    const QString savedFrom = Message63;
    Message179 = QStringLiteral("Kopie");
    Message63 = QStringLiteral("von");
    const QString doc = Make("Bericht.doc");
    EXPECT_EQ(CopyName(doc), Path("Kopie von Bericht.doc"));
    Make("Kopie von Bericht.doc");
    // The first copy has no number, so counting starts at 2 once the plain name is taken.
    EXPECT_EQ(CopyName(doc), Path("Kopie (2) von Bericht.doc"));
    // A dangling link holds its name as well.
    ASSERT_TRUE(QFile::link(Path("nowhere"), Path("Kopie (2) von Bericht.doc")));
    // A check that follows links would report the dangling name as free and return (2) again.
    EXPECT_EQ(CopyName(doc), Path("Kopie (3) von Bericht.doc"));

    Message179 = QStringLiteral("Copy");
    Message63 = QStringLiteral("from");
    EXPECT_EQ(CopyName(doc), Path("Copy from Bericht.doc"));
    Message179 = savedCopy;
    Message63 = savedFrom;
}

TEST_F(DocumentActionsTest, MoveStepsCompareExactlyAndByInode)
{
    const QString file = Make("src/a.txt");
    Make("other/a.txt");
    // A folder that bears the name of the file to be moved, for the TargetIsFolder row.
    QDir().mkpath(Path("folder/a.txt"));
    QDir().mkpath(Path("empty"));
    // Needs a file system that tells "Src" from "src". If it did not, the target would be the
    // source file itself and the step would be Skip.
    QDir().mkpath(Path("Src"));
    ASSERT_TRUE(QFile::link(Path("src"), Path("linked")));
    // In a fresh folder the first attempt fails because "dangling" does not exist yet. The second
    // part creates it and then makes the link.
    ASSERT_TRUE(QFile::link(Path("nowhere"), Path("dangling/a.txt")) || (QDir().mkpath(Path("dangling")) &&
                                                                       QFile::link(Path("nowhere"), Path("dangling/a.txt"))));
    struct Case {
        const char* what;
        QString target;
        TMoveStep expected;
    };
    const Case cases[] = {
        {"the same path", file, TMoveStep::Skip},
        {"the same file through a linked folder", Path("linked/a.txt"), TMoveStep::Skip},
        {"another letter case is another folder here", Path("Src/a.txt"), TMoveStep::Move},
        {"a free name", Path("empty/a.txt"), TMoveStep::Move},
        {"another file", Path("other/a.txt"), TMoveStep::AskReplace},
        {"a dangling link", Path("dangling/a.txt"), TMoveStep::AskReplace},
        {"a folder", Path("folder/a.txt"), TMoveStep::TargetIsFolder},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DecideMoveStep(file, c.target), c.expected);
    }
}

TEST_F(DocumentActionsTest, RemovalOutcomeSplitsRemovedFromRefused)
{
    // The integers only lend three distinct addresses to serve as node pointers; their values are
    // not used.
    int a = 0, b = 0, c = 0;
    // An empty path marks a document as removed, and a remaining path marks one that was refused.
    // The refused one sits in the middle, so the result must skip it and keep the order of the
    // others.
    TFileInfos after{Doc(QString()), Doc(Path("locked.txt")), Doc(QString())};
    after[0].Node = &a;
    after[1].Node = &b;
    after[2].Node = &c;
    const TRemovalOutcome physical = RemovalOutcome(after, true);
    EXPECT_EQ(physical.GoneNodes, (QList<void*>{&a, &c}));
    EXPECT_EQ(physical.Refused, QStringList{Path("locked.txt")});
    // The same leftover path is no refusal when the files were not meant to be deleted.
    EXPECT_TRUE(RemovalOutcome(after, false).Refused.isEmpty());
}

// A move run into "to/": what the hooks saw and where the files are.
class MoveRunTest : public DocumentActionsTest {
protected:
    void SetUp() override
    {
        QDir().mkpath(Path("to"));
        // Returning false asks the run to stop. Positions start at 1, so the default cancelAt of
        // -1 never matches.
        hooks.Progress = [this](const QString& name, int position) {
            progress << QStringLiteral("%1:%2").arg(name).arg(position);
            return position != cancelAt;
        };
        // Logs the pair as "existing<moving", which also proves that the two paths arrive in the
        // right order.
        hooks.ConfirmReplace = [this](const QString& existing, const QString& moving) {
            asked << QFileInfo(existing).fileName() + u'<' + QFileInfo(moving).fileName();
            return answer;
        };
        hooks.RecordMoved = [this](const TFileInfo& doc, const QString& newPath) {
            // Compares the old name from the document, so a test can make the record of one chosen
            // file fail while the others succeed.
            if (QFileInfo(doc.FullPath).fileName() == failRecordOf)
                throw std::runtime_error("database gone");
            recorded << QFileInfo(newPath).fileName();
        };
    }
    TMoveResult Run(const QStringList& names)
    {
        TFileInfos docs;
        // A file that already exists is used as it is. A new one contains its own name, so the
        // content later tells which file ended up at the target.
        for (const QString& n : names)
            docs << Doc(QFileInfo::exists(Path("from/" + n)) ? Path("from/" + n) : Make("from/" + n, n.toUtf8()));
        return RunDocumentMove(docs, Path("to"), hooks);
    }
    bool In(const QString& folder, const QString& name) const
    {
        return QFileInfo(Path(folder + u'/' + name)).exists();
    }

    TMoveHooks hooks;
    QStringList progress, asked, recorded;
    TReplaceAnswer answer = TReplaceAnswer::No;
    int cancelAt = -1;
    QString failRecordOf;
};

TEST_F(MoveRunTest, AnswersToTheReplaceQuestion)
{
    struct Case {
        TReplaceAnswer answer;
        bool raises;
        QByteArray content; // of to/b.txt afterwards
        QStringList recorded;
    };
    // No keeps the old file and goes on with c.txt, Yes replaces it, and Cancel ends the run by
    // exception after a.txt has already been moved and recorded.
    const Case cases[] = {
        {TReplaceAnswer::No, false, "old", {"a.txt", "c.txt"}},
        {TReplaceAnswer::Yes, false, "b.txt", {"a.txt", "b.txt", "c.txt"}},
        {TReplaceAnswer::Cancel, true, "old", {"a.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.answer));
        // Files moved by the previous case would change the next one, so both folders are cleared.
        // Make then sets up the one conflicting target again.
        QDir(Path("to")).removeRecursively();
        QDir(Path("from")).removeRecursively();
        Make("to/b.txt", "old");
        recorded.clear();
        asked.clear();
        answer = c.answer;
        if (c.raises)
            EXPECT_THROW(Run({"a.txt", "b.txt", "c.txt"}), EAbbruch);
        else
            EXPECT_EQ(Run({"a.txt", "b.txt", "c.txt"}).Error, 0);
        EXPECT_EQ(asked, QStringList{"b.txt<b.txt"});
        EXPECT_EQ(kvtest::ReadTextFile(Path("to/b.txt")), c.content);
        EXPECT_EQ(recorded, c.recorded);
        // A kept or cancelled file stays where it was.
        EXPECT_EQ(In("from", "b.txt"), c.answer != TReplaceAnswer::Yes);
    }
}

TEST_F(MoveRunTest, CancelInTheProgressEndsTheRunBeforeTheNextFile)
{
    // The hook logs the position before it refuses, so "b.txt:2" appears in the list although
    // b.txt is not moved.
    cancelAt = 2;
    EXPECT_THROW(Run({"a.txt", "b.txt", "c.txt"}), EAbbruch);
    EXPECT_EQ(progress, (QStringList{"a.txt:1", "b.txt:2"}));
    EXPECT_TRUE(In("to", "a.txt"));
    EXPECT_TRUE(In("from", "b.txt"));
    EXPECT_TRUE(In("from", "c.txt"));
}

TEST_F(MoveRunTest, AFailureMidwayEndsTheRunAndKeepsTheMovedOnes)
{
    Make("from/a.txt");
    // The second file is never created, so its move fails between two that could succeed.
    TFileInfos docs{Doc(Path("from/a.txt")), Doc(Path("from/gone.txt")), Doc(Make("from/c.txt"))};
    const TMoveResult r = RunDocumentMove(docs, Path("to"), hooks);
    // A file error is returned in the result and not thrown, unlike a cancel. The count of 1
    // covers a.txt, which stays moved, and c.txt is not attempted.
    EXPECT_EQ(r.Error, ENOENT);
    EXPECT_EQ(r.FailedPath, Path("from/gone.txt"));
    EXPECT_EQ(r.Moved, 1);
    EXPECT_TRUE(In("to", "a.txt"));
    EXPECT_TRUE(In("from", "c.txt"));
}

TEST_F(MoveRunTest, AFolderAtTheTargetIsAnErrorNeverAMoveInto)
{
    QDir().mkpath(Path("to/a.txt"));
    const TMoveResult r = Run({"a.txt"});
    EXPECT_EQ(r.Error, EISDIR);
    EXPECT_TRUE(In("from", "a.txt"));
    // Moving the file into the folder of the same name would leave it at to/a.txt/a.txt, which
    // must not happen.
    EXPECT_FALSE(In("to/a.txt", "a.txt"));
}

TEST_F(MoveRunTest, NamesAreTakenLiterally)
{
    Make("from/b.txt", "other");
    // The star is an ordinary character of the file name here. Treated as a pattern it would also
    // match b.txt.
    const TMoveResult r = Run({"*.txt"});
    EXPECT_EQ(r.Error, 0);
    EXPECT_TRUE(In("to", "*.txt"));
    EXPECT_TRUE(In("from", "b.txt")); // no wildcard expansion
}

TEST_F(MoveRunTest, SkipsTheSameFileAndNeverReplacesAFileByItself)
{
    // "via" leads to the source folder itself, so the target path differs in text but names the
    // same file.
    ASSERT_TRUE(QFile::link(Path("from"), Path("via")));
    const QString file = Make("from/a.txt");
    TFileInfos docs{Doc(file)};
    // With Yes as the answer, a wrongly asked question would go on to replace the file by itself
    // and could lose its content.
    answer = TReplaceAnswer::Yes;
    EXPECT_EQ(RunDocumentMove(docs, Path("via"), hooks).Moved, 0);
    EXPECT_EQ(RunDocumentMove(docs, Path("from/"), hooks).Moved, 0);
    EXPECT_TRUE(asked.isEmpty());
    // Skipped files are not even announced: the check for the same file comes before the progress
    // hook.
    EXPECT_TRUE(progress.isEmpty());
    EXPECT_EQ(kvtest::ReadTextFile(file), "x");
}

TEST_F(MoveRunTest, ARecordThatCannotFollowPutsTheFileBack)
{
    failRecordOf = QStringLiteral("b.txt");
    // The exception from the record hook reaches the caller, but only after b.txt is back in its
    // old place. The finished move of a.txt is not undone.
    EXPECT_THROW(Run({"a.txt", "b.txt"}), std::runtime_error);
    EXPECT_TRUE(In("to", "a.txt"));
    EXPECT_TRUE(In("from", "b.txt"));
    EXPECT_FALSE(In("to", "b.txt"));
}

} // namespace
