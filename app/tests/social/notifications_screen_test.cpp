/*
 * Drives the notifications page against a loopback server and a manual clock, and checks what it
 * shows and which requests it sends. Each screen test routes canned pages of JSON, opens the
 * screen through the fixture, then waits for the event loop to bring the answers in. Held answers
 * freeze the moment between request and reply, so that the spinner, paging and refresh can be
 * looked at halfway. Routes have to be in place before the screen opens or refreshes, because that
 * is when it asks. The last test needs neither server nor screen and checks the bare model.
 */
#include "models/state/notification_model.h"
#include "screens/social/notification_item_widget.h"
#include "screens/social/notifications_screen.h"
#include "screens/social/social_scroll_area.h"
#include "social/social_fixture.h"
#include "support/foreign_window_colour.h"
#include "utils/styles/theme.h"
#include "widgets/feedback/kadenzo_progress_indicator.h"
#include "widgets/page/page_scaffold.h"
#include "widgets/page/profile_picture_widget.h"
#include "widgets/page/styled_label.h"

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

class NotificationsScreenTest : public SocialFixture
{
protected:
    // The screen gets the fixture's clock, which stands at 12:00 UTC on 1 March 2026, so the ages
    // it shows don't depend on when the test runs.
    NotificationsScreen* openNotifications()
    {
        return open(
            new NotificationsScreen(registry, screens, NotificationsScreen::Services{&profiles, &clock}));
    }
    // One notification made `minutesAgo` before the clock, about `user` (none: about nobody).
    static nlohmann::json notification(const std::string& id, int minutesAgo, const char* user = nullptr)
    {
        // This must be the same instant at which SocialFixture starts its clock, or every expected
        // age shifts. A negative minutesAgo gives a time in the future: -5 makes 12:05.
        const QDateTime made = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC).addSecs(-60 * minutesAgo);
        nlohmann::json item{{"id", id},
                            {"title", "New follower"},
                            {"body", "Someone followed you."},
                            {"hasRead", false},
                            {"type", 1},
                            {"createdAt", made.toString(Qt::ISODate).toStdString()}};
        // Without a user the key is left out altogether, rather than sent as null.
        if (user)
        {
            item["destinationUser"] = {{"userId", user}, {"username", user}, {"name", user}};
        }
        return item;
    }
    // Item i is i minutes old, so a page runs from newest to oldest. The prefix goes into the ids,
    // which lets a test tell which answer a shown item came from.
    static QByteArray pageOf(int count, const std::string& prefix = "n")
    {
        nlohmann::json list = nlohmann::json::array();
        for (int i = 0; i < count; ++i)
        {
            list.push_back(notification(prefix + std::to_string(i), i, "u1"));
        }
        return QByteArray::fromStdString(list.dump());
    }
};

TEST_F(NotificationsScreenTest, AgesTruncateAndATapOpensTheNamedProfile)
{
    // The ages sit just beside the unit changes. 59 minutes stays "59m"; 23 h 59 min is 1439
    // minutes and gives "23h", not a rounded 24; 25 hours gives "1d"; and five minutes in the
    // future is held at "0m".
    nlohmann::json list = nlohmann::json::array();
    list.push_back(notification("a", 59, "u1"));
    list.push_back(notification("b", 23 * 60 + 59, "u2"));
    list.push_back(notification("c", 25 * 60, "u3"));
    list.push_back(notification("d", -5));
    m_server.Route("/users/self/notification/0", answer(200, QByteArray::fromStdString(list.dump())));
    NotificationsScreen* screen = openNotifications();
    ASSERT_TRUE(eventually([&] { return screen->items().size() == 4; }));
    QStringList ages;
    for (const NotificationItemWidget* item : screen->items())
    {
        // The age is the last word of the body text, so the part after the final space is taken.
        ages.append(item->bodyText().section(QLatin1Char(' '), -1));
    }
    EXPECT_EQ(ages, (QStringList{"59m", "23h", "1d", "0m"}));
    // Four items are a short page, and that ends the list without asking for another one.
    EXPECT_TRUE(screen->isEnded());
    screenshot(QStringLiteral("notifications"));
    // The page's own background shows below the last item, whatever the desktop's window colour.
    const QWidget* last = screen->items().last();
    // The point lies 8 pixels below the last item. It is in the parent's coordinates because a
    // widget's geometry() is relative to its parent, which is why the parent is passed along.
    EXPECT_EQ(colourUnderForeignWindow(screen, last->parentWidget(),
                                       QPoint(last->geometry().center().x(), last->geometry().bottom() + 8)),
              Theme::pageBackground);

    QTest::mouseClick(screen->items()[1], Qt::LeftButton);
    EXPECT_EQ(openedProfiles, QStringList{QStringLiteral("u2")});
    settle();
    // Leaves the opened profile, so that the list is the current page again before the next tap.
    navigator.pop();
    settle();
    // Without a person: the placeholder picture, and a tap does nothing.
    EXPECT_FALSE(screen->items()[3]->picture()->url());
    QTest::mouseClick(screen->items()[3], Qt::LeftButton);
    EXPECT_EQ(openedProfiles.size(), 1);
}

TEST_F(NotificationsScreenTest, OpeningClearsTheUnreadMarkEvenOffline)
{
    // The online round has to come first: goOffline() is not undone inside the loop.
    for (bool offline : {false, true})
    {
        user()->setHasUnreadNotifications(true);
        if (offline)
        {
            goOffline();
        }
        // Drops the requests of the earlier round and the set-up, so that the count below belongs
        // to this opening.
        m_server.ClearRequests();
        NotificationsScreen* screen = openNotifications();
        ASSERT_TRUE(eventually([&] { return !user()->hasUnreadNotifications(); })) << offline;
        if (!offline)
        {
            ASSERT_TRUE(eventually([&] { return requests("/users/self/notification") == 1; }));
            EXPECT_EQ(m_server.RequestsFor("/users/self/notification").first().method, QByteArray("POST"));
        }
        else
        {
            // The failed page keeps its spinner: no empty list is claimed.
            ASSERT_TRUE(flushEvents());
            EXPECT_TRUE(screen->isLoading());
            EXPECT_TRUE(screen->spinner()->isVisible());
            EXPECT_FALSE(screen->emptyText()->isVisible());
        }
        navigator.pop();
        settle();
    }
}

