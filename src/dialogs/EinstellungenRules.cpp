/*
 * Stateless conversions between stored setting values and what the controls work with, paired for
 * loading and storing where both directions are needed.
 */
#include "dialogs/EinstellungenRules.h"

QStringList SplitAutoExt(const QString& autoExt)
{
    return autoExt.isEmpty() ? QStringList() : autoExt.split(u';');
}

QString JoinAutoExt(const QStringList& extensions) { return extensions.join(u';'); }

QString FinishedExtensionEdit(const QString& text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? QStringLiteral("???") : trimmed;
}

int ScanFormatIndex(int scanSaveFormat)
{
    return scanSaveFormat >= 1 && scanSaveFormat <= 4 ? scanSaveFormat - 1 : 1;
}

int ScanFormatValue(int itemIndex) { return itemIndex >= 0 && itemIndex <= 3 ? itemIndex + 1 : 2; }

QString StoredButtons(const QString& hiddenTagList, const QList<int>& toolbarTags, const QString& oldButtons)
{
    QString stored = hiddenTagList;
    for (const QString& token : oldButtons.split(u';', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int tag = token.trimmed().toInt(&ok);
        // Whole tokens are compared, so 1 is not found in 12. Hidden "3;", toolbar tags 3 and 4
        // and old "3;4;9;x;9" give "3;9;".
        if (ok && !toolbarTags.contains(tag) && !stored.split(u';').contains(QString::number(tag)))
            stored += QString::number(tag) + u';';
    }
    return stored;
}
