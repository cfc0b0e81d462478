/*
 * Drives the followers and following screen, and the widgets it is built from, against a local
 * HTTP server whose routes each test sets first. Simulated scrolls, clicks and typing lead to
 * requests, and the checks compare both sides: the requests the server recorded and the people,
 * headings and buttons on show. Animations run on the fixture's clock, so a test advances it and
 * then lets the screen settle. Routes that hold their answer keep a request in flight until the
 * test releases it, which makes the states in between checkable. Two tests build their widgets
 * directly, without opening a screen.
 */
#include "models/state/follow_model.h"
#include "screens/social/follow_item_widget.h"
#include "screens/social/follow_list_screen.h"
#include "screens/social/follow_search_bar.h"
#include "screens/social/follow_section_widget.h"
#include "screens/social/follow_widget.h"
#include "screens/social/search_followers_widget.h"
#include "screens/social/social_scroll_area.h"
#include "social/social_fixture.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/buttons/pressable_text.h"
#include "widgets/feedback/kadenzo_progress_indicator.h"
#include "widgets/page/lazy_row_column.h"
#include "widgets/page/page_scaffold.h"
#include "widgets/page/styled_label.h"

#include <QLineEdit>
#include <QScrollBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

class FollowListScreenTest : public SocialFixture
{
protected:
    // The registry is the one the screens are built with, so a change made through this reference
    // reaches the lists they show.
    FollowModel& follow() { return *registry.get<FollowModel>(); }
    // Without a user the screen asks for the lists under /users/self; with one it asks under that
    // user's id. The flag showFollowing picks which of the two lists is loaded first.
    FollowListScreen* openLists(bool showFollowing, bool startWithSearch = false,
                                std::optional<ProfileUser> user = std::nullopt)
    {
        return open(
            new FollowListScreen(registry, screens, std::move(user), showFollowing, startWithSearch, &clock));
    }
    // A person without a name yields an empty string instead of being skipped, so the result has
    // one entry per user and its positions match those of users().
    static QStringList names(const FollowSectionWidget* section)
    {
        QStringList shown;
        for (const ProfileRef& user : section->users())
        {
            shown.append(user->name.value_or(QString()));
        }
        return shown;
    }
    // Returns nothing because ASSERT_TRUE can only be used in a void function. The clock has to
    // move by the whole animation before the search widget is looked for.
    void openSearch(FollowListScreen* screen)
    {
        screen->enableSearch();
        clock.advance(FollowSearchBar::kAnimationMs);
        ASSERT_TRUE(screen->searchWidget());
        settle();
    }
};

// A page holds 20 people, and a shorter one marks the end of the list. With a second page of 19
// the list stops at 39 and page 2 is not requested; with 0 it stops at 20; with 20 it holds 40,
// stays open, and the next scroll asks for page 2.
TEST_F(FollowListScreenTest, ListsPageAtTheEndOnceAPageIsFull)
{
    struct Case
    {
        int second;
        bool ended;
    };
    for (const Case& c : {Case{19, true}, Case{0, true}, Case{20, false}})
    {
        // The request counts below are per round, so those of the round before have to go first.
        m_server.ClearRequests();
        m_server.Route("/users/self/following/0", answer(200, people(QStringLiteral("a"), 20)));
        m_server.Route("/users/self/following/1", answer(200, people(QStringLiteral("b"), c.second)));
        m_server.Route("/users/self/following/2", answer(200, "[]"));
        FollowListScreen* screen = openLists(true);
        FollowWidget* lists = screen->followWidget();
        ASSERT_TRUE(eventually([&] { return lists->listSection()->users().size() == 20; }));
        // The heading says 45 while 20 people are loaded, so its number is not the length of the
        // loaded list.
        EXPECT_EQ(lists->listSection()->heading(), QStringLiteral("Following (45)"));

        // Two quick scrolls to the end ask once.
        lists->scrollArea()->scrollToEnd();
        lists->scrollArea()->scrollToEnd();
        ASSERT_TRUE(eventually([&] { return !lists->currentList()->isLoading(); }));
        EXPECT_EQ(requests("/users/self/following/1"), 1) << c.second;
        EXPECT_EQ(lists->listSection()->users().size(), 20 + c.second);
        EXPECT_EQ(lists->currentList()->isEnded(), c.ended) << c.second;

        settle();
        lists->scrollArea()->scrollToEnd();
        ASSERT_TRUE(flushEvents());
        ASSERT_TRUE(eventually([&] { return !lists->currentList()->isLoading(); }));
        EXPECT_EQ(requests("/users/self/following/2"), c.ended ? 0 : 1) << c.second;
        navigator.pop();
        settle();
    }
}

