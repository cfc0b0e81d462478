// The friends page's followers tab holding 200 people: the time from a
// notification of the social graph (one person's flags changed) until the
// shown list is updated and laid out, offscreen. Rows are kept per person,
// so a notification updates them instead of building new ones (goal 8 ms).
// The list comes from a loopback server, page by page as the API pages it.
#include "models/state/follow_model.h"
#include "screens/social/follow_section_widget.h"
#include "screens/social/follow_widget.h"
#include "services/api/api_client.h"
#include "services/api/profile_api_service.h"
#include "services/storage/memory_credential_store.h"
#include "services/storage/preferences.h"
#include "support/smoke.h"
#include "support/test_app_context.h"
#include "support/test_screen_factory.h"
#include "test_http_server.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{

using namespace kadenzo;

constexpr int kEntries = 200;

// Page `page` of the followers, ProfileList::kPageSize entries each.
QByteArray people(int page)
{
    nlohmann::json profiles = nlohmann::json::array();
    const int first = page * int(ProfileList::kPageSize);
    for (int i = first; i < std::min(kEntries, first + int(ProfileList::kPageSize)); ++i)
    {
        const std::string id = "u" + std::to_string(i);
        profiles.push_back({{"userId", id},
                            {"username", id},
                            {"name", "Player " + id},
                            {"location", "Leeds"},
                            {"followsMe", true}});
    }
    return QByteArray::fromStdString(profiles.dump());
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const bool smoke = kadenzo::bench::takeSmokeFlag(argc, argv);
    QApplication application(argc, argv);
    // The context the app's start would install.
    kadenzo::TestAppContext context;

    TestHttpServer server;
    for (int at = 0; at <= kEntries / int(ProfileList::kPageSize); ++at)
    {
        server.Route("/users/self/followers/" + QByteArray::number(at), TestHttpServer::Json(people(at)));
    }
    server.Route("/users/self/follow_requests/0", TestHttpServer::Json("[]"));
    server.Route("/users/self/profile",
                 TestHttpServer::Json(R"({"userId":"me","username":"me","name":"Me","followers":200})"));
    QTemporaryDir folder;
    Preferences preferences(folder.filePath(QStringLiteral("preferences.ini")));
    MemoryCredentialStore credentials;
    ApiConfiguration configuration;
    configuration.credentials = &credentials;
    configuration.productionBaseUrl = server.Url();
    configuration.stagingBaseUrl = server.Url();
    configuration.timeZone = [] { return QtFuture::makeReadyFuture(QStringLiteral("Europe/Vienna")); };
    ApiClient client(configuration);
    ProfileApiService profiles(client);
    FollowModel model({&profiles, &preferences});

    test::TestScreenFactory screens;
    FollowWidget page(model, screens, std::nullopt, false, true);
    page.resize(420, 780);
    page.show();
    // The next page as soon as the last one is in, as scrolling down asks.
    const auto followers = model.getList(false);
    if (!QTest::qWaitFor(
            [&]
            {
                if (followers->profiles().size() < kEntries && !followers->isLoading() &&
                    followers->hasMore())
                {
                    followers->fetchData(&model);
                }
                return followers->profiles().size() == kEntries;
            },
            60000))
    {
        std::fprintf(stderr, "the list did not load\n");
        return 1;
    }
    QApplication::processEvents();
    const int madeBefore = page.listSection()->rowsMade();

    std::vector<double> times;
    const int runs = smoke ? 3 : 300;
    const auto list = model.getList(false);
    for (int run = 0; run < runs; ++run)
    {
        const ProfileRef& user = list->profiles().at(run % kEntries);
        user->followedByMe = !user->followedByMe.value_or(false);
        QElapsedTimer timer;
        timer.start();
        model.notifyListeners();
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    const int madeLater = page.listSection()->rowsMade() - madeBefore;
    std::printf(
        "followers tab with %d people: notification to updated list median %.3f ms, p95 %.3f ms, max %.3f "
        "ms over %d notifications; %d rows made anew (goal 8 ms)\n",
        kEntries, times[times.size() / 2], times[times.size() * 95 / 100], times.back(), runs, madeLater);
    bool sane = kadenzo::bench::smokeCheck(times.front() > 0.0, "an update took no time");
    sane = kadenzo::bench::smokeCheck(madeLater == 0, "rows were rebuilt") && sane;
    return (smoke && !sane) ? 1 : 0;
}
