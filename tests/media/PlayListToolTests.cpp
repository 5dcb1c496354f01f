// Play-list files saved by the standard text tools in the encodings an editor offers, read as
// the tools read them back; a file in none of the encodings the program reads is refused.
#include "ToolRecipes.h"
#include "common/Typen.h"
#include "media/PlayListFile.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>

namespace {

// Runs each recipe's outside tool to turn these lines into a file in some encoding, then compares
// what the play-list reader makes of it with what Python reads using the recipe's codec. A recipe
// without a codec must be refused instead. The text mixes Latin, Japanese and Cyrillic letters
// with an emoji that takes a surrogate pair in UTF-16, so a reader that handles only simple
// characters shows up.
const QString kLines = QStringLiteral("12=/music/Café.mp3\r\n-2=/music/日本の歌.mp3\r\n-1=/music/Песня 🎵.mp3\r\n");

struct TPlayListRecipe {
    TToolRecipe Recipe;
    // The Python codec that reads the file back, or nullptr when no encoding of the program's fits.
    const char* Codec;
};

// The UTF-8 lines stand in "{file}.src" before each recipe runs.
const QList<TPlayListRecipe>& PlayListRecipes()
{
    // Python's "utf-16" codec takes the byte order from the mark and drops it, so it serves both
    // orders, while "utf-16-be" writes no mark and the script adds one. newline='' keeps CR LF
    // untouched. UTF-16LE without a mark is full of zero bytes, and little-endian UTF-32 starts FF
    // FE 00 00, which looks like a UTF-16 mark followed by a zero character; both are refused.
    static const QList<TPlayListRecipe> recipes = {
        {{"iconv UTF-16 (little-endian with mark)", QStringLiteral("iconv"),
          {QStringLiteral("-f"), QStringLiteral("UTF-8"), QStringLiteral("-t"), QStringLiteral("UTF-16"),
           QStringLiteral("-o"), QStringLiteral("{file}"), QStringLiteral("{file}.src")}},
         "utf-16"},
        {{"Python UTF-16 big-endian with mark", QStringLiteral("python3"),
          {QStringLiteral("-c"),
           QStringLiteral("import sys; t = open(sys.argv[1] + '.src', encoding='utf-8', newline='').read(); "
                          "open(sys.argv[1], 'wb').write(b'\\xfe\\xff' + t.encode('utf-16-be'))"),
           QStringLiteral("{file}")}},
         "utf-16"},
        {{"Python UTF-8 with mark", QStringLiteral("python3"),
          {QStringLiteral("-c"),
           QStringLiteral("import sys; t = open(sys.argv[1] + '.src', encoding='utf-8', newline='').read(); "
                          "open(sys.argv[1], 'w', encoding='utf-8-sig', newline='').write(t)"),
           QStringLiteral("{file}")}},
         "utf-8-sig"},
        {{"iconv UTF-16LE without mark", QStringLiteral("iconv"),
          {QStringLiteral("-f"), QStringLiteral("UTF-8"), QStringLiteral("-t"), QStringLiteral("UTF-16LE"),
           QStringLiteral("-o"), QStringLiteral("{file}"), QStringLiteral("{file}.src")}},
         nullptr},
        {{"iconv UTF-32 with mark", QStringLiteral("iconv"),
          {QStringLiteral("-f"), QStringLiteral("UTF-8"), QStringLiteral("-t"), QStringLiteral("UTF-32"),
           QStringLiteral("-o"), QStringLiteral("{file}"), QStringLiteral("{file}.src")}},
         nullptr},
    };
    return recipes;
}

TEST(PlayListTools, EveryRecipeReadsAsTheToolReadsItOrIsRefused)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    int agree = 0, n = 0;
    for (const TPlayListRecipe& r : PlayListRecipes()) {
        SCOPED_TRACE(r.Recipe.Name);
        // A fresh name for each recipe, list1.kpl, list2.kpl and so on, keeps one recipe from
        // passing on another's output. n rises before the tool runs, so a recipe that fails still
        // counts in the total.
        const QString file = tmp.filePath(QStringLiteral("list%1.kpl").arg(++n));
        {
            // The inner block closes the source file, and so flushes it, before the tool opens it.
            QFile src(file + QStringLiteral(".src"));
            ASSERT_TRUE(src.open(QIODevice::WriteOnly));
            src.write(kLines.toUtf8());
        }
        const kvtest::TToolRun made = RunRecipe(r.Recipe, file);
        if (!made.Ran) {
            ADD_FAILURE() << "the recipe made no file";
            continue;
        }
        KeepForCorpus(file, QStringLiteral("playlist"), r.Recipe.Name);
        if (!r.Codec) {
            // Written out instead of EXPECT_THROW because the message is checked too: it has to
            // name the refused file.
            try {
                const QList<TPlayListLine> lines = ReadPlayListFile(file);
                ADD_FAILURE() << "read " << lines.size() << " lines instead of refusing the file";
            } catch (const EFehler& e) {
                EXPECT_TRUE(e.message().contains(file)) << e.message().toStdString();
                ++agree;
            }
            continue;
        }
        // Python's text mode turns CR LF into LF and splitlines drops the line ends, leaving bare
        // "id=path" strings. json.dumps escapes non-ASCII characters, so they come through the
        // pipe as plain ASCII.
        const kvtest::TToolRun back =
            kvtest::RunPython(QStringLiteral("import sys, json; print(json.dumps(open("
                                             "sys.argv[1], encoding=sys.argv[2]).read().splitlines()))"),
                              {file, QString::fromLatin1(r.Codec)}, QStringLiteral("python3"), {},
                              kvtest::TToolLocale::Utf8);
        ASSERT_TRUE(back.Ran);
        QStringList tool;
        for (const QJsonValue& v : QJsonDocument::fromJson(back.Out).array())
            tool << v.toString();
        QStringList ours;
        try {
            // Puts each line back together for the comparison: id 12 and /music/Café.mp3 give
            // "12=/music/Café.mp3". The path goes in last, so a percent sign in it is not taken
            // for a placeholder.
            for (const TPlayListLine& l : ReadPlayListFile(file))
                ours << QStringLiteral("%1=%2").arg(l.FileID).arg(l.Path);
        } catch (const EFehler& e) {
            // The list stays empty after a refusal, so the comparison below fails as well and
            // shows the lines the tool did read.
            ADD_FAILURE() << e.message().toStdString();
        }
        EXPECT_EQ(ours.join(u'|').toStdString(), tool.join(u'|').toStdString());
        // Adds 1 when the lists match. With three readable and two refused recipes, full agreement
        // prints 5 of 5.
        agree += ours == tool;
    }
    std::printf("agreement: play-list reader %d of %d files\n", agree, n);
}

} // namespace
