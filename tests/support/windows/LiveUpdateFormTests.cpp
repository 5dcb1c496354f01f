// The live-update window against a real HTTPS server on 127.0.0.1 whose certificate is
// trusted only through the window's server parameter, and files signed with a test key.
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

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Fixture that runs a whole update inside the test process: a local server delivers the version
// file, the downloads and their signatures, and a temporary folder stands for the program's
// folder. Offer and Publish fill the server's routes, Server describes it to the window, and
// MakeForm builds a window that answers its own questions. StartButtonClick then runs the update
// to its end, and the test compares files, setting, status line and collected messages.
class LiveUpdateFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        home = std::make_unique<kvtest::ScopedHome>();
        Optionen = TOptionen{};
        units = std::make_unique<ProgramUnits>();
        Optionen.Language = QStringLiteral("DEU");
        LoadMessages();
        // The closing slash is part of the value because file names are appended directly.
        programFolder = folder.path() + u'/';
        ASSERT_TRUE(kvtest::WriteZip(programFolder + QStringLiteral("Help_DEU.zip"), {{"index.htm", "old help"}}));
        // Kept byte for byte, so a test can show that a failed update left the installed archive
        // alone.
        oldHelp = kvtest::ReadTextFile(programFolder + QStringLiteral("Help_DEU.zip"));
        newHelp = MakeZip({{"index.htm", "<html>new help</html>"}});
    }
    void TearDown() override
    {
        units.reset();
        home.reset();
    }

    // Returns an archive as bytes for the server to send. The file is just a step on the way and
    // is removed at once, because it lies in the program folder under test.
    QByteArray MakeZip(const kvtest::TZipMembers& members)
    {
        const QString file = folder.path() + QStringLiteral("/made.zip");
        EXPECT_TRUE(kvtest::WriteZip(file, members));
        const QByteArray bytes = kvtest::ReadTextFile(file);
        QFile::remove(file);
        return bytes;
    }

    // Sets the version file alone, without a signature beside it. A second call replaces the first
    // answer.
    void Offer(const QByteArray& versionFile) { server.Routes["/Downloads/version.txt"] = kvtest::TestUpdateServer::Answer(200, versionFile); }
    // Offers a file together with the signature of exactly these bytes. A test that changes the
    // body afterwards has to sign it again, unless a wrong signature is what it wants.
    void Publish(const QByteArray& name, const QByteArray& body)
    {
        server.Routes["/Downloads/" + name] = kvtest::TestUpdateServer::Answer(200, body);
        server.Routes["/Downloads/" + name + ".sig"] = kvtest::TestUpdateServer::Answer(200, keys.Sign(body));
    }

    // Returns a fresh description each time, so a test may change one value, such as the size cap
    // or the certificates, without touching the others.
    TUpdateServer Server() const
    {
        TUpdateServer s;
        s.VersionFile = server.Url(QStringLiteral("/Downloads/version.txt"));
        // The server's certificate is accepted through this list and not through the system's
        // store. The test that clears the list relies on that.
        s.TrustedCAs = {kvtest::FixtureCertificate()};
        s.PublisherKey = keys.Public;
        s.TransferTimeoutMs = 10000;
        return s;
    }

    // The reply to the question is fixed in advance, so the update runs through without a user.
    // The texts of questions and messages are kept apart in asked and told.
    std::unique_ptr<TLiveUpdateForm> MakeForm(const TUpdateServer& s, QMessageBox::StandardButton answer)
    {
        auto form = std::make_unique<TLiveUpdateForm>(nullptr, s);
        form->ProgramFolder = programFolder;
        // Set explicitly so that a version such as 4.1 is read the same way under any locale of
        // the machine.
        form->DecimalSeparator = u'.';
        form->Ping.Host = QStringLiteral("127.0.0.1");
        // The check for a connection goes to the same port as the test server, so it succeeds as
        // long as the server listens.
        form->Ping.Port = s.VersionFile.port();
        form->Ask = [this, answer](const QString&, const QString& text) {
            asked << text;
            return answer;
        };
        form->Inform = [this](const QString& text) { told << text; };
        return form;
    }

    // The last argument chooses the direction: false reads into value and true stores it. If
    // nothing is stored, value keeps "none", which tells an untouched setting from a stored "0".
    QString HelpSetting()
    {
        QString value = QStringLiteral("none");
        LiveUpdateValue(QStringLiteral("Help_DEU"), value, false);
        return value;
    }
    // Downloads in progress are recognised by the ending .part. An empty list means that nothing
    // half finished was left behind.
    QStringList PartFiles() const { return QDir(programFolder).entryList({QStringLiteral("*.part")}, QDir::Files); }

    std::unique_ptr<kvtest::ScopedHome> home;
    std::unique_ptr<ProgramUnits> units;
    QTemporaryDir folder;
    QString programFolder;
    QByteArray oldHelp, newHelp;
    kvtest::TestUpdateServer server;
    kvtest::TestKeyPair keys;
    QStringList asked, told;
};

