// The display wake lock end to end on a D-Bus session of the test's own
// (never the desktop's): the handler on an injected clock drives the real
// screen-saver client, and a test org.freedesktop.ScreenSaver on that bus
// records each Inhibit and UnInhibit at the clock's time.
#include "services/wake_lock/screen_saver_wake_lock.h"
#include "services/wake_lock/wake_lock_handler.h"
#include "support/manual_clock.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QProcess>
#include <QSet>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace kadenzo::test
{
namespace
{

const QString kService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kPath = QStringLiteral("/org/freedesktop/ScreenSaver");

// The private session bus: started once for the whole run, before anything
// of Qt reads the session bus address.
class PrivateBus : public testing::Environment
{
public:
    void SetUp() override
    {
        daemon.setProgram(QStringLiteral("dbus-daemon"));
        daemon.setArguments(
            {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        daemon.start();
        ASSERT_TRUE(daemon.waitForStarted(5000)) << "dbus-daemon could not be started";
        ASSERT_TRUE(daemon.waitForReadyRead(5000)) << "dbus-daemon printed no address";
        address = QString::fromUtf8(daemon.readLine()).trimmed();
        ASSERT_FALSE(address.isEmpty());
        qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
    }
    void TearDown() override
    {
        daemon.terminate();
        daemon.waitForFinished(5000);
    }

    QProcess daemon;
    QString address;
};

PrivateBus* bus = nullptr;

// The screen saver of the test's session: hands out cookies and records
// every call with the clock's time in seconds.
class TestScreenSaver : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    TestScreenSaver(ManualClock& clock, QDateTime start) : m_clock(clock), m_start(std::move(start)) {}

    QStringList calls;
    QSet<uint> held;
    int unknownCookies = 0;

public slots:
    uint Inhibit(const QString& application, const QString& reason)
    {
        Q_UNUSED(reason);
        EXPECT_EQ(application, QStringLiteral("Kadenzo"));
        calls.append(QStringLiteral("Inhibit@%1").arg(seconds()));
        held.insert(++m_next);
        return m_next;
    }
    void UnInhibit(uint cookie)
    {
        calls.append(QStringLiteral("UnInhibit@%1").arg(seconds()));
        if (!held.remove(cookie))
        {
            ++unknownCookies;
        }
    }
    // Answered after every call sent before it: the test's barrier.
    void Sync() {}

private:
    double seconds() const { return m_start.msecsTo(m_clock.now()) / 1000.0; }

    ManualClock& m_clock;
    QDateTime m_start;
    uint m_next = 0;
};

class ScreenSaverBusTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(bus, nullptr);
        service = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(bus->address, QStringLiteral("kadenzo-test-screensaver")));
        ASSERT_TRUE(service->isConnected());
        ASSERT_TRUE(service->registerObject(kPath, &screenSaver, QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(service->registerService(kService));
        // The client sees the private bus, not a desktop's.
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
        ASSERT_TRUE(QDBusConnection::sessionBus().interface()->isServiceRegistered(kService).value());
    }
    void TearDown() override
    {
        handler.reset();
        lock.reset();
        sync();
        service->unregisterService(kService);
        service->unregisterObject(kPath);
        QDBusConnection::disconnectFromBus(QStringLiteral("kadenzo-test-screensaver"));
    }

    // Waits until the service has had every call sent so far and the
    // client every answer.
    void sync()
    {
        const QDBusMessage reply = QDBusConnection::sessionBus().call(
            QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Sync")),
            QDBus::BlockWithGui, 5000);
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        QCoreApplication::processEvents();
    }
    void advance(int milliseconds)
    {
        clock.advance(milliseconds);
        sync();
    }
    void report()
    {
        handler->updateWakeLock();
        sync();
    }
    double secondsOf(const QString& call) const { return call.section(QLatin1Char('@'), 1).toDouble(); }

    ManualClock clock;
    QDateTime start = clock.now();
    TestScreenSaver screenSaver{clock, start};
    std::unique_ptr<QDBusConnection> service;
    std::unique_ptr<ScreenSaverWakeLock> lock = std::make_unique<ScreenSaverWakeLock>();
    std::unique_ptr<WakeLockHandler> handler = std::make_unique<WakeLockHandler>(*lock, clock);
};

TEST_F(ScreenSaverBusTest, FiveMinutesOfPlayingInhibitOnceRetoggleAndReleaseTenMinutesLater)
{
    for (int i = 0; i < 3000; ++i)
    {
        report();
        advance(100);
    }
    const double lastReport = 299.9;
    for (int second = 0; second < 11 * 60; ++second)
    {
        advance(1000);
    }

    const QStringList& calls = screenSaver.calls;
    ASSERT_GE(calls.size(), 2);
    EXPECT_EQ(calls.front(), QStringLiteral("Inhibit@0"));
    // Then UnInhibit and Inhibit every 20 s while held.
    const int retoggles = int(calls.size() - 2) / 2;
    EXPECT_GE(retoggles, int(lastReport + 600) / 20 - 1);
    for (int i = 0; i < retoggles; ++i)
    {
        const QString at = QString::number(20 * (i + 1));
        EXPECT_EQ(calls.at(1 + 2 * i), QStringLiteral("UnInhibit@") + at);
        EXPECT_EQ(calls.at(2 + 2 * i), QStringLiteral("Inhibit@") + at);
    }
    ASSERT_TRUE(calls.back().startsWith(QStringLiteral("UnInhibit@")));
    EXPECT_GE(secondsOf(calls.back()) - lastReport, 600.0);
    EXPECT_LE(secondsOf(calls.back()) - lastReport, 660.0);
    // Every cookie given back, and only cookies the service gave.
    EXPECT_TRUE(screenSaver.held.isEmpty());
    EXPECT_EQ(screenSaver.unknownCookies, 0);
}

TEST_F(ScreenSaverBusTest, AReportWithinAMinuteIsIgnoredOneAfterRestartsTheReleaseAndAfterItBothTimersStart)
{
    report();
    advance(59 * 1000);
    report(); // ignored
    advance(2 * 1000);
    report(); // at 61 s: the release starts over
    // The retoggles of the first 660 s, then the release at 661 s.
    for (int second = 61; second < 661; ++second)
    {
        advance(1000);
    }
    ASSERT_FALSE(screenSaver.calls.isEmpty());
    EXPECT_EQ(screenSaver.calls.back(), QStringLiteral("UnInhibit@661"));
    EXPECT_TRUE(screenSaver.held.isEmpty());

    // After the release, a report inhibits again and retoggles 20 s later.
    screenSaver.calls.clear();
    report();
    advance(20 * 1000);
    EXPECT_EQ(screenSaver.calls, (QStringList{QStringLiteral("Inhibit@661"), QStringLiteral("UnInhibit@681"),
                                              QStringLiteral("Inhibit@681")}));
    EXPECT_EQ(screenSaver.held.size(), 1);
}

} // namespace
} // namespace kadenzo::test

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    kadenzo::test::bus = new kadenzo::test::PrivateBus();
    testing::AddGlobalTestEnvironment(kadenzo::test::bus);
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}

#include "screen_saver_bus_test.moc"
