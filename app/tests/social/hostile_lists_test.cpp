#include "models/state/follow_model.h"
#include "process_memory.h"
#include "screens/account_settings/profile_list_screen.h"
#include "screens/social/follow_list_screen.h"
#include "screens/social/follow_section_widget.h"
#include "screens/social/follow_widget.h"
#include "screens/social/notifications_screen.h"
#include "server_on_its_thread.h"
#include "services/api/profile_api_service.h"
#include "social/social_fixture.h"
#include "widgets/page/lazy_row_column.h"

#include <QElapsedTimer>
#include <QScrollArea>
#include <QScrollBar>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <thread>

namespace kadenzo::test
{
namespace
{

constexpr int kHostileEntries = 100000;
// The most CPU time the UI thread may spend between two of its turns.
constexpr double kMaxTurnCpuMs = 100.0;
constexpr long long kMaxGrowthKiB = 200 * 1024;

// How much work the UI thread does in one go: from its start on, a zero
// timer notes the thread's own CPU time between two of its turns, whichever
// loop runs it, and keeps the longest. Its own CPU time and not the wall
// clock: on a busy machine the thread waits to be scheduled, and that wait
// is no work done with an answer. The longest gap on the wall clock is
// reported beside it. A watchdog ends the program when the thread has not
// come back for far longer than any check allows, so a frozen window fails
// the test at once instead of after its freeze.
class UiTurnProbe
{
public:
    UiTurnProbe()
    {
        m_beat.store(now());
        QObject::connect(&m_tick, &QTimer::timeout,
                         [this]
                         {
                             const qint64 gap = m_gap.restart();
                             const qint64 cpu = threadCpuNs();
                             if (m_measuring)
                             {
                                 m_longestWallMs = std::max(m_longestWallMs, gap);
                                 m_longestCpuMs = std::max(m_longestCpuMs, double(cpu - m_cpuNs) / 1e6);
                             }
                             m_cpuNs = cpu;
                             m_beat.store(now());
                         });
        m_tick.setInterval(0);
        m_gap.start();
        m_cpuNs = threadCpuNs();
        m_tick.start();
        m_watchdog = std::thread(
            [this]
            {
                // Sleeps until the last beat is kFrozenMs old, or until the
                // probe goes; a beat in the meantime moves the deadline on.
                std::unique_lock<std::mutex> lock(m_stopMutex);
                while (!m_stop)
                {
                    const long long left = m_beat.load() + kFrozenMs - now();
                    if (left < 0)
                    {
                        std::fputs("FAILED: the UI thread did not answer for 15 s\n", stderr);
                        std::fflush(stderr);
                        std::_Exit(EXIT_FAILURE);
                    }
                    m_stopped.wait_for(lock, std::chrono::milliseconds(left + 1));
                }
            });
    }
    ~UiTurnProbe()
    {
        {
            const std::lock_guard<std::mutex> lock(m_stopMutex);
            m_stop = true;
        }
        m_stopped.notify_one();
        m_watchdog.join();
    }
    UiTurnProbe(const UiTurnProbe&) = delete;
    UiTurnProbe& operator=(const UiTurnProbe&) = delete;

