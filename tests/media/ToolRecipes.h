#pragma once
// Song and play-list files made by the standard tools at test time: a recipe names a tool and its
// arguments (or a few lines of Python for a Python module), runs it on a file, and the tool's own
// reading is fetched back for comparison. The tools are found and run as StandardTools does, in a
// UTF-8 locale; a tool that is missing fails the test with its name.

#include "StandardTools.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

struct TToolRecipe {
    const char* Name;
    // The program run, or "python3-mutagen" for Python lines run with mutagen at hand.
    QString Tool;
    // Arguments; "{file}" in them stands for the file's path. For Python lines: the lines, given the file as
    // sys.argv[1].
    QStringList Args;
};

// Runs a recipe on file; a failure has failed the test with the tool's name and messages.
kvtest::TToolRun RunRecipe(const TToolRecipe& recipe, const QString& file);
// A few frames of silent MPEG audio, the body the tag tools expect to tag.
void WriteSilentMp3(const QString& path);

// With KARTOVIA_RECIPE_CORPUS set to the fuzz corpus folder, a copy of file goes to its
// subfolder corpus, named after the recipe, behind prefix: how the corpora gain the tools' files.
void KeepForCorpus(const QString& file, const QString& corpus, const char* recipeName, const QByteArray& prefix = {});

// The six song texts as reader (mutagen, eyed3, id3v2, kid3-cli) reads them from file; empty,
// with the test failed, when the reader is missing or gives no reading.
QMap<QString, QString> ToolSongReading(const QString& reader, const QString& file);
