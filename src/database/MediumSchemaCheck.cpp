/*
 * Answers whether a file's schema fits by opening it read-only and comparing it with the program's
 * statements first, then with the export statements if those differ.
 */
#include "database/MediumSchemaCheck.h"

#include "common/KvUTIL.h"
#include "database/KRTDM_ACCESS.h"
#include "database/KRTDM_Schema.h"
#include "database/engine/Connection.h"

bool HasOnlyProgramSchema(const QString& fileName, const QString& password)
{
    kv::db::OpenOptions options;
    options.readOnly = true;
    options.exclusive = DriveType(fileName) == DRIVE_CDROM;
    kv::db::Connection db(fileName, password, options);
    return SchemaIsExactly(db, ProgramSchemaStatements()) ||
           SchemaIsExactly(db, TKRTDaten_Access::ExportSchemaStatements());
}