// Thousands of people cost a screenful of rows: rows are made as they come
// into view, each at its person's place, and showing the list again keeps them.
TEST_F(FollowListScreenTest, ALongListMakesRowsOnlyForTheView)
{
    constexpr int kPeople = 5000;
    constexpr int kRow = FollowItemWidget::kHeight;
    QList<ProfileRef> users;
    for (int i = 0; i < kPeople; ++i)
    {
        auto user = std::make_shared<ProfileUser>();
        user->id = QStringLiteral("p%1").arg(i);
        user->name = user->id;
        users.append(user);
    }
    // The callback for the end of the area does nothing, since all the people are handed to the
    // section directly and no page is fetched.
    SocialScrollArea scroll([] {});
    auto* section = new FollowSectionWidget(follow(), screens, false);
    scroll.column()->addWidget(section);
    scroll.resize(420, 700);
    scroll.show();
    // A row's isVisible(), checked below, is true only once its ancestors are shown as well.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&scroll));
    section->show(QStringLiteral("People"), users);
    ASSERT_TRUE(flushEvents());
    // The column takes the height of all 5000 rows at once, although at most 30 exist, so the
    // scroll bar covers the whole list from the start.
    EXPECT_EQ(section->column()->height(), kPeople * kRow);
    EXPECT_LE(section->rowsMade(), 30);

    // Each row made shows its person at its place, and the view holds no gap.
    auto checkRows = [&]
    {
        ASSERT_TRUE(eventually([&] { return !section->column()->rowsPending(); }));
        // Translates the top of the viewport into the column's coordinates: how far the view has
        // scrolled into the rows. It is negative while the column starts below the top of the
        // view.
        const int viewTop = section->column()->mapFrom(scroll.viewport(), QPoint(0, 0)).y();
        // The last pixel inside the view, hence the minus one. A view that ends exactly at a row's
        // lower edge would otherwise demand the next row, of which nothing shows.
        const int viewBottom = viewTop + scroll.viewport()->height() - 1;
        // Dividing by the row height gives the first and last person touched by the view, rows cut
        // off at an edge included: a top at 3 * kRow + 5 starts with person 3. The clamps cover a
        // heading above the rows and a view that reaches past the last one.
        for (int i = std::max(0, viewTop / kRow); i <= std::min<int>(users.size() - 1, viewBottom / kRow);
             ++i)
        {
            EXPECT_TRUE(section->column()->rowAt(i)) << i;
        }
        for (const FollowItemWidget* row : section->rows())
        {
            // Looks the person up in the list as it is now. The lambda captures it by reference,
            // so after a removal the expected positions shift along with it.
            const qsizetype index = users.indexOf(row->user());
            ASSERT_GE(index, 0);
            EXPECT_EQ(row->geometry().top(), index * kRow);
            EXPECT_EQ(row->name(), *users[index]->name);
            EXPECT_TRUE(row->isVisible());
        }
        EXPECT_LE(section->rows().size(), 40);
    };
    checkRows();
    QScrollBar* bar = scroll.verticalScrollBar();
    // The range of the bar follows the layout, so it is awaited before its middle is taken. The
    // maximum is the content height less the viewport, and it exceeds the rows' share because the
    // content is taller than the rows alone.
    ASSERT_TRUE(eventually([&] { return bar->maximum() > kPeople * kRow - scroll.viewport()->height(); }));
    bar->setValue(bar->maximum() / 2);
    ASSERT_TRUE(flushEvents());
    checkRows();

    // A notification of the model makes nothing; one person gone above the
    // view moves the rows up and makes only those that come into view.
    const int made = section->rowsMade();
    section->show(QStringLiteral("People"), users);
    EXPECT_EQ(section->rowsMade(), made);
    // The view is near person 2500, so taking out person 100 shifts the rows on show up by one
    // height. About one row's space opens at the bottom, which is why two new rows are the limit.
    users.removeAt(100);
    section->show(QStringLiteral("People"), users);
    ASSERT_TRUE(flushEvents());
    EXPECT_LE(section->rowsMade(), made + 2);
    checkRows();
}

