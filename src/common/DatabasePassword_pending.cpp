// replaced by the document services
#include "common/DatabasePassword.h"

QString DatabasePassword()
{
    // Eleven characters, the same for every database file.
    return QStringLiteral("Kv7#rTq2!mZ");
}
