// The settings record, the servers and filters sections and the start-up unit, on real
// files in a temporary home.
#include "TreeListing.h"
#include "TestEnvironment.h"
#include "common/IniFile.h"
#include "common/ProgramUnits.h"
#include "common/Settings.h"
#include "common/StartupGlobals.h"
#include "common/Typen.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// What ReadFilters is expected to give when [FILTERS] holds no key. The first-run test spells the
// same three entries out again as Filter0 to Filter2 in its file text, so a change here needs the
// same change there.
const QStringList kDefaultFilters = {"jpg;jpeg;tif;tiff;bmp;pcx", "mp3;wav", "doc;xls;ppt"};

// A settings file of its own and fresh globals for every test.
class SettingsTest : public ::testing::Test {
protected:
    // The functions under test work on process-wide globals, so a value left by one test would
    // colour the next. The AppDir and DefaultLanguage set here are also what the ImportPath,
    // ExportPath and Language rows of kFields expect when the key is missing.
    void SetUp() override
    {
        AppDir = "/opt/kartovia/";
        DefaultLanguage = "DEU";
        Optionen = TOptionen{};
        Filters.clear();
        UnopenedServers.clear();
        // Path() asks m_home for the configuration folder. As a member, m_home is constructed
        // before SetUp runs, so the path already lies in the temporary home.
        IniFile = new TIniFile(Path());
    }
    // The fixture owns whatever IniFile points to at this moment, even when a test has put another
    // object there. The pointer is cleared so that no later test finds one to a deleted object.
    void TearDown() override
    {
        delete IniFile;
        IniFile = nullptr;
        UnopenedServers.clear();
    }
    QString Path() const { return m_home.configHome() + "/Kartovia/Kartov.ini"; }
    // An ASSERT inside a helper leaves only the helper: a failed write is reported, but the
    // calling test goes on. IniFile is not created anew after a write, so the tests rely on its
    // next read giving the new text.
    void Write(const QByteArray& text) { ASSERT_TRUE(kvtest::WriteTextFile(Path(), text)); }
    QByteArray Content() const { return kvtest::ReadTextFile(Path()); }

    // Lives until after TearDown, so the temporary home outlasts the IniFile object that points
    // into it.
    kvtest::ScopedHome m_home;
};

// One row per key: the field's value with no key, with a malformed value and with a good
// value (which must also survive a write and a read).
struct FieldCase {
    // The key's name in [GUI], and the trace label that tells which row failed.
    const char* key;
    // Turns the field into text, so that strings, numbers and Booleans can share one table and one
    // comparison.
    std::function<QString(const TOptionen&)> field;
    // Expected for a malformed value too: the record is fresh before each read, so falling back to
    // a fixed default or to the current value gives the same result.
    QString missing;
    // {} skips the malformed step, while "" is a present value of no characters: the
    // ShowWinExplorer row therefore tests the line "ShowWinExplorer=" and expects true.
    std::optional<QByteArray> malformed; // only numbers and Booleans can be malformed
    QByteArray good;
    // Kept apart from good because the two can differ: "0" is read as false, and the Locale row
    // shows that "5" counts as true.
    QString parsed;
};

// These words serve the comparison only. In the file a Boolean is 0 or 1, and the word "true" is
// itself a malformed value in the Locale row, which gives the default false.
QString B(bool b) { return b ? "true" : "false"; }