TEST_F(LiveUpdateFormTest, AHelpOnlyUpdateReplacesTheArchiveAndKeepsRunning)
{
    // Version 4 of the program is not newer than the running one, so the help is the sole thing on
    // offer. No help version is stored yet, and 3 counts as newer than that.
    Offer("program=4\r\nHelp_DEU=3\r\n");
    Publish("Help_DEU.zip", newHelp);
    auto form = MakeForm(Server(), QMessageBox::Yes);
    form->StartButtonClick();
    EXPECT_EQ(asked, QStringList{Message126}) << form->StatusLabel->text().toStdString();
    EXPECT_EQ(told, QStringList{Message177}) << form->StatusLabel->text().toStdString();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    // New help pages can be used at once, whereas a new program needs a restart, as the next test
    // shows.
    EXPECT_FALSE(form->RestartNeeded);
    EXPECT_EQ(kvtest::ReadTextFile(programFolder + QStringLiteral("Help_DEU.zip")), newHelp);
    EXPECT_EQ(HelpSetting(), QStringLiteral("3"));
    EXPECT_TRUE(PartFiles().isEmpty());
    // The requests carry the agent and accept the window is known by.
    ASSERT_FALSE(server.Requests.isEmpty());
    EXPECT_TRUE(server.Requests.first().contains("User-Agent: Mozilla/3.0 (compatible)"));
    EXPECT_TRUE(server.Requests.first().contains("image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*"));
}

TEST_F(LiveUpdateFormTest, AProgramUpdateLeavesAnExecutableForTheRestart)
{
    // 4.1 is newer than the running program although 4 is not, so the part after the point must
    // count in the comparison.
    Offer("program=4.1\r\n");
    const QByteArray program = "#!/bin/sh\nexit 0\n";
    Publish(QByteArray(ExeFileName), program);
    auto form = MakeForm(Server(), QMessageBox::Yes);
    form->StartButtonClick();
    EXPECT_EQ(told, QStringList{Message146});
    EXPECT_TRUE(form->RestartNeeded);
    // The program is fetched under ExeFileName but stored under another name, to be put in place
    // at the restart.
    const QString installed = programFolder + QLatin1String(DownloadedProgramName);
    EXPECT_EQ(kvtest::ReadTextFile(installed), program);
    // A downloaded file is not executable by itself, so the update has to set the permission.
    EXPECT_TRUE(QFileInfo(installed).isExecutable());
    EXPECT_EQ(HelpSetting(), QStringLiteral("0")); // written also when only the program came
}

TEST_F(LiveUpdateFormTest, NothingNewerOffersNothing)
{
    QString installed = QStringLiteral("3");
    // Stores 3 as the installed help version through a variable, because the function takes its
    // value by reference. The server offers the same 3, and equal is not newer.
    LiveUpdateValue(QStringLiteral("Help_DEU"), installed, true);
    Offer("program=4\r\nHelp_DEU=3\r\n");
    auto form = MakeForm(Server(), QMessageBox::Yes);
    form->StartButtonClick();
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(told, QStringList{Message115});
    // With nothing to fetch, a second start is not offered and closing is what remains.
    EXPECT_FALSE(form->StartButton->isEnabled());
    EXPECT_TRUE(form->SchliessenButton->isEnabled());
}

