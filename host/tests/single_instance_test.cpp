/*
 * Checks where the program puts its single-instance socket, how a second start passes its link
 * through it, and how connections to it are limited. SingleInstance::ServerPath turns the
 * environment into a socket path, the running instance listens there, and HandOver or a real child
 * process connects to the same path. The shared state is the process environment: ServerPath
 * follows XDG_RUNTIME_DIR and TMPDIR, and child processes inherit both. A test therefore sets them
 * before it asks for a path or starts the program.
 */
#include "command_line.h"
#include "deep_link_handover.h"
#include "host_fixture.h"
#include "host_main.h"
#include "single_instance.h"
#include "wait_for.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace kadenzo::host;

namespace
{

// A copy of the program without data/app.so beside it: it can hand over,
// but any attempt to open its own window ends with exit code 1.
QString ProgramWithoutAppModule(const QTemporaryDir& dir)
{
    // QFile::copy does not overwrite, so the folder passed in must not hold a copy already.
    const QString copy = dir.filePath(QStringLiteral("Kadenzo"));
    QFile::copy(QStringLiteral(KADENZO_PROGRAM_PATH), copy);
    QFile::setPermissions(copy, QFile::permissions(copy) | QFileDevice::ExeOwner);
    return copy;
}

// Returns the exit code, or -1 after a crash, so that a crash cannot pass for one of the codes the
// tests expect. The end is awaited through WaitFor and not QProcess::waitForFinished, which would
// block this thread's event loop while the instance the child talks to lives on this thread.
int RunToEnd(QProcess& process, const QString& program, const QStringList& arguments)
{
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForStarted(10000));
    EXPECT_TRUE(WaitFor([&] { return process.state() == QProcess::NotRunning; }, 20000));
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// Sets an environment variable for one scope and restores it afterwards.
class ScopedEnvironment
{
public:
    // The old value is read before the new one is set. A null value removes the variable, while an
    // empty but non-null one sets it to an empty string.
    ScopedEnvironment(const char* name, const QByteArray& value) : m_name(name), m_saved(qgetenv(name))
    {
        if (value.isNull())
        {
            qunsetenv(name);
        }
        else
        {
            qputenv(name, value);
        }
    }
    ~ScopedEnvironment()
    {
        // qgetenv gave a null array if the variable did not exist, so it is removed again and not
        // left behind as an empty one.
        if (m_saved.isNull())
        {
            qunsetenv(m_name);
        }
        else
        {
            qputenv(m_name, m_saved);
        }
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char* m_name;
    QByteArray m_saved;
};

} // namespace

TEST(SingleInstance, ServerLivesInTheUserRuntimeFolder)
{
    // QTemporaryDir makes its folder with mode 0700, which the path check requires before it uses
    // a runtime folder.
    QTemporaryDir runtime;
    ScopedEnvironment environment("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    EXPECT_EQ(
        SingleInstance::ServerPath(QStringLiteral("GLINTEL_RUNNER_WIN32_WINDOW"), QStringLiteral("Kadenzo")),
        runtime.filePath(QStringLiteral("GLINTEL_RUNNER_WIN32_WINDOW-Kadenzo")));
}

// A runtime folder that others may enter, that is a link, or that is not the
// user's own is not used: the socket goes into the private folder instead.
TEST(SingleInstance, RuntimeFolderIsUsedOnlyWhenPrivate)
{
    QTemporaryDir tmp;
    ScopedEnvironment tmpEnvironment("TMPDIR", tmp.path().toUtf8());
    // The path expected whenever the runtime folder is turned down: for user id 1000 it is
    // kadenzo-1000/W-K below the temporary folder set above.
    const QString fallback = tmp.filePath(QStringLiteral("kadenzo-%1/W-K").arg(getuid()));
    const QString runtime = tmp.filePath(QStringLiteral("runtime"));
    const QString real = tmp.filePath(QStringLiteral("real"));
    // The target of the link case is an own 0700 folder, so being a link is the only thing that
    // can rule it out.
    ASSERT_TRUE(QDir().mkdir(real));
    ::chmod(real.toLocal8Bit().constData(), 0700);
    const struct
    {
        const char* name;
        std::function<void()> stage;
        // Whether the socket is expected in the runtime folder (true) or in the fallback.
        bool used;
        bool needsRoot;
    } cases[] = {
        {"own, 0700", [&] { ::chmod(runtime.toLocal8Bit().constData(), 0700); }, true, false},
        {"own, open to the group", [&] { ::chmod(runtime.toLocal8Bit().constData(), 0770); }, false, false},
        {"own, open to all", [&] { ::chmod(runtime.toLocal8Bit().constData(), 0777); }, false, false},
        {"a link to an own 0700 folder",
         [&]
         {
             // The name has to be free first, because a link cannot be made over an existing
             // folder.
             QDir(runtime).removeRecursively();
             QFile::link(real, runtime);
         },
         false, false},
        {"missing", [&] { QDir(runtime).removeRecursively(); }, false, false},
        {"another user's, 0700",
         [&] { ASSERT_EQ(::chown(runtime.toLocal8Bit().constData(), 65534, 65534), 0); }, false, true},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.name);
        // Only root may give a folder to another user, so this case is passed over for ordinary
        // users.
        if (entry.needsRoot && getuid() != 0)
        {
            continue;
        }
        // Clears what the previous case left. A link goes with QFile::remove, which fails
        // harmlessly on a real folder; removeRecursively then takes a real folder. If a link
        // stayed behind, the mkdir below would fail.
        QFile::remove(runtime);
        QDir(runtime).removeRecursively();
        ASSERT_TRUE(QDir().mkdir(runtime));
        entry.stage();
        // Set for one case only; the old value is back before the next case is staged.
        ScopedEnvironment environment("XDG_RUNTIME_DIR", runtime.toUtf8());
        EXPECT_EQ(SingleInstance::ServerPath(QStringLiteral("W"), QStringLiteral("K")),
                  entry.used ? runtime + QStringLiteral("/W-K") : fallback);
    }
}