// A new key in the record needs a row here, and its name or line in the two tests that spell out
// the written order: the one for WriteSettings and the one for the first run.
const FieldCase kFields[] = {
    {"FileColumns", [](const TOptionen& o) { return o.FileColumns; }, "3", {}, "0;2", "0;2"},
    {"PanelWidth", [](const TOptionen& o) { return o.PanelWidth; }, "275; 418; 300", {}, "1; 2", "1; 2"},
    {"ImportPath", [](const TOptionen& o) { return o.ImportPath; }, "/opt/kartovia/", {}, "/in/", "/in/"},
    {"ExportPath", [](const TOptionen& o) { return o.ExportPath; }, "/opt/kartovia/", {}, "/out/", "/out/"},
    {"ShowDefaultPath", [](const TOptionen& o) { return B(o.ShowDefaultPath); }, "true", "yes", "0", "false"},
    {"BorderColors", [](const TOptionen& o) { return o.BorderColors; },
     "12895428;10724259;16082954;16744448;16436124;12040119", {}, "1;2;3;4;5;6;7", "1;2;3;4;5;6;7"},
    {"ScanSaveFormat", [](const TOptionen& o) { return QString::number(o.ScanSaveFormat); }, "2", "JPEG", "3", "3"},
    {"MitGroesseUndZeit", [](const TOptionen& o) { return B(o.MitGroesseUndZeit); }, "true", "ja", "0", "false"},
    {"ShowErgebnis", [](const TOptionen& o) { return B(o.ShowErgebnis); }, "true", "x", "0", "false"},
    {"ShowWinExplorer", [](const TOptionen& o) { return B(o.ShowWinExplorer); }, "true", "", "0", "false"},
    {"ShowPreview", [](const TOptionen& o) { return B(o.ShowPreview); }, "true", "off", "0", "false"},
    {"Language", [](const TOptionen& o) { return o.Language; }, "DEU", {}, "ENG", "ENG"},
    {"Buttons", [](const TOptionen& o) { return o.Buttons; }, "6;7;12;13", {}, "", ""},
    {"Locale", [](const TOptionen& o) { return B(o.Locale); }, "false", "true", "5", "true"},
    {"AutoExt", [](const TOptionen& o) { return o.AutoExt; },
     "txt;htm;html;bmp;jpg;jpeg;tif;tiff;gif;pcx;mp3;wav", {}, "pdf", "pdf"},
    {"ReadOnlyTree", [](const TOptionen& o) { return B(o.ReadOnlyTree); }, "false", "on", "1", "true"},
    {"SlideSec", [](const TOptionen& o) { return QString::number(o.SlideSec); }, "3", "abc", "10", "10"},
    {"EMail", [](const TOptionen& o) { return o.EMail; }, "", {}, "a@b.example", "a@b.example"},
    {"RefEMail", [](const TOptionen& o) { return o.RefEMail; }, "", {}, "r@b.example", "r@b.example"},
    {"InstallDir", [](const TOptionen& o) { return o.InstallDir; }, "", {}, "/home/u/Kartovia/", "/home/u/Kartovia/"},
    {"DemoIP", [](const TOptionen& o) { return o.DemoIP; }, "", {}, "10.0.0.5", "10.0.0.5"},
    {"DemoPort", [](const TOptionen& o) { return QString::number(o.DemoPort); }, "8999", "port", "9000", "9000"},
};

TEST_F(SettingsTest, EachKeyReadsItsDefaultItsMalformedFormAndItsValueAndSurvivesAWrite)
{
    // Four reads per row: no key, malformed value, good value, and the good value after
    // WriteSettings has written the file. A failing EXPECT does not end the loop, so the remaining
    // rows are still tried.
    for (const FieldCase& c : kFields) {
        SCOPED_TRACE(c.key);
        Write("[GUI]\n");
        // ReadSettings leaves some fields as they are when their key is missing, so without a
        // fresh record a value from an earlier read could pass for the default.
        Optionen = TOptionen{};
        ReadSettings();
        EXPECT_EQ(c.field(Optionen), c.missing) << "missing";

        if (c.malformed) {
            Write("[GUI]\n" + QByteArray(c.key) + "=" + *c.malformed + "\n");
            Optionen = TOptionen{};
            ReadSettings();
            EXPECT_EQ(c.field(Optionen), c.missing) << "malformed";
        }

        // The Buttons row writes "Buttons=" here and expects an empty text, not the default
        // "6;7;12;13": a key without a value differs from a missing key.
        Write("[GUI]\n" + QByteArray(c.key) + "=" + c.good + "\n");
        Optionen = TOptionen{};
        ReadSettings();
        EXPECT_EQ(c.field(Optionen), c.parsed) << "read";

        // Round trip through the file (DemoIP and DemoPort stay because they are kept).
        WriteSettings();
        // Without this reset the record would still hold the value read before, and the check
        // would pass even if WriteSettings had lost it.
        Optionen = TOptionen{};
        ReadSettings();
        EXPECT_EQ(c.field(Optionen), c.parsed) << "after a write";
    }
}

