// The live-update window against a real HTTPS server on 127.0.0.1 whose certificate is
// trusted only through the window's server parameter, and releases signed by the publisher's
// signing tool with a test key.
#include "HelpZipFixture.h"
#include "TestEnvironment.h"
#include "UpdateServerFixture.h"
#include "common/LangScript.h"
#include "common/Messages.h"
#include "common/ProgramUnits.h"
#include "common/Settings.h"
#include "common/StartupGlobals.h"
#include "support/UpdateScript.h"
#include "support/windows/LiveUpdateFenster.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Runs the live-update window's StartButtonClick against a local HTTPS server and checks the
// program folder, the stored help version, the buttons and the status line afterwards. Release
// signs a version text with its files and serves each result under /Downloads/, and a test may
// then alter single answers through Served, in that order, because Release empties the routes
// first. MakeForm builds the window and sends its questions and notices to the lists asked and
// told instead of message boxes. StartButtonClick returns once the update has ended, so the
// expectations can follow it directly.
class LiveUpdateFormTest : public ::testing::Test {
protected:
    // The scoped home comes first because the units and the settings are used inside it. The
    // language is set before LoadMessages, and DEU also decides that Help_DEU is the help archive
    // the window looks after.
    void SetUp() override
    {
        home = std::make_unique<kvtest::ScopedHome>();
        Optionen = TOptionen{};
        units = std::make_unique<ProgramUnits>();
        Optionen.Language = QStringLiteral("DEU");
        LoadMessages();
        programFolder = folder.path() + u'/';
        // An assertion rather than an expectation: many tests compare this archive with oldHelp
        // afterwards, and without it on disk those comparisons would prove nothing.
        ASSERT_TRUE(kvtest::WriteZip(programFolder + QStringLiteral("Help_DEU.zip"), {{"index.htm", "old help"}}));
        oldHelp = kvtest::ReadTextFile(programFolder + QStringLiteral("Help_DEU.zip"));
        newHelp = MakeZip({{"index.htm", "<html>new help</html>"}});
    }
    void TearDown() override
    {
        // The reverse of the order in SetUp, so the units are gone before the home they were made
        // in.
        units.reset();
        home.reset();
    }

    // Returns the bytes of an archive built from the members. WriteZip works on a file, so the
    // archive takes a detour through the temporary folder, which is also the program folder, and
    // is removed again. EXPECT_TRUE is used because gtest's ASSERT macros need a function
    // returning void.
    QByteArray MakeZip(const kvtest::TZipMembers& members)
    {
        const QString file = folder.path() + QStringLiteral("/made.zip");
        EXPECT_TRUE(kvtest::WriteZip(file, members));
        const QByteArray bytes = kvtest::ReadTextFile(file);
        QFile::remove(file);
        return bytes;
    }

    // The publisher signs the version text and the files and puts the release on the server.
    void Release(const QByteArray& versionText, const kvtest::TReleaseFiles& files = {})
    {
        QByteArray error;
        if (!release.Sign(versionText, files, &error))
            ADD_FAILURE() << "signing failed: " << error.toStdString();
        // Tests that loop over cases call Release again for each one. Emptying the routes drops
        // the answers altered for the case before, and names that the new release does not have.
        server.Routes.clear();
        const QMap<QByteArray, QByteArray> signedFiles = release.Files();
        for (auto it = signedFiles.cbegin(); it != signedFiles.cend(); ++it)
            server.Routes["/Downloads/" + it.key()] = kvtest::TestUpdateServer::Answer(200, it.value());
    }
    // Gives the answer itself, so a test can change its body, status or speed in place. A name
    // outside the release gets a new route, which the case of a program without an entry uses.
    kvtest::TestUpdateServer::Route& Served(const QByteArray& name) { return server.Routes["/Downloads/" + name]; }

    // Parameters that match the fixture: its certificate is the one trusted authority and its
    // public key the one that signatures must fit. Tests change the returned copy to try another
    // address, a smaller cap or no trusted certificate.
    TUpdateServer Server() const
    {
        TUpdateServer s;
        s.VersionFile = server.Url(QStringLiteral("/Downloads/version.txt"));
        s.TrustedCAs = {kvtest::FixtureCertificate()};
        s.PublisherKey = keys.Public;
        s.TransferTimeoutMs = 10000;
        return s;
    }