    double longestCpuMs() const { return m_longestCpuMs; }
    qint64 longestWallMs() const { return m_longestWallMs; }
    // A step not timed: the gap that ends in it does not count. UI thread.
    void pause() { m_measuring = false; }
    void resume()
    {
        m_measuring = true;
        m_gap.restart();
        m_cpuNs = threadCpuNs();
    }

private:
    static constexpr long long kFrozenMs = 15000;
    static long long now()
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    // The calling thread's own CPU time.
    static qint64 threadCpuNs()
    {
        timespec cpu{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
        return qint64(cpu.tv_sec) * 1000000000 + cpu.tv_nsec;
    }

    // The tick, the gap and the CPU mark belong to the UI thread; the beat
    // is read by the watchdog too.
    QTimer m_tick;
    QElapsedTimer m_gap;
    qint64 m_cpuNs = 0;
    double m_longestCpuMs = 0.0;
    qint64 m_longestWallMs = 0;
    bool m_measuring = true;
    std::atomic<long long> m_beat{0};
    std::mutex m_stopMutex;
    std::condition_variable m_stopped;
    bool m_stop = false; // under m_stopMutex
    std::thread m_watchdog;
};

class HostileListsTest : public SocialFixture
{
protected:
    // A JSON array of `count` entries made by `entry(i)`, or of as many as
    // stay under `maxBytes`.
    template <typename Entry> static QByteArray array(int count, Entry entry, qint64 maxBytes = -1)
    {
        QByteArray body("[");
        for (int i = 0; i < count; ++i)
        {
            const QByteArray next = entry(i);
            if (maxBytes >= 0 && body.size() + next.size() + 2 > maxBytes)
            {
                break;
            }
            if (i > 0)
            {
                body.append(',');
            }
            body.append(next);
        }
        body.append(']');
        return body;
    }
    static QByteArray person(int i)
    {
        const QByteArray id = "h" + QByteArray::number(i);
        return R"({"userId":")" + id + R"(","username":")" + id + R"(","name":")" + id + R"("})";
    }
    static QByteArray notification(int i)
    {
        return R"({"id":"n)" + QByteArray::number(i) +
               R"(","title":"T","body":"B","hasRead":false,"type":1,"createdAt":"2026-03-01T11:00:00Z"})";
    }
    // The larger of the two kinds of entries, as many as fit in one answer
    // the client still reads.
    static constexpr qint64 kReadableBytes = ProfileApiService::kMaxListBytes;
};