// A next page is in flight when the refresh starts, and its answer arrives after the refreshed
// first page. It must not be added to the new list.
TEST_F(FollowListScreenTest, PullToRefreshDropsThePageOnItsWay)
{
    int firstPages = 0;
    m_server.Route("/users/self/followers/0",
                   [&firstPages](const TestHttpServer::Request&)
                   {
                       // Tells the two loads of the first page apart: the opening gets the "old"
                       // people, the refresh the "new" ones.
                       ++firstPages;
                       return answer(
                           200, people(firstPages == 1 ? QStringLiteral("old") : QStringLiteral("new"), 20));
                   });
    m_server.Route("/users/self/followers/1", held(people(QStringLiteral("late"), 20)));
    FollowWidget* lists = openLists(false)->followWidget();
    ASSERT_TRUE(eventually([&] { return lists->listSection()->users().size() == 20; }));
    lists->scrollArea()->scrollToEnd();
    // The request must have reached the server before the refresh begins, or there would be no
    // late answer to drop.
    ASSERT_TRUE(eventually([&] { return requests("/users/self/followers/1") == 1; }));
    EXPECT_TRUE(lists->spinner()->isVisible());

    const QFuture<void> refreshed = lists->refresh();
    await(refreshed);
    // Released only after the refresh is done, so the late page meets a finished list. Had it been
    // appended, 40 people would show instead of 20.
    m_server.ReleaseHeld();
    ASSERT_TRUE(eventually([&] { return !lists->currentList()->isLoading(); }));
    ASSERT_TRUE(flushEvents());
    const QStringList shown = names(lists->listSection());
    ASSERT_EQ(shown.size(), 20);
    EXPECT_TRUE(
        std::all_of(shown.begin(), shown.end(), [](const QString& name) { return name.startsWith("new"); }))
        << shown.join(',').toStdString();
}

TEST_F(FollowListScreenTest, EveryChangeOfTheTextSearchesAndEmptyTextShowsSuggestions)
{
    m_server.Route("/users/self/suggestions", answer(200, people(QStringLiteral("s"), 3)));
    // The text becomes part of the path, so the space in "ann b" appears as %20.
    for (const char* path :
         {"/users/self/search/a/0", "/users/self/search/ab/0", "/users/self/search/ann%20b/0"})
    {
        m_server.Route(path, answer(200, people(QStringLiteral("r"), 2)));
    }
    FollowListScreen* screen = openLists(true);
    openSearch(screen);
    FollowSearchBar* bar = screen->searchBar();
    EXPECT_TRUE(bar->field()->isVisible());
    EXPECT_FALSE(bar->searchButton()->isButtonEnabled());
    EXPECT_FALSE(screen->scaffold()->titleLabel());
    // Passes both when there is no leading control and when there is one that is hidden.
    EXPECT_FALSE(screen->scaffold()->leadingControl() && screen->scaffold()->leadingControl()->isVisible());
    SearchFollowersWidget* search = screen->searchWidget();
    ASSERT_TRUE(eventually([&] { return search->results()->rows().size() == 3; }));
    EXPECT_EQ(search->results()->heading(), QStringLiteral("Friend Suggestions (3)"));
    screenshot(QStringLiteral("follow_suggestions"));

    m_server.ClearRequests();
    type(bar->field(), QStringLiteral("ab"));
    ASSERT_TRUE(eventually([&] { return search->results()->rows().size() == 2; }));
    EXPECT_EQ(search->results()->heading(), QStringLiteral("Search Result (2)"));
    screenshot(QStringLiteral("follow_search_results"));
    QTest::keyClick(bar->field(), Qt::Key_Backspace);
    QTest::keyClick(bar->field(), Qt::Key_Backspace);
    // Typing "ab" searches for "a" and then "ab"; the two backspaces search for "a" again and then
    // ask for the suggestions. The prefix matches both kinds of path, so the list shows their
    // order, and that the earlier result for "a" is not reused.
    ASSERT_TRUE(eventually([&] { return paths("/users/self/s").size() == 4; }));
    EXPECT_EQ(paths("/users/self/s"), (QByteArrayList{"/users/self/search/a/0", "/users/self/search/ab/0",
                                                      "/users/self/search/a/0", "/users/self/suggestions"}));
    // The request reaching the server does not mean its answer is on show yet, so the heading is
    // awaited separately.
    ASSERT_TRUE(
        eventually([&] { return search->results()->heading() == QStringLiteral("Friend Suggestions (3)"); }));

    // The end of the suggestions asks for nothing; a pull does not reload them.
    m_server.ClearRequests();
    search->scrollArea()->scrollToEnd();
    await(search->refresh());
    ASSERT_TRUE(flushEvents());
    EXPECT_TRUE(m_server.Requests().isEmpty());

    type(bar->field(), QStringLiteral("ann b"));
    ASSERT_TRUE(eventually([&] { return requests("/users/self/search/ann%20b/0") == 1; }));
}