// ReadSettings in a child whose program folder it cannot write: a user's folder without the
// write bit, or for root (who writes anywhere else) a read-only bind mount in a mount
// namespace of the child alone. The child answers the two proposed folders, or exits 77
// when the platform allows no such folder.
QStringList ProposedWithReadOnlyProgramFolder(const QString& programDir)
{
    // The child's Optionen is a copy in its own memory, so the answer has to come back through a
    // pipe: the child writes to out[1], the parent reads from out[0].
    int out[2];
    // An empty list is neither the skip mark nor a pair of folders, so the calling test fails
    // instead of skipping.
    if (::pipe(out) != 0)
        return {};
    // The child starts with copies of AppDir, MyDocumentsDir and IniFile as the test has set them,
    // so its ReadSettings works on the same settings file.
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(out[0]);
        const QByteArray dir = QFile::encodeName(programDir);
        // Root is not held back by a missing write bit, so taking the bit away would change
        // nothing for it. A read-only mount does stop root.
        if (::geteuid() == 0) {
            // The order matters. The new namespace comes first and "/" is made private in it, so
            // that the mounts do not spread to the rest of the system. The folder is then bound
            // onto itself to become a mount of its own, and only a mount can be made read-only,
            // which takes the second, remounting call. The first step that fails ends the child
            // with 77.
            if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                ::mount(dir.constData(), dir.constData(), nullptr, MS_BIND, nullptr) != 0 ||
                ::mount(dir.constData(), dir.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0)
                ::_exit(77);
        } else if (::chmod(dir.constData(), 0555) != 0) {
            ::_exit(77);
        }
        // Asks the system whether the preparation worked. If the folder can still be written, the
        // answer would say nothing about the read-only case, so the child reports a skip.
        if (::access(dir.constData(), W_OK) == 0)
            ::_exit(77);
        // The test has already called ReadSettings in the parent, so the copied record may hold
        // the program folder. It must be fresh for the proposals to be made anew.
        Optionen = TOptionen{};
        ReadSettings();
        // Import folder first, then export folder. The parent splits at the line break, so neither
        // folder used with this helper may contain one.
        const QByteArray answer = (Optionen.ImportPath + u'\n' + Optionen.ExportPath).toUtf8();
        // A short write counts as a failure. The child then leaves by _exit, which runs no
        // destructors and no exit handlers, so it neither goes through the fixture's TearDown nor
        // reports test results a second time.
        const bool written = ::write(out[1], answer.constData(), size_t(answer.size())) == answer.size();
        ::_exit(written ? 0 : 1);
    }
    ::close(out[1]);
    QByteArray answer;
    char buffer[512];
    // read gives 0 only when no write end is open any more. That is why the parent has closed its
    // own out[1] first; otherwise this loop would wait for ever.
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        answer.append(buffer, n);
    ::close(out[0]);
    // The pipe is emptied before the wait, so the child cannot hang on a full pipe. The mode is
    // given back only after the wait, because the child may still be testing the folder, and the
    // next call needs a writable folder to start from.
    int status = 0;
    ::waitpid(child, &status, 0);
    ::chmod(QFile::encodeName(programDir).constData(), 0755);
    // A list of one entry cannot be confused with a real answer, which splits into two.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77)
        return {QStringLiteral("skip")};
    return QString::fromUtf8(answer).split(u'\n');
}

