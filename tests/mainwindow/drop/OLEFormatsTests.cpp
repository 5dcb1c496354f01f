// The walk over a drop source's formats, format numbers, one format's data, and the small
// text helpers of the drop code.
#include "MailDropFixtures.h"
#include "mainwindow/drop/OLEFormats.h"

#include <QBuffer>
#include <QIODevice>
#include <gtest/gtest.h>

namespace {

TEST(ClipboardFormatIDTest, StandardNumbersAndRegisteredNames)
{
    // The empty name gets 0, which stands apart from the standard numbers and the registered ones.
    EXPECT_EQ(ClipboardFormatID(""), 0);
    EXPECT_EQ(ClipboardFormatID("1"), CF_TEXT);
    EXPECT_EQ(ClipboardFormatID("15"), CF_HDROP);
    EXPECT_EQ(ClipboardFormatID("16"), 16);
    // Numbers outside 1..16 and other names are registered: from 0xC000 on, stable, letter
    // case ignored, one number per name.
    const int n17 = ClipboardFormatID("17");
    // "0" is a number too, but it must be registered like a name, since 0 is already the answer
    // for the empty name.
    const int zero = ClipboardFormatID("0");
    const int fgd = ClipboardFormatID("FileGroupDescriptor");
    for (int id : {n17, zero, fgd})
        EXPECT_GE(id, 0xC000);
    EXPECT_EQ(ClipboardFormatID("17"), n17);
    EXPECT_EQ(ClipboardFormatID("filegroupdescriptor"), fgd);
    EXPECT_NE(ClipboardFormatID("FileContents"), fgd);
    EXPECT_NE(n17, zero);
    EXPECT_NE(ClipboardFormatID("015"), CF_HDROP) << "only the plain number names the standard format";
}

// The root has no name, and its one stream "s" is how the tests tell which storage they were
// given.
TStorageItem OneStream(const QByteArray& bytes)
{
    return TStorageItem::Storage({}, {TStorageItem::Stream("s", bytes)});
}

// The tests below rely on the order of these calls and on what is left out: FileContents exists
// for item 0 in both kinds, but not for item 1 and not for all items (-1).
TMemoryDropSource Sample()
{
    TMemoryDropSource src;
    src.SetData("15", EncodeFileList({"/a", "/b"}));
    src.SetData("FileGroupDescriptor", "block");
    src.SetStream("FileContents", 0, "first");
    src.SetStorage("FileContents", 0, OneStream("stored"));
    return src;
}

TEST(EnumFormatsTest, WalksTheOfferedFormatsInOrder)
{
    TMemoryDropSource src = Sample();
    TEnumFormats walk(&src);
    QList<int> numbers;
    QList<int> media;
    // The walk starts before the first format, so Next has to be called before FormatEtc is read.
    while (walk.Next()) {
        numbers << walk.FormatEtc().Format;
        media << walk.FormatEtc().Tymed;
    }
    EXPECT_EQ(numbers, QList<int>({CF_HDROP, ClipboardFormatID("FileGroupDescriptor"), ClipboardFormatID("FileContents")}));
    // The stream and the storage of FileContents were set separately but are one format in the
    // walk, with both kinds joined in one mask.
    EXPECT_EQ(media, QList<int>({TYMED_HGLOBAL, TYMED_HGLOBAL, TYMED_ISTREAM | TYMED_ISTORAGE}));
    // Next succeeded three times and failed once. The failing call moves on as well, so the index
    // is 4, one past the last format.
    EXPECT_EQ(walk.Index(), 4);
    EXPECT_FALSE(walk.Valid());
    EXPECT_TRUE(walk.Reset());
    EXPECT_EQ(walk.Index(), 0);
    // Letter case doesn't matter here either, because formats are compared by their numbers.
    EXPECT_TRUE(walk.OffersFormat(ClipboardFormatID("filegroupdescriptor")));
    EXPECT_FALSE(walk.OffersFormat(CF_TEXT));
}

TEST(EnumFormatsTest, WithoutASourceNothingIsWalked)
{
    // A null source is allowed: each call answers false, null or an empty list.
    TEnumFormats walk(nullptr);
    EXPECT_FALSE(walk.Reset());
    EXPECT_FALSE(walk.Next());
    EXPECT_FALSE(walk.OffersFormat(CF_HDROP));
    EXPECT_EQ(walk.GetData(TYMED_HGLOBAL), nullptr);
    EXPECT_TRUE(walk.GetDroppedFiles().isEmpty());
}

TEST(EnumFormatsTest, GetDataHandsOverOnlyTheMediumKindsTheFormatComesIn)
{
    TMemoryDropSource src = Sample();
    // This is a second storage, for all items at once. The walk must find it rather than the
    // "stored" of item 0.
    src.SetStorage("FileContents", -1, OneStream("all items"));
    TEnumFormats walk(&src);
    EXPECT_EQ(walk.GetData(TYMED_HGLOBAL), nullptr) << "not standing on a format yet";
    // A successful OffersFormat leaves the walk standing on that format, and the GetData calls
    // that follow refer to it.
    ASSERT_TRUE(walk.OffersFormat(ClipboardFormatID("FileGroupDescriptor")));
    EXPECT_EQ(walk.GetData(TYMED_ISTREAM), nullptr);
    const TStgMedium* m = walk.GetData(TYMED_HGLOBAL);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Tymed, TYMED_HGLOBAL);
    EXPECT_EQ(m->Bytes, QByteArray("block"));

