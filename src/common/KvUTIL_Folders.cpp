// The desktop's folders for program menus and installed programs.
#include "common/KvUTIL.h"

#include "platform/Environment.h"

void ProgramsMenuFolder(bool allUsers, QString& folder)
{
    folder = allUsers ? QStringLiteral("/usr/share/applications")
                      : PathJoin(kv::Environment::current().dataHome(), QStringLiteral("applications"));
}

void ProgramFilesFolder(QString& folder) { folder = kv::Environment::current().dataHome(); }