TEST_F(FollowListScreenTest, OpenedInSearchModeCancelLeadsToTheFollowersTab)
{
    FollowListScreen* screen = openLists(false, true);
    EXPECT_TRUE(screen->isSearching());
    // Search mode holds from the moment of opening, but the field appears only when the clock has
    // passed the animation.
    EXPECT_FALSE(screen->searchFieldVisible());
    clock.advance(FollowSearchBar::kAnimationMs);
    settle();
    EXPECT_TRUE(screen->searchFieldVisible());
    EXPECT_FALSE(screen->scaffold()->titleLabel());
    EXPECT_FALSE(screen->scaffold()->leadingControl() && screen->scaffold()->leadingControl()->isVisible());
    PressableText* cancel = screen->searchBar()->cancelButton();
    ASSERT_TRUE(cancel->isVisible());
    EXPECT_EQ(cancel->text(), QStringLiteral("Cancel"));
    // The bar may fall short of the navigator's width by at most 17 pixels: at a width of 400 it
    // has to be at least 383.
    EXPECT_GE(screen->searchBar()->width(), navigator.width() - 16 - 1);
    screenshot(QStringLiteral("follow_search_mode"));

    QTest::mouseClick(cancel, Qt::LeftButton);
    settle();
    EXPECT_FALSE(screen->isSearching());
    ASSERT_TRUE(screen->followWidget());
    // Tab 1 is the followers list and tab 0 the following list.
    EXPECT_EQ(screen->followWidget()->selectedIndex(), 1);
    EXPECT_EQ(screen->scaffold()->titleLabel()->text(), QStringLiteral("Friends"));
    EXPECT_EQ(screen->searchBar()->buttonWidth(), FollowSearchBar::kNarrowWidth);
}

TEST_F(FollowListScreenTest, RequestsShowFiveThenAllWithTheirCount)
{
    struct Case
    {
        int count;
        int shownFirst;
        bool seeAll;
        const char* heading;
    };
    // Five requests fit without a button, and six show five plus the button. Twenty fill a page,
    // so more may follow and the heading says "20+" instead of an exact number.
    for (const Case& c : {Case{5, 5, false, "Follow Requests (5)"}, Case{6, 5, true, "Follow Requests (6)"},
                          Case{20, 5, true, "Follow Requests (20+)"}})
    {
        // The model outlives the screen popped at the end of a round, so the requests of the round
        // before are cleared here.
        follow().clear();
        m_server.Route("/users/self/follow_requests/0", answer(200, people(QStringLiteral("q"), c.count)));
        m_server.Route("/users/self/follow_requests/1", held("[]"));
        FollowWidget* lists = openLists(false)->followWidget();
        ASSERT_TRUE(eventually([&] { return lists->requestsSection()->rows().size() == c.shownFirst; }));
        settle();
        EXPECT_EQ(lists->requestsSection()->heading(), QString::fromLatin1(c.heading));
        ASSERT_EQ(bool(lists->requestsSection()->seeAllButton()), c.seeAll) << c.count;
        if (c.count == 6)
        {
            screenshot(QStringLiteral("follow_own_followers"));
        }
        if (c.seeAll)
        {
            QTest::mouseClick(lists->requestsSection()->seeAllButton(), Qt::LeftButton);
            // Checked right after the click with no waiting: the remaining people come from what
            // is already loaded, not from another request.
            EXPECT_EQ(lists->requestsSection()->users().size(), c.count);
            EXPECT_FALSE(lists->requestsSection()->seeAllButton());
        }
        if (c.count == 20)
        {
            // Opening the tab again asks for the next page: no count meanwhile.
            lists->selectTab(0);
            lists->selectTab(1);
            ASSERT_TRUE(eventually([&] { return requests("/users/self/follow_requests/1") == 1; }));
            EXPECT_EQ(lists->requestsSection()->heading(), QStringLiteral("Follow Requests"));
            // Lets the held page finish before the screen is popped, so no request stays open into
            // the end of the test.
            m_server.ReleaseHeld();
            ASSERT_TRUE(eventually([&] { return !follow().followRequests().isLoading(); }));
        }
        navigator.pop();
        settle();
    }
}

