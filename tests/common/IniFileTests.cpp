// The settings file class against real files in a temporary folder.
#include "TestEnvironment.h"
#include "common/IniFile.h"
#include "common/Typen.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// Tests TIniFile by putting raw bytes into a file, calling the class and comparing both the values
// read and the exact bytes left behind. Write and Content go past the class, so a mistake made
// alike in its reading and its writing cannot cancel out. The file may be rewritten under a live
// TIniFile, since reads go to the file. Failed writes raise EFehler, whereas failed reads give the
// caller's default.
class IniFileTest : public ::testing::Test {
protected:
    QString Path() const { return m_dir.path() + "/Kartov.ini"; }
    void Write(const QByteArray& text) { ASSERT_TRUE(kvtest::WriteTextFile(Path(), text)); }
    QByteArray Content() const { return kvtest::ReadTextFile(Path()); }

    QTemporaryDir m_dir;
};

TEST_F(IniFileTest, SectionsAndKeysMatchWithoutRegardToCase)
{
    // The umlauts make sure that case is folded for letters beyond ASCII as well.
    Write("[Gui]\nLanguage=DEU\n[Ärger]\nÜbel=1\n");
    TIniFile ini(Path());
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    };
    // Blanks around the names passed in are ignored too. The last case asks for a key that exists
    // in the other section, so the section has to limit the search.
    const Case cases[] = {
        {"GUI", "language", "DEU"}, {"gui", "LANGUAGE", "DEU"}, {" Gui ", "Language ", "DEU"},
        {"ärger", "übel", "1"},     {"ÄRGER", "ÜBEL", "1"},     {"GUI", "Übel", "none"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ini.ReadString(QString::fromUtf8(c.section), QString::fromUtf8(c.key), "none"),
                  QString::fromUtf8(c.expected))
            << c.section << "/" << c.key;

    // The line is found without regard to case but rewritten with the caller's spelling of the
    // key, while the header keeps its own: [Gui] stays, Language becomes LANGUAGE.
    ini.WriteString("gui", "LANGUAGE", "ENG");
    EXPECT_EQ(Content(), "[Gui]\nLANGUAGE=ENG\n[Ärger]\nÜbel=1\n");
    EXPECT_TRUE(ini.SectionExists("ÄRGER"));
    EXPECT_FALSE(ini.SectionExists("Argher"));
}

TEST_F(IniFileTest, LinesAreSplitAtTheFirstEqualsAndTrimmedOfBlanks)
{
    // The third line yields the key "spaced key" and the value "a = b=c": later equals signs
    // belong to the value. A line without an equals sign, or with nothing before it, is no key.
    Write("; comment=not a key\r\n[S]\r\n  spaced key \t=  a = b=c  \r\nempty=\r\nno equals\r\n=novalue\r\n");
    TIniFile ini(Path());
    EXPECT_EQ(ini.ReadSection("S"), (QStringList{"spaced key", "empty"}));
    EXPECT_EQ(ini.ReadSectionValues("S"), (QStringList{"a = b=c", ""}));
    // A key with an empty value is present, so the default is not used; it is for keys that are
    // not found.
    EXPECT_EQ(ini.ReadString("S", "empty", "default"), "");
    EXPECT_EQ(ini.ReadString("S", "no equals", "default"), "default");
}

TEST_F(IniFileTest, EditsKeepEveryOtherLineInPlace)
{
    Write("; my settings\n[GUI]\nB=2\nA=1\n\n[Other]\n# note\nx=y\n");
    TIniFile ini(Path());
    ini.WriteString("GUI", "B", "20");      // replaced where it stands
    ini.WriteInteger("GUI", "C", 3);        // appended to its section, before the blank line
    ini.WriteBool("New", "Flag", true);     // a new section at the end
    EXPECT_EQ(Content(), "; my settings\n[GUI]\nB=20\nA=1\nC=3\n\n[Other]\n# note\nx=y\n\n[New]\nFlag=1\n");
    EXPECT_EQ(ini.ReadSection("GUI"), (QStringList{"B", "A", "C"}));

    // Erasing a section takes its comment lines along: "# note" goes with [Other], while the
    // comment above the first section stays.
    ini.DeleteKey("gui", "a");
    ini.EraseSection("OTHER");
    EXPECT_EQ(Content(), "; my settings\n[GUI]\nB=20\nC=3\n\n[New]\nFlag=1\n");
}

