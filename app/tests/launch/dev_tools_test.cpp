// The staff's page (staff builds): the first-run flags as shown on a fresh
// profile, the environment switch with and without a signed-in user (the
// two backends are loopback servers of the test), and the positioning
// algorithm.
#include "shell_fixture.h"

#include "kadenzo_app.h"
#include "models/provider/model_registry.h"
#include "models/state/user_model.h"
#include "screens/account/account_signed_out_screen.h"
#include "screens/dev_tools/dev_tools_screen.h"
#include "screens/main_layout.h"
#include "services/api/api_client.h"
#include "services/api/backend_services.h"
#include "services/api/http_client.h"
#include "services/async_helpers.h"
#include "services/kadenzo_interop.h"
#include "services/shell/dialog_services.h"
#include "support/manual_clock.h"
#include "support/placeholder_screen.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/canvas/scaled_canvas.h"
#include "widgets/navigation/navigator.h"
#include "widgets/survey/survey_radio_option.h"

#include "test_http_server.h"

#include <QTest>

namespace kadenzo::test
{
namespace
{

// Drives the page inside a started app whose production and staging addresses point at two servers
// in this process. The constructor sets those addresses before SetUp() starts the app; SetUp()
// then gives the page a manual clock and a counting sign-out whose result stays open until the
// test decides it. Tests choose an environment or click a row and then look at the request counts,
// the number of sign-outs and the page on top of the left navigator.
class DevToolsTest : public ShellFixture
{
protected:
    // The body runs once all members exist, so both servers can already give their addresses. It
    // has to happen here and not after start(), since the app is started with these variables in
    // place.
    DevToolsTest()
    {
        for (const auto& [variable, server] : {std::pair{"KADENZO_API_BASE_URL", &production},
                                               std::pair{"KADENZO_STAGING_API_BASE_URL", &staging}})
        {
            m_previous.append({variable, qgetenv(variable)});
            qputenv(variable, server->Url().toString().toUtf8());
        }
    }
    // Puts the saved values back even when SetUp() failed, so that later tests in the same process
    // do not talk to servers that are gone.
    ~DevToolsTest() override
    {
        for (const auto& [variable, value] : m_previous)
        {
            qputenv(variable, value);
        }
    }

    void SetUp() override
    {
        TestHttpServer::Response answer;
        answer.body = "true";
        for (TestHttpServer* server : {&production, &staging})
        {
            server->Route("/ping", answer);
        }
        ASSERT_TRUE(start());
        // A copy: the manual clock and the replaced sign-out reach only the page built from it,
        // while the app's own dialog services keep theirs.
        DialogServices services = app->screenServices().dialogs;
        services.clock = &clock;
        // The returned future is unfinished at first, so a test can look at the state between the
        // request to sign out and its outcome.
        services.logoutUser = [this]
        {
            ++logouts;
            return logoutResult.future();
        };
        ASSERT_TRUE(fake.post({QStringLiteral("setupComplete")}));
        ASSERT_TRUE(waitFor([this] { return app->interop().sender().isReady(); }));
        page = new DevToolsScreen(app->models(), services, app->screenServices().account);
        left()->push(page, PushOptions{false});
        EXPECT_TRUE(flushEvents());
    }

    Navigator* left() const { return app->app()->mainLayout()->leftNavigator(); }
    // The name of a page pushed over this one (empty: none).
    QString top() const
    {
        // The page under test matches neither cast and gives an empty name, which is how the tests
        // tell that nothing was pushed over it.
        QWidget* current = left()->currentPage();
        if (dynamic_cast<SignUpModalScreen*>(current))
        {
            return current->objectName();
        }
        auto* placeholder = qobject_cast<PlaceholderScreen*>(current);
        return placeholder ? placeholder->className() : QString();
    }

    // Sends GET /ping on the client; true once it is answered.
    static bool ping(HttpClient& client)
    {
        bool answered = false;
        ApiRequest request;
        request.path = QStringLiteral("/ping");
        // The error callback leaves the flag alone, so a failed request ends as a timeout of
        // waitFor() and returns false.
        client.request(
            request, [&answered](ApiResponse) { answered = true; }, [](std::exception_ptr) {});
        return waitFor([&answered] { return answered; });
    }
    // Both clients' next requests: which servers they reached.
    std::pair<int, int> pingBoth()
    {
        // Earlier requests are dropped first, so the pair counts just the two sent here: (2, 0)
        // means both clients use production, (0, 2) both staging, and (1, 1) would mean that only
        // one of them had switched.
        production.ClearRequests();
        staging.ClearRequests();
        EXPECT_TRUE(ping(app->backend().api().plain()));
        EXPECT_TRUE(ping(app->backend().api().authenticated()));
        return {int(production.RequestsFor("/ping").size()), int(staging.RequestsFor("/ping").size())};
    }

