/*
 * Cuts an id list into batches through a position the caller keeps, and writes the parameter list
 * for a batch.
 */
#include "database/IDBatches.h"

TIntArray NextIDList(const TIntArray& ids, qsizetype& position)
{
    if (position >= ids.size())
        return {};
    // 1200 ids give 500, 500, 200, then an empty batch.
    const qsizetype count = std::min(IDBatchSize, ids.size() - position);
    TIntArray batch = ids.mid(position, count);
    position += count;
    return batch;
}

QString InListPlaceholders(qsizetype count)
{
    QString text = QStringLiteral("(");
    for (qsizetype i = 0; i < count; ++i)
        text += i == 0 ? QStringLiteral("?") : QStringLiteral(",?");
    return text + QLatin1Char(')');
}