TEST_F(IniFileTest, WriteSectionReplacesTheBodyInPlaceAndDropsDuplicateSections)
{
    Write("[SERVERS]\nServer0=/a.krt\nServer1=/b.krt\n\n[GUI]\nX=1\n[servers]\nServer9=/z.krt\n");
    TIniFile ini(Path());
    // Both [SERVERS] and [servers] match. The first keeps its header, its place and the blank line
    // after it; the second is removed, or its Server9 would still belong to the section just
    // replaced.
    ini.WriteSection("Servers", {{"Server0", "/c.krt"}});
    EXPECT_EQ(Content(), "[SERVERS]\nServer0=/c.krt\n\n[GUI]\nX=1\n");
    // An empty list still writes the header, so a section can exist without keys.
    ini.WriteSection("FILTERS", {});
    EXPECT_TRUE(ini.SectionExists("FILTERS"));
    EXPECT_TRUE(ini.ReadSection("FILTERS").isEmpty());
}

TEST_F(IniFileTest, EveryReadAsksTheFile)
{
    Write("[GUI]\nSlideSec=3\n");
    TIniFile ini(Path());
    EXPECT_EQ(ini.ReadInteger("GUI", "SlideSec", 0), 3);
    // The same object must see this change made behind its back, so it may not keep values from an
    // earlier read.
    Write("[GUI]\nSlideSec=9\n");
    EXPECT_EQ(ini.ReadInteger("GUI", "SlideSec", 0), 9);
    // A missing file is no error for a reader; it acts like a file without keys.
    QFile::remove(Path());
    EXPECT_EQ(ini.ReadInteger("GUI", "SlideSec", 0), 0);
}

TEST_F(IniFileTest, IntegerAndBooleanValueForms)
{
    struct Case {
        std::optional<QString> text; // nothing: the key is missing
        int32_t integer;             // ReadInteger with default 42
        bool boolean;                // ReadBool with default true
    };
    // The whole trimmed text must be a decimal number that fits 32 bits: 2147483647 is taken, one
    // more gives the default 42. ReadBool follows the same parse, so 0 is false, other numbers are
    // true and text that is no number gives the default.
    const Case cases[] = {
        {"12", 12, true},       {"-3", -3, true},    {"+5", 5, true},
        {"0", 0, false},        {" 7 ", 7, true},    {"abc", 42, true},
        {"12abc", 42, true},    {"", 42, true},      {"0x10", 42, true},
        {"2147483647", 2147483647, true},            {"2147483648", 42, true},
        {"-", 42, true},        {"1.5", 42, true},   {std::nullopt, 42, true},
    };
    for (const Case& c : cases) {
        // A missing key leaves the line out altogether, which differs from the case of an empty
        // value even though both end in the default.
        Write(c.text ? "[S]\nk=" + c.text->toUtf8() + "\n" : QByteArray("[S]\n"));
        TIniFile ini(Path());
        const QString shown = c.text.value_or("<missing>");
        EXPECT_EQ(ini.ReadInteger("S", "k", 42), c.integer) << shown.toStdString();
        EXPECT_EQ(ini.ReadBool("S", "k", true), c.boolean) << shown.toStdString();
    }
    TIniFile ini(Path());
    EXPECT_FALSE(ini.ReadBool("S", "missing", false));
    ini.WriteBool("S", "on", true);
    ini.WriteBool("S", "off", false);
    ini.WriteInteger("S", "n", -17);
    EXPECT_EQ(Content(), "[S]\non=1\noff=0\nn=-17\n");
}

TEST_F(IniFileTest, ReadsUtf8AndWindows1252AndWritesUtf8)
{
    Write("[S]\nu=Gr\xc3\xbc\xc3\x9f \xe2\x82\xac\n"); // UTF-8
    TIniFile ini(Path());
    EXPECT_EQ(ini.ReadString("S", "u", ""), QString::fromUtf8("Grüß €"));

    // The byte fc cannot occur in UTF-8, so the text is not valid UTF-8 and is read as
    // Windows-1252, where 80 is the euro sign and 93 and 94 are curly quotes.
    Write("[S]\nw=Gr\xfc\xdf \x80 \x93q\x94\n"); // the same in Windows-1252, plus quotes
    EXPECT_EQ(ini.ReadString("S", "w", ""), QString::fromUtf8("Grüß € “q”"));
    // Adding one key converts the whole file: the untouched line w is written back as UTF-8 too,
    // so the file does not end up with two encodings.
    ini.WriteString("S", "x", "1");
    EXPECT_EQ(Content(), QString::fromUtf8("[S]\nw=Grüß € “q”\nx=1\n").toUtf8());

    // If the mark were kept, the first line would not begin with a bracket and the section would
    // not be found.
    Write("\xef\xbb\xbf[S]\nb=1\n"); // a byte-order mark is not part of the first line
    EXPECT_EQ(ini.ReadString("S", "b", ""), "1");
}

