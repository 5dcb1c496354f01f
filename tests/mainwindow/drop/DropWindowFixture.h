#pragma once
// A started main window over a real standard database with a few categories, and real drag
// events sent to its category tree. What the drop asks and tells is recorded.

#include "TestEnvironment.h"
#include "common/DatabasePassword.h"
#include "common/EnvironmentProbes.h"
#include "common/ProgramUnits.h"
#include "common/Settings.h"
#include "common/StartupGlobals.h"
#include "database/DBManager.h"
#include "database/KRTDM_ACCESS.h"
#include "database/KRTDM_Schema.h"
#include "database/engine/Statement.h"
#include "mainwindow/ApplicationEvents.h"
#include "mainwindow/tree/CategoryTree.h"
#include "mainwindow/tree/CategoryTreeCore.h"
#include "mainwindow/drop/DropSource.h"
#include "mainwindow/MainWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QMimeData>
#include <QUrl>
#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace kvtest {

// The categories made before the window opens: Projekte(Alt(Uralt)), Privat, Archiv(Briefe).
class DropWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        home = std::make_unique<ScopedHome>();
        Optionen = TOptionen{};
        units = std::make_unique<ProgramUnits>();
        SetEngineProbe([] { return true; });
        SetErrorSink([this](QWidget*, const QString&, const QString& text) { errors << text; });

        docs = home->path() + "/Dokumente";
        QDir().mkpath(docs);
        const QString dir = home->path() + "/Programm/";
        QDir().mkpath(dir);
        Optionen.InstallDir = dir;
        const QString file = dir + "Kartov.krt";
        TKRTDaten_AccessSchema::CreateAndUpgradeDatabase(file, QStringLiteral("Meine Datenbank"), docs, false,
                                                         DatabasePassword());
        DAOStatus = 2;
        {
            TServerInfo info;
            info.DBFile = file;
            info.ServerID = 1;
            TKRTDaten_Access module(info, DatabasePassword());
            const int32_t projekte = module.AddEntry(0, QStringLiteral("Projekte"), QString()).EntID;
            const int32_t alt = module.AddEntry(projekte, QStringLiteral("Alt"), QString()).EntID;
            module.AddEntry(alt, QStringLiteral("Uralt"), QString());
            module.AddEntry(0, QStringLiteral("Privat"), QString());
            const int32_t archiv = module.AddEntry(0, QStringLiteral("Archiv"), QString()).EntID;
            module.AddEntry(archiv, QStringLiteral("Briefe"), QString());
        }
        WriteServers({file});

        form = std::make_unique<TMainForm>();
        form->resize(1000, 900);
        form->show();
        QElapsedTimer t;
        t.start();
        while (!form->StartupDone() && t.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        ASSERT_TRUE(form->StartupDone());
        ASSERT_EQ(tree().Core().RootCount(), 1);
        serverID = tree().Core().Root(0)->Entry.ServerID;

        form->WieZuordnenDialog = [this](const QString& db, const QString& category) {
            choiceAsked << db + u'|' + category;
            return choice;
        };
        form->DropMessage = [this](const QString& text) { messages << text; };
        form->DropError = [this](const QString&, const QString& text) { messages << text; };
        form->DropConfirm = [this](const QString&, const QString& text) {
            messages << text;
            return true;
        };
        tree().expandAll();
        Settle();
    }
    void TearDown() override
    {
        form.reset();
        DatabaseManager.CloseAll();
        SetErrorSink({});
        SetEngineProbe({});
        units.reset();
        home.reset();
    }

    static void Settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    TCategoryTree& tree() { return *form->Baum1; }

    // The node of a description (or date code) in tree order; null when there is none.
    TCategoryNode* Node(const QString& description)
    {
        TCategoryNode* found = nullptr;
        tree().Core().ForEach([&](TCategoryNode* n) {
            if (n->Entry.Description == description || (!n->Entry.DateCode.isEmpty() && n->Entry.DateCode == description))
                found = n;
            return !found;
        });
        return found;
    }
    TCategoryNode* Root() { return tree().Core().Root(0); }
    int32_t Id(const QString& description)
    {
        const TCategoryNode* n = Node(description);
        return n ? n->Entry.EntID : -1;
    }

    // The middle of a node's row in viewport coordinates (the row is scrolled into view).
    QPoint Middle(const TCategoryNode* node)
    {
        const QModelIndex i = tree().IndexOf(node);
        tree().scrollTo(i);
        return tree().visualRect(i).center();
    }

    // Real files in the documents folder.
    QStringList MakeFiles(const QStringList& names)
    {
        QStringList paths;
        for (const QString& n : names) {
            const QString p = docs + u'/' + n;
            EXPECT_TRUE(WriteTextFile(p, n.toUtf8()));
            paths << p;
        }
        return paths;
    }
    static QMimeData* FileMime(const QStringList& paths)
    {
        auto* mime = new QMimeData;
        QList<QUrl> urls;
        for (const QString& p : paths)
            urls << QUrl::fromLocalFile(p);
        mime->setUrls(urls);
        return mime;
    }

    // Enter and move at pos; whether the tree took the move, and the action it reported.
    struct TDragResult {
        bool Entered = false;
        bool Accepted = false;
        Qt::DropAction Action = Qt::IgnoreAction;
    };
    TDragResult DragTo(const QMimeData* mime, const QPoint& pos, Qt::KeyboardModifiers mods = Qt::NoModifier,
                       Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction)
    {
        TDragResult r;
        QDragEnterEvent enter(pos, actions, mime, Qt::LeftButton, mods);
        QCoreApplication::sendEvent(tree().viewport(), &enter);
        r.Entered = enter.isAccepted();
        if (!r.Entered)
            return r;
        QDragMoveEvent move(pos, actions, mime, Qt::LeftButton, mods);
        QCoreApplication::sendEvent(tree().viewport(), &move);
        r.Accepted = move.isAccepted();
        r.Action = move.dropAction();
        return r;
    }
    // The drop itself (sent even when the move was refused, as a late change of the tree would).
    TDragResult DropAt(const QMimeData* mime, const QPoint& pos, Qt::KeyboardModifiers mods = Qt::NoModifier,
                       Qt::MouseButtons buttons = Qt::LeftButton,
                       Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction)
    {
        TDragResult r;
        QDropEvent drop(QPointF(pos), actions, mime, buttons, mods);
        QCoreApplication::sendEvent(tree().viewport(), &drop);
        r.Accepted = drop.isAccepted();
        r.Action = drop.dropAction();
        return r;
    }
    // A whole drag: enter, move, and the drop when the move was taken.
    TDragResult DragAndDrop(const QMimeData* mime, const QPoint& pos, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        const TDragResult over = DragTo(mime, pos, mods);
        if (!over.Accepted)
            return over;
        return DropAt(mime, pos, mods);
    }
    // A category drag from the tree itself: the dragged node is the focused one.
    TDragResult DragCategory(TCategoryNode* dragged, TCategoryNode* target, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        tree().setCurrentIndex(tree().IndexOf(dragged));
        std::unique_ptr<QMimeData> mime(MakeInternalDragData(QStringLiteral("Baum1")));
        return DragAndDrop(mime.get(), Middle(target), mods);
    }

    // What the database holds.
    kv::db::Connection& Db()
    {
        return static_cast<TKRTDaten_Access*>(DatabaseManager.GetDatabase(serverID))->Db();
    }
    std::set<QString> FilesOf(int32_t entID)
    {
        std::set<QString> paths;
        kv::db::Statement st(Db(), "SELECT Dir_Name || File_Name FROM File JOIN Dir ON File_Dir_ID = Dir_ID "
                                   "JOIN Ent_File_Cross ON EFC_File_ID = File_ID WHERE EFC_Ent_ID = ?");
        st.bindInt(1, entID);
        while (st.step())
            paths.insert(st.textValue(0));
        return paths;
    }
    // The day categories (date codes of eight digits) a document is filed under.
    QStringList DaysOf(const QString& path)
    {
        QStringList days;
        kv::db::Statement st(Db(), "SELECT Ent_DateCode FROM Entries JOIN Ent_File_Cross ON EFC_Ent_ID = Ent_ID "
                                   "JOIN File ON EFC_File_ID = File_ID JOIN Dir ON File_Dir_ID = Dir_ID "
                                   "WHERE Dir_Name || File_Name = ? AND length(Ent_DateCode) = 8");
        st.bindText(1, path);
        while (st.step())
            days << st.textValue(0);
        return days;
    }
    int CountRows(const char* sql)
    {
        kv::db::Statement st(Db(), sql);
        return st.step() ? st.intValue(0) : -1;
    }
    TEntryInfo Stored(int32_t entID)
    {
        TEntryInfo e;
        e.EntID = entID;
        DatabaseManager.AccessEntry(serverID, e, false);
        return e;
    }
    static std::set<QString> Set(const QStringList& l) { return {l.begin(), l.end()}; }

    std::unique_ptr<ScopedHome> home;
    std::unique_ptr<ProgramUnits> units;
    std::unique_ptr<TMainForm> form;
    QString docs;
    int32_t serverID = 0;
    int choice = 0;           // the answer of the choice dialog
    QStringList choiceAsked;  // "database|category" per question
    QStringList messages;     // plain messages, errors and questions
    QStringList errors;       // what reached the application-wide error display
};

} // namespace kvtest
