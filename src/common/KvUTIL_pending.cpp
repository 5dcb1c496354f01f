// replaced by the general-utilities unit
// Link stand-in until the general-utilities unit (drive types from the mount table) is
// merged; delete this file then.
#include "common/KvUTIL.h"

int DriveType(const QString&) { return DRIVE_FIXED; } // replaced by the general-utilities unit

// replaced by the general-utilities unit (referenced by the shared records)
QString RemoveExt(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > name.lastIndexOf(u'/') ? name.left(dot) : name;
}
