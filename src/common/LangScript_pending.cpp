// replaced by the language-script unit
#include "common/LangScript.h"

// The script lines; empty until the language-script unit takes over.
QStringList PendingLangScript;

void GetSectionLines(const QString& header, QStringList& lines)
{
    qsizetype i = 0;
    while (i < PendingLangScript.size() &&
           PendingLangScript.at(i).compare(header, Qt::CaseInsensitive) != 0)
        ++i;
    if (i >= PendingLangScript.size())
        return;
    for (++i; i < PendingLangScript.size() && !PendingLangScript.at(i).startsWith(QLatin1Char('[')); ++i)
        lines << PendingLangScript.at(i);
}
