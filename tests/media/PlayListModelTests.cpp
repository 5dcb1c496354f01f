// The play list's entries: moves of a drop, insertions, deletion of the current entry, the
// entry texts, next and previous, and the end of the automatic advance after failed starts.
#include "media/PlayListModel.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "TagBuilder.h"

namespace {

// Drives TPlayListModel without a view and compares the order of its entries as text. Fill appends
// one entry per comma-separated name, and Names joins the descriptions back into the same form, so
// a start and a wanted order read alike. The later tests leave the order aside: one derives entry
// texts from tagged files on disk, the other counts failed starts.
TPLItemData Entry(const QString& name)
{
    TPLItemData d;
    d.File.FullPath = QStringLiteral("/music/") + name + QStringLiteral(".mp3");
    d.File.Description = name;
    return d;
}

QString Names(const TPlayListModel& m)
{
    QStringList names;
    for (int i = 0; i < m.rowCount(); ++i)
        names << m.Item(i).File.Description;
    return names.join(u',');
}

// Splitting an empty text still yields one empty name, so an empty model is made by not calling
// this.
void Fill(TPlayListModel& m, const QString& names)
{
    for (const QString& n : names.split(u','))
        m.Append(Entry(n));
}

TEST(PlayListModel, MovesOfADrop)
{
    struct TCase {
        const char* Name;
        const char* Start;
        QList<int> Rows;
        int Target;
        bool After;
        const char* Want;
    };
    // The results are as if each row moved in turn next to the target entry, wherever that entry
    // has got to. For A and B below C: A goes behind C, giving B,C,A, then B goes directly behind
    // C, giving C,B,A. With E and D before A, the order of Rows counts: E,A,B,C,D, then E,D,A,B,C.
    // A selected target stays put itself, and a target of -1 or rows outside the list change
    // nothing.
    const TCase cases[] = {
        {"C onto A", "A,B,C", {2}, 0, false, "C,A,B"},
        {"A and B below C", "A,B,C", {0, 1}, 2, true, "C,B,A"},
        {"A and B before C", "A,B,C", {0, 1}, 2, false, "A,B,C"},
        {"A after B", "A,B,C", {0}, 1, true, "B,A,C"},
        {"onto a selected entry", "A,B,C,D", {1, 2}, 2, false, "A,B,C,D"},
        {"onto a selected entry, after", "A,B,C,D", {0, 2}, 2, true, "B,C,A,D"},
        {"into empty space", "A,B,C", {0}, -1, false, "A,B,C"},
        {"last before first", "A,B,C,D,E", {4, 3}, 0, false, "E,D,A,B,C"},
        {"rows out of range", "A,B", {5, -1}, 0, false, "A,B"},
    };
    for (const TCase& c : cases) {
        TPlayListModel m;
        Fill(m, QString::fromLatin1(c.Start));
        m.MoveRows(c.Rows, c.Target, c.After);
        EXPECT_EQ(Names(m), QString::fromLatin1(c.Want)) << c.Name;
    }
}

TEST(PlayListModel, CurrentEntryFollowsMovesAndGoesWithItsRow)
{
    TPlayListModel m;
    Fill(m, QStringLiteral("A,B,C"));
    m.SetCurrentRow(0);
    m.MoveRows({0}, 2, true);
    EXPECT_EQ(Names(m), QStringLiteral("B,C,A"));
    EXPECT_EQ(m.CurrentRow(), 2);
    EXPECT_EQ(m.NextRow(), 0); // the list repeats
    EXPECT_EQ(m.PreviousRow(), 1);
    // Row 2 is passed twice and holds the current entry A. Once it is gone there is no current
    // row; the mark does not pass to a neighbour.
    m.RemoveRows({2, 2});
    EXPECT_EQ(m.CurrentRow(), -1);
    EXPECT_EQ(m.NextRow(), 0);     // without a current entry the first one plays
    EXPECT_EQ(m.PreviousRow(), -1);
    m.SetCurrentRow(0);
    EXPECT_EQ(m.PreviousRow(), -1); // at the first entry nothing happens
    // Both numbers mean rows before the removal. Deleting row 0 first and then row 1 of the
    // shortened list would leave one entry.
    m.RemoveRows({0, 1});
    EXPECT_EQ(m.rowCount(), 0);
    EXPECT_EQ(m.NextRow(), -1);
}

TEST(PlayListModel, InsertionsFromTheResultList)
{
    TPlayListModel m;
    m.InsertAt(Entry(QStringLiteral("X")), -1, false);
    EXPECT_EQ(Names(m), QStringLiteral("X"));
    m.InsertAt(Entry(QStringLiteral("Y")), -1, true); // into empty space: first
    EXPECT_EQ(Names(m), QStringLiteral("Y,X"));
    m.InsertAt(Entry(QStringLiteral("Z")), 1, true);
    EXPECT_EQ(Names(m), QStringLiteral("Y,X,Z"));
    // X is still at row 1 after Z was added behind it, so W lands between Y and X.
    m.InsertAt(Entry(QStringLiteral("W")), 1, false);
    EXPECT_EQ(Names(m), QStringLiteral("Y,W,X,Z"));
}

TEST(PlayListModel, EntryTexts)
{
    QTemporaryDir tmp;
    // The file object closes on return, so the bytes are on disk before ReadItemTags opens the
    // path.
    auto write = [&](const QString& name, const TBytes& bytes) {
        QFile f(tmp.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
        return tmp.filePath(name);
    };
    const TBytes audio(300, 0);
    struct TCase {
        const char* Name;
        QString Path;
        QString Description;
        QString Want;
    };
    // Artist and title are both needed for a text from the tag; a missing album only drops its
    // part. Otherwise the description is used, and when that is blank, the file name. The ending
    // decides whether a tag is read: b.MP3 counts despite its capitals, while e.wav shows its name
    // although it carries a full tag.
    const TCase cases[] = {
        {"all three", write("a.mp3", audio + Id3v1Trailer({"Title", "Artist", "Album", "", "", 0})), "d", "Artist - Album - Title"},
        {"no album", write("b.MP3", audio + Id3v1Trailer({"Title", "Artist", "", "", "", 0})), "d", "Artist - Title"},
        {"title only: description", write("c.mp3", audio + Id3v1Trailer({"Title", "", "", "", "", 0})), "Desc", "Desc"},
        {"no tag, blank description", write("d.mp3", audio), "  ", "d.mp3"},
        {"a WAV file is not read", write("e.wav", audio + Id3v1Trailer({"Title", "Artist", "", "", "", 0})), "", "e.wav"},
    };
    for (const TCase& c : cases) {
        TFileInfo f;
        f.FullPath = c.Path;
        f.Description = c.Description;
        EXPECT_EQ(PlayListItemText(ReadItemTags(f)), c.Want) << c.Name;
    }
}

TEST(PlayListModel, AdvanceStopsOnceEveryEntryFailedInARow)
{
    TPlayListModel m;
    Fill(m, QStringLiteral("A,B,C"));
    // True reports that the last start failed. The answer turns false when the failures in a row
    // reach the number of entries, here three.
    EXPECT_TRUE(m.AdvanceByItself(true));
    EXPECT_TRUE(m.AdvanceByItself(true));
    EXPECT_FALSE(m.AdvanceByItself(true)); // the third failure in a row: all three failed
    // A step by the user clears the count; without this the next failure would be the fourth and
    // answer false.
    m.UserStepped();
    EXPECT_TRUE(m.AdvanceByItself(true));
    EXPECT_TRUE(m.AdvanceByItself(false)); // a song that played resets the count
    // Counting starts again at one after the reset, so the third call from here is refused.
    EXPECT_TRUE(m.AdvanceByItself(true));
    EXPECT_TRUE(m.AdvanceByItself(true));
    EXPECT_FALSE(m.AdvanceByItself(true));
}

} // namespace
