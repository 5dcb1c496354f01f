// Mails dragged from mail programs: the descriptor block of the dragged items, names fit to
// be saved inside the target folder, free names, and the saving of streams and message
// storages (the latter read back with the compound-file reader).
#include "MailDropFixtures.h"
#include "TestEnvironment.h"

#include "common/KvUTIL.h"
#include "common/Settings.h"
#include "common/Typen.h"
#include "mainwindow/drop/OLEFormats.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-input.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

using kvtest::FileGroupDescriptorBytes;

namespace {

// Flattens the parsed items into one list, so a single comparison covers count, order and
// refusals. An item without a file name shows as a marker instead of an empty string.
QStringList Names(const TFileGroupDescriptor& d)
{
    QStringList out;
    for (const TGroupItem& i : d.Items)
        out << (i.FileName.isEmpty() ? QStringLiteral("<refused>") : i.FileName);
    return out;
}

// A block is a 4-byte little-endian count followed by descriptors of FileDescriptorSize bytes. The
// rows set the count against the bytes really present: whole descriptors up to the count are kept,
// a shortfall adds one problem, and surplus bytes add none.
TEST(FileGroupDescriptorTest, CountsSlackAndTruncatedBlocks)
{
    struct Case {
        const char* what;
        QByteArray data;
        QStringList names;
        int problems;
    };
    // Kept in a variable because the last two rows cut it at computed positions. One byte less
    // leaves the second descriptor incomplete; the other cut ends after "b.e" inside its name
    // field. In both only a.eml remains.
    const QByteArray two = FileGroupDescriptorBytes({"a.eml", "b.eml"});
    // The two huge counts are passed as positive 64-bit values, so the fixture's -1 default does
    // not take them over and they are written as unsigned 32-bit numbers. One descriptor is
    // present, so one item and one problem must come back.
    const Case cases[] = {
        {"empty block", {}, {}, 0},
        {"shorter than the count", QByteArray("\x01\x00", 2), {}, 1},
        {"count 0", FileGroupDescriptorBytes({}), {}, 0},
        {"count 0 with descriptors behind it", FileGroupDescriptorBytes({"a.eml"}, 0), {}, 0},
        {"two items", two, {"a.eml", "b.eml"}, 0},
        {"slack after the last descriptor", FileGroupDescriptorBytes({"a.eml"}, -1, 100), {"a.eml"}, 0},
        {"fewer counted than present", FileGroupDescriptorBytes({"a.eml", "b.eml"}, 1), {"a.eml"}, 0},
        {"more counted than present", FileGroupDescriptorBytes({"a.eml"}, 5), {"a.eml"}, 1},
        {"count with the top bit set", FileGroupDescriptorBytes({"a.eml"}, 0x80000000LL), {"a.eml"}, 1},
        {"count of all ones", FileGroupDescriptorBytes({"a.eml"}, 0xFFFFFFFFLL), {"a.eml"}, 1},
        {"last descriptor cut short", two.left(two.size() - 1), {"a.eml"}, 1},
        {"name cut short before its NUL", two.left(4 + FileDescriptorSize + FileDescriptorNameOffset + 3), {"a.eml"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TFileGroupDescriptor d = ParseFileGroupDescriptor(c.data);
        EXPECT_EQ(Names(d), c.names);
        EXPECT_EQ(d.Problems.size(), c.problems) << d.Problems.join('|').toStdString();
        // Index has to equal the position in the block, since the contents of dragged items are
        // offered under that same number.
        for (int i = 0; i < d.Items.size(); ++i)
            EXPECT_EQ(d.Items.at(i).Index, i);
    }
}

TEST(FileGroupDescriptorTest, NamesAreTakenSafelyOrRefused)
{
    // raw holds the bytes put into the name field, name the text expected after decoding and
    // cutting.
    struct Case {
        QByteArray raw;
        QString name; // empty: refused
    };
    // Only the part after the last slash or backslash counts, so "dir/.." comes down to ".." and
    // "folder/" to nothing, and both are refused. Tabs are dropped ("Re:\tAntwort.msg" gives
    // "Re:Antwort.msg"), while other control characters refuse the whole name. The literals are
    // split before "e.msg" because a hex escape would otherwise swallow the e. A name of 259 bytes
    // still leaves room for the NUL, one of 260 does not.
    const Case cases[] = {
        {"Angebot.msg", "Angebot.msg"},
        {"../../etc/passwd", "passwd"},
        {"..\\..\\Windows\\win.ini", "win.ini"},
        {"C:\\Users\\a\\mail.eml", "mail.eml"},
        {"/abs/path/x.eml", "x.eml"},
        {"mixed/one\\two.eml", "two.eml"},
        {"Re:\tAntwort.msg", "Re:Antwort.msg"},
        {"Gr\xfc\xdf" "e.msg", "Grüße.msg"},            // Windows-1252
        {"Gr\xc3\xbc\xc3\x9f" "e.msg", "Grüße.msg"},    // UTF-8
        {"", ""},
        {".", ""},
        {"..", ""},
        {"dir/..", ""},
        {"folder/", ""},
        {"a\\.", ""},
        {"\t\t", ""},
        {"bell\x07.msg", ""},
        {"line\nbreak.msg", ""},
        {"del\x7f.msg", ""},
        {"c1\x81.msg", ""}, // undefined in Windows-1252, kept as a C1 control
        {QByteArray(259, 'n'), QString(259, u'n')},
        {QByteArray(260, 'n'), ""}, // no NUL inside the field
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw.toStdString());
        const TFileGroupDescriptor d = ParseFileGroupDescriptor(FileGroupDescriptorBytes({c.raw}));
        // A refused name still yields its item, only with an empty FileName; dropping it would
        // shift the positions of those behind it. The assertion also guards the at(0) calls below.
        ASSERT_EQ(d.Items.size(), 1);
        EXPECT_EQ(d.Items.at(0).FileName, c.name);
        // Exactly one of the two is filled: a usable name comes without a problem, a refused one
        // with its reason.
        EXPECT_EQ(d.Items.at(0).Problem.isEmpty(), !c.name.isEmpty());
    }
}

// ---- saving into a folder ----

class MailDropTest : public ::testing::Test {
protected:
    // A failed assertion here skips the test body, but TearDown still runs.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The target is a subfolder, so tests can place link targets beside it and look there for
        // files that got out.
        m_folder = m_dir.filePath("Dokumente");
        ASSERT_TRUE(QDir().mkpath(m_folder));
        // Optionen is shared by the whole process, so the old value is kept for TearDown. The
        // option is then set so that the check of size and date does not depend on what ran
        // before.
        m_savedSizes = Optionen.MitGroesseUndZeit;
        Optionen.MitGroesseUndZeit = true;
    }
    void TearDown() override { Optionen.MitGroesseUndZeit = m_savedSizes; }

    // Plain joining without any path cleaning: results are compared as exact strings, so the code
    // under test must join folder and name the same way.
    QString InFolder(const QString& name) const { return m_folder + '/' + name; }
    QStringList FolderEntries() const
    {
        // Hidden and System are included so that leftover dot files and dangling links show up
        // too. Sorting by name gives a fixed order, which can differ from the order of the dragged
        // items.
        return QDir(m_folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
    static QByteArray Read(const QString& path)
    {
        QFile f(path);
        // The marker tells a missing or locked file from an empty one in a comparison.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }
    static QStringList Paths(const TFileInfos& files)
    {
        QStringList out;
        for (const TFileInfo& f : files)
            out << f.FullPath;
        return out;
    }

    // Removed with its contents when the fixture object goes; each test gets a new object and so
    // an empty folder.
    QTemporaryDir m_dir;
    QString m_folder;
    // The initial value matters only when SetUp stops before saving the option, as TearDown then
    // writes this one back.
    bool m_savedSizes = true;
};

// Mails as a mail program offers them: the descriptor and one stream per item; with
// withText the plain-text mail list too, and the storages.
TMemoryDropSource MailSource(const QList<QByteArray>& names, bool withText, bool withStorages)
{
    TMemoryDropSource src;
    src.SetData(CFSTR_FILEDESCRIPTOR, FileGroupDescriptorBytes(names));
    for (int i = 0; i < names.size(); ++i) {
        // The number in the content shows which item a saved file came from, and "stream" or
        // "body" shows which medium was read.
        src.SetStream(CFSTR_FILECONTENTS, i, "stream " + QByteArray::number(i));
        // Offered under the same format and index as the stream, so the reader has to choose
        // between the two.
        if (withStorages)
            src.SetStorage(CFSTR_FILECONTENTS, i, kvtest::SampleMessageStorage("body " + QString::number(i)));
    }
    // This text decides the choice of medium: in the tests below storages are saved only when it
    // is present and no Outlook Express format is offered beside it.
    if (withText)
        src.SetData(CF_TEXT_NAME, "Von\tBetreff\tErhalten\r\nAnna\tAngebot\t01.02.2024\r\n");
    return src;
}

// The answer depends on the offered formats and media alone. The descriptor used here counts zero
// items and is still enough.
TEST_F(MailDropTest, HasMailDataNeedsTheDescriptorAndContentsAsAStream)
{
    struct Case {
        const char* what;
        bool descriptor;
        // A bit mask of TYMED values. Further media beside the stream do no harm, but without the
        // stream bit the answer is no.
        int contentMedia; // 0: no contents
        bool mail;
    };
    const Case cases[] = {
        {"both", true, TYMED_ISTREAM, true},
        {"stream and storage", true, TYMED_ISTREAM | TYMED_ISTORAGE, true},
        {"storage only", true, TYMED_ISTORAGE, false},
        {"contents as bytes", true, TYMED_HGLOBAL, false},
        {"no descriptor", false, TYMED_ISTREAM, false},
        {"no contents", true, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TMemoryDropSource src;
        if (c.descriptor)
            src.SetData(CFSTR_FILEDESCRIPTOR, FileGroupDescriptorBytes({}));
        // Only the media are announced here; no content is set for the format.
        if (c.contentMedia)
            src.Offer(CFSTR_FILECONTENTS, c.contentMedia);
        EXPECT_EQ(HasMailData(&src), c.mail);
    }
    // A null source is a permitted argument and means no mail.
    EXPECT_FALSE(HasMailData(nullptr));
}

// The file system is the only record of used names, so each step creates the file that was just
// answered before asking again.
TEST_F(MailDropTest, UniqueFileNameCountsUpBeforeTheExtension)
{
    EXPECT_EQ(UniqueFileName(InFolder("Angebot.msg")), InFolder("Angebot.msg"));
    ASSERT_TRUE(kvtest::WriteTextFile(InFolder("Angebot.msg"), "x"));
    EXPECT_EQ(UniqueFileName(InFolder("Angebot.msg")), InFolder("Angebot_1.msg"));
    ASSERT_TRUE(kvtest::WriteTextFile(InFolder("Angebot_1.msg"), "x"));
    // The number is raised on the original name: with Angebot.msg and Angebot_1.msg taken the
    // answer is Angebot_2.msg, not Angebot_1_1.msg.
    EXPECT_EQ(UniqueFileName(InFolder("Angebot.msg")), InFolder("Angebot_2.msg"));
    // Tabs go before the search, so this asks for Angebot.msg and meets the same two taken names.
    EXPECT_EQ(UniqueFileName(InFolder("An\tge\tbot.msg")), InFolder("Angebot_2.msg"));
    ASSERT_TRUE(kvtest::WriteTextFile(InFolder("README"), "x"));
    // Without an extension the number goes to the very end.
    EXPECT_EQ(UniqueFileName(InFolder("README")), InFolder("README_1"));
    // A dangling link holds its name too.
    ASSERT_TRUE(QFile::link(m_dir.filePath("nowhere"), InFolder("link.eml")));
    // A plain existence check follows the link and finds nothing, so the link itself has to be
    // looked for.
    EXPECT_EQ(UniqueFileName(InFolder("link.eml")), InFolder("link_1.eml"));
}

TEST_F(MailDropTest, UniqueFileNameKeepsPercentMarkersOfTheFolderAndTheNameAsTheyAre)
{
    // Names Linux allows, which a formatting pass would take for its markers.
    const QString folder = InFolder("Mail %1 %2");
    ASSERT_TRUE(QDir().mkpath(folder));
    // The markers stand in the stem, as the whole stem, in the extension and in a name without a
    // dot.
    for (const char* name : {"Offer%3.eml", "%1.eml", "Angebot.%2", "100%9 sicher"}) {
        const QString path = folder + u'/' + QString::fromUtf8(name);
        ASSERT_TRUE(kvtest::WriteTextFile(path, "taken"));
        const QString free = UniqueFileName(path);
        const QString base = RemoveExt(path);
        // The part of path behind base is the dot and extension, or nothing. For "Offer%3.eml" the
        // expected name is "Offer%3_1.eml", with the marker untouched.
        EXPECT_EQ(free, base + QStringLiteral("_1") + path.mid(base.size())) << name;
        // The folder holds %1 and %2 itself; replacing them would lead the path out of the folder.
        EXPECT_TRUE(free.startsWith(folder + u'/')) << name << ": " << free.toStdString();
        EXPECT_FALSE(QFileInfo::exists(free)) << name;
    }
}

// The first name is taken on disk, and the second item repeats it. The items are saved one after
// the other, so the second already meets Angebot_1.eml and gets Angebot_2.eml.
TEST_F(MailDropTest, StreamsAreSavedUnderFreeNamesAndAnsweredAsRecords)
{
    ASSERT_TRUE(kvtest::WriteTextFile(InFolder("Angebot.eml"), "already here"));
    TMemoryDropSource src = MailSource({"Angebot.eml", "Angebot.eml", "Re:\tNeu.eml"}, false, false);
    QStringList problems;
    const TFileInfos files = ReadOutlookMails(&src, m_folder, problems);
    EXPECT_TRUE(problems.isEmpty()) << problems.join('|').toStdString();
    EXPECT_EQ(Paths(files), QStringList({InFolder("Angebot_1.eml"), InFolder("Angebot_2.eml"), InFolder("Re:Neu.eml")}));
    EXPECT_EQ(Read(InFolder("Angebot.eml")), QByteArray("already here"));
    EXPECT_EQ(Read(InFolder("Angebot_1.eml")), QByteArray("stream 0"));
    EXPECT_EQ(Read(InFolder("Angebot_2.eml")), QByteArray("stream 1"));
    EXPECT_EQ(Read(InFolder("Re:Neu.eml")), QByteArray("stream 2"));
    ASSERT_EQ(files.size(), 3);
    // Saving hands out no ids: all three are -1 and the description is empty.
    const TFileInfo& rec = files.at(0);
    EXPECT_EQ(rec.ServerID, -1);
    EXPECT_EQ(rec.DirID, -1);
    EXPECT_EQ(rec.FileID, -1);
    EXPECT_TRUE(rec.Description.isEmpty());
    // "stream 0" is 8 bytes, so the size is 8 / 1024 = 0.0078125 KB, neither rounded nor raised to
    // a whole KB.
    EXPECT_DOUBLE_EQ(rec.SizeKB, 8 / 1024.0);
    EXPECT_GT(rec.FileDate, 0.0);
}

TEST_F(MailDropTest, CountZeroSavesNothing)
{
    TMemoryDropSource src = MailSource({}, true, true);
    // MailSource adds no stream for an empty list. With this one contents are on offer, and the
    // count of 0 is the reason why nothing is saved.
    src.SetStream(CFSTR_FILECONTENTS, 0, "never asked for");
    QStringList problems;
    EXPECT_TRUE(ReadOutlookMails(&src, m_folder, problems).isEmpty());
    EXPECT_TRUE(problems.isEmpty());
    EXPECT_TRUE(FolderEntries().isEmpty());
}

TEST_F(MailDropTest, OutlookExpressFormatsTakeTheStreamsEvenBesideTheOutlookOnes)
{
    for (const char* marker : {CFSTR_ATHENA_MAIL, CFSTR_OE_MESSAGES}) {
        SCOPED_TRACE(marker);
        // A folder for each round; in a shared one the second mail would be named mail_1.eml.
        QTemporaryDir dir;
        TMemoryDropSource src = MailSource({"mail.eml"}, true, true);
        // The data is empty because the presence of the format is what counts. Without it, text
        // and storages together would give a compound file.
        src.SetData(marker, {});
        QStringList problems;
        const TFileInfos files = ReadOutlookMails(&src, dir.path(), problems);
        EXPECT_EQ(Paths(files), QStringList{dir.filePath("mail.eml")});
        EXPECT_EQ(Read(dir.filePath("mail.eml")), QByteArray("stream 0"));
    }
}

// Storages are on offer here as well; the content "stream 1" proves that they were passed over.
TEST_F(MailDropTest, WithoutPlainTextEveryItemComesFromItsStream)
{
    TMemoryDropSource src = MailSource({"Anhang.pdf", "Bild.jpg"}, false, true);
    QStringList problems;
    const TFileInfos files = ReadOutlookMails(&src, m_folder, problems);
    EXPECT_EQ(Paths(files), QStringList({InFolder("Anhang.pdf"), InFolder("Bild.jpg")}));
    EXPECT_EQ(Read(InFolder("Bild.jpg")), QByteArray("stream 1"));
}

TEST_F(MailDropTest, ItemsAreKeptInsideTheFolderOrRefused)
{
    TMemoryDropSource src = MailSource({"../../outside.eml", "..", "sub\\dir\\inner.eml", "bad\x01name.eml"}, false, false);
    QStringList problems;
    const TFileInfos files = ReadOutlookMails(&src, m_folder, problems);
    // The first and third item lose their directories and are saved. ".." and the name with a
    // control character are refused, which makes the two problems.
    EXPECT_EQ(Paths(files), QStringList({InFolder("outside.eml"), InFolder("inner.eml")}));
    EXPECT_EQ(problems.size(), 2) << problems.join('|').toStdString();
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath("outside.eml")));
    // Also shows that no "sub" folder was made. The list is sorted by name, whereas the answer
    // above follows the order of the items.
    EXPECT_EQ(FolderEntries(), QStringList({"inner.eml", "outside.eml"}));
}

TEST_F(MailDropTest, ALinkInTheFolderIsNeverWrittenThrough)
{
    const QString target = m_dir.filePath("target.eml");
    ASSERT_TRUE(QFile::link(target, InFolder("mail.eml"))); // dangling: the name looks free
    TMemoryDropSource src = MailSource({"mail.eml"}, false, false);
    QStringList problems;
    const TFileInfos files = ReadOutlookMails(&src, m_folder, problems);
    EXPECT_EQ(Paths(files), QStringList{InFolder("mail_1.eml")});
    // Opening the link for writing would have created this file outside the folder.
    EXPECT_FALSE(QFileInfo::exists(target));
}

TEST_F(MailDropTest, ItemsWithoutContentAreSkippedSilently)
{
    TMemoryDropSource src;
    src.SetData(CFSTR_FILEDESCRIPTOR, FileGroupDescriptorBytes({"first.eml", "second.eml", "third.eml"}));
    src.SetStream(CFSTR_FILECONTENTS, 0, "one");
    // Index 1 has no content. The third item must still be read under index 2, not under the next
    // free number, and the gap is not reported as a problem.
    src.SetStream(CFSTR_FILECONTENTS, 2, "three");
    QStringList problems;
    const TFileInfos files = ReadOutlookMails(&src, m_folder, problems);
    EXPECT_EQ(Paths(files), QStringList({InFolder("first.eml"), InFolder("third.eml")}));
    EXPECT_TRUE(problems.isEmpty());
}

// A stream that fails after handing out some of its bytes.
class FailingStream : public QIODevice {
public:
    // Opened at once, so whoever receives the stream can read without a further call.
    explicit FailingStream(QByteArray before) : m_before(std::move(before)) { open(QIODevice::ReadOnly); }
    // Sequential means that no total size is known beforehand, so a reader cannot notice the
    // missing rest by comparing lengths.
    bool isSequential() const override { return true; }
    // The end is not announced either; the failure shows only in the result of a read.
    bool atEnd() const override { return false; }

protected:
    qint64 readData(char* data, qint64 max) override
    {
        // Comes once the prepared bytes are used up, so a reader has already received good data
        // when the error strikes.
        if (m_before.isEmpty())
            return -1;
        const qint64 n = std::min<qint64>(max, m_before.size());
        std::memcpy(data, m_before.constData(), size_t(n));
        m_before.remove(0, n);
        return n;
    }
    // QIODevice demands this override; the stream is opened for reading only.
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_before;
};

TEST_F(MailDropTest, AFailedReadLeavesNoPartAndTheOtherItemsAreSaved)
{
    TMemoryDropSource src;
    src.SetData(CFSTR_FILEDESCRIPTOR, FileGroupDescriptorBytes({"broken.eml", "good.eml"}));
    // The stream is built by a function and handed over as a unique_ptr, so the receiver owns it.
    // Its 70000 bytes are more than one piece, so part of the file may be written before the read
    // fails.
    src.SetStream(CFSTR_FILECONTENTS, 0, [] { return std::make_unique<FailingStream>(QByteArray(70000, 'p')); });
    src.SetStream(CFSTR_FILECONTENTS, 1, QByteArray(65000, 'g')); // more than one piece
    QStringList problems;
    const TFileInfos files = ReadOutlookMails(&src, m_folder, problems);
    EXPECT_EQ(Paths(files), QStringList{InFolder("good.eml")});
    EXPECT_EQ(Read(InFolder("good.eml")), QByteArray(65000, 'g'));
    EXPECT_EQ(problems.size(), 1);
    // The part written so far must be gone, or a torn mail would stay in the folder and hold the
    // name.
    EXPECT_FALSE(QFileInfo::exists(InFolder("broken.eml")));
}

TEST_F(MailDropTest, SavingNeverReplacesAFile)
{
    ASSERT_TRUE(kvtest::WriteTextFile(InFolder("kept.eml"), "original"));
    QBuffer stream;
    stream.setData("new");
    stream.open(QIODevice::ReadOnly);
    QString saved;
    const TSaveOutcome a = SaveStreamToFile(stream, InFolder("kept.eml"), saved);
    EXPECT_FALSE(a.Ok);
    // NameTaken tells this case from other failures, so a caller can go on to another name.
    EXPECT_TRUE(a.NameTaken);
    EXPECT_FALSE(a.Error.isEmpty());
    // Storages are written by a different function, which has to keep the same rule.
    const TSaveOutcome b = SaveStorageToFile(kvtest::SampleMessageStorage("x"), InFolder("kept.eml"), saved);
    EXPECT_FALSE(b.Ok);
    EXPECT_TRUE(b.NameTaken);
    // The requested path stands here although both saves were refused, so this value alone does
    // not prove that a file was written.
    EXPECT_EQ(saved, InFolder("kept.eml"));
    EXPECT_EQ(Read(InFolder("kept.eml")), QByteArray("original"));
}

TEST_F(MailDropTest, AFolderThatCannotTakeTheMailsIsRefused)
{
    TMemoryDropSource src = MailSource({"mail.eml"}, false, false);
    // Each folder is refused with an exception for the whole drop, not with a problem for the
    // single item.
    for (const QString& folder : {QString(), m_dir.filePath("missing"), QStringLiteral("relative")}) {
        SCOPED_TRACE(folder.toStdString());
        QStringList problems;
        EXPECT_THROW(ReadOutlookMails(&src, folder, problems), EFehler);
    }
    EXPECT_FALSE(QFileInfo::exists("mail.eml")) << "never the current folder";
    // Without mails to save there is nothing to refuse.
    TMemoryDropSource plain;
    plain.SetData(CF_TEXT_NAME, "just text");
    QStringList problems;
    // The inner check runs within the outer one, so a single call tests both the answer and the
    // absence of an exception. The null folder is accepted because there is nothing to write.
    EXPECT_NO_THROW(EXPECT_TRUE(ReadOutlookMails(&plain, QString(), problems).isEmpty()));
    TMemoryDropSource none = MailSource({}, false, false);
    EXPECT_NO_THROW(EXPECT_TRUE(ReadOutlookMails(&none, QString(), problems).isEmpty()));
}

// ---- message storages as compound files ----

struct GsfUnref {
    // Gives back one GObject reference; the object itself goes with the last one.
    void operator()(gpointer p) const
    {
        if (p)
            g_object_unref(p);
    }
};
// Owns the single reference that the gsf functions return for new inputs and children. A borrowed
// pointer must not be put in, as its reference would be given back twice.
template <typename T>
using GPtr = std::unique_ptr<T, GsfUnref>;

QByteArray ReadInput(GsfInput* in)
{
    const gsf_off_t size = gsf_input_size(in);
    QByteArray out(qsizetype(size), '\0');
    // An empty stream skips the read and gives an empty array. On failure the marker text lands in
    // the collected tree and spoils the comparison.
    if (size > 0 && !gsf_input_read(in, size_t(size), reinterpret_cast<guint8*>(out.data())))
        return "<read failed>";
    return out;
}

// The whole tree of a compound file: "path" -> content, storages as "path/".
void Collect(GsfInfile* dir, const QString& prefix, std::map<QString, QByteArray>& out)
{
    for (int i = 0; i < gsf_infile_num_children(dir); ++i) {
        const QString name = prefix + QString::fromUtf8(gsf_infile_name_by_index(dir, i));
        GPtr<GsfInput> child(gsf_infile_child_by_index(dir, i));
        // Leaves only this call, not the test. Such assertions need a void function, which is why
        // the result goes out through a parameter.
        ASSERT_TRUE(child);
        // Storages open as directories; empty storages have no children either.
        if (GSF_IS_INFILE(child.get()) && gsf_infile_num_children(GSF_INFILE(child.get())) >= 0) {
            // The slash keeps a storage apart from a stream of the same name, and the entry makes
            // an empty storage visible too.
            out[name + '/'] = {};
            Collect(GSF_INFILE(child.get()), name + '/', out);
        } else {
            out[name] = ReadInput(child.get());
        }
    }
}

TEST_F(MailDropTest, OutlookMessagesAreSavedAsCompoundFilesTheReaderOpens)
{
    // With text and storages but no Outlook Express format, the storages are the medium to be
    // saved.
    TMemoryDropSource src = MailSource({"Angebot.msg", "Angebot.msg"}, true, true);
    QStringList problems;
    const TFileInfos files = ReadOutlookMails(&src, m_folder, problems);
    EXPECT_TRUE(problems.isEmpty()) << problems.join('|').toStdString();
    ASSERT_EQ(Paths(files), QStringList({InFolder("Angebot.msg"), InFolder("Angebot_1.msg")}));

    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        GError* err = nullptr;
        GPtr<GsfInput> input(gsf_input_stdio_new(QFile::encodeName(files.at(i).FullPath).constData(), &err));
        ASSERT_TRUE(input) << (err ? err->message : "");
        GPtr<GsfInfile> ole(gsf_infile_msole_new(input.get(), &err));
        ASSERT_TRUE(ole) << (err ? err->message : "");
        std::map<QString, QByteArray> tree;
        Collect(ole.get(), {}, tree);
        // The map must match as a whole, so missing, extra and misplaced entries all fail. The
        // root has no entry because collecting starts with its children. "body 0" and "body 1"
        // show that each file got its own storage.
        const std::map<QString, QByteArray> expected = {
            {"__substg1.0_1000001E", "body " + QByteArray::number(i)},
            {"__substg1.0_0037001E", "Angebot"},
            {"__recip_version1.0_#00000000/", {}},
            {"__recip_version1.0_#00000000/__substg1.0_3001001E", "Anna Berg"},
            {"__properties_version1.0", QByteArray(32, '\x01')},
        };
        EXPECT_EQ(tree, expected);
        // The class id belongs to the root storage and is not part of the collected tree, so it is
        // read separately. The length of 16 is given in the comparison because the id contains
        // zero bytes.
        guint8 clsid[16] = {};
        ASSERT_TRUE(gsf_infile_msole_get_class_id(GSF_INFILE_MSOLE(ole.get()), clsid));
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(clsid), 16),
                  QByteArray::fromHex("0b0d020000000000c000000000000046"));
        if (err)
            g_error_free(err);
    }
}

} // namespace