TEST_F(LiveUpdateFormTest, AnsweringNoCancelsAndEnablesStart)
{
    Offer("program=5\r\n");
    // No and Cancel must have the same effect. Nothing is published here, so an attempt to
    // download in spite of the answer would end in another status text.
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

TEST_F(LiveUpdateFormTest, AFailedDownloadReplacesNothingAndLeavesNoPart)
{
    struct Case {
        const char* what;
        const char* reason; // in the status line
        // Gets the routes of the file and its signature after both were published correctly, and
        // damages one or both.
        std::function<void(kvtest::TestUpdateServer::Route& file, kvtest::TestUpdateServer::Route& sig)> spoil;
        // The default is 64 * 1024 * 1024 = 67108864 bytes, far above the test archive, so the cap
        // matters just in the one case that lowers it.
        qint64 helpCap = 64 * 1024 * 1024;
    };
    // Each case breaks one thing. Flipping the lowest bit of the fourth signature byte leaves its
    // length intact; the signature of "other" is genuine but belongs to different bytes; the
    // truncated file announces 100 bytes more than are sent. The archive without index.htm is
    // signed anew, so it passes the signature and must fail on its contents.
    const Case cases[] = {
        {"bad signature", "signature", [](auto&, auto& sig) { sig.Body[3] = char(sig.Body[3] ^ 1); }},
        {"signature of another file", "signature", [this](auto&, auto& sig) { sig.Body = keys.Sign("other"); }},
        {"no signature", "404", [](auto&, auto& sig) { sig.Status = 404; }},
        {"truncated", "closed", [](auto& file, auto&) { file.DeclaredLength = file.Body.size() + 100; }},
        {"404", "404", [](auto& file, auto&) { file.Status = 404; }},
        {"oversized", "larger", [](auto&, auto&) {}, 64},
        {"no help inside", "help pages", [this](auto& file, auto& sig) {
             file.Body = MakeZip({{"readme.txt", "x"}});
             sig.Body = keys.Sign(file.Body);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Offer("program=4\r\nHelp_DEU=3\r\n");
        // Publishing again in each round undoes the damage of the round before.
        Publish("Help_DEU.zip", newHelp);
        c.spoil(server.Routes["/Downloads/Help_DEU.zip"], server.Routes["/Downloads/Help_DEU.zip.sig"]);
        TUpdateServer s = Server();
        s.HelpCap = c.helpCap;
        auto form = MakeForm(s, QMessageBox::Yes);
        form->StartButtonClick();
        EXPECT_FALSE(form->StatusLabel->text().isEmpty());
        // The reason is a piece of the status text. It makes sure that the download failed at the
        // intended step and not for some other cause.
        EXPECT_TRUE(form->StatusLabel->text().contains(QLatin1String(c.reason))) << form->StatusLabel->text().toStdString();
        EXPECT_TRUE(form->StartButton->isEnabled());
        EXPECT_NE(form->result(), QDialog::Accepted);
        EXPECT_EQ(kvtest::ReadTextFile(programFolder + QStringLiteral("Help_DEU.zip")), oldHelp);
        EXPECT_TRUE(PartFiles().isEmpty()) << PartFiles().join(u' ').toStdString();
        // The version must not be stored after a failure, or the next run would take the help for
        // up to date.
        EXPECT_EQ(HelpSetting(), QStringLiteral("none"));
    }
}

TEST_F(LiveUpdateFormTest, ACancelledSlowDownloadReplacesNothing)
{
    Offer("program=4\r\nHelp_DEU=3\r\n");
    const QByteArray big = MakeZip({{"index.htm", QByteArray(64 * 1024, 'x')}, {"noise.bin", QByteArray::number(42)}});
    Publish("Help_DEU.zip", big);
    // The delay stretches the transfer, so there is time to cancel while it runs.
    server.Routes["/Downloads/Help_DEU.zip"].SlowMs = 20;
    auto form = MakeForm(Server(), QMessageBox::Yes);
    bool sawProgress = false;
    // StartButtonClick returns after the transfer has ended, so the cancel has to come from inside
    // it, from the progress signal. The signal is emitted repeatedly, and the flag limits the
    // click to one.
    QObject::connect(form->HttpCli1, &TUpdateClient::DocData, form.get(), [&](qint64, qint64, qint64) {
        if (!sawProgress && form->AbbruchButton->isEnabled()) {
            sawProgress = true;
            EXPECT_TRUE(form->StatusLabel->text().endsWith(u'%'));
            form->AbbruchButton->click();
        }
    });
    form->StartButtonClick();
    // Without this the test could pass on a download that ended before anything was cancelled.
    EXPECT_TRUE(sawProgress);
    EXPECT_EQ(form->StatusLabel->text(), Message15);
    EXPECT_TRUE(form->StartButton->isEnabled());
    EXPECT_EQ(kvtest::ReadTextFile(programFolder + QStringLiteral("Help_DEU.zip")), oldHelp);
    EXPECT_TRUE(PartFiles().isEmpty());
}

TEST_F(LiveUpdateFormTest, LeavesHttpsOnlyForHttps)
{
    kvtest::TestUpdateServer plain(false);
    // Version 9 would surely be offered. An empty asked therefore shows that the answer was never
    // used.
    plain.Routes["/Downloads/version.txt"] = kvtest::TestUpdateServer::Answer(200, "program=9\r\n");
    {
        SCOPED_TRACE("http address");
        TUpdateServer s = Server();
        s.VersionFile = plain.Url(QStringLiteral("/Downloads/version.txt"));
        auto form = MakeForm(s, QMessageBox::Yes);
        form->StartButtonClick();
        EXPECT_TRUE(form->StatusLabel->text().contains(QStringLiteral("https")));
        EXPECT_TRUE(asked.isEmpty());
        EXPECT_TRUE(plain.Requests.isEmpty());
    }
    {
        SCOPED_TRACE("redirect to http");
        // The first request goes to the HTTPS server and is answered with 302 and an http address.
        // Following it would show up in plain.Requests.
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
        // Replaces the redirect of the block before with a proper version file, so the missing
        // certificate is the one obstacle left.
        Offer("program=9\r\n");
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
        // Port 0 lets the system pick a free port. The probe closes at the end of the block, which
        // leaves a number on which nobody listens.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0));
        closed = probe.serverPort();
    }
    auto form = MakeForm(Server(), QMessageBox::Yes);
    // Just the connection check is sent to the closed port; the update address still works. Zero
    // connections on the server thus show that the check comes first and stops the update.
    form->Ping.Port = closed;
    form->StartButtonClick();
    EXPECT_EQ(told, QStringList{Message176});
    EXPECT_TRUE(form->StartButton->isEnabled());
    EXPECT_EQ(server.Connections, 0);
}

TEST_F(LiveUpdateFormTest, HelpAsksForTheAnchorOfTheForm)
{
    auto form = MakeForm(Server(), QMessageBox::Yes);
    QStringList help;
    QObject::connect(form.get(), &TLiveUpdateForm::HelpRequested,
                     [&](const QString& page, const QString& anchor) { help << page << anchor; });
    form->HilfeButton->click();
    // Page and anchor are collected one after the other: the empty page means the start page,
    // followed by the anchor of this form.
    EXPECT_EQ(help, QStringList({QString(), QStringLiteral("LiveUpdateForm")}));
    EXPECT_TRUE(form->Button1->isHidden());
    // Cancelling makes sense during a transfer, so the button is off in a window that has not
    // started one.
    EXPECT_FALSE(form->AbbruchButton->isEnabled());
}

} // namespace
