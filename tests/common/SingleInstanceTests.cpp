// One instance per user, checked with real second processes, and the start-up probes.
#include "TestEnvironment.h"
#include "common/EnvironmentProbes.h"
#include "common/ProgramUnits.h"
#include "common/SingleInstance.h"
#include "common/StartupGlobals.h"
#include "platform/Environment.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {

// Runs the event loop until done() holds; gives up after 10 seconds.
bool WaitUntil(const std::function<bool()>& done)
{
    // The condition is polled every 10 ms while events are handled, so sockets and processes of
    // this test make progress meanwhile. It is tested once before exec(), so a condition that
    // already holds costs no wait, and once more at the end, which tells success from the timeout.
    QEventLoop loop;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    tick.start(10);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    if (!done())
        loop.exec();
    return done();
}

// Starts the probe program in the current environment and waits for its end.
int RunProbe(const QString& mode, const std::function<bool()>& alsoWaitFor = [] { return true; })
{
    QProcess probe;
    probe.setProcessChannelMode(QProcess::ForwardedChannels);
    probe.start(QStringLiteral(KV_INSTANCE_PROBE), {mode});
    if (!probe.waitForStarted(10000))
        return -1;
    // The wait runs the event loop instead of blocking in waitForFinished(), because the server
    // the probe talks to lives in this process and has to answer. alsoWaitFor covers a request
    // that is handled only after the probe has ended.
    const bool ended = WaitUntil([&] { return probe.state() == QProcess::NotRunning && alsoWaitFor(); });
    // A probe that did not start, ran too long or died from a signal gives -1, which keeps these
    // apart from its own exit codes.
    if (!ended || probe.exitStatus() != QProcess::NormalExit) {
        probe.kill();
        // Waiting after kill() lets the process be gone before its QProcess is destroyed.
        probe.waitForFinished(5000);
        return -1;
    }
    return probe.exitCode();
}

TEST(SingleInstanceTest, ASecondStartHandsOverAndEndsWithoutRewritingTheSettings)
{
    kvtest::ScopedHome home;
    const QString iniPath = home.configHome() + "/Kartovia/Kartov.ini";
    const QByteArray settings = "[GUI]\nShowPreview=0\n; written by hand\n";
    ASSERT_TRUE(kvtest::WriteTextFile(iniPath, settings));
    // Declared after home, so the units start inside the test home and are torn down before it.
    ProgramUnits units;

    // This is more than a question: when the answer is false, this process becomes the running
    // instance, and the server asked for below exists from then on.
    ASSERT_FALSE(IsAlreadyRunning());
    EXPECT_FALSE(SecondInstance);
    InstanceServer* server = RunningInstanceServer();
    ASSERT_NE(server, nullptr);
    int activations = 0;
    QObject::connect(server, &InstanceServer::activateRequested, [&] { ++activations; });

    EXPECT_EQ(RunProbe("second", [&] { return activations > 0; }), 0);
    EXPECT_EQ(activations, 1);
    // The whole file is compared byte by byte, so a lost comment line or a changed order would
    // count as a rewrite too.
    EXPECT_EQ(kvtest::ReadTextFile(iniPath), settings);

    // The instance keeps answering later starts.
    EXPECT_EQ(RunProbe("second", [&] { return activations > 1; }), 0);
    EXPECT_EQ(activations, 2);
}

TEST(SingleInstanceTest, TheLockOfACrashedInstanceDoesNotBlockTheNextStart)
{
    kvtest::ScopedHome home;
    ProgramUnits units;
    // RunProbe accepts only a normal exit, so the probe leaves with code 0 and yet keeps its lock
    // file on disk. The next check makes sure of that, or the test would prove nothing.
    ASSERT_EQ(RunProbe("crash"), 0);
    ASSERT_TRUE(QFileInfo::exists(InstanceLockPath()));

    EXPECT_FALSE(IsAlreadyRunning());
    ASSERT_NE(RunningInstanceServer(), nullptr);
    int activations = 0;
    QObject::connect(RunningInstanceServer(), &InstanceServer::activateRequested, [&] { ++activations; });
    // Besides ignoring the old lock, the new instance must be reachable under the name that later
    // starts look for.
    EXPECT_EQ(RunProbe("second", [&] { return activations > 0; }), 0);
    EXPECT_EQ(activations, 1);
}

