// Drops and the clipboard of this desktop read through the drop source: file lists from
// text/uri-list and from the file managers' copied-files list, text, and drags inside the
// program told apart from drags of another running copy.
#include "mainwindow/drop/DropSource.h"
#include "MailDropFixtures.h"
#include "mainwindow/drop/OLEFormats.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QIODevice>
#include <QMimeData>
#include <QUrl>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The order of Formats() is kept, so comparing the result with a list also checks the order in
// which formats are offered.
QStringList FormatNames(const DropSource& source)
{
    QStringList out;
    for (const TDropFormat& f : source.Formats())
        out << f.Name;
    return out;
}

TEST(MimeDropSourceTest, FileListsFromEveryFormOfTheDesktop)
{
    struct Case {
        const char* what;
        QByteArray uriList;   // empty: not offered
        QByteArray gnomeList; // empty: not offered
        QStringList files;
    };
    // A uri list with at least one local file takes precedence; without one, the copied-files list
    // is read instead. Percent codes are decoded as UTF-8: %20 becomes a space and %C3%BC becomes
    // ü.
    const Case cases[] = {
        {"uri list", "file:///home/a/Brief%20neu.odt\r\nfile:///home/a/b.txt\r\n", "", {"/home/a/Brief neu.odt", "/home/a/b.txt"}},
        {"remote and comment lines left out", "# comment\r\nhttps://example.org/x\r\nfile:///tmp/x.pdf\r\n", "", {"/tmp/x.pdf"}},
        {"copied files", "", "copy\nfile:///home/a/one.txt\nfile:///home/a/t%C3%BCr.txt", {"/home/a/one.txt", "/home/a/tür.txt"}},
        {"cut files", "", "cut\nfile:///x/y", {"/x/y"}},
        {"uri list wins", "file:///first\r\n", "copy\nfile:///second", {"/first"}},
        {"uri list without local files", "https://example.org/\r\n", "copy\nfile:///second", {"/second"}},
        {"nothing local", "https://example.org/\r\n", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QMimeData mime;
        if (!c.uriList.isEmpty())
            mime.setData("text/uri-list", c.uriList);
        if (!c.gnomeList.isEmpty())
            mime.setData("x-special/gnome-copied-files", c.gnomeList);
        TMimeDropSource source(&mime);
        EXPECT_EQ(source.LocalFiles(), c.files);
        // The file format is offered only when there is a local file to deliver. In the last case
        // a uri list is present, but its single web address leads to no offer.
        EXPECT_EQ(source.Offers(CF_HDROP_NAME), !c.files.isEmpty());
        TEnumFormats formats(&source);
        EXPECT_EQ(formats.HasDroppedFiles(), !c.files.isEmpty());
        EXPECT_EQ(formats.GetDroppedFiles(), c.files);
    }
}

TEST(MimeDropSourceTest, NoNameIsCutShort)
{
    // The path has 5 + 400 + 4 = 409 characters and must come back whole.
    const QString longName = QStringLiteral("/tmp/") + QString(400, u'n') + QStringLiteral(".txt");
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(longName)});
    TMimeDropSource source(&mime);
    TEnumFormats formats(&source);
    EXPECT_EQ(formats.GetDroppedFiles(), QStringList{longName});
}

TEST(MimeDropSourceTest, OffersTextAndEveryMimeTypeButNoStreamsOrStorages)
{
    QMimeData mime;
    mime.setText("hello");
    mime.setData("application/x-other", "raw");
    TMimeDropSource source(&mime);
    // Qt stores setText under text/plain, so the same text is listed twice, first under
    // CF_TEXT_NAME and then under its MIME type, followed by the other type.
    EXPECT_EQ(FormatNames(source), QStringList({CF_TEXT_NAME, "text/plain", "application/x-other"}));
    EXPECT_EQ(GetDataString(&source, CF_TEXT_NAME), QByteArray("hello"));
    EXPECT_EQ(GetDataString(&source, "application/x-other"), QByteArray("raw"));
    EXPECT_FALSE(source.Offers(CF_HDROP_NAME));
    // The name alone would be offered, but asking for it as a stream is refused, so the medium is
    // part of the question.
    EXPECT_FALSE(source.Offers("application/x-other", TYMED_ISTREAM));
    EXPECT_EQ(source.Stream("application/x-other", 0), nullptr);
    EXPECT_FALSE(source.Storage("application/x-other", 0).has_value());
    EXPECT_FALSE(HasMailData(&source));
}

TEST(MimeDropSourceTest, WithoutMimeDataNothingIsOffered)
{
    // A null pointer is a valid argument and behaves like a source without formats.
    TMimeDropSource source(nullptr);
    EXPECT_TRUE(source.Formats().isEmpty());
    EXPECT_FALSE(source.Data(CF_HDROP_NAME).has_value());
    EXPECT_TRUE(source.LocalFiles().isEmpty());
}