// The own requests are routed with three people, so a section that showed them here would have
// something to show. It has to stay hidden all the same.
TEST_F(FollowListScreenTest, AnotherUsersListsHaveNoSearchAndNoRequests)
{
    m_server.Route("/users/self/follow_requests/0", answer(200, people(QStringLiteral("q"), 3)));
    m_server.Route("/users/u7/followers/0", answer(200, people(QStringLiteral("f"), 4)));
    m_server.Route("/users/u7/following/0", answer(200, people(QStringLiteral("g"), 2)));
    ProfileUser other;
    other.id = QStringLiteral("u7");
    other.me = false;
    FollowListScreen* screen = openLists(false, false, other);
    EXPECT_FALSE(screen->searchBar());
    FollowWidget* lists = screen->followWidget();
    ASSERT_TRUE(eventually([&] { return lists->listSection()->rows().size() == 4; }));
    ASSERT_TRUE(flushEvents());
    EXPECT_FALSE(lists->requestsSection()->isVisible());
    screenshot(QStringLiteral("follow_other_followers"));
    lists->selectTab(0);
    ASSERT_TRUE(eventually([&] { return lists->listSection()->rows().size() == 2; }));
    EXPECT_EQ(requests("/users/u7/followers/0"), 1);
    EXPECT_EQ(requests("/users/u7/following/0"), 1);
    EXPECT_EQ(requests("/users/self/followers/0"), 0);
}

TEST_F(FollowListScreenTest, TheFollowButtonShowsTheFirstRuleThatHolds)
{
    struct Case
    {
        bool blocked;
        bool requested;
        bool followed;
        bool followsMe;
        bool request;
        const char* title;
        bool cross;
    };
    // The order of precedence: blocked, a request to answer, pending, following, follow back,
    // follow. The third row is followed and still reads "Accept", and the fourth is followed but
    // reads "Pending". The cross depends on the request flag alone, so a blocked person who sent a
    // request has it too.
    const std::vector<Case> cases{
        {true, false, false, true, false, "Blocked", false},
        {true, false, false, false, true, "Blocked", true},
        {false, false, true, false, true, "Accept", true},
        {false, true, true, false, false, "Pending", false},
        {false, false, true, true, false, "Following", false},
        {false, false, false, true, false, "Follow back", false},
        {false, false, false, false, false, "Follow", false},
    };
    for (const Case& c : cases)
    {
        auto user = std::make_shared<ProfileUser>();
        user->id = QStringLiteral("p0");
        user->blockedByMe = c.blocked;
        user->followRequested = c.requested;
        user->followedByMe = c.followed;
        user->followsMe = c.followsMe;
        FollowItemWidget row(user, c.request, follow(), screens);
        ASSERT_TRUE(row.followButton()) << c.title;
        EXPECT_EQ(row.followButton()->title(), QString::fromLatin1(c.title));
        EXPECT_EQ(bool(row.rejectButton()), c.cross) << c.title;
    }
    // A row for the user's own profile has no follow button at all.
    auto me = std::make_shared<ProfileUser>();
    me->id = QStringLiteral("me");
    me->me = true;
    FollowItemWidget own(me, false, follow(), screens);
    EXPECT_FALSE(own.followButton());
}

TEST_F(FollowListScreenTest, AcceptMovesTheRequestBeforeItsPost)
{
    m_server.Route("/users/self/follow_requests/0", answer(200, people(QStringLiteral("q"), 2)));
    TestHttpServer::Response accepted = answer(200, "{}");
    // Holding the answer shows that the lists change without waiting for the server's reply.
    accepted.hold = true;
    m_server.Route("/users/self/follow_request/accept/q0", accepted);
    FollowWidget* lists = openLists(false)->followWidget();
    ASSERT_TRUE(eventually([&] { return lists->requestsSection()->rows().size() == 2; }));
    FollowItemWidget* first = lists->requestsSection()->rows().first();
    EXPECT_EQ(first->followButton()->title(), QStringLiteral("Accept"));
    settle();
    QTest::mouseClick(first->followButton(), Qt::LeftButton, {}, first->followButton()->boxRect().center());
    // No event loop runs between the click and these checks, so the move from the requests to the
    // top of the followers happens within the click itself.
    EXPECT_EQ(names(lists->requestsSection()), QStringList{QStringLiteral("q1")});
    // value(0) gives an empty string for an empty list, so a missing person fails the comparison
    // instead of reading out of bounds.
    EXPECT_EQ(names(lists->listSection()).value(0), QStringLiteral("q0"));
    ASSERT_TRUE(eventually([&] { return requests("/users/self/follow_request/accept/q0") == 1; }));
    EXPECT_EQ(m_server.RequestsFor("/users/self/follow_request/accept/q0").first().method,
              QByteArray("POST"));
    m_server.ReleaseHeld();

    // A tap on the row opens the person's profile.
    QTest::mouseClick(lists->requestsSection()->rows().first(), Qt::LeftButton, {}, QPoint(30, 20));
    EXPECT_EQ(openedProfiles, QStringList{QStringLiteral("q1")});
}

} // namespace
} // namespace kadenzo::test
