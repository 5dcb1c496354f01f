// The play-list file: its lines, ids 12, -1 and -2, paths with line breaks, every line end,
// Windows-1252, the size limit and a failed save that leaves the old file whole.
#include "common/Typen.h"
#include "media/PlayListFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Checks play lists along their whole path: saving to disk, decoding bytes to text, parsing text
// to lines, and turning lines into entries. The save tests work on real files in a temporary
// folder and compare raw bytes, so encoding and line ends count. The decoding and parsing tables
// run on byte arrays in memory, and the last test feeds lines through a lookup callback that
// stands in for the database. Entry sets just the id and the path; ReadAll supplies the bytes for
// the comparisons.
TPLItemData Entry(int id, const QString& path)
{
    TPLItemData d;
    d.File.FileID = id;
    d.File.FullPath = path;
    return d;
}

// A file that cannot be opened gives an empty array, just like an empty file. The callers compare
// with non-empty bytes, so a lost file still fails the test.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(PlayListFile, SaveWritesIdAndPathLines)
{
    QTemporaryDir tmp;
    const QString file = tmp.filePath(QStringLiteral("list.kpl"));
    SavePlayList(file, {Entry(12, QStringLiteral("/m/a b.mp3")), Entry(-2, QStringLiteral("/m/ü=é.mp3")),
                        Entry(-1, QStringLiteral("/m/c.wav"))});
    // Pins the exact format: UTF-8 without a mark, CR LF after every line including the last, and
    // negative ids written as they are.
    EXPECT_EQ(ReadAll(file), QStringLiteral("12=/m/a b.mp3\r\n-2=/m/ü=é.mp3\r\n-1=/m/c.wav\r\n").toUtf8());
    const QList<TPlayListLine> lines = ReadPlayListFile(file);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].FileID, 12);
    EXPECT_EQ(lines[1].FileID, -2);
    EXPECT_EQ(lines[1].Path, QStringLiteral("/m/ü=é.mp3")); // the path is all after the first "="
    EXPECT_EQ(lines[2].FileID, -1);
}

TEST(PlayListFile, PathWithLineBreakIsRefusedAndOldFileStays)
{
    QTemporaryDir tmp;
    const QString file = tmp.filePath(QStringLiteral("list.kpl"));
    SavePlayList(file, {Entry(1, QStringLiteral("/m/a.mp3"))});
    for (const QString& bad : {QStringLiteral("/m/x\ny.mp3"), QStringLiteral("/m/x\ry.mp3")}) {
        EXPECT_THROW(SavePlayList(file, {Entry(2, QStringLiteral("/m/b.mp3")), Entry(3, bad)}), EFehler);
        EXPECT_EQ(ReadAll(file), QByteArray("1=/m/a.mp3\r\n"));
    }
    // A folder that cannot be written: the save fails and the old list is whole.
    ASSERT_EQ(chmod(QFile::encodeName(tmp.path()).constData(), 0500), 0);
    // Root ignores the folder's mode bits and the save would succeed. For other users mode 0500
    // bars new files in the folder but not writing to the existing one, so the expected failure
    // shows that a save needs to create a file beside the old list.
    if (geteuid() != 0) {
        EXPECT_THROW(SavePlayList(file, {Entry(2, QStringLiteral("/m/b.mp3"))}), EFehler);
        EXPECT_EQ(ReadAll(file), QByteArray("1=/m/a.mp3\r\n"));
    }
    // Gives the owner write access again; without it QTemporaryDir could not delete the list when
    // it goes out of scope.
    chmod(QFile::encodeName(tmp.path()).constData(), 0700);
}

TEST(PlayListFile, ParsesEveryLineEndAndWindows1252)
{
    struct TCase {
        const char* Name;
        QByteArray Bytes;
        QStringList Paths;
    };
    // The mark is a literal of its own because a hex escape swallows every hex digit after it:
    // "\xBF1" would be one escape. In the Windows-1252 case a lone 0xFC is not valid UTF-8, which
    // leads to the single-byte reading, where 0x80 is the euro sign.
    const TCase cases[] = {
        {"CR LF", "1=/a.mp3\r\n2=/b.mp3\r\n", {"/a.mp3", "/b.mp3"}},
        {"LF", "1=/a.mp3\n2=/b.mp3", {"/a.mp3", "/b.mp3"}},
        {"CR", "1=/a.mp3\r2=/b.mp3\r", {"/a.mp3", "/b.mp3"}},
        {"mixed, blank lines", "1=/a.mp3\n\r\n\r2=/b.mp3\n", {"/a.mp3", "/b.mp3"}},
        {"UTF-8", "1=/m\xC3\xBCsik.mp3\r\n", {QStringLiteral("/müsik.mp3")}},
        {"UTF-8 with mark", "\xEF\xBB\xBF" "1=/a.mp3\r\n", {"/a.mp3"}},
        {"Windows-1252", "1=/m\xFCsik \x80.mp3\r\n", {QStringLiteral("/müsik €.mp3")}},
        {"empty and relative paths skipped", "1=\r\n2=a.mp3\r\n3=/ok.mp3\r\nno equals\r\n", {"/ok.mp3"}},
        {"bad id kept as -1", "x=/a.mp3\r\n", {"/a.mp3"}},
    };
    for (const TCase& c : cases) {
        QStringList paths;
        for (const TPlayListLine& l : ParsePlayList(c.Bytes))
            paths << l.Path;
        EXPECT_EQ(paths, c.Paths) << c.Name;
    }
    // The table compares paths alone, so the id is checked here. value(0) gives a default line on
    // an empty list instead of failing, but the last case has already shown that one line comes
    // back.
    EXPECT_EQ(ParsePlayList("x=/a.mp3").value(0).FileID, -1);
}