    // Builds a window that gives the same answer to whatever it asks. The callbacks write into the
    // fixture's lists, so the window must not outlive the fixture, and the lists go on growing
    // over several windows until a test clears them.
    std::unique_ptr<TLiveUpdateForm> MakeForm(const TUpdateServer& s, QMessageBox::StandardButton answer)
    {
        auto form = std::make_unique<TLiveUpdateForm>(nullptr, s);
        form->ProgramFolder = programFolder;
        // The version texts write their fractions with a point, as in 4.1.
        form->DecimalSeparator = u'.';
        form->Ping.Host = QStringLiteral("127.0.0.1");
        // The reachability check goes to the port of the version file's server, so it succeeds as
        // long as that server listens. AClosedPortMeansOffline changes just this port.
        form->Ping.Port = s.VersionFile.port();
        form->Ask = [this, answer](const QString&, const QString& text) {
            asked << text;
            return answer;
        };
        form->Inform = [this](const QString& text) { told << text; };
        return form;
    }

    // Reads the stored version of the German help; the last argument false means read, true means
    // write. The variable keeps "none" when nothing is stored, which tells an update that stored
    // nothing from one that stored "0".
    QString HelpSetting()
    {
        QString value = QStringLiteral("none");
        LiveUpdateValue(QStringLiteral("Help_DEU"), value, false);
        return value;
    }
    // Downloads still under their temporary name. The list must be empty after a success as well
    // as after a failure or a cancel.
    QStringList PartFiles() const { return QDir(programFolder).entryList({QStringLiteral("*.part")}, QDir::Files); }

    std::unique_ptr<kvtest::ScopedHome> home;
    std::unique_ptr<ProgramUnits> units;
    QTemporaryDir folder;
    QString programFolder;
    QByteArray oldHelp, newHelp;
    kvtest::TestUpdateServer server;
    kvtest::TestKeyPair keys;
    // Built from keys, so it must stay declared after it: members are initialised in the order of
    // their declaration.
    kvtest::TestRelease release{keys};
    // The texts of the questions and of the notices, in the order they came.
    QStringList asked, told;
};

// Program 4 does not count as newer, while help 3 does because no help version is stored yet. So
// there is one question, the archive is replaced at once and no restart is needed.
TEST_F(LiveUpdateFormTest, AHelpOnlyUpdateReplacesTheArchiveAndKeepsRunning)
{
    Release("program=4\r\nHelp_DEU=3\r\n", {{"Help_DEU.zip", newHelp}});
    auto form = MakeForm(Server(), QMessageBox::Yes);
    form->StartButtonClick();
    // The status text is printed on failure because that is where the window puts the reason for a
    // refused download.
    EXPECT_EQ(asked, QStringList{Message126}) << form->StatusLabel->text().toStdString();
    EXPECT_EQ(told, QStringList{Message177}) << form->StatusLabel->text().toStdString();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_FALSE(form->RestartNeeded);
    EXPECT_EQ(kvtest::ReadTextFile(programFolder + QStringLiteral("Help_DEU.zip")), newHelp);
    EXPECT_EQ(HelpSetting(), QStringLiteral("3"));
    EXPECT_TRUE(PartFiles().isEmpty());
    // The requests carry the agent and accept the window is known by.
    ASSERT_FALSE(server.Requests.isEmpty());
    EXPECT_TRUE(server.Requests.first().contains("User-Agent: Mozilla/3.0 (compatible)"));
    EXPECT_TRUE(server.Requests.first().contains("image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*"));
}