// Without a runtime folder the socket goes into a 0700 folder of the user's
// own in the shared temporary folder, never into one another user made.
TEST(SingleInstance, ServerWithoutRuntimeFolderLivesInAPrivateFolder)
{
    // Both values are kept for the end of the test; null means the variable was not set.
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray savedTmp = qgetenv("TMPDIR");
    qunsetenv("XDG_RUNTIME_DIR");
    QTemporaryDir tmp;
    qputenv("TMPDIR", tmp.path().toUtf8());
    const QString folder = tmp.filePath(QStringLiteral("kadenzo-%1").arg(getuid()));
    // Called anew for each check, because ServerPath does more than build a string: it also
    // creates the private folder and repairs its mode.
    const auto path = []() { return SingleInstance::ServerPath(QStringLiteral("W"), QStringLiteral("K")); };

    EXPECT_EQ(path(), folder + QStringLiteral("/W-K"));
    // The folder exists only because path() ran just before; the mask below drops the file type
    // bits and leaves the permissions.
    struct stat info = {};
    ASSERT_EQ(::stat(folder.toLocal8Bit().constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // Ours but open to others: closed again.
    ::chmod(folder.toLocal8Bit().constData(), 0777);
    EXPECT_EQ(path(), folder + QStringLiteral("/W-K"));
    ASSERT_EQ(::stat(folder.toLocal8Bit().constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // A link planted under the name, even to a folder of ours: refused.
    QDir(folder).removeRecursively();
    ASSERT_TRUE(QDir().mkdir(tmp.filePath(QStringLiteral("elsewhere"))));
    ASSERT_TRUE(QFile::link(tmp.filePath(QStringLiteral("elsewhere")), folder));
    // An empty path means there is no acceptable place. HandOver and Listen must both fail on it
    // and not pick some other socket.
    EXPECT_TRUE(path().isEmpty());
    EXPECT_FALSE(SingleInstance::HandOver(path(), QStringLiteral("kadenzo://x")));
    SingleInstance refused(path());
    EXPECT_FALSE(refused.Listen());
    // Removes the link and not its target, which frees the name for the folder made below.
    QFile::remove(folder);

    // Another user's folder under the name: refused (needs root to stage).
    if (getuid() == 0)
    {
        ASSERT_TRUE(QDir().mkdir(folder));
        ASSERT_EQ(::chown(folder.toLocal8Bit().constData(), 65534, 65534), 0);
        EXPECT_TRUE(path().isEmpty());

        // A socket of another user's in our folder gets no link.
        ASSERT_EQ(::chown(folder.toLocal8Bit().constData(), 0, 0), 0);
        // The folder is ours again, so path() is accepted and the owner of the socket file is all
        // that remains to object to.
        QLocalServer planted;
        ASSERT_TRUE(planted.listen(path()));
        // Changes the owner of the socket file alone; the server behind it still runs in this
        // process and could accept.
        ASSERT_EQ(::lchown(path().toLocal8Bit().constData(), 65534, 65534), 0);
        EXPECT_FALSE(SingleInstance::HandOver(path(), QStringLiteral("kadenzo://x")));
        EXPECT_FALSE(planted.hasPendingConnections());
    }

    // qputenv with a null array would leave the variable set but empty, so one that was not set
    // before is removed afterwards.
    qputenv("XDG_RUNTIME_DIR", savedRuntime);
    if (savedRuntime.isNull())
    {
        qunsetenv("XDG_RUNTIME_DIR");
    }
    qputenv("TMPDIR", savedTmp);
    if (savedTmp.isNull())
    {
        qunsetenv("TMPDIR");
    }
}

TEST_F(HostFixture, SecondStartHandsOverItsLinkAndExitsWithoutAWindow)
{
    QTemporaryDir runtime;
    QTemporaryDir programDir;
    // The child processes inherit this folder and so arrive at the same socket path as the
    // instance below.
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    // With this copy, exit code 0 shows that the start did not go on to open its own window, since
    // that would end with 1.
    const QString program = ProgramWithoutAppModule(programDir);

    CreateWindow();
    SingleInstance instance(
        SingleInstance::ServerPath(QLatin1String(kWindowClass), QLatin1String(kWindowTitle)));
    ASSERT_TRUE(instance.Listen());
    QObject::connect(&instance, &SingleInstance::handOverReceived, m_window.get(),
                     &GlintelWindow::ReceiveHandOver);
    // Minimised first, so that the window being brought back by the hand-over can be seen.
    m_window->showMinimized();
    Settle();
    bool minimisedWhenLinkArrived = false;
    int received = 0;
    QObject::connect(m_window->DeepLinks(), &DeepLinkHandover::linkReceived,
                     [&]()
                     {
                         // The window state is sampled inside the signal, because by the time the
                         // test looks again the window is already restored.
                         ++received;
                         minimisedWhenLinkArrived = m_window->windowState().testFlag(Qt::WindowMinimized);
                     });

    QProcess second;
    EXPECT_EQ(RunToEnd(second, program, {QStringLiteral("kadenzo://pages/activity")}), 0)
        << second.readAllStandardError().toStdString();
    ASSERT_TRUE(WaitFor([&] { return received == 1; }));
    EXPECT_EQ(m_window->DeepLinks()->LatestLink(), QStringLiteral("kadenzo://pages/activity"));
    EXPECT_TRUE(minimisedWhenLinkArrived) << "the link is handed over before the window is shown";
    EXPECT_FALSE(m_window->windowState().testFlag(Qt::WindowMinimized));
    EXPECT_TRUE(m_window->isVisible());

    // A maximised window stays maximised; an unacceptable link is not passed on.
    m_window->showMaximized();
    Settle();
    QProcess third;
    EXPECT_EQ(RunToEnd(third, program, {QStringLiteral("https://elsewhere/")}), 0);
    // Nothing is expected to arrive, so there is no condition to wait for; settling gives a
    // wrongly passed link time to show up in the counter.
    Settle();
    EXPECT_TRUE(m_window->windowState().testFlag(Qt::WindowMaximized));
    EXPECT_EQ(received, 1);

    // Of many links handed over, only the latest is kept.
    const QString server =
        SingleInstance::ServerPath(QLatin1String(kWindowClass), QLatin1String(kWindowTitle));
    for (int i = 0; i < 50; ++i)
    {
        ASSERT_TRUE(SingleInstance::HandOver(server, QStringLiteral("kadenzo://pages/%1").arg(i)));
        // One link was counted before the loop, so round 0 waits for 2 and round 49 for 51.
        // Waiting in each round makes sure every link arrived before the next is sent.
        ASSERT_TRUE(WaitFor([&] { return received == 2 + i; }));
    }
    EXPECT_EQ(m_window->DeepLinks()->LatestLink(), QStringLiteral("kadenzo://pages/49"));
    qunsetenv("XDG_RUNTIME_DIR");
}

// At most kMaxConnections are read at once; one that stalls is dropped after
// the read time-out, one that sends too much at once.
TEST(SingleInstance, BoundsItsConnections)
{
    QTemporaryDir runtime;
    const QString path = runtime.filePath(QStringLiteral("W-K"));
    SingleInstance instance(path);
    // Long enough that the silent connections are not dropped for their silence while the limit is
    // being tested.
    instance.SetReadTimeout(60000);
    ASSERT_TRUE(instance.Listen());
    QStringList links;
    QObject::connect(&instance, &SingleInstance::handOverReceived,
                     [&](const QString& link) { links.append(link); });
    const auto closed = [](QLocalSocket& socket)
    { return WaitFor([&] { return socket.state() == QLocalSocket::UnconnectedState; }); };

    std::vector<std::unique_ptr<QLocalSocket>> silent;
    for (int i = 0; i < SingleInstance::kMaxConnections; ++i)
    {
        silent.push_back(std::make_unique<QLocalSocket>());
        silent.back()->connectToServer(path);
    }
    // All places must be taken before the extra client connects, or it could be accepted as one of
    // them.
    ASSERT_TRUE(WaitFor([&] { return instance.ConnectionCount() == SingleInstance::kMaxConnections; }));
    QLocalSocket extra;
    extra.connectToServer(path);
    extra.write("kadenzo://extra\n");
    EXPECT_TRUE(closed(extra)) << "one more connection is closed unread";
    for (const auto& socket : silent)
    {
        EXPECT_EQ(socket->state(), QLocalSocket::ConnectedState);
        socket->disconnectFromServer();
    }
    // The places have to be free again, or the hand-over below would be turned away like the extra
    // connection.
    ASSERT_TRUE(WaitFor([&] { return instance.ConnectionCount() == 0; }));
    ASSERT_TRUE(SingleInstance::HandOver(path, QStringLiteral("kadenzo://after")));
    ASSERT_TRUE(WaitFor([&] { return !links.isEmpty(); }));
    // The extra client sent a complete line, so its absence here shows that it was not read.
    EXPECT_EQ(links, QStringList{QStringLiteral("kadenzo://after")});

    QLocalSocket flood;
    flood.connectToServer(path);
    // There is no newline and the time-out is still 60000 ms, so it is the size that has to end
    // this connection.
    flood.write(QByteArray(kMaxDeepLinkLength * 4 + 2, 'a'));
    EXPECT_TRUE(closed(flood));

    // Shortened before the last client connects, whose link lacks the closing newline and so stays
    // incomplete.
    instance.SetReadTimeout(50);
    QLocalSocket stalled;
    stalled.connectToServer(path);
    stalled.write("kadenzo://never-ends");
    EXPECT_TRUE(closed(stalled));
    EXPECT_EQ(instance.ConnectionCount(), 0);
    EXPECT_EQ(links.size(), 1);
}

TEST(Program, MissingAppModuleExitsWithOne)
{
    QTemporaryDir runtime;
    QTemporaryDir programDir;
    const QString program = ProgramWithoutAppModule(programDir);
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Set for the child alone. The folder is new and holds no socket, so there is no instance to
    // hand over to and the program must try to open its own window.
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    EXPECT_EQ(RunToEnd(process, program, {}), 1);
}