    TestHttpServer production;
    TestHttpServer staging;
    QList<std::pair<const char*, QByteArray>> m_previous;
    ManualClock clock;
    Completer<void> logoutResult;
    int logouts = 0;
    // Becomes null by itself when the page is deleted, as happens in the test that closes it.
    QPointer<DevToolsScreen> page;
};

TEST_F(DevToolsTest, FreshProfileShowsBothFirstRunFlagsOn)
{
    EXPECT_TRUE(page->onboardingShown());
    EXPECT_TRUE(page->connectionHelpShown());
    screenshot(QStringLiteral("dev_tools"));
}

TEST_F(DevToolsTest, StagingWhileSignedOutOpensSignUpLater)
{
    // Shows that both clients start on production, so the later pair proves a switch.
    EXPECT_EQ(pingBoth(), std::make_pair(2, 0));
    page->chooseEnvironment(1); // signed out: switched at once
    EXPECT_EQ(logouts, 0);
    EXPECT_EQ(app->backend().api().environment(), Environment::staging);
    EXPECT_EQ(pingBoth(), std::make_pair(0, 2)) << "both clients go to the staging server";
    // Stops one millisecond short of the delay and then takes the last one, which pins the moment
    // of opening from both sides.
    clock.advance(DevToolsScreen::kSignUpDelayMs - 1);
    EXPECT_TRUE(top().isEmpty());
    clock.advance(1);
    EXPECT_TRUE(waitFor([this] { return top() == QLatin1String("SignUpModalScreen"); }))
        << top().toStdString();
}

TEST_F(DevToolsTest, ClosedPageOpensNothing)
{
    page->chooseEnvironment(1);
    // Closes the page after the switch but before the delay has run out, while the sign-up page is
    // still due.
    left()->pop();
    ASSERT_TRUE(flushEvents()); // the closed page is gone
    // A sign-up page would be pushed inside advance(), on the dialog clock.
    clock.advance(DevToolsScreen::kSignUpDelayMs);
    // One route is what remains once the page is popped; a sign-up page would make it two.
    EXPECT_EQ(left()->routeCount(), 1);
}

TEST_F(DevToolsTest, VerifiedUserIsSignedOutFirstAndAFailureChangesNothing)
{
    User user;
    user.id = 3;
    user.verified = 1;
    app->models().get<UserModel>()->setUser(user);
    page->chooseEnvironment(1);
    // The sign-out has been requested but not answered, so the environment must still be the old
    // one.
    EXPECT_EQ(logouts, 1);
    EXPECT_EQ(app->backend().api().environment(), Environment::production);
    logoutResult.fail(std::make_exception_ptr(std::runtime_error("offline")));
    ASSERT_TRUE(flushEvents()); // the failure's continuation has run
    EXPECT_EQ(app->backend().api().environment(), Environment::production);
    EXPECT_EQ(pingBoth(), std::make_pair(2, 0)) << "both clients stay on the production server";
    clock.advance(1000);
    EXPECT_TRUE(top().isEmpty());
}

TEST_F(DevToolsTest, AlgorithmRowsSendTheirValue)
{
    for (int value : {3, 1})
    {
        auto* row = page->findChild<SurveyRadioOption*>(QStringLiteral("algorithm%1").arg(value));
        ASSERT_NE(row, nullptr);
        // Remembers where this round's calls begin. Without it the second round would find the
        // first round's setAlgorithm and pass before its own click had any effect.
        const std::size_t first = fake.calls().size();
        QTest::mouseClick(row, Qt::LeftButton, {}, row->boxRect().center());
        ASSERT_TRUE(waitFor(
            [&]
            {
                for (std::size_t i = first; i < fake.calls().size(); ++i)
                {
                    if (fake.calls()[i].name == "setAlgorithm")
                    {
                        return true;
                    }
                }
                return false;
            }));
        EXPECT_EQ(app->models().get<UserModel>()->algorithmSystem(), value);
        ASSERT_TRUE(flushEvents()); // the page's rebuild, before its next row is looked up
    }
}

} // namespace
} // namespace kadenzo::test