// A server that answers a page with 100,000 entries, or with as many as fit
// under the size the client reads, leaves the window answering and the
// memory near its rest; the lists take a well-formed page afterwards. The
// blocked and muted lists, paged through to many entries, make rows only
// for a screenful of them.
TEST_F(HostileListsTest, HugePagesNeitherFreezeTheWindowNorFillTheMemory)
{
    const QByteArray followers = array(kHostileEntries, &person);
    const QByteArray notifications = array(kHostileEntries, &notification);
    const QByteArray readableFollowers = array(kHostileEntries, &person, kReadableBytes);
    const QByteArray readableNotifications = array(kHostileEntries, &notification, kReadableBytes);
    ASSERT_GT(readableFollowers.count("userId"), 10 * ProfileApiService::kPageSize);
    ASSERT_GT(readableNotifications.count("createdAt"), 10 * ProfileApiService::kPageSize);
    ServerOnItsThread hostile;
    hostile.route("/users/self/profile", answer(200, profileBody("me", 45, 45)));
    hostile.route("/users/self/followers/0", held(followers));
    hostile.route("/users/self/follow_requests/0", held(followers));
    hostile.route("/users/self/notification/0", held(notifications));
    hostile.route("/users/self/notification", answer(200, ""));
    api().plain().setBaseUrl(hostile.url());
    api().authenticated().setBaseUrl(hostile.url());

    UiTurnProbe probe;
    ASSERT_TRUE(flushEvents());
    const long long rest = residentKiB();
    ASSERT_GT(rest, 0);
    ASSERT_TRUE(resetPeakResident());

    // Each page opens (a step of its own, not timed) while its answers wait
    // at the server; from then on every turn of the loop counts.
    probe.pause();
    FollowWidget* lists =
        open(new FollowListScreen(registry, screens, std::nullopt, false, false, &clock))->followWidget();
    probe.resume();
    ASSERT_TRUE(eventually(
        [&]
        {
            return hostile.requests("/users/self/followers/0") == 1 &&
                   hostile.requests("/users/self/follow_requests/0") == 1;
        }));
    hostile.releaseHeld();
    FollowModel& model = *registry.get<FollowModel>();
    ASSERT_TRUE(eventually(
        [&] { return !lists->currentList()->isLoading() && !model.followRequests().isLoading(); }));
    EXPECT_LE(lists->listSection()->rows().size(), 50);
    EXPECT_LE(lists->requestsSection()->rows().size(), 50);

    hostile.route("/users/self/followers/0", answer(200, readableFollowers));
    const QFuture<void> refreshed = lists->refresh();
    ASSERT_TRUE(eventually([&] { return refreshed.isFinished(); }));
    EXPECT_LE(lists->listSection()->rows().size(), 50);

    hostile.route("/users/self/followers/0", answer(200, people(QStringLiteral("ok"), 20)));
    const QFuture<void> recovered = lists->refresh();
    ASSERT_TRUE(eventually([&] { return recovered.isFinished(); }));
    EXPECT_EQ(lists->currentList()->profiles().size(), 20);
    probe.pause();
    navigator.pop();
    settle();

    auto* screen =
        open(new NotificationsScreen(registry, screens, NotificationsScreen::Services{&profiles, &clock}));
    probe.resume();
    // The page that opening asked for is dropped by the refresh, which waits for its own.
    const QFuture<void> first = screen->refreshData();
    ASSERT_TRUE(eventually([&] { return hostile.requests("/users/self/notification/0") == 2; }));
    hostile.releaseHeld();
    ASSERT_TRUE(eventually([&] { return first.isFinished(); }));
    EXPECT_LE(screen->items().size(), 50);

    hostile.route("/users/self/notification/0", answer(200, readableNotifications));
    const QFuture<void> second = screen->refreshData();
    ASSERT_TRUE(eventually([&] { return second.isFinished(); }));
    EXPECT_LE(screen->items().size(), 50);

    constexpr int kPages = 10;
    struct PrivacyList
    {
        ProfileListType type;
        QByteArray path;
    };
    for (const PrivacyList& privacy : {PrivacyList{ProfileListType::blockedUsers, "/users/self/block/"},
                                       PrivacyList{ProfileListType::mutedUsers, "/users/self/mute/"}})
    {
        SCOPED_TRACE(privacy.path.constData());
        ProfileList& entries = model.list(privacy.type);
        const QByteArray firstPage = privacy.path + "0";
        hostile.route(firstPage, held(followers));
        probe.pause();
        navigator.pop();
        settle();
        auto* huge = open(new ProfileListScreen(registry, screens, privacy.type));
        probe.resume();
        ASSERT_TRUE(eventually([&] { return hostile.requests(firstPage) == 1; }));
        hostile.releaseHeld();
        ASSERT_TRUE(eventually([&] { return !entries.isLoading(); }));
        EXPECT_LE(huge->rows()->madeRows().size(), 50);

        hostile.route(firstPage, answer(200, readableFollowers));
        probe.pause();
        navigator.pop();
        settle();
        auto* readable = open(new ProfileListScreen(registry, screens, privacy.type));
        probe.resume();
        ASSERT_TRUE(eventually([&] { return !entries.isLoading(); }));
        EXPECT_LE(readable->rows()->madeRows().size(), 50);

        for (int page = 0; page < kPages; ++page)
        {
            hostile.route(
                privacy.path + QByteArray::number(page),
                answer(200, people(QStringLiteral("p%1-").arg(page), int(ProfileApiService::kPageSize))));
        }
        hostile.route(privacy.path + QByteArray::number(kPages), answer(200, "[]"));
        probe.pause();
        navigator.pop();
        settle();
        auto* paged = open(new ProfileListScreen(registry, screens, privacy.type));
        probe.resume();
        QScrollBar* bar = paged->scrollArea()->verticalScrollBar();
        ASSERT_TRUE(eventually(
            [&]
            {
                if (!entries.isLoading() && bar->value() < bar->maximum())
                {
                    bar->setValue(bar->maximum());
                }
                return entries.isEnded();
            }));
        ASSERT_TRUE(eventually([&] { return !paged->rows()->rowsPending(); }));
        EXPECT_EQ(paged->entryCount(), kPages * ProfileApiService::kPageSize);
        EXPECT_LE(paged->rows()->madeRows().size(), 50);
    }

    const long long growth = peakResidentKiB() - rest;
    std::printf("longest turn of the UI thread %.1f ms of its CPU time (%lld ms on the wall clock), "
                "peak %lld KiB over rest\n",
                probe.longestCpuMs(), static_cast<long long>(probe.longestWallMs()), growth);
    EXPECT_LT(probe.longestCpuMs(), kMaxTurnCpuMs);
    EXPECT_LT(growth, kMaxGrowthKiB) << "at rest " << rest << " KiB";
}

} // namespace
} // namespace kadenzo::test
