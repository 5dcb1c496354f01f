// replaced by the general-utilities unit
#include "common/KvUTIL.h"

QString RemoveExt(const QString& name)
{
    for (qsizetype i = name.size() - 1; i >= 1; --i) {
        if (name.at(i) == QLatin1Char('/'))
            break;
        if (name.at(i) == QLatin1Char('.'))
            return name.left(i);
    }
    return name;
}
