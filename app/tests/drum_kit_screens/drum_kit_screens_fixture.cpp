/*
 * Sets up the application context, the database services and a real API client, so that screens
 * run in a test window and their kit changes travel as HTTP requests to a loopback server. The
 * manual clock drives both the API's idea of now and the stored tokens' expiry, so time moves only
 * when a test advances it. Tests create the model, show a page in the navigator, click or advance,
 * and then read what the server, the preferences and the analytics recorded. The context points
 * into this fixture, so the destructor has to clear those pointers.
 */
#include "drum_kit_screens_fixture.h"

#include "models/responses/tokens.h"
#include "services/api/api_client.h"
#include "services/api/http_client.h"
#include "support/loopback_api.h"
#include "support/wait.h"
#include "utils/context/app_context.h"

#include <QDir>
#include <QTest>

#include <nlohmann/json.hpp>

namespace kadenzo::test
{

DrumKitScreensFixture::DrumKitScreensFixture()
{
    appContext().assetsPath = QString::fromUtf8(KADENZO_TEST_ASSET_DIR);
    appContext().setLocale(QLocale(QLocale::English));
    // The lambda looks up interop on each call instead of keeping a sender, and it captures this
    // fixture, which is why the destructor resets it.
    appContext().sender = [this]() { return &interop->sender(); };
    // The screens report through the context: to this fixture's controller.
    appContext().setAnalytics(&analytics);
    // Built from the bottom up, because the drum kit service takes references to the client and
    // both database services. Their members are declared in the same order, so destruction runs
    // the other way and the service goes before what it refers to.
    assignments = std::make_unique<AssignmentDatabaseService>(database);
    failedRequests = std::make_unique<SyncDatabaseService>(database);
    ApiConfiguration configuration = loopbackApiConfiguration(server.Url(), &credentials);
    configuration.now = [this] { return clock.now(); };
    api = std::make_unique<ApiClient>(configuration);
    drumKitApi = std::make_unique<DrumKitApiService>(*api, *assignments, *failedRequests);
}

DrumKitScreensFixture::~DrumKitScreensFixture()
{
    // The pages go first, while the context and the models they use still exist. The application
    // key points at this navigator and is cleared next.
    navigator.reset();
    appContext().applicationKey = nullptr;
    appContext().sender = nullptr;
    appContext().setAnalytics(nullptr);
    settle();
}

DrumKitModel::Services DrumKitScreensFixture::services()
{
    // Keeps the base fixture's services and replaces only the kit update, which now goes through
    // the real client. drumKitApi is read when the update runs, not when the services are made.
    DrumKitModel::Services services = DrumKitFixture::services();
    services.updateDrumKit =
        [this](std::int64_t backendId, bool applyToAll, const DrumKitUpdateRequest& request)
    { return drumKitApi->updateDrumKit(backendId, applyToAll, request); };
    return services;
}

void DrumKitScreensFixture::signInVerified()
{
    userRow = userWith(true, 1);
    userModel.setUser(userRow);
    const Tokens tokens{QStringLiteral("refresh-1"), clock.now().addDays(30), QStringLiteral("access-1"),
                        clock.now().addDays(1)};
    credentials.write(CredentialStore::kTokenEntry, tokens.toJsonText(), [](bool) {});
    // Waits until the client has read the stored tokens, so that a test's first request doesn't
    // depend on that step.
    await(api->getTokenHeaders());
}

void DrumKitScreensFixture::connectDevices(const std::vector<std::string>& names)
{
    nlohmann::ordered_json report = nlohmann::ordered_json::object();
    int number = 0;
    for (const std::string& name : names)
    {
        // The devices are keyed by a running number, which also makes each uuid unique: two names
        // give "0" with id-0 and "1" with id-1. An empty list gives {}, a report without devices.
        report[std::to_string(number)] = {{"name", name},         {"uuid", "id-" + std::to_string(number)},
                                          {"identifier", "port"}, {"battery", 80},
                                          {"placement", false},   {"firmware", "1.2"},
                                          {"hardware", "B"}};
        ++number;
    }
    await(sensors().deviceUpdated({QString::fromStdString(report.dump())}, nullptr, nullptr, nullptr, nullptr,
                                  nullptr, nullptr, nullptr));
    settle();
}

void DrumKitScreensFixture::advance(int milliseconds)
{
    clock.advance(milliseconds);
    settle();
}

Navigator& DrumKitScreensFixture::showInNavigator(QWidget* first)
{
    navigator = std::make_unique<Navigator>(first);
    // Sized before it is shown, so the pages get their first layout at the width on which the tile
    // positions in the tests rest.
    navigator->resize(375, 706);
    appContext().applicationKey = navigator.get();
    navigator->show();
    settle();
    return *navigator;
}

void DrumKitScreensFixture::save(QWidget& widget, const QString& name)
{
    QDir().mkpath(QString::fromUtf8(KADENZO_SCREENSHOT_DIR));
    widget.grab().save(QString::fromUtf8(KADENZO_SCREENSHOT_DIR) + QLatin1Char('/') + name +
                       QStringLiteral(".png"));
}

void DrumKitScreensFixture::click(QWidget* widget, std::optional<QPoint> at)
{
    // A failed ASSERT returns from this function only; the calling test runs on with the failure
    // recorded.
    ASSERT_NE(widget, nullptr);
    const QPoint point = at.value_or(widget->rect().center());
    QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, point);
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, point);
}

int DrumKitScreensFixture::changedCount() const
{
    // A count never written reads as 0, so a test that must tell the two apart asks the
    // preferences directly.
    return preferences.getInt(QStringLiteral("drumKitChangedCount")).value_or(0);
}

bool DrumKitScreensFixture::requestsSettled()
{
    if (!flushEvents())
    {
        return false;
    }
    // Shared with both callbacks, since an answer may arrive after the wait has timed out and this
    // function has returned.
    auto answered = std::make_shared<bool>(false);
    ApiRequest request;
    request.path = QString::fromLatin1(kSyncPath);
    api->plain().request(
        request, [answered](ApiResponse) { *answered = true; },
        [answered](std::exception_ptr) { *answered = true; });
    // The second flush runs what the answers have posted, so their handlers are done when this
    // returns true.
    return waitFor([answered] { return *answered; }) && flushEvents();
}

QStringList DrumKitScreensFixture::puts() const
{
    QStringList seen;
    for (const TestHttpServer::Request& request : server.Requests())
    {
        if (request.method == "PUT")
        {
            seen.append(QString::fromUtf8(request.path + ' ' + request.body));
        }
    }
    return seen;
}

} // namespace kadenzo::test
