// The saved filter lines of the settings (section FILTERS) and the extension lists built from
// them: each line's extension part, the list of an edit text and checked lines, and a line
// saved under a valid name reading back with the extensions it was saved with.
#include "common/ExtensionFilter.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace {

void Check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QStringList lines = text.split(u'\n');
    for (const QString& line : lines)
        Check(FilterLineExtensions(line).size() <= qMax<qsizetype>(line.size(), 1000));

    const QString edit = NormaliseFilterText(lines.first());
    for (const QChar c : {u' ', u',', u'-', u'\\'})
        Check(!edit.contains(c));
    if (const std::optional<QStringList> list = ExtensionList(edit, lines.mid(1))) {
        Check(!list->isEmpty());
        for (qsizetype i = 0; i < list->size(); ++i) {
            const QString& ext = list->at(i);
            Check(!ext.isEmpty() && !ext.contains(u';'));
            if (i > 0)
                Check(QString::compare(list->at(i - 1), ext, Qt::CaseInsensitive) < 0);
        }
    }

    // A line saved under a name the name dialog takes gives back what was saved.
    if (lines.size() >= 2 && IsValidFilterName(lines[0])) {
        const QString saved = FormatFilterLine(lines[0], lines[1]);
        Check(FilterLineExtensions(saved) == (u' ' + lines[1]).left(1000));
    }
    return 0;
}