TEST_F(SettingsTest, AProgramFolderTheUserCannotWriteProposesTheDocumentsFolder)
{
    // Only the program folder is created. The documents folder is just named, so the proposal must
    // come from MyDocumentsDir without asking whether that folder exists.
    const QString program = m_home.path() + "/opt/kartovia";
    const QString documents = m_home.path() + "/Dokumente";
    ASSERT_TRUE(QDir().mkpath(program));
    // AppDir ends in a slash and MyDocumentsDir does not. The proposals are expected with the
    // slash in both cases, so ReadSettings has to add it to the documents folder.
    AppDir = program + u'/';
    MyDocumentsDir = documents;
    Write("[GUI]\n");

    // A program folder the user can write keeps the proposal of the program's own folder.
    Optionen = TOptionen{};
    ReadSettings();
    EXPECT_EQ(Optionen.ImportPath, AppDir);
    EXPECT_EQ(Optionen.ExportPath, AppDir);

    // This part comes second so that the writable case has been checked even where the platform
    // forces a skip. The skip leaves the test and passes over the chosen-folder check too.
    const QStringList proposed = ProposedWithReadOnlyProgramFolder(program);
    if (proposed == QStringList{"skip"})
        GTEST_SKIP() << "no folder this process cannot write";
    EXPECT_EQ(proposed, (QStringList{documents + u'/', documents + u'/'}));

    // A folder the user chose stays, writable or not.
    Write("[GUI]\nExportPath=/srv/ausgabe/\n");
    // Only ExportPath has a key, so the import folder is still proposed while the export folder
    // stays: the choice is made for each of the two fields by itself.
    EXPECT_EQ(ProposedWithReadOnlyProgramFolder(program), (QStringList{documents + u'/', "/srv/ausgabe/"}));
}

TEST_F(SettingsTest, FixedDefaultsResetAFieldWhileOtherDefaultsKeepWhatItHolds)
{
    // One good and one malformed value; the other keys are missing. The values put into the record
    // below differ from the defaults, so the result shows which way each field went.
    Write("[GUI]\nShowPreview=0\nSlideSec=abc\n");
    Optionen.FileColumns = "7";
    Optionen.ShowDefaultPath = false;
    Optionen.ScanSaveFormat = 4;
    Optionen.SlideSec = 8;
    Optionen.EMail = "kept@b.example";
    ReadSettings();
    EXPECT_FALSE(Optionen.ShowPreview);
    EXPECT_EQ(Optionen.SlideSec, 8) << "a malformed value gives the field's current value";
    // A missing FileColumns or ShowDefaultPath overwrites the field with its fixed default (7
    // becomes 3, false becomes true), while a missing ScanSaveFormat or EMail leaves 4 and the
    // address alone.
    EXPECT_EQ(Optionen.FileColumns, "3");
    EXPECT_TRUE(Optionen.ShowDefaultPath);
    EXPECT_EQ(Optionen.ScanSaveFormat, 4);
    EXPECT_EQ(Optionen.EMail, "kept@b.example");

    // The same file with a fresh record gives 3, so the 8 above came from the record and not from
    // the malformed text.
    Optionen = TOptionen{};
    ReadSettings();
    EXPECT_EQ(Optionen.SlideSec, 3);
}

TEST_F(SettingsTest, WriteSettingsKeepsDemoServerAndForeignKeysAndWritesInRecordOrder)
{
    Write("[GUI]\nDemoIP=10.1.1.1\nDemoPort=7000\nMine=1\n");
    // These two values must not reach the file: WriteSettings leaves the DemoIP and DemoPort keys
    // with the text they already have.
    Optionen.DemoIP = "changed";
    Optionen.DemoPort = 1;
    WriteSettings();
    // Keys already in the section keep their place, and new ones follow in the order of the
    // record. So the three keys from the file come first, the unknown one among them.
    EXPECT_EQ(IniFile->ReadSection("GUI"),
              (QStringList{"DemoIP", "DemoPort", "Mine", "FileColumns", "PanelWidth", "ImportPath",
                           "ExportPath", "ShowDefaultPath", "BorderColors", "ScanSaveFormat",
                           "MitGroesseUndZeit", "ShowErgebnis", "ShowWinExplorer", "ShowPreview",
                           "Language", "Buttons", "Locale", "AutoExt", "ReadOnlyTree", "SlideSec",
                           "EMail", "RefEMail", "InstallDir"}));
    EXPECT_EQ(IniFile->ReadString("GUI", "DemoIP", ""), "10.1.1.1");
    EXPECT_EQ(IniFile->ReadString("GUI", "DemoPort", ""), "7000");
}

