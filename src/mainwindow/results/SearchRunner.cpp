/*
 * Builds the result header, where the cancel message takes the title's place.
 */
#include "mainwindow/results/SearchRunner.h"

#include "common/Messages.h"

QString ResultHeaderText(const QString& resultCaption, const QString& title, bool cancelled)
{
    return QStringLiteral("%1 [%2]").arg(resultCaption, cancelled ? Message15 : title);
}
