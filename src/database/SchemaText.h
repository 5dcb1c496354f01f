#pragma once
// The text of the statements that make a current database file. Plain text only: the bench
// that measures the same statements on an unencrypted SQLite library builds its file from
// here without linking the engine.

#include <QString>
#include <QStringList>

namespace kv::schema {

// Version 0: the INI table alone.
inline constexpr const char* kIniTable =
    "CREATE TABLE INI (DBID TEXT CHECK (length(DBID) <= 50), DBVersion INTEGER, ReadOnly INTEGER, "
    "DefaultDataDir TEXT CHECK (length(DefaultDataDir) <= 4096), FD REAL, "
    "DBDesc TEXT CHECK (length(DBDesc) <= 255), CB TEXT CHECK (length(CB) <= 255), "
    "CC TEXT CHECK (length(CC) <= 255))";

// The tables, in the shape of the current version. The relations are the foreign keys
// FK1..FK6, all cascading updates and deletes. SQLite index names are global, so the
// document index cannot share Ind_Dir_Name with the folder index; the cross tables' primary
// keys are their PrimaryKey constraints. No table names a collation or function of this
// program, so any SQLCipher client can check, repair and write the file: captions compare
// without regard to case in the program's statements, phrases are stored folded.
inline constexpr const char* kDirTable =
    "CREATE TABLE Dir (Dir_ID INTEGER CONSTRAINT PrimaryKey PRIMARY KEY AUTOINCREMENT, "
    "Dir_Name TEXT CHECK (length(Dir_Name) <= 4096))";
inline constexpr const char* kFileTable =
    "CREATE TABLE File (File_ID INTEGER CONSTRAINT PrimaryKey PRIMARY KEY AUTOINCREMENT, "
    "File_Name TEXT CHECK (length(File_Name) <= 255), "
    "File_Dir_ID INTEGER NOT NULL CONSTRAINT FK1 REFERENCES Dir (Dir_ID) ON UPDATE CASCADE ON DELETE CASCADE, "
    "File_Description TEXT CHECK (length(File_Description) <= 255))";
inline constexpr const char* kEntriesColumns =
    " (Ent_ID INTEGER CONSTRAINT PrimaryKey PRIMARY KEY AUTOINCREMENT, "
    "Ent_Description TEXT CHECK (length(Ent_Description) <= 255), "
    "Ent_ParentID INTEGER CONSTRAINT FK6 REFERENCES Entries (Ent_ID) ON UPDATE CASCADE ON DELETE CASCADE, "
    "Ent_DateCode TEXT CHECK (length(Ent_DateCode) <= 8))";
inline constexpr const char* kEntriesIndexes[] = {
    "CREATE INDEX Ind_Ent_ParentID ON Entries (Ent_ParentID)",
    "CREATE UNIQUE INDEX Ind_Ent_DateCode ON Entries (Ent_DateCode)",
};
inline constexpr const char* kPhraseIndex = "CREATE UNIQUE INDEX Ind_SP_SearchPhrase ON SearchPhrase (SP_SearchPhrase)";
// Searches read the cross tables from the category or phrase to its documents: these indexes
// hold the document too, so a search never visits the table rows. Their names are the ones
// of the plain single-column indexes of earlier files, which the upgrade replaces in place.
inline constexpr const char* kCategoryDocumentIndex = "CREATE INDEX Ind_EFC_Ent_ID ON Ent_File_Cross (EFC_Ent_ID, EFC_File_ID)";
inline constexpr const char* kPhraseDocumentIndex = "CREATE INDEX Ind_SFC_SP_ID ON SP_File_Cross (SFC_SP_ID, SFC_File_ID)";
inline constexpr const char* kCrossTables[] = {
    "CREATE TABLE Ent_File_Cross ("
    "EFC_File_ID INTEGER NOT NULL CONSTRAINT FK2 REFERENCES File (File_ID) ON UPDATE CASCADE ON DELETE CASCADE, "
    "EFC_Ent_ID INTEGER NOT NULL CONSTRAINT FK3 REFERENCES Entries (Ent_ID) ON UPDATE CASCADE ON DELETE CASCADE, "
    "CONSTRAINT PrimaryKey PRIMARY KEY (EFC_File_ID, EFC_Ent_ID))",
    "CREATE INDEX Ind_EFC_File_ID ON Ent_File_Cross (EFC_File_ID)",
    kCategoryDocumentIndex,
    "CREATE TABLE SP_File_Cross ("
    "SFC_File_ID INTEGER NOT NULL CONSTRAINT FK4 REFERENCES File (File_ID) ON UPDATE CASCADE ON DELETE CASCADE, "
    "SFC_SP_ID INTEGER NOT NULL CONSTRAINT FK5 REFERENCES SearchPhrase (SP_ID) ON UPDATE CASCADE ON DELETE CASCADE, "
    "CONSTRAINT PrimaryKey PRIMARY KEY (SFC_File_ID, SFC_SP_ID))",
    "CREATE INDEX Ind_SFC_File_ID ON SP_File_Cross (SFC_File_ID)",
    kPhraseDocumentIndex,
};

inline QString EntriesTable(const QString& name)
{
    return QStringLiteral("CREATE TABLE ") + name + QLatin1String(kEntriesColumns);
}

// phraseCheck: the constraint that keeps phrases in their stored form (FoldedPhraseCheck).
inline QString PhraseTable(const QString& name, const QString& phraseCheck)
{
    return QStringLiteral("CREATE TABLE ") + name +
           QStringLiteral(" (SP_ID INTEGER CONSTRAINT PrimaryKey PRIMARY KEY AUTOINCREMENT, "
                          "SP_SearchPhrase TEXT CHECK (length(SP_SearchPhrase) <= 255) ") +
           phraseCheck + QLatin1Char(')');
}

// The tables and indexes of the current version besides INI, in the order they are made.
inline QStringList CurrentTableStatements(const QString& phraseCheck)
{
    QStringList statements{QString::fromLatin1(kDirTable),
                           QStringLiteral("CREATE UNIQUE INDEX Ind_Dir_Name ON Dir (Dir_Name)"),
                           QString::fromLatin1(kFileTable),
                           QStringLiteral("CREATE UNIQUE INDEX Ind_File_Dir_Name ON File (File_Dir_ID, File_Name)"),
                           EntriesTable(QStringLiteral("Entries"))};
    for (const char* sql : kEntriesIndexes)
        statements << QString::fromLatin1(sql);
    statements << PhraseTable(QStringLiteral("SearchPhrase"), phraseCheck) << QString::fromLatin1(kPhraseIndex);
    for (const char* sql : kCrossTables)
        statements << QString::fromLatin1(sql);
    return statements;
}

} // namespace kv::schema