// The new program is left in the program folder under DownloadedProgramName and RestartNeeded is
// set. The second block runs on what the first one left behind: a downloaded program and a stored
// help version of 0.
TEST_F(LiveUpdateFormTest, AProgramUpdateLeavesAnExecutableForTheRestart)
{
    const QByteArray program = "#!/bin/sh\nexit 0\n";
    {
        SCOPED_TRACE("program only");
        Release("program=4.1\r\n", {{ExeFileName, program}});
        auto form = MakeForm(Server(), QMessageBox::Yes);
        form->StartButtonClick();
        EXPECT_EQ(told, QStringList{Message146}) << form->StatusLabel->text().toStdString();
        EXPECT_TRUE(form->RestartNeeded);
        EXPECT_EQ(form->result(), QDialog::Accepted);
        const QString installed = programFolder + QLatin1String(DownloadedProgramName);
        EXPECT_EQ(kvtest::ReadTextFile(installed), program);
        EXPECT_TRUE(QFileInfo(installed).isExecutable());
        EXPECT_EQ(HelpSetting(), QStringLiteral("0")); // written also when only the program came
    }
    {
        SCOPED_TRACE("program and help");
        told.clear();
        // Program 5 has other bytes than 4.1, so the check below shows that the earlier download
        // was replaced. Help 7 is above the stored 0. The English archive is offered too, but must
        // not be fetched while the language is DEU.
        Release("program=5\r\nHelp_DEU=7\r\nHelp_ENG=9\r\n",
                {{ExeFileName, program + "# 5\n"}, {"Help_DEU.zip", newHelp}, {"Help_ENG.zip", oldHelp}});
        auto form = MakeForm(Server(), QMessageBox::Yes);
        form->StartButtonClick();
        EXPECT_EQ(told, QStringList{Message146}) << form->StatusLabel->text().toStdString();
        EXPECT_TRUE(form->RestartNeeded);
        EXPECT_EQ(kvtest::ReadTextFile(programFolder + QLatin1String(DownloadedProgramName)), program + "# 5\n");
        EXPECT_EQ(kvtest::ReadTextFile(programFolder + QStringLiteral("Help_DEU.zip")), newHelp);
        EXPECT_FALSE(QFileInfo::exists(programFolder + QStringLiteral("Help_ENG.zip")));
        EXPECT_EQ(HelpSetting(), QStringLiteral("7"));
        EXPECT_TRUE(PartFiles().isEmpty());
    }
}

// Both numbers equal what is installed, program 4 and help 3, and equal is not newer. Start then
// stays disabled, unlike after a refusal, a failure or a cancel, where it is enabled for another
// try.
TEST_F(LiveUpdateFormTest, NothingNewerOffersNothing)
{
    QString installed = QStringLiteral("3");
    LiveUpdateValue(QStringLiteral("Help_DEU"), installed, true);
    Release("program=4\r\nHelp_DEU=3\r\n");
    auto form = MakeForm(Server(), QMessageBox::Yes);
    form->StartButtonClick();
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(told, QStringList{Message115});
    EXPECT_FALSE(form->StartButton->isEnabled());
    EXPECT_TRUE(form->SchliessenButton->isEnabled());
}

TEST_F(LiveUpdateFormTest, AnsweringNoCancelsAndEnablesStart)
{
    Release("program=5\r\n");
    // Cancel counts as a refusal just like No. Each answer gets a window of its own, so the button
    // states of the first cannot carry over.
    for (const auto answer : {QMessageBox::No, QMessageBox::Cancel}) {
        auto form = MakeForm(Server(), answer);
        form->StartButtonClick();
        EXPECT_EQ(form->StatusLabel->text(), QStringLiteral("Abbruch durch Anwender!"));
        EXPECT_TRUE(form->StartButton->isEnabled());
        EXPECT_TRUE(form->SchliessenButton->isEnabled());
        EXPECT_FALSE(form->AbbruchButton->isEnabled());
        EXPECT_NE(form->result(), QDialog::Accepted);
    }
}