// Linux allows a line break in a folder name: such a folder chosen for the import, the export
// and the installation must reach the file with every other setting, and read back the same.
TEST_F(SettingsTest, FolderNamesWithLineBreaksAreWrittenWithEveryOtherSettingAndReadBackTheSame)
{
    const QString user = m_home.path() + "/Work";
    const QString import = user + "/Import\nfolder/";
    // Covers a carriage return, a line feed and double quotes within one value. The next name adds
    // a leading space and a line break at the very end, which trimming would lose.
    const QString exportTo = user + "/Export\r\nto CD \"1\"/";
    const QString install = user + "/ Kartov\n";
    for (const QString& folder : {import, exportTo, install})
        ASSERT_TRUE(QDir().mkpath(folder)) << folder.toStdString();
    // A file of the user beside the odd folders. The listing taken here is compared at the end, so
    // a write that went astray into these folders would show.
    ASSERT_TRUE(kvtest::WriteTextFile(user + "/thesis.odt", "my own words"));
    // Holds what a write must carry over: a comment before the first section, a key whose value
    // will change, a demo server and a section the settings do not know.
    Write("; my notes\n[GUI]\nEMail=old@b.example\nDemoIP=10.1.1.1\n\n[DATABASE]\nKey=mine\n");
    const std::string before = kvtest::TreeListing(user);

    ReadSettings();
    Optionen.ImportPath = import;
    Optionen.ExportPath = exportTo;
    Optionen.InstallDir = install;
    Optionen.EMail = "new@b.example";
    Optionen.PanelWidth = "1; 2; 3";
    Optionen.SlideSec = 9;
    WriteSettings();
    Filters = {"odt\nods", "jpg"};
    WriteFilters();
    WriteServers({user + "/Import\nfolder/Kartov.krt"});

    const QByteArray text = Content();
    // EMail gets its new value on its old line, and the comment and DemoIP stay around it: the
    // file is edited, not built anew.
    EXPECT_TRUE(text.startsWith("; my notes\n[GUI]\nEMail=new@b.example\nDemoIP=10.1.1.1\n")) << text.constData();
    // A value with a line break is put in double quotes and the break is written as a backslash
    // and an n, so that it still takes one line of the file.
    EXPECT_TRUE(text.contains("\nImportPath=\"" + QFile::encodeName(user) + "/Import\\nfolder/\"\n")) << text.constData();
    EXPECT_TRUE(text.contains("\n[DATABASE]\nKey=mine\n")) << text.constData();
    Optionen = TOptionen{};
    ReadSettings();
    ReadFilters();
    EXPECT_EQ(Optionen.ImportPath, import);
    EXPECT_EQ(Optionen.ExportPath, exportTo);
    EXPECT_EQ(Optionen.InstallDir, install);
    EXPECT_EQ(Optionen.EMail, "new@b.example");
    EXPECT_EQ(Optionen.PanelWidth, "1; 2; 3");
    EXPECT_EQ(Optionen.SlideSec, 9);
    EXPECT_EQ(Optionen.DemoIP, "10.1.1.1");
    EXPECT_EQ(Filters, (QStringList{"odt\nods", "jpg"}));
    EXPECT_EQ(ReadServers(), (QStringList{user + "/Import\nfolder/Kartov.krt"}));
    EXPECT_EQ(IniFile->ReadString("DATABASE", "Key", ""), "mine");
    EXPECT_EQ(kvtest::TreeListing(user), before) << "the folders themselves are not touched";
}

TEST_F(SettingsTest, ServersAreReadInFileOrderAndWrittenBackNumbered)
{
    // The key names do not count, only their order, and an empty value is an entry too. Written
    // back, "a" becomes Server0 and the empty Server0 becomes Server1; the old name "a" is gone.
    Write("[SERVERS]\na=C:/x.krt\nServer0=\n");
    const QStringList servers = ReadServers();
    EXPECT_EQ(servers, (QStringList{"C:/x.krt", ""}));
    WriteServers(servers);
    EXPECT_EQ(Content(), "[SERVERS]\nServer0=C:/x.krt\nServer1=\n");
}