// UTF-16 needs its byte-order mark and whole code units; a zero character belongs to no text
// a play list is written in, so bytes holding one are refused rather than read as nothing.
TEST(PlayListFile, Utf16WithMarkAndBytesOfNoEncoding)
{
    struct TCase {
        const char* Name;
        QByteArray Bytes;
        std::optional<QString> Text;
    };
    // Bytes holding zeros carry an explicit length, since QByteArray would otherwise stop at the
    // first zero. Little-endian 3C D8 B5 DF is the pair D83C DFB5, which is U+1F3B5, the note
    // sign; either half alone is refused.
    const TCase cases[] = {
        {"UTF-16 little-endian", QByteArray("\xFF\xFE" "1\0=\0/\0\xE9\0", 10), QStringLiteral("1=/é")},
        {"UTF-16 big-endian", QByteArray("\xFE\xFF\0" "1\0=\0/\x04\x1F", 10), QStringLiteral("1=/П")},
        {"UTF-16 surrogate pair", QByteArray("\xFF\xFE\x3C\xD8\xB5\xDF", 6), QStringLiteral("🎵")},
        {"UTF-16 mark alone", QByteArray("\xFF\xFE"), QString()},
        {"UTF-16 odd last byte", QByteArray("\xFF\xFE" "1\0=", 5), std::nullopt},
        {"UTF-16 lone high surrogate", QByteArray("\xFF\xFE\x3C\xD8" "a\0", 6), std::nullopt},
        {"UTF-16 lone low surrogate", QByteArray("\xFF\xFE\xB5\xDF", 4), std::nullopt},
        {"UTF-16 zero character", QByteArray("\xFF\xFE" "a\0\0\0", 6), std::nullopt},
        {"UTF-8 with a zero byte", QByteArray("1=/a\0.mp3", 9), std::nullopt},
        {"Windows-1252 with a zero byte", QByteArray("1=/\xFC\0", 5), std::nullopt},
        {"UTF-8 mark dropped", QByteArray("\xEF\xBB\xBF" "1=/a"), QStringLiteral("1=/a")},
        {"empty file", QByteArray(), QString()},
    };
    for (const TCase& c : cases) {
        // An optional without a value differs from one holding an empty string, so refused bytes
        // cannot pass for an empty list.
        EXPECT_EQ(DecodePlayListText(c.Bytes), c.Text) << c.Name;
        if (c.Text)
            EXPECT_NO_THROW(ParsePlayList(c.Bytes)) << c.Name;
        else
            EXPECT_THROW(ParsePlayList(c.Bytes), EFehler) << c.Name;
    }
}

TEST(PlayListFile, ReadRefusesWhatIsNoSmallRegularFile)
{
    QTemporaryDir tmp;
    const QString big = tmp.filePath(QStringLiteral("big.kpl"));
    {
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // One byte over the limit is enough, and resize reaches that size without the test writing
        // the content.
        ASSERT_TRUE(f.resize(kMaxPlayListBytes + 1));
    }
    EXPECT_THROW(ReadPlayListFile(big), EFehler);
    const QString fifo = tmp.filePath(QStringLiteral("fifo.kpl"));
    // Opening a pipe for reading normally waits for a writer, and there is none here, so a reader
    // that did so would hang rather than fail.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_THROW(ReadPlayListFile(fifo), EFehler);
    EXPECT_THROW(ReadPlayListFile(tmp.path()), EFehler);
    EXPECT_THROW(ReadPlayListFile(tmp.filePath(QStringLiteral("missing.kpl"))), EFehler);
}

// Each line's own file, also when two lines carry the same id; a file the database does not
// hold keeps its path; missing and non-music files are skipped.
TEST(PlayListFile, EntriesOfTheLines)
{
    QTemporaryDir tmp;
    auto touch = [&](const QString& name) {
        QFile f(tmp.filePath(name));
        // EXPECT and not ASSERT: a failed ASSERT returns without a value, which a lambda returning
        // a string does not allow.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        return tmp.filePath(name);
    };
    const QString a = touch(QStringLiteral("a.mp3"));
    const QString b = touch(QStringLiteral("b.WAV"));
    const QString c = touch(QStringLiteral("c.mp3"));
    const QString text = touch(QStringLiteral("notes.txt"));
    // All files made here are empty, so only the name can tell music from notes.txt, and b.WAV
    // shows that case does not matter. The ids 7, 8 and 9 differ from what the lookup answers,
    // which shows whose id ends up in the entry.
    const QList<TPlayListLine> lines{{-1, a}, {-1, b}, {7, tmp.filePath(QStringLiteral("gone.mp3"))}, {8, text}, {9, c}};
    QStringList asked;
    const TFileInfos entries = PlayListEntries(lines, [&](const QString& path) {
        asked << path;
        TFileInfo info;
        info.FileID = -1; // not in the database: a cleared record
        // For c the record goes back with id -1 and no path set, so the path expected in
        // entries[2] has to come from the line.
        if (path != c) {
            info.FileID = path == a ? 21 : 22;
            info.FullPath = path;
            info.ServerID = 3;
        }
        return info;
    });
    ASSERT_EQ(entries.size(), 3);
    // The lookup runs once per kept line, in list order; the missing file and the text file are
    // dropped before it is asked.
    EXPECT_EQ(asked, QStringList({a, b, c}));
    EXPECT_EQ(entries[0].FileID, 21);
    EXPECT_EQ(entries[0].FullPath, a);
    EXPECT_EQ(entries[1].FileID, 22);
    EXPECT_EQ(entries[1].FullPath, b);
    // The line's own id 9 does not survive: the lookup's -1 wins.
    EXPECT_EQ(entries[2].FileID, -1);
    EXPECT_EQ(entries[2].FullPath, c);
}

} // namespace