// Each case damages one thing about the help download, and the result must be the same: the old
// archive untouched, no partial file, no stored version and Start enabled again.
TEST_F(LiveUpdateFormTest, AFailedDownloadReplacesNothingAndLeavesNoPart)
{
    struct Case {
        const char* what;
        const char* reason; // in the status line
        // Gets the answers for the archive and for its signature, after the release has been
        // signed.
        std::function<void(kvtest::TestUpdateServer::Route& file, kvtest::TestUpdateServer::Route& sig)> spoil;
        qint64 helpCap = 64 * 1024 * 1024;
        kvtest::TZipMembers published = {}; // the archive the publisher signed, when not the new help
        const char* qtContext = nullptr;     // the reason is Qt's own text, in the language shown
    };
    // The bad signature has a single bit flipped, so its length still fits. The truncated answer
    // declares 100 bytes more than it sends. The oversized one is an ordinary archive under a cap
    // of 64 bytes: the zip headers for one index.htm already take 116 bytes (30 + 9, 46 + 9 and
    // 22). The archive without help pages is correctly signed and is refused for its content
    // alone.
    const Case cases[] = {
        {"bad signature", "signature", [](auto&, auto& sig) { sig.Body[3] = char(sig.Body[3] ^ 1); }},
        {"signature of another file", "signature", [this](auto&, auto& sig) { sig.Body = keys.Sign("other"); }},
        {"no signature", "404", [](auto&, auto& sig) { sig.Status = 404; }},
        {"truncated", "Connection closed", [](auto& file, auto&) { file.DeclaredLength = file.Body.size() + 100; },
         64 * 1024 * 1024, {}, "QHttp"},
        {"404", "404", [](auto& file, auto&) { file.Status = 404; }},
        {"oversized", "larger", [](auto&, auto&) {}, 64},
        {"no help inside", "help pages", [](auto&, auto&) {}, 64 * 1024 * 1024, {{"readme.txt", "x"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Release("program=4\r\nHelp_DEU=3\r\n",
                {{"Help_DEU.zip", c.published.empty() ? newHelp : MakeZip(c.published)}});
        // Must follow Release, which would replace the altered answers. Both names belong to the
        // release, so neither lookup adds a route while the other's reference is in use.
        c.spoil(Served("Help_DEU.zip"), Served("Help_DEU.zip.sig"));
        TUpdateServer s = Server();
        s.HelpCap = c.helpCap;
        auto form = MakeForm(s, QMessageBox::Yes);
        form->StartButtonClick();
        EXPECT_FALSE(form->StatusLabel->text().isEmpty());
        // Qt's network texts are shown translated when a translation is loaded, so the expected
        // text goes through the same lookup; without a translation it comes back unchanged. The
        // other reasons are compared as they stand.
        const QString reason = c.qtContext ? QCoreApplication::translate(c.qtContext, c.reason) : QString::fromLatin1(c.reason);
        EXPECT_TRUE(form->StatusLabel->text().contains(reason)) << form->StatusLabel->text().toStdString();
        EXPECT_TRUE(form->StartButton->isEnabled());
        EXPECT_NE(form->result(), QDialog::Accepted);
        EXPECT_EQ(kvtest::ReadTextFile(programFolder + QStringLiteral("Help_DEU.zip")), oldHelp);
        EXPECT_TRUE(PartFiles().isEmpty()) << PartFiles().join(u' ').toStdString();
        // With no version stored, the same help is offered again at the next start of the update.
        EXPECT_EQ(HelpSetting(), QStringLiteral("none"));
    }
}

// Whoever answers for the server can serve any file the publisher ever signed, and any
// version file; only what the signed version file names for a name is installed.
TEST_F(LiveUpdateFormTest, InstallsOnlyWhatTheSignedVersionFileNamesForThatName)
{
    // Larger than the help archive, so the archive fits within the program's entry.
    const QByteArray program = "#!/bin/sh\nexit 0\n" + QByteArray(4096, '#') + "\n";
    // Both numbers are newer than what is installed, so the program and the help are wanted and a
    // refusal cannot come from the numbers.
    const QByteArray offer = "program=4.1\r\nHelp_DEU=3\r\n";
    const kvtest::TReleaseFiles genuine = {{ExeFileName, program}, {"Help_DEU.zip", newHelp}};
    const QByteArray exe(ExeFileName);
    // Here spoil takes no arguments: the lambdas look up their routes when called, after Release
    // has filled them.
    struct Case {
        const char* what;
        const char* reason; // in the status line
        QByteArray versionText;
        kvtest::TReleaseFiles files;
        std::function<void()> spoil;
    };
    // A valid key pair of its own, but the window is given only the public key of keys.
    const kvtest::TestKeyPair stranger;
    const Case cases[] = {
        {"an unsigned version file", "signature", offer, genuine,
         [&] { Served("version.txt.sig").Status = 404; }},
        {"a version file signed by another key", "signature", offer, genuine,
         [&] { Served("version.txt.sig").Body = stranger.Sign(Served("version.txt").Body); }},
        {"a version file whose signature is of another one", "signature", offer, genuine,
         [&] { Served("version.txt.sig").Body = keys.Sign("program=4.1\r\n"); }},
        {"a huge help version with an old archive", "signature", "Help_DEU=3\r\n", {{"Help_DEU.zip", newHelp}},
         [&] {
             // The old archive was once signed; the entry is made to fit it, the number to pin it.
             Served("Help_DEU.zip").Body = oldHelp;
             // The archive's own signature is good and its entry fits. The version text below is
             // changed without signing it again, so the signature of the version file is what has
             // to refuse it.
             Served("Help_DEU.zip.sig").Body = keys.Sign(oldHelp);
             Served("version.txt").Body = "Help_DEU=2147483647\r\nHelp_DEU.zip.size=" +
                                          QByteArray::number(oldHelp.size()) + "\r\nHelp_DEU.zip.sha256=" +
                                          QCryptographicHash::hash(oldHelp, QCryptographicHash::Sha256).toHex() +
                                          "\r\n";
         }},
        {"a help archive under the program's name", "not the file", offer, genuine,
         [&] {
             // Signed with the right key, so its signature passes and only the size and hash in
             // the program's entry can tell that these are other bytes.
             Served(exe).Body = newHelp;
             Served(exe + ".sig").Body = keys.Sign(newHelp);
         }},
        {"a signed program of the same size, other bytes", "not the file", offer, genuine,
         [&] {
             QByteArray other = program;
             // The program is 4114 bytes long: 17 for the script, 4096 number signs and a line
             // end. Index 4112 is the last number sign, so the size stays the same and only the
             // SHA-256 differs.
             other[other.size() - 2] = '1';
             Served(exe).Body = other;
             Served(exe + ".sig").Body = keys.Sign(other);
         }},
        {"a shorter file", "not the file", offer, genuine,
         [&] {
             // 4113 bytes against an entry of 4114. The signature is made after the cut, so it
             // fits the shorter file.
             Served(exe).Body.chop(1);
             Served(exe + ".sig").Body = keys.Sign(Served(exe).Body);
         }},
        {"a longer file", "not the file", offer, genuine,
         [&] {
             // One byte over, 4115 against 4114, is still reported as not being the file, unlike
             // the far longer one below.
             Served(exe).Body += "\n";
             Served(exe + ".sig").Body = keys.Sign(Served(exe).Body);
         }},
        {"a far longer file, cut off at its entry's size", "larger", offer, genuine,
         [&] {
             // 1048576 bytes more than the entry's 4114, so the transfer is expected to stop at
             // the limit instead of running to the end.
             Served(exe).Body += QByteArray(1 << 20, '#');
             Served(exe + ".sig").Body = keys.Sign(Served(exe).Body);
         }},
        {"a file the version file names no entry for", "names no size", offer, {{"Help_DEU.zip", newHelp}},
         [&] { Served(exe) = kvtest::TestUpdateServer::Answer(200, program); }},
        {"a help archive whose entry is not the help's", "larger", "Help_DEU=3\r\n", {{"Help_DEU.zip", "x"}},
         [&] { Served("Help_DEU.zip").Body = newHelp; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Release(c.versionText, c.files);
        c.spoil();
        asked.clear();
        told.clear();
        auto form = MakeForm(Server(), QMessageBox::Yes);
        form->StartButtonClick();
        // The reason shows which check refused the release. Without it a case could pass because
        // some other check failed first.
        EXPECT_TRUE(form->StatusLabel->text().contains(QLatin1String(c.reason))) << form->StatusLabel->text().toStdString();
        EXPECT_TRUE(told.isEmpty()) << told.join(u'|').toStdString();
        EXPECT_TRUE(form->StartButton->isEnabled());
        EXPECT_NE(form->result(), QDialog::Accepted);
        EXPECT_FALSE(form->RestartNeeded);
        EXPECT_FALSE(QFileInfo::exists(programFolder + QLatin1String(DownloadedProgramName)));
        // In the cases about the program the help archive on the server is genuine, so the old one
        // staying shows that one refused file holds back the whole update.
        EXPECT_EQ(kvtest::ReadTextFile(programFolder + QStringLiteral("Help_DEU.zip")), oldHelp);
        EXPECT_TRUE(PartFiles().isEmpty()) << PartFiles().join(u' ').toStdString();
        EXPECT_EQ(HelpSetting(), QStringLiteral("none"));
    }
}

// The installed program counts as 4: the same number in either spelling and anything below it,
// down to a negative one, is not offered. The program is properly signed and has its entry, so the
// number alone decides.
TEST_F(LiveUpdateFormTest, ASignedProgramNotAboveTheInstalledOneIsNotOffered)
{
    const QByteArray program = "#!/bin/sh\nexit 0\n";
    for (const char* version : {"4", "4.0", "3.9", "0", "-5"}) {
        SCOPED_TRACE(version);
        Release(QByteArray("program=") + version + "\r\n", {{ExeFileName, program}});
        asked.clear();
        told.clear();
        auto form = MakeForm(Server(), QMessageBox::Yes);
        form->StartButtonClick();
        EXPECT_TRUE(asked.isEmpty());
        EXPECT_EQ(told, QStringList{Message115});
        EXPECT_FALSE(form->RestartNeeded);
        EXPECT_FALSE(QFileInfo::exists(programFolder + QLatin1String(DownloadedProgramName)));
        EXPECT_TRUE(PartFiles().isEmpty());
        EXPECT_EQ(HelpSetting(), QStringLiteral("none"));
        // Only the version file and its signature were asked for.
        for (const QByteArray& request : server.Requests)
            EXPECT_TRUE(request.startsWith("GET /Downloads/version.txt")) << request.toStdString();
        // Requests pile up over the loop. Clearing them keeps an unexpected request from being
        // reported again under the next version.
        server.Requests.clear();
    }
}

// The cancel button, Escape and the window's close box all stop a running transfer; the window
// stays open and says it was cancelled.
TEST_F(LiveUpdateFormTest, ACancelledSlowDownloadInstallsNothing)
{
    enum class How { Button, Escape, CloseBox };
    struct Case {
        const char* what;
        How how;
        // Either file can be the slow one. When it is the help archive, the program has already
        // arrived in full at the moment of the cancel.
        QByteArray file; // the slow download
    };
    const QByteArray exe(ExeFileName);
    const Case cases[] = {
        {"cancel button, help after the program", How::Button, "Help_DEU.zip"},
        {"Escape, help after the program", How::Escape, "Help_DEU.zip"},
        {"close box, help after the program", How::CloseBox, "Help_DEU.zip"},
        {"Escape, program", How::Escape, exe},
        {"close box, program", How::CloseBox, exe},
    };
    // Bytes that do not compress, so the archive stays large enough to be cut short.
    QByteArray noise(64 * 1024, Qt::Uninitialized);
    // A linear congruential generator with a fixed seed gives the same bytes in each run. Unsigned
    // overflow wraps at 32 bits, and the top byte is taken because the low bits repeat after short
    // periods. The first state is 3397979675, which gives the byte 202.
    quint32 state = 42;
    for (char& b : noise)
        b = char((state = state * 1103515245u + 12345u) >> 24);
    const QByteArray big = MakeZip({{"index.htm", "<html>big</html>"}, {"noise.bin", noise}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Release("program=4.1\r\nHelp_DEU=3\r\n", {{exe, "#!/bin/sh\n" + QByteArray(64 * 1024, '#')}, {"Help_DEU.zip", big}});
        // Slows this one answer, so the cancel falls into the middle of its transfer.
        Served(c.file).SlowMs = 20;
        auto form = MakeForm(Server(), QMessageBox::Yes);
        // The window has to be shown because windowHandle() is null until the native window
        // exists.
        form->show();
        bool cancelled = false;
        // The handler recognises the slow transfer by its full length, since the progress signal
        // does not carry a file name. The program has 65546 bytes and the archive is larger.
        const qint64 slowSize = Served(c.file).Body.size();
        QObject::connect(form->HttpCli1, &TUpdateClient::DocData, form.get(), [&](qint64 received, qint64 length, qint64) {
            // Into the slow one: with the program first, the help comes after it is in place.
            if (cancelled || received < 4096 || length != slowSize)
                return;
            // Set before acting, as the cancel can bring further progress signals, and a second
            // cancel would then hit a window that is already idle and could close it.
            cancelled = true;
            EXPECT_TRUE(form->StatusLabel->text().endsWith(u'%'));
            switch (c.how) {
            case How::Button:
                form->AbbruchButton->click();
                break;
            case How::Escape: {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                // A key goes to the widget with the focus and passes up to the window if nobody
                // takes it. Without a focus widget it is sent to the window directly.
                QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : form.get();
                QApplication::sendEvent(target, &press);
                break;
            }
            case How::CloseBox:
                // As the window system asks: a close event for the window.
                form->windowHandle()->close();
                break;
            }
        });
        form->StartButtonClick();
        // Proves that the handler really acted; otherwise the checks below would not be about a
        // cancel.
        EXPECT_TRUE(cancelled);
        EXPECT_EQ(form->StatusLabel->text(), Message15);
        EXPECT_TRUE(form->isVisible());
        EXPECT_NE(form->result(), QDialog::Accepted);
        EXPECT_TRUE(form->StartButton->isEnabled());
        EXPECT_TRUE(form->SchliessenButton->isEnabled());
        EXPECT_FALSE(form->AbbruchButton->isEnabled());
        EXPECT_TRUE(told.isEmpty()) << told.join(u'|').toStdString();
        EXPECT_FALSE(form->RestartNeeded);
        // This matters most when the help was slow: the complete program must not stay behind
        // without the help that belongs to it.
        EXPECT_FALSE(QFileInfo::exists(programFolder + QLatin1String(DownloadedProgramName)));
        EXPECT_EQ(kvtest::ReadTextFile(programFolder + QStringLiteral("Help_DEU.zip")), oldHelp);
        EXPECT_TRUE(PartFiles().isEmpty());
        EXPECT_EQ(HelpSetting(), QStringLiteral("none"));
        // Once idle, Escape and the close box close the window again.
        form->windowHandle()->close();
        EXPECT_FALSE(form->isVisible());
    }
}

// Each block keeps the window from getting a version file over a trusted connection, so no
// question may come up.
TEST_F(LiveUpdateFormTest, LeavesHttpsOnlyForHttps)
{
    kvtest::TestUpdateServer plain(false);
    // Version 9 would be offered if it were ever read, so a window that followed the plain address
    // would show it in asked as well as in the request list.
    plain.Routes["/Downloads/version.txt"] = kvtest::TestUpdateServer::Answer(200, "program=9\r\n");
    {
        SCOPED_TRACE("http address");
        TUpdateServer s = Server();
        s.VersionFile = plain.Url(QStringLiteral("/Downloads/version.txt"));
        auto form = MakeForm(s, QMessageBox::Yes);
        form->StartButtonClick();
        EXPECT_TRUE(form->StatusLabel->text().contains(QStringLiteral("https")));
        EXPECT_TRUE(asked.isEmpty());
        // The address is refused before anything is sent, not after an answer has come.
        EXPECT_TRUE(plain.Requests.isEmpty());
    }
    {
        SCOPED_TRACE("redirect to http");
        server.Routes["/Downloads/version.txt"] = kvtest::TestUpdateServer::Answer(302, {}, plain.Url(QStringLiteral("/Downloads/version.txt")).toEncoded());
        auto form = MakeForm(Server(), QMessageBox::Yes);
        form->StartButtonClick();
        EXPECT_TRUE(form->StatusLabel->text().contains(QStringLiteral("redirect")));
        EXPECT_TRUE(asked.isEmpty());
        EXPECT_TRUE(plain.Requests.isEmpty());
    }
    {
        SCOPED_TRACE("certificate not trusted");
        TUpdateServer s = Server();
        s.TrustedCAs.clear();
        // Also removes the redirect set up by the block above, so that the certificate is the only
        // obstacle left.
        Release("program=9\r\n");
        auto form = MakeForm(s, QMessageBox::Yes);
        form->StartButtonClick();
        EXPECT_TRUE(asked.isEmpty());
        EXPECT_TRUE(form->StartButton->isEnabled());
    }
}

TEST_F(LiveUpdateFormTest, AClosedPortMeansOffline)
{
    quint16 closed = 0;
    {
        // Port 0 lets the system pick a free port. The probe closes at the end of the block, after
        // which nobody listens there.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0));
        closed = probe.serverPort();
    }
    auto form = MakeForm(Server(), QMessageBox::Yes);
    form->Ping.Port = closed;
    form->StartButtonClick();
    EXPECT_EQ(told, QStringList{Message176});
    EXPECT_TRUE(form->StartButton->isEnabled());
    // The version file's address still leads to the running server, so zero connections show that
    // the window gave up after the failed check.
    EXPECT_EQ(server.Connections, 0);
}

TEST_F(LiveUpdateFormTest, HelpAsksForTheAnchorOfTheForm)
{
    auto form = MakeForm(Server(), QMessageBox::Yes);
    QStringList help;
    QObject::connect(form.get(), &TLiveUpdateForm::HelpRequested,
                     [&](const QString& page, const QString& anchor) { help << page << anchor; });
    form->HilfeButton->click();
    EXPECT_EQ(help, QStringList({QString(), QStringLiteral("LiveUpdateForm")}));
    // isHidden() asks whether the button itself was hidden. isVisible() would be false for each
    // button here, since the window is not shown.
    EXPECT_TRUE(form->Button1->isHidden());
    EXPECT_FALSE(form->AbbruchButton->isEnabled());
}

} // namespace