TEST_F(NotificationsScreenTest, EmptyListShowsTheSpinnerThenItsText)
{
    // The held answer keeps the page in its loading state until ReleaseHeld(), which gives the
    // checks on the spinner time to run.
    m_server.Route("/users/self/notification/0", held("[]"));
    NotificationsScreen* screen = openNotifications();
    ASSERT_TRUE(eventually([&] { return requests("/users/self/notification/0") == 1; }));
    EXPECT_TRUE(screen->spinner()->isVisible());
    EXPECT_FALSE(screen->emptyText()->isVisible());
    m_server.ReleaseHeld();
    ASSERT_TRUE(eventually([&] { return screen->emptyText()->isVisible(); }));
    EXPECT_EQ(screen->emptyText()->text(), QStringLiteral("There are no notifications"));
    EXPECT_FALSE(screen->spinner()->isVisible());
    screenshot(QStringLiteral("notifications_empty"));
}

TEST_F(NotificationsScreenTest, AFailedPageWaitsForPullToRefresh)
{
    m_server.Route("/users/self/notification/0", answer(500, errorBody("internal-error", 500)));
    NotificationsScreen* screen = openNotifications();
    ASSERT_TRUE(eventually([&] { return requests("/users/self/notification/0") == 1; }));
    ASSERT_TRUE(flushEvents());
    // Scrolling to the end would normally ask for a page. After a failure it must not, so the
    // count stays at 1 and only the refresh below tries again.
    screen->scrollArea()->scrollToEnd();
    ASSERT_TRUE(flushEvents());
    EXPECT_EQ(requests("/users/self/notification/0"), 1);
    EXPECT_TRUE(screen->spinner()->isVisible());

    m_server.Route("/users/self/notification/0", answer(200, pageOf(3)));
    await(screen->refreshData());
    EXPECT_TRUE(eventually([&] { return screen->items().size() == 3; }));
}

TEST_F(NotificationsScreenTest, PagesOfTwentyAndARefreshDropsThePageOnItsWay)
{
    // Counts the requests for the first page: the opening gets the "old" items at once, and each
    // later request gets the "new" ones, held back.
    int firstPages = 0;
    m_server.Route("/users/self/notification/0",
                   [&firstPages](const TestHttpServer::Request&)
                   {
                       // The refreshed first page comes after the older second one.
                       return ++firstPages == 1 ? answer(200, pageOf(20, "old")) : held(pageOf(20, "new"));
                   });
    m_server.Route("/users/self/notification/1", held(pageOf(20, "late")));
    NotificationsScreen* screen = openNotifications();
    ASSERT_TRUE(eventually([&] { return screen->notifications().size() == 20 && !screen->isLoading(); }));
    // page() is the number of the page to ask for next, so it is 1 once page 0 has arrived.
    EXPECT_EQ(screen->page(), 1);
    // Two scrolls in a row while page 1 is still on its way must make one request, not two.
    screen->scrollArea()->scrollToEnd();
    screen->scrollArea()->scrollToEnd();
    ASSERT_TRUE(eventually([&] { return requests("/users/self/notification/1") == 1; }));

    // The refresh starts while page 1 is still held, so two answers are outstanding when
    // ReleaseHeld() lets them go.
    const QFuture<void> refreshed = screen->refreshData();
    ASSERT_TRUE(eventually([&] { return requests("/users/self/notification/0") == 2; }));
    m_server.ReleaseHeld();
    await(refreshed);
    ASSERT_TRUE(flushEvents());
    EXPECT_FALSE(screen->isLoading());
    // 20 and not 40: the "late" page is thrown away instead of being added before or after the
    // refreshed one.
    ASSERT_EQ(screen->notifications().size(), 20);
    EXPECT_TRUE(std::all_of(screen->notifications().begin(), screen->notifications().end(),
                            [](const NotificationResponse& n) { return n.id.startsWith("new"); }));
    EXPECT_EQ(requests("/users/self/notification/1"), 1);

    // A full page keeps paging open; an empty one ends it.
    m_server.Route("/users/self/notification/1", answer(200, "[]"));
    settle();
    screen->scrollArea()->scrollToEnd();
    ASSERT_TRUE(eventually([&] { return screen->isEnded(); }));
    screen->scrollArea()->scrollToEnd();
    ASSERT_TRUE(flushEvents());
    // One request from before the refresh and one after it. The scroll that follows the empty page
    // adds none, neither for page 1 again nor for page 2.
    EXPECT_EQ(requests("/users/self/notification/1"), 2);
    EXPECT_EQ(requests("/users/self/notification/2"), 0);
}

TEST(NotificationModelTest, TheReminderIsNeverDueAndTheTokenCallCompletesAtOnce)
{
    // Built without any services, so these values are the model's own defaults.
    NotificationModel model;
    EXPECT_EQ(model.reminderTime(), QTime(16, 0));
    EXPECT_EQ(model.reminderWeekdays(), QList<bool>(7, false));
    EXPECT_FALSE(model.shouldNavigateToNotificationScreen());
    UserModel user;
    EXPECT_TRUE(model.sendCurrentToken(user).isFinished());
}

} // namespace
} // namespace kadenzo::test
