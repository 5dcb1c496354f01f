// The per-document and per-date look-ups as the stores really run them: every statement the
// connection executes during filing, finding and reading documents is asked for its query
// plan, and none may scan a table. A change that makes a look-up compare through a function
// (lower(), LIKE) or by a column without an index makes every drop slow on a large database
// and fails here, whichever statement text it uses.
#include "DocumentStoreFixture.h"

#include <QRegularExpression>

using namespace kvdbtest;

namespace {

using IndexUseAudit = StoreFixture;

// The plan rows of one statement, "detail" texts joined by " | ".
QString PlanOf(kv::db::Connection& db, const QString& sql)
{
    QStringList details;
    kv::db::Statement plan(db, QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
    while (plan.step())
        details << plan.textValue(QStringLiteral("detail"));
    return details.join(QStringLiteral(" | "));
}

TEST_F(IndexUseAudit, FilingFindingAndReadingDocumentsNeverScanATable)
{
    // Enough rows that the planner would not prefer a scan of a tiny table anyway.
    module->BeginTrans(true);
    for (int i = 0; i < 50; ++i) {
        module->ExecSQL(QStringLiteral("INSERT INTO Dir (Dir_Name) VALUES (?)"), {QStringLiteral("/fill/%1/").arg(i)});
        module->ExecSQL(QStringLiteral("INSERT INTO File (File_Name, File_Dir_ID) VALUES (?, ?)"),
                        {QStringLiteral("f%1").arg(i), static_cast<int32_t>(Db().lastInsertRowId())});
    }
    module->CommitTrans(true);
    const int32_t category = Category(QStringLiteral("Cat"));
    const QString first = MakeFile(QStringLiteral("x/first.txt"));
    const QString second = MakeFile(QStringLiteral("x/second.txt"));

    StatementLog log(Db());
    // A new document: folder, document, then its day, month, year and the date root by code.
    const int32_t firstID = module->StoreFile(Doc(first), false);
    module->FindOrCreateDateEntry(QStringLiteral("19990301"));
    module->EnsureFile(Doc(second));
    const bool cancel = false;
    TFlagProgress progress(cancel);
    module->AssignFilesToEntries({Doc(first), Doc(second)}, {Entry(category)}, progress);
    module->FindFileIDByPath(first);
    module->GetFileIDForPath(second);
    module->GetFileInfoByPath(first);
    module->GetFileInfoByID(firstID);
    module->GetFilePathByID(firstID);
    TDokEigenschaften props;
    props.FileInfo = module->GetFileInfoByPath(first);
    props.Phrases = {QStringLiteral("Steuer")};
    module->AccessDokEigenschaften(props, true);
    module->AccessDokEigenschaften(props, false);
    module->MoveFileRecord(second, FilesDir() + QStringLiteral("y/second.txt"));

    const QRegularExpression scan(
        QStringLiteral("\\bSCAN (TABLE )?(Dir|File|Entries|SearchPhrase|Ent_File_Cross|SP_File_Cross)\\b"));
    const QRegularExpression dml(QStringLiteral("^\\s*(SELECT|UPDATE|DELETE|INSERT)"),
                                 QRegularExpression::CaseInsensitiveOption);
    QString plans;
    int checked = 0;
    for (const QString& sql : log.all) {
        if (!dml.match(sql).hasMatch())
            continue;
        const QString plan = PlanOf(Db(), sql);
        EXPECT_FALSE(scan.match(plan).hasMatch()) << sql.toStdString() << "\n  " << plan.toStdString();
        plans += plan + QLatin1Char('\n');
        ++checked;
    }
    EXPECT_GE(checked, 10);
    // The look-ups by folder, document and date code each went through their own index.
    for (const char* index : {"Ind_Dir_Name", "Ind_File_Dir_Name", "Ind_Ent_DateCode", "Ind_SP_SearchPhrase"})
        EXPECT_TRUE(plans.contains(QString::fromLatin1(index))) << index << " not used:\n" << plans.toStdString();
}

} // namespace
