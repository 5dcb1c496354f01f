#include "mainwindow/results/SearchRunner.h"

#include "common/Messages.h"

QString FileExtensionOf(const QString& fullPath)
{
    const QString name = fullPath.mid(fullPath.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot + 1);
}

bool MatchesExtensionFilter(const QString& fullPath, const QStringList& exts)
{
    const QString ext = FileExtensionOf(fullPath);
    return !ext.isEmpty() && exts.contains(ext, Qt::CaseInsensitive);
}

QString ResultHeaderText(const QString& resultCaption, const QString& title, bool cancelled)
{
    return QStringLiteral("%1 [%2]").arg(resultCaption, cancelled ? Message15 : title);
}
