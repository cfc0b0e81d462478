// The app's analytics client at exit: it closes while the application
// object is destroyed, also with a request still in flight, so that no
// network thread of it delivers into a process without one. Its own main:
// the application object lives inside the test.
#include "services/analytics/analytics_controller.h"
#include "services/analytics/measurement_client.h"

#include "test_http_server.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

namespace kadenzo::test
{
namespace
{

bool processUntil(const std::function<bool()>& condition)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > end)
        {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}

TEST(AnalyticsAtExit, TheClientClosesWithTheApplicationWhileARequestIsInFlight)
{
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    int argc = 1;
    char name[] = "analytics_exit_test";
    char* argv[] = {name, nullptr};
    auto application = std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("KadenzoExitTest"));

    auto server = std::make_unique<TestHttpServer>();
    TestHttpServer::Response hang;
    hang.hang = true;
    server->Route("/collect", hang);
    qputenv("KADENZO_MEASUREMENT_URL", server->Url().toString().toUtf8());
    qputenv("KADENZO_MEASUREMENT_TRACKING_ID", "UA-424242-1");

    AnalyticsController controller({}, MeasurementSettings::fromBuild());
    ASSERT_NE(controller.client(), nullptr);
    QPointer<MeasurementClient> client = controller.client();
    controller.logEvent(QStringLiteral("support_email_tapped"));
    ASSERT_TRUE(processUntil([&server] { return !server->Requests().isEmpty(); }));
    ASSERT_TRUE(client->requestInFlight());

    // The server goes first, unnoticed: the request is still in flight when
    // the application object goes.
    server.reset();
    ASSERT_TRUE(client->requestInFlight());
    application.reset();
    EXPECT_TRUE(client.isNull());
    EXPECT_EQ(controller.client(), nullptr);
    // Later events are only observed.
    int observed = 0;
    controller.setEventObserver([&observed](const QString&, const AnalyticsParameters&) { ++observed; });
    controller.logEvent(QStringLiteral("support_email_tapped"));
    controller.setEventObserver({});
    EXPECT_EQ(observed, 1);
}

} // namespace
} // namespace kadenzo::test

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