TEST_F(SettingsTest, ServersThatCouldNotBeOpenedAreKept)
{
    Write("[SERVERS]\nServer0=/home/u/Kartov.krt\nServer1=/mnt/share/Team.krt\nServer2=/old.krt\n");
    // The two written servers come first. Then Team.krt is added, the empty entry is dropped,
    // Kartov.krt is dropped as already listed, the second Team.krt as a repeat, and team.krt is
    // added because case counts. That makes four. /old.krt is in neither list and disappears.
    UnopenedServers = {"/mnt/share/Team.krt", "", "/home/u/Kartov.krt", "/mnt/share/Team.krt",
                       "/mnt/share/team.krt"};
    WriteServers({"/home/u/Kartov.krt", "/home/u/Other.krt"});
    EXPECT_EQ(ReadServers(), (QStringList{"/home/u/Kartov.krt", "/home/u/Other.krt",
                                          "/mnt/share/Team.krt", "/mnt/share/team.krt"}));
    EXPECT_EQ(IniFile->ReadSection("SERVERS"), (QStringList{"Server0", "Server1", "Server2", "Server3"}));
}

TEST_F(SettingsTest, FiltersAreReadInFileOrderOrDefaultWhenTheSectionHasNoKeys)
{
    struct Case {
        QByteArray file;
        QStringList expected;
    };
    // A missing section, an empty one and one with only a comment count alike as having no keys.
    // In the last case z stands before Filter0 and must stay there, which rules out sorting by
    // name.
    const Case cases[] = {
        {"", kDefaultFilters},
        {"[FILTERS]\n", kDefaultFilters},
        {"[FILTERS]\n; nothing here\n", kDefaultFilters},
        {"[FILTERS]\nz=Bilder -> jpg;png\nFilter0=txt\n", {"Bilder -> jpg;png", "txt"}},
    };
    for (const Case& c : cases) {
        Write(c.file);
        // The old entry must be gone afterwards: ReadFilters replaces the list and does not add to
        // it.
        Filters = {"stale"};
        ReadFilters();
        EXPECT_EQ(Filters, c.expected) << c.file.toStdString();
    }
    Filters = {"Musik -> mp3", "pdf"};
    WriteFilters();
    EXPECT_EQ(Content(), "[FILTERS]\nFilter0=Musik -> mp3\nFilter1=pdf\n");
}

TEST_F(SettingsTest, FailingWritesAreSwallowedAndChangeNothing)
{
    // A plain file stands where the next INI path needs a folder. No rights can help there, so the
    // writes fail for root as well.
    Write("a file where a folder should be");
    delete IniFile;
    IniFile = new TIniFile(Path() + "/Kartov.ini");
    Filters = kDefaultFilters;
    EXPECT_NO_THROW(WriteSettings());
    EXPECT_NO_THROW(WriteFilters());
    EXPECT_NO_THROW(WriteServers({"/a.krt"}));
    EXPECT_EQ(Content(), "a file where a folder should be");
    QString value = "1";
    // Unlike the three functions above, LiveUpdateValue lets a failed write out as an EFehler, so
    // its callers have to handle it.
    EXPECT_THROW(LiveUpdateValue("Help_DEU", value, true), EFehler);
}

TEST_F(SettingsTest, LiveUpdateValuesAreReadWithTheCurrentValueAsDefault)
{
    QString value = "0";
    // With false the value is read and with true it is written. The key is missing here, so the
    // "0" passed in stays.
    LiveUpdateValue("Help_ENG", value, false);
    EXPECT_EQ(value, "0");
    value = "4";
    LiveUpdateValue("Help_ENG", value, true);
    value = "0";
    // The key is found in another spelling of its case, and the file keeps the one it was written
    // with.
    LiveUpdateValue("help_eng", value, false);
    EXPECT_EQ(value, "4");
    EXPECT_EQ(Content(), "[LIVEUPDATE]\nHelp_ENG=4\n");
}

TEST_F(SettingsTest, CanWriteIniLeavesTheUsersSectionsAlone)
{
    const QString folder = m_home.configHome() + "/Kartovia";
    // Has a section and a key both called test, which the check for writing must leave byte for
    // byte as they are.
    const QByteArray content = "[test]\ntest=mine\n[GUI]\nA=1\n";
    Write(content);
    EXPECT_TRUE(CanWriteIni(folder));
    EXPECT_EQ(Content(), content);
    // Hidden entries are listed as well, so a trial file left behind would be found whatever its
    // name.
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"Kartov.ini"});

    const QString fresh = m_home.path() + "/new/Kartovia";
    EXPECT_TRUE(CanWriteIni(fresh)) << "a folder that a write would create counts as writable";
    EXPECT_FALSE(QFileInfo::exists(fresh + "/Kartov.ini"));

    // Path() is the settings file itself, so taken as a folder it can neither exist nor be
    // created.
    EXPECT_FALSE(CanWriteIni(Path())) << "a folder below a file";
}