TEST(SingleInstanceTest, ALockThatCannotBeCreatedCountsAsAFreeName)
{
    kvtest::ScopedHome home;
    ASSERT_TRUE(kvtest::WriteTextFile(home.path() + "/file", "x"));
    const QString saved = TempDir;
    // The first path runs through "file", a regular file, so no folder can be made below it,
    // whatever the user's rights; the second is empty. Both leave the program free to start, but
    // without a server.
    for (const QString& temp : {home.path() + "/file/kartovia/", QString()}) {
        TempDir = temp;
        EXPECT_FALSE(IsAlreadyRunning()) << temp.toStdString();
        EXPECT_FALSE(SecondInstance);
        EXPECT_EQ(RunningInstanceServer(), nullptr);
        // Gives up the state of this round, so that the next path is tried from the beginning.
        ReleaseInstance();
    }
    TempDir = saved;
}

TEST(SingleInstanceTest, WithoutARunningInstanceTheRequestGoesNowhere)
{
    kvtest::ScopedHome home;
    ProgramUnits units;
    // The units are up, but IsAlreadyRunning() has not been called, so this process has not made
    // itself the instance.
    EXPECT_EQ(FindRunningInstance(), nullptr);
    EXPECT_FALSE(PostActivateToRunningInstance());
}

TEST(SingleInstanceTest, AnythingButTheActivationRequestIsDropped)
{
    kvtest::ScopedHome home;
    ProgramUnits units;
    ASSERT_FALSE(IsAlreadyRunning());
    int activations = 0;
    QObject::connect(RunningInstanceServer(), &InstanceServer::activateRequested, [&] { ++activations; });

    QLocalSocket client;
    bool dropped = false;
    QObject::connect(&client, &QLocalSocket::disconnected, [&] { dropped = true; });
    client.connectToServer(InstanceServerName());
    // Connecting needs only a listening socket. The server handles the connection later, when
    // WaitUntil runs the event loop.
    ASSERT_TRUE(client.waitForConnected(5000));
    client.write("activatf\n");
    client.flush();
    // The client does not close the connection, so the disconnect has to come from the server.
    EXPECT_TRUE(WaitUntil([&] { return dropped; }));
    EXPECT_EQ(activations, 0);
}

TEST(EnvironmentProbesTest, TheEngineProbeDecidesDAOStatus)
{
    struct Case {
        const char* name;
        TEngineProbe probe;
        uint8_t status;
    };
    const Case cases[] = {
        {"present", [] { return true; }, 2},
        {"missing", [] { return false; }, 1},
        {"raises", []() -> bool { throw std::runtime_error("no engine"); }, 1},
        {"not registered", TEngineProbe{}, 1},
    };
    for (const Case& c : cases) {
        SetEngineProbe(c.probe);
        // Three cases in a row expect 1, so the status is cleared first; otherwise a value left
        // from the case before could pass.
        DAOStatus = 0;
        EXPECT_EQ(CheckDAOAndIE(), c.status == 2) << c.name;
        EXPECT_EQ(DAOStatus, c.status) << c.name;
    }
    // The probe is global and would otherwise stay set for later tests.
    SetEngineProbe({});
    // The last case found no engine, yet IEStatus is 2: it does not follow the engine probe.
    EXPECT_EQ(IEStatus, 2);
    EXPECT_EQ(IEVersion, QString::fromLatin1(qVersion()));
    EXPECT_EQ(IEMajorVersion, QT_VERSION_MAJOR);
}

TEST(EnvironmentProbesTest, TheMajorVersionIsTheNumberBeforeTheFirstDot)
{
    // Without a dot the whole text is the number, as "11" gives 11. Text with no number before the
    // dot gives 0, not an error.
    const std::pair<const char*, int32_t> cases[] = {
        {"6.0.2800.1106", 6}, {"11", 11}, {"10.5", 10}, {"", 0}, {"x.1", 0}, {".4", 0},
    };
    for (const auto& [text, major] : cases)
        EXPECT_EQ(MajorVersionOf(text), major) << text;
}

class NamedHost : public kv::Environment {
public:
    explicit NamedHost(QString name) : m_name(std::move(name)) {}
    QString hostName() const override { return m_name; }

private:
    QString m_name;
};

TEST(EnvironmentProbesTest, TheComputerNameHasAtMostFifteenCharacters)
{
    // "archive-server-" is exactly 15 characters; the cut keeps the hyphen at the end. Shorter
    // names, the empty one included, pass unchanged.
    const std::pair<const char*, const char*> cases[] = {
        {"archive-server-in-the-basement", "archive-server-"}, {"pc7", "pc7"}, {"", ""},
    };
    for (const auto& [host, expected] : cases) {
        NamedHost env(host);
        kv::Environment::setCurrent(&env);
        EXPECT_EQ(ReadComputerName(), QString(expected));
        // env lives for one round only, so the global pointer to it is cleared before it goes out
        // of scope.
        kv::Environment::setCurrent(nullptr);
    }
}

} // namespace