    ASSERT_TRUE(walk.OffersFormat(ClipboardFormatID("FileContents")));
    EXPECT_EQ(walk.GetData(TYMED_HGLOBAL), nullptr);
    m = walk.GetData(TYMED_ISTORAGE);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Tymed, TYMED_ISTORAGE);
    // "all items" shows that index -1 was asked for, as item 0 would have answered "stored".
    EXPECT_EQ(m->Storage->Child("s")->Data, QByteArray("all items"));
    // The walk asks for all items (index -1), which this source has as a storage only.
    EXPECT_EQ(walk.GetData(TYMED_ISTREAM), nullptr);
    walk.FreeMedium();

    // The file list is found although the walk last stood on FileContents, so the caller need not
    // move to it first.
    EXPECT_EQ(walk.GetDroppedFiles(), QStringList({"/a", "/b"}));
}

TEST(DataFormatTest, QueryAndFetchByNameAndMediumKind)
{
    TMemoryDropSource src = Sample();
    EXPECT_TRUE(QueryDataFormat(&src, "FileGroupDescriptor"));
    EXPECT_TRUE(QueryDataFormat(&src, "FILEGROUPDESCRIPTOR")) << "format names match as numbers";
    // Without a medium kind the question is about global memory, and FileContents comes only as
    // stream and storage.
    EXPECT_FALSE(QueryDataFormat(&src, "FileContents"));
    EXPECT_TRUE(QueryDataFormat(&src, "FileContents", TYMED_ISTREAM));
    EXPECT_TRUE(QueryDataFormat(&src, "FileContents", TYMED_ISTORAGE));
    EXPECT_TRUE(QueryDataFormat(&src, "FileContents", TYMED_ISTREAM | TYMED_ISTORAGE));
    EXPECT_TRUE(QueryDataFormat(&src, "15", 0)) << "no medium kind means global memory";
    EXPECT_FALSE(QueryDataFormat(&src, ""));
    EXPECT_FALSE(QueryDataFormat(nullptr, "15"));

    EXPECT_EQ(GetDataString(&src, "filegroupdescriptor"), QByteArray("block"));
    // Asking for bytes where there are none in global memory gives an empty array, the same answer
    // as for a null source.
    EXPECT_TRUE(GetDataString(&src, "FileContents").isEmpty());
    EXPECT_TRUE(GetDataString(nullptr, "15").isEmpty());
    std::unique_ptr<QIODevice> s = GetDataStream(&src, "FileContents", 0);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->readAll(), QByteArray("first"));
    // There is no item 1, so the answer is null. The next line gets the same for a format that
    // exists but not as a stream.
    EXPECT_EQ(GetDataStream(&src, "FileContents", 1), nullptr);
    EXPECT_EQ(GetDataStream(&src, "FileGroupDescriptor", 0), nullptr);
    const auto st = GetDataStorage(&src, "FileContents", 0);
    ASSERT_TRUE(st.has_value());
    ASSERT_NE(st->Child("s"), nullptr);
    EXPECT_EQ(st->Child("s")->Data, QByteArray("stored"));
    EXPECT_FALSE(GetDataStorage(&src, "FileContents", 1).has_value());
}

TEST(FirstLongOfTest, LittleEndianSignedOrZero)
{
    struct Case {
        QByteArray data;
        int32_t value;
    };
    // The lengths are given because the data contains zero bytes, at which a plain literal would
    // end. Fewer than four bytes give 0, and bytes after the fourth are ignored: 01 02 03 04 ff is
    // read as 0x04030201. 00 00 00 80 sets just the sign bit, which is INT32_MIN.
    const Case cases[] = {
        {{}, 0},
        {QByteArray("\x01\x02\x03", 3), 0},
        {QByteArray("\x02\x00\x00\x00", 4), 2},
        {QByteArray("\x01\x02\x03\x04\xff", 5), 0x04030201},
        {QByteArray("\xff\xff\xff\xff", 4), -1},
        {QByteArray("\x00\x00\x00\x80", 4), INT32_MIN},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FirstLongOf(c.data), c.value) << c.data.toHex().constData();
}

TEST(SplitAtDelimitersTest, PiecesBetweenDelimiters)
{
    struct Case {
        QString text;
        QList<QChar> delimiters;
        QStringList pieces;
        int firstPos;
    };
    // Every delimiter splits, so n of them give n + 1 pieces, some of them empty; an empty text
    // gives one empty piece. The position counts from 1, and 0 means none was found: the first tab
    // in "a\tb\t" is at 2. In "x;y,z" the answer is 2 for the semicolon, although the comma is
    // listed first, because the earliest place in the text counts.
    const Case cases[] = {
        {"a\tb\t", {u'\t'}, {"a", "b", ""}, 2},
        {"", {u'\t'}, {""}, 0},
        {"plain", {u'\t'}, {"plain"}, 0},
        {"\t", {u'\t'}, {"", ""}, 1},
        {"x;y,z", {u',', u';'}, {"x", "y", "z"}, 2},
        {"a\t\tb", {u'\t'}, {"a", "", "b"}, 2},
        {"a;b", {}, {"a;b"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(SplitAtDelimiters(c.text, c.delimiters), c.pieces);
        EXPECT_EQ(FirstDelimiterPos(c.delimiters, c.text), c.firstPos);
    }
}

} // namespace
