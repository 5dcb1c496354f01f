#pragma once
// The dated result folders of export and import: prefix + today's date + "_" + n below a base
// folder, n the first number from 1 whose folder does not exist. The date follows the user's
// short date pattern with every run of separators as one "_" and the year in four digits, so
// M/d/yy on 15 March 2004 gives 3_15_2004.

#include <QDate>
#include <QString>

#include <functional>

// The date part for a short date pattern (QLocale's ShortFormat).
QString FolderDateText(const QDate& date, const QString& shortPattern);

// The first free folder; exists answers whether a path is taken. An empty base gives a bare
// (relative) name, which the callers refuse as a folder.
QString DatedFolderName(const QString& base, const QString& prefix, const QDate& date, const QString& shortPattern,
                        const std::function<bool(const QString& path)>& exists);

// The same for today in the user's locale over the file system.
QString DatedFolderName(const QString& base, const QString& prefix);
