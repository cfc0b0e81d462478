// The social graph's local change: a block of a user who stands in the own
// follower and following lists, each 2,000 entries long, until its
// listeners are notified (the request then goes out). The lists come from
// a loopback server, page by page as the API pages them; the block's answer
// is not waited for.
#include "models/state/follow_model.h"
#include "services/api/api_client.h"
#include "services/api/profile_api_service.h"
#include "services/storage/memory_credential_store.h"
#include "services/storage/preferences.h"
#include "support/google_benchmark.h"
#include "test_http_server.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>

#include <nlohmann/json.hpp>

#include <algorithm>

namespace
{

using namespace kadenzo;

// The profile's answer below states the same 2000 as literal text, so the two have to change
// together.
constexpr int kEntries = 2000;

// Page `page` of the own lists, ProfileList::kPageSize entries each.
QByteArray ownListPage(int page)
{
    // A page past the end yields an empty array: `first` is then not below the limit and the loop
    // does not run. With a page size of 100, page 20 would start at 2000 and be empty.
    nlohmann::json profiles = nlohmann::json::array();
    const int first = page * int(ProfileList::kPageSize);
    for (int i = first; i < std::min(kEntries, first + int(ProfileList::kPageSize)); ++i)
    {
        // Both lists are served from the same pages, so each id stands in both at the same index,
        // and the block routes use these ids too.
        const std::string id = "u" + std::to_string(i);
        profiles.push_back({{"userId", id},
                            {"username", id},
                            {"name", id},
                            {"followers", 3},
                            {"following", 4},
                            {"followsMe", true},
                            {"followedByMe", true}});
    }
    return QByteArray::fromStdString(profiles.dump());
}

void blockWithLongOwnLists(benchmark::State& state)
{
    TestHttpServer server;
    // The `<=` adds one page after the full ones; it holds the remainder, or nothing if the page
    // size divides 2000.
    for (int page = 0; page <= kEntries / int(ProfileList::kPageSize); ++page)
    {
        const QByteArray list = ownListPage(page);
        server.Route("/users/self/followers/" + QByteArray::number(page), TestHttpServer::Json(list));
        server.Route("/users/self/following/" + QByteArray::number(page), TestHttpServer::Json(list));
    }
    server.Route("/users/self/follow_requests/0", TestHttpServer::Json("[]"));
    server.Route("/users/self/profile",
                 TestHttpServer::Json(R"({"userId":"me","username":"me","name":"Me","followers":2000,)"
                                      R"("following":2000})"));
    TestHttpServer::Response hung;
    hung.hang = true;
    // Every id gets a route, so the loop below may pick a user at any index.
    for (int i = 0; i < kEntries; ++i)
    {
        server.Route("/users/self/block/u" + QByteArray::number(i), hung);
    }

    // The objects are declared in order of dependence: the model goes first at the end, before the
    // services and stores it points to.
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
    // True stands for the following list and false for the followers, as in `getList`.
    model.startRequest(true);
    model.startRequest(false);
    const auto following = model.getList(true);
    const auto followers = model.getList(false);
    // The next page of each list as soon as the last one is in.
    if (!QTest::qWaitFor(
            [&]
            {
                // qWaitFor calls this again and again while events are processed, so the condition
                // also drives the loading. The `isLoading` test keeps it from asking while a page
                // is still on its way.
                for (const auto& list : {following, followers})
                {
                    if (list->profiles().size() < kEntries && !list->isLoading() && list->hasMore())
                    {
                        list->fetchData(&model);
                    }
                }
                // The totals must be there as well as the entries, as the block is to act on
                // complete lists.
                return following->profiles().size() == kEntries && followers->profiles().size() == kEntries &&
                       following->total() && followers->total();
            },
            60000))
    {
        state.SkipWithError("the lists did not load");
        return;
    }
    int notified = 0;
    // Connected only now, so that the notifications from loading are not counted.
    QObject::connect(&model, &StateModel::changed, [&notified] { ++notified; });

    int next = 0;
    for (auto _ : state)
    {
        // A user from the middle of both lists.
        const qsizetype index = kEntries / 2 + (next++ % (kEntries / 4));
        // A copy of the reference, which keeps the user at hand after the block has taken it out
        // of the list.
        const ProfileRef user = following->profiles().at(index);
        const int before = notified;
        model.block(user);
        benchmark::DoNotOptimize(notified);
        state.PauseTiming();
        // Exactly one notification and absence from both lists show that the timed call did its
        // whole work; `indexOf` is negative for a missing id.
        if (notified != before + 1 || following->indexOf(*user->id) >= 0 ||
            followers->indexOf(*user->id) >= 0)
        {
            state.SkipWithError("the block did not change the lists");
            break;
        }
        // With the clock stopped, the user returns to its old index, so the next round again meets
        // 2,000 entries. The followers get an object of their own. Indexes run from 1000 to 1499
        // and then start over.
        following->profiles().insert(index, user);
        followers->profiles().insert(index, std::make_shared<ProfileUser>(*user));
        user->followsMe = true;
        user->followedByMe = true;
        user->blockedByMe = false;
        // The totals are put back too, to match the refilled lists.
        following->setTotal(kEntries);
        followers->setTotal(kEntries);
        state.ResumeTiming();
    }
    state.counters["entries_per_list"] = kEntries;
}
BENCHMARK(blockWithLongOwnLists)->Unit(benchmark::kMicrosecond);

} // namespace
