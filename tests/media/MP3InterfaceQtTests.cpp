// The song information as the windows ask for it: QString paths and texts, and the demo song.
#include "TagBuilder.h"
#include "media/MP3InterfaceQt.h"
#include "support/DemoDBFunctions.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Creates MP3 files in a temporary folder, reads their tags through the QString form of GetMP3Info
// and compares the texts. Read gathers the return value and the six output texts in one TSong, so
// a test can check a found song and a missing file the same way.
struct TSong {
    QString Title, Artist, Album, Year, Genre, Comment;
    bool Found = false;
};

TSong Read(const QString& path)
{
    TSong s;
    s.Found = GetMP3Info(path, s.Title, s.Artist, s.Album, s.Year, s.Genre, s.Comment);
    return s;
}

TEST(MP3InterfaceQt, DemoSongGivesItsTag)
{
    QTemporaryDir tmp;
    CreateDemoDB(tmp.path());
    const TSong s = Read(tmp.filePath(QStringLiteral("Kartovia Demo.mp3")));
    EXPECT_TRUE(s.Found);
    EXPECT_EQ(s.Title, QStringLiteral("Kartovia Demo"));
    EXPECT_EQ(s.Artist, QStringLiteral("Kartovia"));
    EXPECT_EQ(s.Album, QStringLiteral("Kartovia Demo"));
    EXPECT_EQ(s.Year, QStringLiteral("2024"));
    EXPECT_EQ(s.Genre, QString());
    EXPECT_EQ(s.Comment, QString());
}

TEST(MP3InterfaceQt, NonAsciiPathAndLatin1Texts)
{
    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("Müsik – été.mp3"));
    // The tag must be the last bytes of the file, behind the 200 filler bytes. Its texts hold one
    // byte per letter: \xE9 has to arrive as é, and genre number 13 as Pop.
    const TBytes bytes = TBytes(200, 0) + Id3v1Trailer({"Caf\xE9", "Bj\xF6rk", "\xC5r", "1990", "\xFF", 13});
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
    // Closing flushes the buffered bytes; Read opens the file anew and needs the trailer on disk.
    f.close();
    const TSong s = Read(path);
    EXPECT_TRUE(s.Found);
    EXPECT_EQ(s.Title, QStringLiteral("Café"));
    EXPECT_EQ(s.Artist, QStringLiteral("Björk"));
    EXPECT_EQ(s.Album, QStringLiteral("År"));
    EXPECT_EQ(s.Genre, QStringLiteral("Pop"));
    EXPECT_EQ(s.Comment, QString()); // a trailing $FF is trimmed

    const TSong missing = Read(tmp.filePath(QStringLiteral("none.mp3")));
    // A missing file gives question marks, while an empty field of a found tag stays empty.
    EXPECT_FALSE(missing.Found);
    for (const QString& v : {missing.Title, missing.Artist, missing.Album, missing.Year, missing.Genre, missing.Comment})
        EXPECT_EQ(v, QStringLiteral("?"));
}

} // namespace
