#pragma once
// The started window over a real database (the drop tests' one), with the properties page's
// messages and questions recorded and helpers that act as the user would.

#include "../drop/DropWindowFixture.h"

#include "common/Messages.h"
#include "common/ShellNewMenu.h"
#include "database/KRTDM.h"
#include "mainwindow/actions/ActionRegistry.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QToolButton>

namespace kvtest {

class PropertiesWindowTest : public DropWindowTest {
protected:
    void SetUp() override
    {
        DropWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        form->PropertiesMessage = [this](const QString& text) { messages << text; };
        form->PropertiesQuestion = [this](const QString& text) {
            questions << text;
            return false;
        };
    }

    // A file in the documents folder, filed under the categories (and its day).
    TFileInfo Filed(const QString& name, const QStringList& categories, const QString& description = {})
    {
        const QString path = MakeFiles({name}).first();
        TFileInfo rec;
        FillFileInfo(serverID, -1, -1, path, description, nullptr, rec);
        TEntryInfos entries;
        for (const QString& c : categories)
            entries << Node(c)->Entry;
        DatabaseManager.AssignOneFile(rec, entries);
        return DatabaseManager.GetFileInfoByPath(serverID, path);
    }
    // The document selected and its timer run out.
    void Show(const TFileInfo& rec)
    {
        form->RequestPreview(rec);
        form->ViewerTimerTimer();
    }
    // Typing at the end of an edit, as the keyboard does.
    static void Type(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->end(false);
        edit->insert(text);
    }
    void Mark(const QStringList& categories, bool on = true)
    {
        for (const QString& c : categories)
            tree().Core().SetMarked(Node(c), on);
    }
    std::set<QString> Marked()
    {
        std::set<QString> out;
        for (const TEntryInfo& e : tree().Core().MarkedEntries(nullptr))
            out.insert(e.DateCode.isEmpty() ? e.Description : e.DateCode);
        return out;
    }
    QStringList EntryLines() const
    {
        QStringList lines;
        for (int i = 0; i < form->DokEigenschaftenEntryList->count(); ++i)
            lines << form->DokEigenschaftenEntryList->item(i)->text();
        return lines;
    }
    TDokEigenschaften StoredProps(const QString& path)
    {
        TDokEigenschaften props;
        props.FileInfo = DatabaseManager.GetFileInfoByPath(serverID, path);
        DatabaseManager.AccessDokEigenschaften(props, false);
        return props;
    }
    bool Execute(const char* action) { return form->Actions().Execute(QString::fromLatin1(action)); }
    void Focus(const QString& category) { tree().setCurrentIndex(tree().IndexOf(Node(category))); }
    // The templates folder of the private home.
    QString Templates() const { return home->path() + QStringLiteral("/Templates"); }

    QStringList questions;
};

} // namespace kvtest
