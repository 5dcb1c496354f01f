#include "ToolRecipes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

TToolResult RunTool(const QString& program, const QStringList& args)
{
    TToolResult r;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForStarted(30000)) {
        r.Error = program + QStringLiteral(" does not start: ") + p.errorString();
        return r;
    }
    p.closeWriteChannel();
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        r.Error = program + QStringLiteral(" did not finish");
        return r;
    }
    r.Out = p.readAllStandardOutput();
    const QByteArray err = p.readAllStandardError();
    r.Ok = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (!r.Ok)
        r.Error = program + QStringLiteral(" failed: ") + QString::fromUtf8(err);
    return r;
}

QString SystemPython()
{
    // The Debian interpreter holds the Debian modules; a python3 earlier on PATH may not.
    if (QFile::exists(QStringLiteral("/usr/bin/python3")))
        return QStringLiteral("/usr/bin/python3");
    return QStringLiteral("python3");
}

QString MissingTool(const QString& tool)
{
    struct TModule {
        const char* Tool;
        const char* Module;
        const char* Package;
    };
    static const TModule modules[] = {
        {"python3-mutagen", "mutagen", "python3-mutagen"},
        {"mutagen", "mutagen", "python3-mutagen"},
        {"eyed3", "eyed3", "eyed3 (python3-eyed3)"},
    };
    for (const TModule& m : modules) {
        if (tool != QLatin1String(m.Tool))
            continue;
        const TToolResult r = RunTool(SystemPython(), {QStringLiteral("-c"), QStringLiteral("import ") + m.Module});
        return r.Ok ? QString() : QString::fromLatin1(m.Package);
    }
    return QStandardPaths::findExecutable(tool).isEmpty() ? tool : QString();
}

TToolResult RunRecipe(const TToolRecipe& recipe, const QString& file)
{
    const QString missing = MissingTool(recipe.Tool);
    if (!missing.isEmpty())
        return {false, QStringLiteral("missing tool: ") + missing, {}};
    if (recipe.Tool == QLatin1String("python3-mutagen"))
        return RunTool(SystemPython(), {QStringLiteral("-c"), recipe.Args.join(u'\n'), file});
    QStringList args;
    for (const QString& a : recipe.Args)
        args << QString(a).replace(QLatin1String("{file}"), file);
    return RunTool(recipe.Tool, args);
}

void WriteSilentMp3(const QString& path)
{
    // MPEG-1 layer III, 128 kbit/s, 44.1 kHz: 417 bytes a frame.
    QByteArray frame(417, '\0');
    frame[0] = char(0xFF);
    frame[1] = char(0xFB);
    frame[2] = char(0x90);
    frame[3] = char(0x64);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(frame.repeated(4));
}

QMap<QString, QString> ToolSongReading(const QString& reader, const QString& file, QString& error)
{
    QMap<QString, QString> values;
    const QString missing = MissingTool(reader);
    if (!missing.isEmpty()) {
        error = QStringLiteral("missing tool: ") + missing;
        return values;
    }
    const TToolResult r = RunTool(SystemPython(), {QStringLiteral(KV_TEST_SOURCE_DIR "/fixtures/read_song_tags.py"), reader, file});
    if (!r.Ok) {
        error = r.Error;
        return values;
    }
    const QJsonObject o = QJsonDocument::fromJson(r.Out).object();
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
    QString name = QString::fromUtf8(recipeName).toLower().replace(nonWord, QStringLiteral("_"));
    while (name.endsWith(u'_'))
        name.chop(1);
    QFile in(file);
    QFile out(QDir(root).filePath(corpus + QStringLiteral("/tool_") + name + u'.' + QFileInfo(file).suffix()));
    if (in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly))
        out.write(prefix + in.readAll());
}
