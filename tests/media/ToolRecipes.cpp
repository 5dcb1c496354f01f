/*
 * Makes tagged MP3 files with outside tools and fetches a tool's reading of them. A caller writes
 * the bare audio frames first, runs a recipe on that file, and then asks for the reading, which a
 * Python script from the fixtures folder delivers as JSON. One table of tools serves both steps:
 * it names the package for the message about a missing tool and tells Python modules from
 * programs.
 */
#include "ToolRecipes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

struct TSongTool {
    const char* Tool;
    const char* Package; // for the missing tool's message
    bool Module;         // a Python module rather than a program
};

// The tools the recipes write with and the readers read with.
const TSongTool* SongTool(const QString& tool)
{
    // The comparison minds upper and lower case, and must: "eyed3" is the Python module and
    // "eyeD3" the program.
    static const TSongTool tools[] = {
        {"python3-mutagen", "python3-mutagen", true},
        {"mutagen", "python3-mutagen", true},
        {"eyed3", "eyed3 (python3-eyed3)", true},
        {"mid3v2", "python3-mutagen", false},
        {"eyeD3", "eyed3", false},
        {"id3v2", "id3v2", false},
        {"kid3-cli", "kid3-cli", false},
        {"iconv", "libc-bin", false},
        {"python3", "python3", false},
    };
    for (const TSongTool& t : tools)
        if (tool == QLatin1String(t.Tool))
            return &t;
    return nullptr;
}

// A tool absent from the table is named by its own name.
QString PackageOf(const QString& tool)
{
    const TSongTool* t = SongTool(tool);
    return t ? QString::fromLatin1(t->Package) : tool;
}

} // namespace

kvtest::TToolRun RunRecipe(const TToolRecipe& recipe, const QString& file)
{
    // No "{file}" is replaced on this way; the script gets the path as its argument.
    if (recipe.Tool == QLatin1String("python3-mutagen"))
        return kvtest::RunPython(recipe.Args.join(u'\n'), {file}, PackageOf(recipe.Tool), {}, kvtest::TToolLocale::Utf8);
    QStringList args;
    for (const QString& a : recipe.Args)
        args << QString(a).replace(QLatin1String("{file}"), file);
    return kvtest::RunStandardTool(recipe.Tool, PackageOf(recipe.Tool), args, {}, {}, kvtest::TToolLocale::Utf8);
}

void WriteSilentMp3(const QString& path)
{
    // MPEG-1 layer III, 128 kbit/s, 44.1 kHz: 417 bytes a frame.
    QByteArray frame(417, '\0');
    // Four header bytes; the padding bit in the third is clear, so 144 * 128000 / 44100 = 417.9 is
    // cut to 417.
    frame[0] = char(0xFF);
    frame[1] = char(0xFB);
    frame[2] = char(0x90);
    frame[3] = char(0x64);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(frame.repeated(4));
}

QMap<QString, QString> ToolSongReading(const QString& reader, const QString& file)
{
    QMap<QString, QString> values;
    // The reading script runs the readers that are programs from the path.
    const TSongTool* tool = SongTool(reader);
    // A reader that is no module is looked for first, as the script could not start it.
    if ((!tool || !tool->Module) && kvtest::StandardTool(reader, PackageOf(reader)).isEmpty())
        return values;
    QFile script(QStringLiteral(KV_TEST_SOURCE_DIR "/fixtures/read_song_tags.py"));
    if (!script.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << script.fileName().toStdString() << ": " << script.errorString().toStdString();
        return values;
    }
    const kvtest::TToolRun r = kvtest::RunPython(QString::fromUtf8(script.readAll()), {reader, file}, PackageOf(reader),
                                                 {}, kvtest::TToolLocale::Utf8);
    if (!r.Ran)
        return values;
    const QJsonObject o = QJsonDocument::fromJson(r.Out).object();
    // Sets the six keys whatever the JSON holds, which keeps an empty map as the sign of failure.
    for (const char* key : {"title", "artist", "album", "year", "genre", "comment"})
        values[QString::fromLatin1(key)] = o.value(QLatin1String(key)).toString(); // null reads as ""
    return values;
}

void KeepForCorpus(const QString& file, const QString& corpus, const char* recipeName, const QByteArray& prefix)
{
    const QString root = qEnvironmentVariable("KARTOVIA_RECIPE_CORPUS");
    if (root.isEmpty())
        return;
    static const QRegularExpression nonWord(QStringLiteral("[^a-z0-9]+"));
    // "id3lib ID3v1.1 with genre 17" becomes id3lib_id3v1_1_with_genre_17. Names that differ only
    // in case or punctuation would overwrite each other.
    QString name = QString::fromUtf8(recipeName).toLower().replace(nonWord, QStringLiteral("_"));
    while (name.endsWith(u'_'))
        name.chop(1);
    QFile in(file);
    // The subfolder has to exist, since QFile creates none; if a file does not open, the copy is
    // skipped silently.
    QFile out(QDir(root).filePath(corpus + QStringLiteral("/tool_") + name + u'.' + QFileInfo(file).suffix()));
    if (in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly))
        out.write(prefix + in.readAll());
}