TEST_F(IniFileTest, NamesThatWouldBreakTheLineFormatAreRefused)
{
    Write("[S]\na=1\n");
    TIniFile ini(Path());
    // Written as it is, this would read back as key "a" with the value "b=1".
    EXPECT_THROW(ini.WriteString("S", "a=b", "1"), EFehler);
    EXPECT_THROW(ini.WriteString("S", " ", "1"), EFehler);
    EXPECT_THROW(ini.WriteString("S]", "a", "1"), EFehler);
    // One bad name refuses the whole section, including the valid key before it. A line starting
    // with "[bad" could be mistaken for a header.
    EXPECT_THROW(ini.WriteSection("S", {{"ok", "1"}, {"[bad", "2"}}), EFehler);
    EXPECT_EQ(Content(), "[S]\na=1\n");
}

// Folder names may hold line breaks, blanks at either end and quotes: each such value is
// written so that it reads back as it was, in its own line, and the other keys stay readable.
TEST_F(IniFileTest, AValueThePlainLineCannotCarryIsQuotedAndReadsBackAsItWas)
{
    struct Case {
        QString value;
        QByteArray line; // as it stands in the file
    };
    // Quoting is used where a line break, an outer blank or a pair of enclosing quotes would be
    // lost. In the fifth case the backslash is doubled, so that its \n comes back as two
    // characters and not as a line break.
    const Case cases[] = {
        {"/home/u/Import\nfolder", "k=\"/home/u/Import\\nfolder\""},
        {"two\r\nlines\n", "k=\"two\\r\\nlines\\n\""},
        {" leading and trailing\t", "k=\" leading and trailing\t\""},
        {"\"quoted\"", "k=\"\\\"quoted\\\"\""},
        {"\"C:\\n\"", "k=\"\\\"C:\\\\n\\\"\""},
        {"\n", "k=\"\\n\""},
        {"\"", "k=\""},                       // one quote is no enclosing pair
        {"C:\\x.krt", "k=C:\\x.krt"},          // plain values stand as they are
        {"a \"b\" c", "k=a \"b\" c"},
        {"", "k="},
    };
    for (const Case& c : cases) {
        // The key is added between other lines, so a line break let through raw would show up as a
        // stray line before [T].
        Write("; mine\n[S]\nbefore=1\n[T]\nafter=2\n");
        TIniFile ini(Path());
        ini.WriteString("S", "k", c.value);
        EXPECT_EQ(Content(), "; mine\n[S]\nbefore=1\n" + c.line + "\n[T]\nafter=2\n") << c.line.constData();
        EXPECT_EQ(ini.ReadString("S", "k", "none"), c.value) << c.line.constData();
        EXPECT_EQ(ini.ReadSectionValues("S"), (QStringList{"1", c.value})) << c.line.constData();
        EXPECT_EQ(ini.ReadString("T", "after", "none"), "2");
        // WriteSection has to quote in the same way as WriteString, and the key after the quoted
        // one must still be found.
        ini.WriteSection("T", {{"x", c.value}, {"y", "3"}});
        EXPECT_EQ(ini.ReadSectionValues("T"), (QStringList{c.value, "3"})) << c.line.constData();
    }
}

// Hand-written quoted values that are not in the quoted form read as they stand, as before.
TEST_F(IniFileTest, AQuotedTextNotWrittenInTheQuotedFormReadsAsItStands)
{
    // None of these is what the writer produces: the first has nothing escaped, \x is no escape,
    // the third has a bare inner quote, in the fourth the last quote is itself escaped, and the
    // fifth is an empty pair. They keep their quotes and backslashes.
    const char* const kept[] = {"\"plain\"", "\"C:\\x.krt\"", "\"a\"b\"", "\"ends in \\\"", "\"\""};
    for (const char* stored : kept) {
        Write(QByteArray("[S]\nk=") + stored + "\n");
        EXPECT_EQ(TIniFile(Path()).ReadString("S", "k", "none"), QString::fromUtf8(stored)) << stored;
    }
    // Here the quotes enclose a proper escape, so the value is decoded although it was typed by
    // hand.
    Write("[S]\nk=\"a\\nb\"\n");
    EXPECT_EQ(TIniFile(Path()).ReadString("S", "k", "none"), "a\nb");
}