// The start-up unit in a home without settings.
TEST(ProgramUnitsTest, AFirstRunHasTheDefaultsAndCreatesTheSettingsFileInWriteOrder)
{
    kvtest::ScopedHome home;
    Optionen = TOptionen{};
    const QString file = home.configHome() + "/Kartovia/Kartov.ini";
    {
        // The constructor fills the globals checked below, and the destructor writes the settings.
        // The inner block makes it end before the file is compared.
        ProgramUnits units;
        EXPECT_TRUE(DemoDBEnabled);
        EXPECT_EQ(ExeName, QCoreApplication::applicationFilePath());
        EXPECT_EQ(AppDir, QCoreApplication::applicationDirPath() + "/");
        EXPECT_EQ(WinDir, home.configHome() + "/Kartovia");
        EXPECT_EQ(TempDir, home.runtimeDir() + "/kartovia/");
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(TempDir).constData(), &st), 0);
        // The mask leaves the permission bits: the temporary folder must be open to its owner
        // alone.
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        ASSERT_NE(IniFile, nullptr);
        EXPECT_EQ(IniFile->FileName(), file);
        EXPECT_FALSE(DefaultLanguage.isEmpty());
        EXPECT_EQ(Optionen.Language, DefaultLanguage);
        // Holds as long as the folder of the test program can be written; otherwise ReadSettings
        // would propose the documents folder.
        EXPECT_EQ(Optionen.ImportPath, AppDir);
        EXPECT_EQ(Optionen.ExportPath, AppDir);
        EXPECT_EQ(Optionen.FileColumns, "3");
        EXPECT_EQ(Optionen.DemoPort, 8999);
        EXPECT_EQ(Filters, kDefaultFilters);
        EXPECT_EQ(MyDocumentsDir, home.path() + "/Documents");
        EXPECT_EQ(DesktopDir, home.path() + "/Desktop");
        EXPECT_LE(ComputerName.size(), 15);
        EXPECT_FALSE(QFileInfo::exists(file)) << "nothing is written before the end";
    }
    EXPECT_EQ(IniFile, nullptr);
    // There is no DemoIP or DemoPort line, since WriteSettings does not add them, and no [SERVERS]
    // section. %1 stands for the program folder in both path lines and %2 for the language. Both
    // are filled in by one arg call, so a percent sign within the folder name is not replaced
    // again.
    const QString expected = QStringLiteral(
        "[GUI]\nFileColumns=3\nPanelWidth=275; 418; 300\nImportPath=%1\nExportPath=%1\n"
        "ShowDefaultPath=1\nBorderColors=12895428;10724259;16082954;16744448;16436124;12040119\n"
        "ScanSaveFormat=2\nMitGroesseUndZeit=1\nShowErgebnis=1\nShowWinExplorer=1\nShowPreview=1\n"
        "Language=%2\nButtons=6;7;12;13\nLocale=0\n"
        "AutoExt=txt;htm;html;bmp;jpg;jpeg;tif;tiff;gif;pcx;mp3;wav\nReadOnlyTree=0\nSlideSec=3\n"
        "EMail=\nRefEMail=\nInstallDir=\n\n"
        "[FILTERS]\nFilter0=jpg;jpeg;tif;tiff;bmp;pcx\nFilter1=mp3;wav\nFilter2=doc;xls;ppt\n")
                                 .arg(QCoreApplication::applicationDirPath() + "/", DefaultLanguage);
    EXPECT_EQ(QString::fromUtf8(kvtest::ReadTextFile(file)), expected);
}

TEST(ProgramUnitsTest, WithoutARuntimeFolderTheTemporaryFolderLivesInTheCache)
{
    kvtest::ScopedHome home;
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    qunsetenv("XDG_RUNTIME_DIR");
    // An EXPECT and not an ASSERT, so that the line below restores the variable even after a
    // failure.
    EXPECT_EQ(TempFolderPath(), home.path() + "/.cache/kartovia/tmp/");
    qputenv("XDG_RUNTIME_DIR", saved);
}

} // namespace
