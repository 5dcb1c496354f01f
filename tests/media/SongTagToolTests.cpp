// Song information of files the standard tag tools write, compared value by value with each
// tool's own reading of the same file.
#include "ToolRecipes.h"
#include "media/MP3InterfaceQt.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>

namespace {

// Picks the corpus folder a file is kept in and the tally its values count towards. GetMP3Info is
// not told the kind, so a wrong one here would not change a comparison, only the log and the
// folder.
enum class TTagKind { V1, V2 };

// Writer and reader may be different tools: the id3lib ID3v1.1 recipes are written by id3v2 and
// read back by mutagen. With Own empty the tool's reading is the expected value in each field.
struct TSongRecipe {
    TToolRecipe Recipe;
    QString Reader; // the tool whose reading is the reference
    TTagKind Kind;  // the tag the recipe writes, so the reader of ours that answers
    // Values where this program differs from the tools on purpose: field, value.
    QMap<QString, QString> Own;
};

// Puts three fixed lines before the recipe's own, so that a recipe can use f and the imported
// frame classes straight away. RunRecipe joins the lines into one script, and one literal may hold
// several statements parted by semicolons.
QStringList Py(std::initializer_list<const char*> lines)
{
    // A recipe that uses a further frame class needs it in this import, or its script stops with a
    // NameError.
    QStringList out{QStringLiteral("import sys"), QStringLiteral("from mutagen.id3 import ID3, TIT2, TPE1, TALB, TYER, TDRC, TCON, COMM"),
                    QStringLiteral("f = sys.argv[1]")};
    // Doubled backslashes in the recipes survive C++ as one and are resolved by Python: 'Caf\\xe9
    // Album' arrives there as 'Caf\xe9 Album' and becomes the é.
    for (const char* l : lines)
        out << QString::fromUtf8(l);
    return out;
}

// Leaves "{file}" as it stands, since the path is known only when RunRecipe replaces it. The
// literals are read as UTF-8, which the Cyrillic titles need.
QStringList Args(std::initializer_list<const char*> args)
{
    QStringList out;
    for (const char* a : args)
        out << QString::fromUtf8(a);
    return out;
}

const QList<TSongRecipe>& SongRecipes()
{
    // Each row nests the recipe (name, tool, arguments) in braces of its own, then gives reader,
    // kind and own values. The genre 150 and 191 rows expect "?" for the genre but the tool's
    // reading for the other five fields. The last row saves both tags and then deletes the ID3v2
    // one, because with that tag left the file would not test ID3v1 alone.
    static const QList<TSongRecipe> recipes = {
        {{"mid3v2 2.4 UTF-8 texts, genre number, TDRC year", QStringLiteral("mid3v2"),
          Args({"-t", "Title One", "-a", "Artist A", "-A", "Album X", "-y", "2004", "-g", "17", "-c", "a comment",
                "{file}"})},
         QStringLiteral("mutagen"), TTagKind::V2, {}},
        {{"mutagen 2.3 Latin-1 texts with terminators, genre (17)", QStringLiteral("python3-mutagen"),
          Py({"t = ID3()",
              "t.add(TIT2(encoding=0, text='Title One')); t.add(TPE1(encoding=0, text='Artist A'))",
              "t.add(TALB(encoding=0, text='Caf\\xe9 Album')); t.add(TYER(encoding=0, text='1999'))",
              "t.add(TCON(encoding=0, text='(17)'))",
              "t.add(COMM(encoding=0, lang='eng', desc='', text='a comment'))",
              "t.save(f, v2_version=3)"})},
         QStringLiteral("mutagen"), TTagKind::V2, {}},
        {{"mutagen 2.4 several values in a frame, full TDRC date", QStringLiteral("python3-mutagen"),
          Py({"t = ID3()",
              "t.add(TIT2(encoding=3, text='Title One')); t.add(TPE1(encoding=3, text=['Artist A', 'Artist B']))",
              "t.add(TALB(encoding=1, text=['Album X', 'Disc 2'])); t.add(TDRC(encoding=3, text='2004-05-06'))",
              "t.add(TCON(encoding=3, text=['17', 'Jazz Fusion']))",
              "t.save(f, v2_version=4)"})},
         QStringLiteral("mutagen"), TTagKind::V2, {}},
        {{"mutagen 2.3 genre reference with refinement", QStringLiteral("python3-mutagen"),
          Py({"t = ID3()", "t.add(TIT2(encoding=0, text='Title One')); t.add(TCON(encoding=0, text='(17)Eurodisco'))",
              "t.save(f, v2_version=3)"})},
         QStringLiteral("mutagen"), TTagKind::V2, {}},
        {{"mutagen 2.3 UTF-16 comment with a line break", QStringLiteral("python3-mutagen"),
          Py({"t = ID3()", "t.add(TIT2(encoding=1, text='Title One'))",
              "t.add(COMM(encoding=1, lang='eng', desc='', text='first line\\nsecond line'))",
              "t.save(f, v2_version=3)"})},
         QStringLiteral("mutagen"), TTagKind::V2, {}},
        {{"mutagen 2.3 UTF-16 Japanese title", QStringLiteral("python3-mutagen"),
          Py({"t = ID3()", "t.add(TIT2(encoding=1, text='\\u65e5\\u672c\\u306e\\u6b4c'))",
              "t.add(TPE1(encoding=1, text='\\u6b4c\\u624b')); t.add(TYER(encoding=1, text='2010'))",
              "t.save(f, v2_version=3)"})},
         QStringLiteral("mutagen"), TTagKind::V2, {}},
        {{"mid3v2 Cyrillic title and artist", QStringLiteral("mid3v2"),
          Args({"-t", "Песня о мире", "-a", "Исполнитель", "-A", "Альбом", "{file}"})},
         QStringLiteral("mutagen"), TTagKind::V2, {}},
        {{"eyeD3 2.4 recording date, genre name, comment with a line break", QStringLiteral("eyeD3"),
          Args({"-Q", "--v2", "--to-v2.4", "-t", "Title One", "-a", "Artist A", "-A", "Album X", "--recording-date",
                "2004", "-G", "Rock", "-c", "line one\nline two", "{file}"})},
         QStringLiteral("eyed3"), TTagKind::V2, {}},
        {{"eyeD3 2.4 UTF-16 comment with a line break", QStringLiteral("eyeD3"),
          Args({"-Q", "--v2", "--to-v2.4", "--encoding", "utf16", "-t", "Title One", "-c", "first\nsecond", "{file}"})},
         QStringLiteral("eyed3"), TTagKind::V2, {}},
        {{"eyeD3 2.3 Latin-1 title ending in y-diaeresis without terminator", QStringLiteral("eyeD3"),
          Args({"-Q", "--v2", "--to-v2.3", "--encoding", "latin1", "-t", "Smörgåsbordÿ", "-a", "Artist A", "{file}"})},
         QStringLiteral("eyed3"), TTagKind::V2, {}},
        {{"kid3-cli 2.3 Cyrillic title, date and genre", QStringLiteral("kid3-cli"),
          Args({"-c", "set title 'Привет мир'", "-c", "set artist 'Artist A'", "-c", "set date 2004", "-c",
                "set genre Rock", "-c", "set comment 'a comment'", "{file}"})},
         QStringLiteral("kid3-cli"), TTagKind::V2, {}},
        {{"id3lib 2.3 texts and genre number", QStringLiteral("id3v2"),
          Args({"-2", "-t", "Title One", "-a", "Artist A", "-A", "Album X", "-y", "2004", "-g", "17", "-c", "cmt",
                "{file}"})},
         QStringLiteral("id3v2"), TTagKind::V2, {}},
        {{"id3lib ID3v1.1 with genre 17", QStringLiteral("id3v2"),
          Args({"-1", "-t", "Title One", "-a", "Artist A", "-A", "Album X", "-y", "2004", "-c", "cmt", "-T", "3",
                "-g", "17", "{file}"})},
         QStringLiteral("mutagen"), TTagKind::V1, {}},
        // Genre bytes beyond the table: only the genre is unknown to this program.
        {{"id3lib ID3v1.1 with genre byte 150", QStringLiteral("id3v2"),
          Args({"-1", "-t", "Title One", "-a", "Artist A", "-A", "Album X", "-y", "2004", "-c", "cmt", "-T", "3",
                "-g", "150", "{file}"})},
         QStringLiteral("mutagen"), TTagKind::V1, {{QStringLiteral("genre"), QStringLiteral("?")}}},
        {{"eyeD3 ID3v1.1 with genre byte 150", QStringLiteral("eyeD3"),
          Args({"-Q", "--v1", "-t", "Title One", "-a", "Artist A", "-A", "Album X", "-G", "150", "{file}"})},
         QStringLiteral("eyed3"), TTagKind::V1, {{QStringLiteral("genre"), QStringLiteral("?")}}},
        {{"mutagen ID3v1 alone with genre 191", QStringLiteral("python3-mutagen"),
          Py({"t = ID3()", "t.add(TIT2(encoding=0, text='Title One')); t.add(TPE1(encoding=0, text='Artist A'))",
              "t.add(TALB(encoding=0, text='Album X')); t.add(TDRC(encoding=0, text='2004'))",
              "t.add(TCON(encoding=0, text='191'))",
              "t.add(COMM(encoding=0, lang='eng', desc='ID3v1 Comment', text='cmt'))",
              "t.save(f, v1=2); ID3(f).delete(f, delete_v1=False, delete_v2=True)"})},
         QStringLiteral("mutagen"), TTagKind::V1, {{QStringLiteral("genre"), QStringLiteral("?")}}},
    };
    return recipes;
}

// Counts fields, not files: a recipe that runs and is read adds six to Values, and at most six to
// Agree.
struct TAgreement {
    int Agree = 0;
    int Values = 0;
};

// Every recipe's file read by this program and by the tool, value by value. The counts of
// agreeing values per reader go to the log.
TEST(SongTagTools, EveryRecipeReadsAsTheToolReadsIt)
{
    // The folder and its files go when the test ends; a file outlasts it only through
    // KeepForCorpus.
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    TAgreement v1, v2;
    int n = 0;
    for (const TSongRecipe& s : SongRecipes()) {
        SCOPED_TRACE(s.Recipe.Name);
        // A fresh name for each recipe, so no tag written by an earlier tool can be read by
        // mistake. The number goes up for failed recipes too, hence song5.mp3 belongs to the fifth
        // recipe in any case.
        const QString file = tmp.filePath(QStringLiteral("song%1.mp3").arg(++n));
        // Has to come before RunRecipe: the tools add their tag to a file that is already there.
        WriteSilentMp3(file);
        const kvtest::TToolRun made = RunRecipe(s.Recipe, file);
        if (!made.Ran) {
            // ADD_FAILURE with continue instead of an ASSERT lets the remaining recipes run when
            // one tool is missing. The skipped recipe counts in neither tally.
            ADD_FAILURE() << "the recipe made no file";
            continue;
        }
        // The ID3v2 target takes the tag's offset in its first four bytes.
        if (s.Kind == TTagKind::V1)
            KeepForCorpus(file, QStringLiteral("id3v1"), s.Recipe.Name);
        else
            KeepForCorpus(file, QStringLiteral("id3v2"), s.Recipe.Name, QByteArray(4, '\0'));
        // The map comes back either empty or with all six keys, so isEmpty tells a failed reading
        // from a file whose texts are empty. The corpus copy is made before this point and is kept
        // even when the reading fails.
        const QMap<QString, QString> tool = ToolSongReading(s.Reader, file);
        if (tool.isEmpty()) {
            ADD_FAILURE() << s.Reader.toStdString() << " gave no reading";
            continue;
        }
        // Indexing creates the six entries, and GetMP3Info fills them in place. QMap keeps its
        // entries in nodes, so adding a later key does not move an earlier one.
        QMap<QString, QString> ours;
        const bool found = GetMP3Info(file, ours[QStringLiteral("title")], ours[QStringLiteral("artist")],
                                      ours[QStringLiteral("album")], ours[QStringLiteral("year")],
                                      ours[QStringLiteral("genre")], ours[QStringLiteral("comment")]);
        EXPECT_TRUE(found);
        // Must be a reference; a copy would leave v1 and v2 at zero in the log.
        TAgreement& count = s.Kind == TTagKind::V1 ? v1 : v2;
        // Runs over the tool's keys, so the six names used for ours above must be spelled as
        // ToolSongReading spells them. A key missing in ours reads as "" and would agree with an
        // empty tool value.
        for (auto it = tool.begin(); it != tool.end(); ++it) {
            // The tool's value is only the default. With Own holding genre "?", the key genre
            // expects "?" whatever the tool says, while title, absent from Own, expects the tool's
            // title.
            const QString expected = s.Own.value(it.key(), it.value());
            ++count.Values;
            // Agreement is with the expected value, so a genre that reads "?" where Own asks for
            // it counts as agreeing.
            if (ours.value(it.key()) == expected)
                ++count.Agree;
            EXPECT_EQ(ours.value(it.key()).toStdString(), expected.toStdString()) << it.key().toStdString();
        }
    }
    std::printf("agreement: ID3v1 reader %d of %d values, ID3v2 reader %d of %d values\n", v1.Agree, v1.Values,
                v2.Agree, v2.Values);
}

} // namespace