TEST_F(IniFileTest, ABatchReachesTheFileOnlyAtCommit)
{
    Write("[GUI]\nA=1\n");
    TIniFile ini(Path());
    {
        // Leaving the block without Commit discards both changes; the destructor does not write
        // them.
        TIniFile::Batch b(ini);
        b.WriteString("GUI", "A", "2");
        b.WriteString("GUI", "B", "3");
        EXPECT_EQ(Content(), "[GUI]\nA=1\n");
    }
    EXPECT_EQ(Content(), "[GUI]\nA=1\n");
    TIniFile::Batch b(ini);
    b.WriteString("GUI", "A", "2");
    b.WriteString("GUI", "B", "3");
    b.Commit();
    EXPECT_EQ(Content(), "[GUI]\nA=2\nB=3\n");
}

TEST_F(IniFileTest, AWriteCreatesMissingPrivateFoldersAndKeepsAnExistingFilesMode)
{
    const QString nested = m_dir.path() + "/config/Kartovia/Kartov.ini";
    TIniFile ini(nested);
    ini.WriteString("GUI", "A", "1");
    EXPECT_EQ(kvtest::ReadTextFile(nested), "[GUI]\nA=1\n");
    struct stat st {};
    // Checks the folder the write had to create. The mask 0777 drops the file type bits from the
    // mode, leaving 0700: access for the owner alone.
    ASSERT_EQ(::stat(QFile::encodeName(m_dir.path() + "/config/Kartovia").constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    Write("[GUI]\n");
    // Sets a known mode whatever the umask is. If a write puts a new file in place of the old one,
    // it has to carry this mode over.
    ASSERT_EQ(::chmod(QFile::encodeName(Path()).constData(), 0644), 0);
    TIniFile(Path()).WriteString("GUI", "A", "1");
    ASSERT_EQ(::stat(QFile::encodeName(Path()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST_F(IniFileTest, WritingThroughASymbolicLinkReplacesItsTarget)
{
    const QString real = m_dir.path() + "/real.ini";
    ASSERT_TRUE(kvtest::WriteTextFile(real, "[S]\na=1\n"));
    ASSERT_TRUE(QFile::link(real, Path()));
    TIniFile(Path()).WriteString("S", "a", "2");
    // Renaming a new file onto the link's own path would turn the link into a plain file and leave
    // real.ini with its old content.
    EXPECT_TRUE(QFileInfo(Path()).isSymLink());
    EXPECT_EQ(kvtest::ReadTextFile(real), "[S]\na=2\n");
}

TEST_F(IniFileTest, AWriteThatFailsHalfWayLeavesTheOldFileIntact)
{
    // These 45 bytes fit under the limit of 64 set below, while the new content with its 200
    // characters does not.
    const QByteArray old = "[GUI]\nA=1\n[SERVERS]\nServer0=/data/Kartov.krt\n";
    Write(old);
    TIniFile ini(Path());

    // Files may grow to 64 bytes only: the new content cannot be written completely.
    // (Permissions cannot be used: the tests may run as root.)
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process. Ignored, it lets the write fail with EFBIG, which the
    // class can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Lowers the soft limit alone; the hard limit stays, so the old value can be set again without
    // special rights.
    small.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    bool threw = false;
    // The exception is caught by hand so that the limit and the signal handler are restored before
    // the checks: the limit holds for the whole process, test output to a file included.
    try {
        ini.WriteSection("SERVERS", {{"Server0", QString(200, u'x')}});
    } catch (const EFehler&) {
        threw = true;
    }
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_TRUE(threw);
    EXPECT_EQ(Content(), old);
    // Hidden files are listed as well, since a temporary file may have a leading dot.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Kartov.ini"})
        << "no temporary file is left behind";
}

TEST_F(IniFileTest, AWriteBelowAFileRaisesAndReadsGiveDefaults)
{
    Write("not a folder");
    // Uses a plain file as if it were a folder. The system refuses this for root too, so the test
    // does not depend on permissions.
    TIniFile ini(Path() + "/Kartov.ini");
    EXPECT_THROW(ini.WriteString("GUI", "A", "1"), EFehler);
    EXPECT_EQ(ini.ReadString("GUI", "A", "default"), "default");
    EXPECT_FALSE(ini.CanWrite());
    EXPECT_EQ(Content(), "not a folder");
}

} // namespace
