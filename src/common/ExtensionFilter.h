#pragma once
// One extension rule for the result filter and the file-type assistant, and the saved filter
// lines of the settings (section FILTERS): "name -> extensions", or a bare extension list.

#include <QString>
#include <QStringList>

#include <optional>

// The extension of a path: the text after the last dot of its file name; empty without one.
QString FileExtensionOf(const QString& fullPath);
// True when the path's extension is one of exts, letter case ignored; a file without extension
// never matches.
bool MatchesExtensionFilter(const QString& fullPath, const QStringList& exts);

// A saved filter line: "name -> extensions" with the name trimmed.
QString FormatFilterLine(const QString& name, const QString& extensions);
// The extension part of a saved line: everything after the first "->" (at most 1,000
// characters), or the whole line when it holds no "->".
QString FilterLineExtensions(const QString& line);
// The edit text as the frame keeps it: trimmed, every blank, ",", "-" and "\" made a ";".
QString NormaliseFilterText(const QString& text);
// Adds the trimmed, non-empty ";"-tokens of text to list, sorted and once each (letter case
// ignored).
void AddExtensionTokens(const QString& text, QStringList& list);
// The extensions of a normalised edit text and of the checked saved lines; none when empty.
std::optional<QStringList> ExtensionList(const QString& normalisedText, const QStringList& checkedLines);
// A name a filter may be saved under: not empty after trimming, and without "->", which
// would be read back as the start of its extensions.
bool IsValidFilterName(const QString& name);
