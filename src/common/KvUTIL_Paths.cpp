// Path joining, extensions and file-name checks.
#include "common/KvUTIL.h"

namespace {
constexpr qsizetype kMaxPath = 260;
}

QString PathJoin(const QString& folder, const QString& name)
{
    if (folder.isEmpty() || folder.endsWith('/'))
        return folder + name;
    return folder + '/' + name;
}

QString RemoveExt(const QString& name)
{
    // From the last character back to the second: a "/" ends the search, a "." cuts there,
    // except a "." that opens a name (".profile" has no extension).
    for (qsizetype i = name.size() - 1; i >= 1; --i) {
        if (name[i] == u'/')
            return name;
        if (name[i] == u'.')
            return name[i - 1] == u'/' ? name : name.left(i);
    }
    return name;
}

bool PathTooLong(const QString& path) { return path.size() > kMaxPath; }

bool IsValidFileName(const QString& name)
{
    if (name.isEmpty() || name.size() > kMaxPath)
        return false;
    // "." and ".." name folders, not files.
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (QChar c : name) {
        switch (c.unicode()) {
        case u'"':
        case u'<':
        case u'>':
        case u'\\':
        case u'|':
        case u'/': // would address a file in another folder
        case 0:    // ends the name for the system
            return false;
        default:
            break;
        }
    }
    return true;
}

QString MakeValidFileName(const QString& s, bool noDots)
{
    QSet<QChar> refused{u'"', u'*', u'/', u'<', u'>', u'?', u'\\', u'|'};
    if (noDots)
        refused.insert(u'.');
    return RemoveChars(s, refused);
}
