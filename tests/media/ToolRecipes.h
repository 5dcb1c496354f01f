#pragma once
// Files made by the standard tools at test time: a recipe names a tool and its arguments (or a
// few lines of Python for a Python module), runs it on a file, and the tool's own reading is
// fetched back for comparison. A tool that is missing is reported by name as a failure.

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

struct TToolResult {
    bool Ok = false;
    QString Error; // the missing tool's name, or the tool's complaint
    QByteArray Out;
};

// Runs a program with a UTF-8 locale, so the tools read their arguments as the text they are.
TToolResult RunTool(const QString& program, const QStringList& args);
// Runs a recipe on file.
TToolResult RunRecipe(const TToolRecipe& recipe, const QString& file);
// The Python of the system, which holds the tools' modules.
QString SystemPython();
// "" when the program or module is there, else its package name for the message.
QString MissingTool(const QString& tool);
// A few frames of silent MPEG audio, the body the tag tools expect to tag.
void WriteSilentMp3(const QString& path);

// With KARTOVIA_RECIPE_CORPUS set to the fuzz corpus folder, a copy of file goes to its
// subfolder corpus, named after the recipe, behind prefix: how the corpora gain the tools' files.
void KeepForCorpus(const QString& file, const QString& corpus, const char* recipeName, const QByteArray& prefix = {});

// The six song texts as reader (mutagen, eyed3, id3v2, kid3-cli) reads them from file.
QMap<QString, QString> ToolSongReading(const QString& reader, const QString& file, QString& error);
