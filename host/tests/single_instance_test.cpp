#include "deep_link_handover.h"
#include "host_fixture.h"
#include "host_main.h"
#include "single_instance.h"
#include "wait_for.h"

#include <QFile>
#include <QLocalServer>
#include <QProcess>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <unistd.h>

using namespace kadenzo::host;

namespace
{

// A copy of the program without data/app.so beside it: it can hand over,
// but any attempt to open its own window ends with exit code 1.
QString ProgramWithoutAppModule(const QTemporaryDir& dir)
{
    const QString copy = dir.filePath(QStringLiteral("Kadenzo"));
    QFile::copy(QStringLiteral(KADENZO_PROGRAM_PATH), copy);
    QFile::setPermissions(copy, QFile::permissions(copy) | QFileDevice::ExeOwner);
    return copy;
}

int RunToEnd(QProcess& process, const QString& program, const QStringList& arguments)
{
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForStarted(10000));
    EXPECT_TRUE(WaitFor([&] { return process.state() == QProcess::NotRunning; }, 20000));
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

} // namespace

TEST(SingleInstance, AcceptsOnlyBoundedKadenzoLinks)
{
    EXPECT_TRUE(SingleInstance::IsAcceptableLink(QStringLiteral("kadenzo://pages/activity")));
    EXPECT_FALSE(SingleInstance::IsAcceptableLink(QStringLiteral("https://pages/activity")));
    EXPECT_FALSE(SingleInstance::IsAcceptableLink(QStringLiteral("kadenzo://a\nb")));
    EXPECT_FALSE(SingleInstance::IsAcceptableLink(QStringLiteral("kadenzo://") +
                                                  QString(SingleInstance::kMaxLinkLength, QChar('a'))));
}

TEST(SingleInstance, ServerLivesInTheUserRuntimeFolder)
{
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    EXPECT_EQ(
        SingleInstance::ServerPath(QStringLiteral("GLINTEL_RUNNER_WIN32_WINDOW"), QStringLiteral("Kadenzo")),
        runtime.filePath(QStringLiteral("GLINTEL_RUNNER_WIN32_WINDOW-Kadenzo")));
    qunsetenv("XDG_RUNTIME_DIR");
}

// Without a runtime folder the socket goes into a 0700 folder of the user's
// own in the shared temporary folder, never into one another user made.
TEST(SingleInstance, ServerWithoutRuntimeFolderLivesInAPrivateFolder)
{
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray savedTmp = qgetenv("TMPDIR");
    qunsetenv("XDG_RUNTIME_DIR");
    QTemporaryDir tmp;
    qputenv("TMPDIR", tmp.path().toUtf8());
    const QString folder = tmp.filePath(QStringLiteral("kadenzo-%1").arg(getuid()));
    const auto path = []() { return SingleInstance::ServerPath(QStringLiteral("W"), QStringLiteral("K")); };

    EXPECT_EQ(path(), folder + QStringLiteral("/W-K"));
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
    EXPECT_TRUE(path().isEmpty());
    EXPECT_FALSE(SingleInstance::HandOver(path(), QStringLiteral("kadenzo://x")));
    SingleInstance refused(path());
    EXPECT_FALSE(refused.Listen());
    QFile::remove(folder);

    // Another user's folder under the name: refused (needs root to stage).
    if (getuid() == 0)
    {
        ASSERT_TRUE(QDir().mkdir(folder));
        ASSERT_EQ(::chown(folder.toLocal8Bit().constData(), 65534, 65534), 0);
        EXPECT_TRUE(path().isEmpty());

        // A socket of another user's in our folder gets no link.
        ASSERT_EQ(::chown(folder.toLocal8Bit().constData(), 0, 0), 0);
        QLocalServer planted;
        ASSERT_TRUE(planted.listen(path()));
        ASSERT_EQ(::lchown(path().toLocal8Bit().constData(), 65534, 65534), 0);
        EXPECT_FALSE(SingleInstance::HandOver(path(), QStringLiteral("kadenzo://x")));
        EXPECT_FALSE(planted.hasPendingConnections());
    }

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
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    const QString program = ProgramWithoutAppModule(programDir);

    CreateWindow();
    SingleInstance instance(
        SingleInstance::ServerPath(QLatin1String(kWindowClass), QLatin1String(kWindowTitle)));
    ASSERT_TRUE(instance.Listen());
    QObject::connect(&instance, &SingleInstance::handOverReceived, m_window.get(),
                     &GlintelWindow::ReceiveHandOver);
    m_window->showMinimized();
    Settle();
    bool minimisedWhenLinkArrived = false;
    QObject::connect(m_window->DeepLinks(), &DeepLinkHandover::linkReceived,
                     [&]()
                     { minimisedWhenLinkArrived = m_window->windowState().testFlag(Qt::WindowMinimized); });

    QProcess second;
    EXPECT_EQ(RunToEnd(second, program, {QStringLiteral("kadenzo://pages/activity")}), 0)
        << second.readAllStandardError().toStdString();
    ASSERT_TRUE(WaitFor([&] { return !m_window->DeepLinks()->ReceivedLinks().isEmpty(); }));
    EXPECT_EQ(m_window->DeepLinks()->ReceivedLinks(),
              QStringList{QStringLiteral("kadenzo://pages/activity")});
    EXPECT_TRUE(minimisedWhenLinkArrived) << "the link is handed over before the window is shown";
    EXPECT_FALSE(m_window->windowState().testFlag(Qt::WindowMinimized));
    EXPECT_TRUE(m_window->isVisible());

    // A maximised window stays maximised; an unacceptable link is not passed on.
    m_window->showMaximized();
    Settle();
    QProcess third;
    EXPECT_EQ(RunToEnd(third, program, {QStringLiteral("https://elsewhere/")}), 0);
    Settle();
    EXPECT_TRUE(m_window->windowState().testFlag(Qt::WindowMaximized));
    EXPECT_EQ(m_window->DeepLinks()->ReceivedLinks().size(), 1);
    qunsetenv("XDG_RUNTIME_DIR");
}

TEST(Program, MissingAppModuleExitsWithOne)
{
    QTemporaryDir runtime;
    QTemporaryDir programDir;
    const QString program = ProgramWithoutAppModule(programDir);
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    EXPECT_EQ(RunToEnd(process, program, {}), 1);
}