TEST(FileListBytesTest, RoundTripOfNamesWithNonAsciiLetters)
{
    const QStringList names = {"/a/Grüße.txt", "/b/日本.pdf", "/c/plain"};
    const QByteArray bytes = EncodeFileList(names);
    // One zero byte ends each of the three names and none is added after the last. It also means
    // the characters themselves contribute no zero bytes, as two-byte characters would for plain
    // letters.
    EXPECT_EQ(bytes.count('\0'), 3);
    EXPECT_EQ(DecodeFileList(bytes), names);
    EXPECT_EQ(DecodeFileList(bytes + QByteArray(3, '\0')), names); // slack after the list
    EXPECT_TRUE(DecodeFileList({}).isEmpty());
}

// ---- drags inside the program ----

struct InternalDrag {
    // Order and integer widths of these fields are the wire layout. Changing one here shifts
    // everything that Decode and Encode handle after it.
    quint32 magic = 0;
    quint16 version = 0;
    qint64 pid = 0;
    QByteArray token;
    QString view;
    QByteArray payload;
};

InternalDrag Decode(const QMimeData& mime)
{
    InternalDrag d;
    QDataStream in(mime.data(InternalDragMime));
    // The stream version is fixed on both sides, so strings and byte arrays keep the same layout
    // whichever Qt 6 runs the test.
    in.setVersion(QDataStream::Qt_6_0);
    in >> d.magic >> d.version >> d.pid >> d.token >> d.view >> d.payload;
    return d;
}

// Writes the fields in the order Decode reads them, so a decoded drag can be changed in one field
// and packed again.
std::unique_ptr<QMimeData> Encode(const InternalDrag& d)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << d.magic << d.version << d.pid << d.token << d.view << d.payload;
    auto mime = std::make_unique<QMimeData>();
    mime->setData(InternalDragMime, bytes);
    return mime;
}

TEST(InternalDragTest, OwnDragNamesItsViewAndPayload)
{
    std::unique_ptr<QMimeData> mime(MakeInternalDragData("FileList1", "rows 1,2"));
    QString view;
    QByteArray payload;
    ASSERT_TRUE(IsInternalDrag(mime.get(), &view, &payload));
    EXPECT_EQ(view, QStringLiteral("FileList1"));
    EXPECT_EQ(payload, QByteArray("rows 1,2"));
    EXPECT_TRUE(IsInternalDrag(mime.get())); // the out-parameters are optional
}

TEST(InternalDragTest, DragsOfAnotherProcessOrBrokenDataAreNotOurs)
{
    std::unique_ptr<QMimeData> own(MakeInternalDragData("Baum1"));
    const InternalDrag mine = Decode(*own);
    // Checks the layout before it is used: a wrong field order or width would be unlikely to yield
    // the real process id here.
    ASSERT_EQ(mine.pid, QCoreApplication::applicationPid());

    InternalDrag otherPid = mine;
    otherPid.pid += 1;
    InternalDrag otherCopy = mine; // the same id, another run of the program
    // The process id stays equal, so the token alone has to tell the two runs apart.
    otherCopy.token = QByteArray(16, 'x');
    InternalDrag otherVersion = mine;
    otherVersion.version = 2;

    struct Case {
        const char* what;
        std::unique_ptr<QMimeData> mime;
    };
    Case cases[] = {
        {"another process", Encode(otherPid)},
        {"another copy with the same id", Encode(otherCopy)},
        {"unknown version", Encode(otherVersion)},
        {"plain files", std::make_unique<QMimeData>()},
        {"truncated", std::make_unique<QMimeData>()},
        {"no data", nullptr},
    };
    // These two entries start out empty and are filled by index, so the positions 3 and 4 must
    // follow any reordering of the array.
    cases[3].mime->setUrls({QUrl::fromLocalFile("/tmp/a")});
    // Ten bytes cover the magic (4), the version (2) and half of the eight-byte process id, so
    // reading breaks off inside a field.
    cases[4].mime->setData(InternalDragMime, own->data(InternalDragMime).left(10));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString view = QStringLiteral("untouched");
        // The view must keep its old value on refusal, so a caller never sees a name taken from a
        // foreign or half-read drag.
        EXPECT_FALSE(IsInternalDrag(c.mime.get(), &view));
        EXPECT_EQ(view, QStringLiteral("untouched"));
    }
    // Without this check all the refusals above could come from a faulty Encode instead of the
    // changed field. The temporary lives until the call has returned, so the raw pointer stays
    // valid.
    EXPECT_TRUE(IsInternalDrag(Encode(mine).get())); // the re-encoding itself is faithful
}

} // namespace
