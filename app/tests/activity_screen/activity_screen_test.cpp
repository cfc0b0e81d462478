// The activity page: its opening, the header's steps, texts and events,
// the cards of each interval, the sign-out, and the explanation bubble.
#include "activity_screen_fixture.h"
#include "screens/activity/activity_screen.h"
#include "screens/activity/activity_widget.h"
#include "services/database/user_database_service.h"
#include "support/foreign_window_colour.h"
#include "support/placeholder_screen.h"
#include "support/test_course_content.h"
#include "utils/styles/theme.h"
#include "widgets/activity/activity_header_widget.h"
#include "widgets/activity/activity_list_widget.h"
#include "widgets/activity/activity_no_data_widget.h"
#include "widgets/buttons/image_button.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/courses/course_card.h"
#include "widgets/feedback/server_failure_widget.h"
#include "widgets/navigation/kadenzo_navigator.h"
#include "widgets/navigation/navigator.h"
#include "widgets/page/page_scaffold.h"
#include "widgets/page/styled_label.h"
#include "widgets/tutorial/info_bubble.h"

#include <QLabel>
#include <QVariantAnimation>

namespace kadenzo::test
{
namespace
{

// Adds the page itself to the fixture, with short ways to its parts. Tests that need a navigator
// build their own page instead and leave m_screen empty.
class ActivityScreenTest : public ActivityScreenFixture
{
protected:
    // Can be called again within a test: the new page is built and then takes the place of the old
    // one. Routes and the user should be set before, since showing the page may already send the
    // first request.
    ActivityScreen& open()
    {
        m_screen = std::make_unique<ActivityScreen>(m_registry, m_screens, nullptr, m_clock, &m_content);
        showAt(*m_screen, QSize(420, 846));
        return *m_screen;
    }

    // This and the helpers below read m_screen, so they may be used only after open(). A page
    // inside a navigator has to be reached through the navigator.
    ActivityHeaderWidget& header() { return *m_screen->activity()->header(); }
    ActivityListWidget& list() { return *m_screen->activity()->list(); }
    QString dateText() { return header().dateLabel()->text(); }
    bool invitationShown()
    {
        // The invitation can be null, and it can exist while hidden, so both are checked before
        // its card is looked for.
        QWidget* invitation = m_screen->activity()->invitation();
        return invitation && invitation->isVisible() &&
               invitation->findChild<QWidget*>(QStringLiteral("ProfileCreationCard")) != nullptr;
    }

    // Keeps the order of the list, so comparing the result checks the sequence of the cards as
    // well as their presence.
    QStringList cardNames()
    {
        QStringList names;
        for (QWidget* card : list().cards())
        {
            names.append(card->objectName());
        }
        return names;
    }

    // Waits for the list to show the answer of the current interval, faded in.
    bool settled()
    {
        // The two waits are needed in this order: the fade also stands still before an answer has
        // come. A response left over from an earlier load would satisfy the first wait at once, so
        // this marks a new load only when the model has dropped the old one. A timeout gives
        // false, hence the ASSERT_TRUE around the calls.
        return QTest::qWaitFor([this] { return model().response().has_value(); }) &&
               QTest::qWaitFor([this] { return list().fade()->state() == QAbstractAnimation::Stopped; });
    }

    // What the suggested course's card reads.
    TestCourseContent m_content;
    // Declared after m_content, which the page holds by pointer, so the page is destroyed first.
    // The registry, screens and clock belong to the base class and outlive it too.
    std::unique_ptr<ActivityScreen> m_screen;
};

// Raw JSON for the week argument of streak(), with true, false and null among its seven days.
const QByteArray kWeek = R"([true,false,true,true,null,null,null])";

// Uses the fullest answer of these tests: overall figures with an achievement, note details, one
// interval and a streak, so that the day has something for each of its five cards.
TEST_F(ActivityScreenTest, OpeningLoadsTheDayAndFadesItsCardsIn)
{
    route(
        ActivityType::day, noonOf5March(),
        "{\"overall\":" +
            item(
                1500, 900,
                R"(,"achievements":[{"courseId":4,"courseTitle":"Rock","chapterId":12,"chapterLevel":3,)"
                R"("difficulty":"Moderate","type":"EarnedTensionRods","earnedTensionRods":3,"earnedDrumKeys":0}])") +
            R"(,"details":{"streakNotes":20,"perfectNotes":60,"earlyNotes":15,"lateNotes":10,"missedNotes":10,)"
            R"("misplayedNotes":5},"intervals":[)" +
            item(1500, 900) + "]," + streak(3, 12, kWeek) + "}");
    open();
    // Nothing has waited for the answer yet, so the list must still be fully transparent;
    // otherwise empty or old cards would flash before the fade.
    EXPECT_EQ(list().opacity(), 0.0);
    ASSERT_TRUE(settled());
    EXPECT_EQ(list().opacity(), 1.0);
    EXPECT_EQ(m_screen->scaffold()->titleLabel()->text(), "Activity");
    // A day uses the two summary cards for timing and dynamics, where the longer intervals use
    // their activityTiming and activityDynamicConsistency counterparts.
    EXPECT_EQ(cardNames(),
              (QStringList{"activityStreakWidget", "activityPlaytimeWidget", "summaryTimingWidget",
                           "summaryDynamicConsistencyWidget", "activityAchievementWidget"}));
    const auto tapped = eventsNamed("activity_tapped");
    ASSERT_EQ(tapped.size(), 1);
    // The observer sees the parameter as a bool, before it is turned into the text that goes out
    // with a hit.
    EXPECT_EQ(tapped.first().parameters, (AnalyticsParameters{{"signed_in", true}}));
    EXPECT_EQ(requestsFor(ActivityType::day, noonOf5March()), 1);
    saveScreenshot(*m_screen, QStringLiteral("activity_day"));
    // The page's own background shows between the cards, whatever the desktop's window colour.
    auto* streak = m_screen->findChild<QWidget*>(QStringLiteral("activityStreakWidget"));
    auto* playtime = m_screen->findChild<QWidget*>(QStringLiteral("activityPlaytimeWidget"));
    ASSERT_TRUE(streak && playtime);
    // Samples the gap between two neighbouring cards, where no card covers the background.
    EXPECT_EQ(colourUnderForeignWindow(m_screen.get(), streak->parentWidget(), gapBetween(streak, playtime)),
              Theme::pageBackground);
}

TEST_F(ActivityScreenTest, SignedOutOrUnverifiedSeesTheHeaderAndAnEmptyList)
{
    // A guest is also shown the way to an account; an unverified user has one.
    for (bool signedIn : {false, true})
    {
        // The event list is shared by both passes, and first() below would otherwise read the
        // event of the guest's pass again.
        m_events.clear();
        if (signedIn)
        {
            signIn(false);
        }
        else
        {
            m_registry.get<UserModel>()->clear();
        }
        open();
        // Gives a request that was wrongly sent the chance to reach the server before the check
        // for none.
        flushEvents();
        EXPECT_TRUE(header().isVisible());
        EXPECT_TRUE(list().cards().isEmpty());
        // The value is false in both passes: being signed in without a verified address does not
        // count as signed in for this event.
        EXPECT_EQ(eventsNamed("activity_tapped").first().parameters,
                  (AnalyticsParameters{{"signed_in", false}}));
        EXPECT_TRUE(m_server.Requests().isEmpty()) << signedIn;
        EXPECT_EQ(invitationShown(), !signedIn);
        if (!signedIn)
        {
            saveScreenshot(*m_screen, QStringLiteral("activity_guest"));
        }
    }
}

// Walks the whole way of a guest: card, login page, back, sign-in. The page sits on a navigator
// because the login page is pushed on top of it.
TEST_F(ActivityScreenTest, TheGuestsCardLeadsToAnAccountAndSigningInLoadsThePage)
{
    route(ActivityType::day, noonOf5March(), "{\"overall\":" + item(600, 0) + "}");
    m_registry.get<UserModel>()->clear();
    m_screens.loginScreen = []() -> QWidget* { return new PlaceholderScreen(QStringLiteral("LoginScreen")); };
    Navigator navigator(new ActivityScreen(m_registry, m_screens, nullptr, m_clock, &m_content));
    showAt(navigator, QSize(420, 846));
    auto* screen = qobject_cast<ActivityScreen*>(navigator.currentPage());
    ASSERT_NE(screen, nullptr);
    // Stands in for invitationShown(), which reads m_screen and that is empty here.
    const auto shown = [screen]
    {
        QWidget* invitation = screen->activity()->invitation();
        return invitation && invitation->isVisible();
    };
    ASSERT_TRUE(shown());
    auto* logIn = screen->findChild<QWidget*>(QStringLiteral("logInButton"));
    ASSERT_NE(logIn, nullptr);
    QTest::mouseClick(logIn, Qt::LeftButton, {}, logIn->rect().center());
    ASSERT_TRUE(QTest::qWaitFor(
        [&navigator] { return navigator.currentPage()->objectName() == QStringLiteral("LoginScreen"); }))
        << "\"Log In\" opened nothing";
    navigator.pop();
    // The page must be the same object as before the login page, not a rebuilt one, since the
    // checks below go on using its pointer.
    ASSERT_TRUE(QTest::qWaitFor([&navigator, screen] { return navigator.currentPage() == screen; }));

    // Signing in, wherever it happens, loads the own statistics in place of the card.
    signIn(true);
    ASSERT_TRUE(QTest::qWaitFor([this] { return model().response().has_value(); }));
    EXPECT_FALSE(shown());
    // One request in total shows that the guest's page asked for nothing and that signing in asked
    // just once.
    EXPECT_EQ(requestsFor(ActivityType::day, noonOf5March()), 1);
}

TEST_F(ActivityScreenTest, HeaderStepsWithTheArrowsAndFollowsTheClock)
{
    open();
    ImageButton* previous = header().previousArrow();
    ImageButton* next = header().nextArrow();
    EXPECT_EQ(dateText(), "Today, March 5");
    // The step forward would lead to noon of 6 March, which the clock has not reached, so the
    // arrow is off.
    EXPECT_FALSE(next->isEnabled());
    // Half a minute on, a day back leads to a moment already past.
    m_clock.advance(30000);
    previous->click();
    EXPECT_EQ(dateText(), "Yesterday, March 4");
    // The page is at noon of the 4th and the clock at 12:00:30 on the 5th, so one day on lies
    // thirty seconds in the past and the arrow is free.
    EXPECT_TRUE(next->isEnabled());
    previous->click();
    EXPECT_EQ(dateText(), "Sunday, March 3");
    EXPECT_EQ(eventsNamed("activity_switched_interval").size(), 2);
    next->click();
    EXPECT_EQ(dateText(), "Yesterday, March 4");
    EXPECT_EQ(eventsNamed("activity_switched_interval").size(), 2) << "the next arrow logs nothing";
    // Counted right after the clicks, without waiting, so the header's texts above are shown to
    // change before any answer for the 4th.
    EXPECT_EQ(requestsFor(ActivityType::day, QDateTime(QDate(2024, 3, 4), QTime(12, 0))), 0)
        << "not answered";
    // Four is the opening plus the three steps so far: back to the 4th, back to the 3rd, and
    // forward to the 4th.
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_server.Requests().size() >= 4; }));

    // At midnight the minute job turns the day into yesterday, with no request.
    next->click();
    ASSERT_EQ(dateText(), "Today, March 5");
    const int requests = int(m_server.Requests().size());
    // The clock goes from 12:00:30 on the 5th to 00:00:30 on the 6th. The shown date stays the
    // 5th; only its wording changes.
    m_clock.advance(std::chrono::hours(12));
    EXPECT_EQ(dateText(), "Yesterday, March 5");
    EXPECT_FALSE(next->isEnabled()) << "noon of the 6th is still ahead";
    EXPECT_TRUE(header().hasMinuteTimer());
    flushEvents();
    EXPECT_EQ(int(m_server.Requests().size()), requests);
    m_screen->hide();
    EXPECT_FALSE(header().hasMinuteTimer()) << "no wake-ups while hidden";
}

TEST_F(ActivityScreenTest, TypeTapsLogTheirNamesAndATapOnTheCurrentTypeReloadsNow)
{
    const QDateTime now = noonOf5March();
    route(ActivityType::week, now, "{\"overall\":" + item(0, 0) + ",\"intervals\":[]}");
    open();
    // The opening's own request for today is in before the count starts.
    ASSERT_TRUE(QTest::qWaitFor([&] { return requestsFor(ActivityType::day, now) == 1; }));
    // Leaves today first, so that the tap on the type already selected has a visible effect: it
    // must bring the date back to now.
    header().previousArrow()->click();
    const auto press = [this](ActivityType type)
    {
        // Aims at the middle of the button's box, not of the whole widget, which need not be the
        // same point.
        KadenzoButton* button = header().typeButton(type);
        QTest::mouseClick(button, Qt::LeftButton, {}, button->boxRect().center());
    };
    m_events.clear();
    // This is 1, from the opening. The tap must raise it to 2 although today was already asked
    // for.
    const int before = requestsFor(ActivityType::day, now);
    press(ActivityType::day);
    EXPECT_EQ(dateText(), "Today, March 5");
    EXPECT_EQ(model().date(), now);
    ASSERT_TRUE(QTest::qWaitFor([&] { return requestsFor(ActivityType::day, now) == before + 1; }));
    press(ActivityType::week);
    // Tuesday the 5th lies in the week from Sunday the 3rd. The label ends on the 9th, the last
    // day shown, while the request ends at midnight of the 10th.
    EXPECT_EQ(dateText(), "Sun, Mar 3 - Sat, Mar 9");
    EXPECT_EQ(header().typeButton(ActivityType::week)->buttonStyle(), KadenzoButtonStyle::selected);
    EXPECT_EQ(header().typeButton(ActivityType::day)->buttonStyle(), KadenzoButtonStyle::notSelected);
    const auto switched = eventsNamed("activity_switched_type");
    // The tap on the current type is logged as well, as a change from Day to Day.
    ASSERT_EQ(switched.size(), 2);
    EXPECT_EQ(switched[0].parameters, (AnalyticsParameters{{"from", "Day"}, {"to", "Day"}}));
    EXPECT_EQ(switched[1].parameters, (AnalyticsParameters{{"from", "Day"}, {"to", "Week"}}));
    // Only the week has a route in this test, so a response can come from nothing but the week's
    // request.
    ASSERT_TRUE(settled());
    // Nothing played: the empty state alone, today's texts.
    EXPECT_EQ(cardNames(), QStringList{"activityNoData"});
}

// Runs several answers through one open page, so each case also checks that the cards of the case
// before are gone.
TEST_F(ActivityScreenTest, CardsOfEachInterval)
{
    struct Case
    {
        const char* name;
        ActivityType type;
        QByteArray body;
        QStringList cards;
    };
    const QByteArray played = item(600, 1200);
    const QByteArray zero = item(0, 0);
    // The first case shows that overall play time decides: with 0 seconds the empty state appears
    // although the intervals hold play time, note counts and a streak. Without intervals the
    // playtime card is left out, and without streakInfo the streak card is.
    const Case cases[] = {
        {"zero play with interval values",
         ActivityType::week,
         "{\"overall\":" + zero + ",\"intervals\":[" + played + "," + played + "]," + streak(0, 4, kWeek) +
             "}",
         {"activityNoData"}},
        {"a week without intervals",
         ActivityType::week,
         "{\"overall\":" + played + "," + streak(2, 4, kWeek) + "}",
         {"activityStreakWidget", "activityTimingWidget", "activityDynamicConsistencyWidget"}},
        {"a month",
         ActivityType::month,
         "{\"overall\":" + played + ",\"intervals\":[" + played + "]}",
         {"activityPlaytimeWidget", "activityTimingWidget", "activityDynamicConsistencyWidget"}},
        {"a year",
         ActivityType::year,
         "{\"overall\":" + played + ",\"intervals\":[" + played + "]}",
         {"activityPlaytimeWidget", "activityTimingWidget", "activityDynamicConsistencyWidget"}},
    };
    open();
    for (const Case& c : cases)
    {
        route(c.type, noonOf5March(), c.body);
        // The first two cases are both weeks: the second route replaces the first, and choosing
        // the same type again has to load anew for the new cards to appear.
        model().typeChanged(c.type);
        ASSERT_TRUE(settled()) << c.name;
        EXPECT_EQ(cardNames(), c.cards) << c.name;
        // Matches just the second case, since the first week has a single card.
        if (c.type == ActivityType::week && c.cards.size() > 1)
        {
            saveScreenshot(*m_screen, QStringLiteral("activity_week_without_intervals"));
        }
    }
}

TEST_F(ActivityScreenTest, EmptyStateSuggestsACourseThatFollowsTheCourseList)
{
    route(ActivityType::day, noonOf5March(), "{\"overall\":" + item(0, 0) + ",\"lastPlayedCourseId\":7}");
    open();
    ASSERT_TRUE(settled());
    auto* empty = child<ActivityNoDataWidget>(*m_screen, "activityNoData");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->title()->text(), "It's not too late to keep your streak going.");
    EXPECT_EQ(empty->courseCard(), nullptr) << "no courses loaded";
    const auto course = [](std::int64_t id, const char* title, std::int64_t keys, std::int64_t chapters)
    {
        Course result;
        result.id = id;
        result.title = QString::fromLatin1(title);
        result.summary = QStringLiteral("Grooves, fills and the songs that made them.");
        result.earnedDrumKeys = keys;
        result.chapterCount = chapters;
        return result;
    };
    // The courses arrive while the empty state is already on screen, so the same widget must gain
    // its card. Course 7 is second in the list, so showing it proves that lastPlayedCourseId is
    // followed, not the order.
    courses().updateCourses({course(3, "Rock Foundations", 3, 2), course(7, "Funk Pocket", 3, 1)});
    ASSERT_NE(empty->courseCard(), nullptr);
    EXPECT_EQ(empty->courseCard()->course()->id, 7);
    // Asks the widget for its card at each try, so no pointer is kept to a card that may be
    // replaced meanwhile.
    ASSERT_TRUE(QTest::qWaitFor([empty] { return empty->courseCard()->isVisible(); }));
    saveScreenshot(*m_screen, QStringLiteral("activity_empty"));

    // A day gone by has the other texts.
    route(ActivityType::day, QDateTime(QDate(2024, 3, 4), QTime(12, 0)), "{\"overall\":" + item(0, 0) + "}");
    header().previousArrow()->click();
    ASSERT_TRUE(settled());
    // Looked up again, because the other interval brings its own cards and the earlier pointer may
    // no longer be valid.
    empty = child<ActivityNoDataWidget>(*m_screen, "activityNoData");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->title()->text(), "It's great to take a break and reflect on your hard work so far.");
    EXPECT_EQ(empty->courseCard()->course()->id, 3) << "without a last played course";
}

TEST_F(ActivityScreenTest, TheSuggestedCourseCardOpensTheCoursePageWithItsChapters)
{
    // The tab lives on a navigator as in the shell; the course page is the factory's.
    Chapter chapter;
    chapter.id = 71;
    chapter.courseId = 7;
    // Captures the chapter by value, since m_content lives longer than this test's body. Only
    // course 7 gets a chapter, so a mix-up of courses would show as an empty list.
    m_content.chapters = [chapter](const Course& course)
    { return QtFuture::makeReadyFuture(course.id == 7 ? QList<Chapter>{chapter} : QList<Chapter>()); };
    QList<std::int64_t> opened;
    // Writes into `opened` by reference. That list is declared before the navigator and so
    // outlives it and the page whose click calls this.
    m_screens.courseDetailScreen = [&opened](const Course& course, int, const QString&) -> QWidget*
    {
        opened << course.id;
        auto* page = new QLabel(course.title);
        page->setObjectName(QStringLiteral("coursePage"));
        return page;
    };
    Course funk;
    funk.id = 7;
    funk.title = QStringLiteral("Funk Pocket");
    funk.chapterCount = 1;
    // Set before the page opens, so the card can be filled as soon as the day's answer names
    // course 7.
    courses().updateCourses({funk});
    route(ActivityType::day, noonOf5March(), "{\"overall\":" + item(0, 0) + ",\"lastPlayedCourseId\":7}");
    Navigator navigator(new ActivityScreen(m_registry, m_screens, nullptr, m_clock, &m_content));
    showAt(navigator, QSize(420, 846));
    auto* screen = qobject_cast<ActivityScreen*>(navigator.currentPage());
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(
        QTest::qWaitFor([screen] { return screen->findChild<CourseCard*>(QStringLiteral("courseCard")); }));
    auto* card = screen->findChild<CourseCard*>(QStringLiteral("courseCard"));
    ASSERT_TRUE(card->course().has_value());
    EXPECT_EQ(card->course()->title, "Funk Pocket");
    QTest::mouseClick(card, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor(
        [&navigator] { return navigator.currentPage()->objectName() == QStringLiteral("coursePage"); }));
    EXPECT_EQ(opened, QList<std::int64_t>{7});
    // The tap must also put the chapters into the shared course model, not just open the page.
    ASSERT_EQ(courses().chapters().size(), 1);
    EXPECT_EQ(courses().chapters().front()->id, 71);
}

TEST_F(ActivityScreenTest, SignOutLeavesTheHeaderAndAnEmptyListWithoutARequest)
{
    route(ActivityType::week, noonOf5March(),
          "{\"overall\":" + item(600, 600) + ",\"intervals\":[" + item(600, 600) + "]," +
              streak(1, 1, kWeek) + "}");
    open();
    model().typeChanged(ActivityType::week);
    ASSERT_TRUE(settled());
    ASSERT_FALSE(list().cards().isEmpty());
    // Forgets the requests of the opening and the week, so the last check counts only what follows
    // the sign-out.
    m_server.ClearRequests();
    await(users().clearUserState(m_registry.get<UserModel>(), nullptr, nullptr, nullptr));
    EXPECT_TRUE(list().cards().isEmpty());
    // Back at zero, so that a later load fades in from nothing as the first one did.
    EXPECT_EQ(list().opacity(), 0.0);
    EXPECT_TRUE(header().isVisible());
    // The page was on a week, so this shows that signing out also resets the type to day and the
    // date to today.
    EXPECT_EQ(dateText(), "Today, March 5");
    EXPECT_TRUE(invitationShown());
    flushEvents();
    EXPECT_TRUE(m_server.Requests().isEmpty());
}

TEST_F(ActivityScreenTest, PullingReloadsAndAFailedLoadKeepsTheList)
{
    route(ActivityType::day, noonOf5March(), "{\"overall\":" + item(600, 0) + "}");
    open();
    ASSERT_TRUE(settled());
    const QStringList shown = cardNames();
    // Replaces the good answer on the same path, so the refresh meets the error.
    m_server.Route(pathOf(ActivityType::day, noonOf5March()), answer(500, errorBody("internal", 500)));
    await(m_screen->activity()->refresh());
    // The opening and the refresh make 2: the failed load is not repeated by itself.
    EXPECT_EQ(requestsFor(ActivityType::day, noonOf5March()), 2);
    EXPECT_EQ(cardNames(), shown);
}

TEST_F(ActivityScreenTest, AFailedLoadSaysWhyUnderTheHeaderAndRetryLoadsAgain)
{
    const QString unreachable = QStringLiteral("Can't reach the server, please try again later.");
    const QString generic = QStringLiteral("Something went wrong, please try again later");
    route(ActivityType::day, noonOf5March(), "{\"overall\":" + item(600, 0) + "}");
    open();
    ASSERT_TRUE(settled());
    // The same widget is kept through the whole test; it is hidden and shown again with another
    // text.
    ServerFailureWidget* failure = m_screen->activity()->failure();
    EXPECT_FALSE(failure->isVisible());
    const QStringList shown = cardNames();

    // The server is down: the cards stay, the reason shows above them.
    goOffline();
    await(m_screen->activity()->refresh());
    ASSERT_TRUE(QTest::qWaitFor([failure] { return failure->isVisible(); }));
    EXPECT_EQ(failure->message(), unreachable);
    EXPECT_EQ(cardNames(), shown);

    // Another interval while it is down: an empty list under the reason.
    model().typeChanged(ActivityType::week);
    ASSERT_TRUE(QTest::qWaitFor([failure] { return failure->isVisible(); }));
    // Cards survive a failure only for the interval they belong to. The day's cards under a week's
    // header would show wrong figures.
    EXPECT_TRUE(list().cards().isEmpty());
    saveScreenshot(*m_screen, QStringLiteral("activity_server_unreachable"));

    // Back, but refusing: another text.
    api().setEnvironment(Environment::production);
    m_server.Route(pathOf(ActivityType::week, noonOf5March()), answer(500, ""));
    QTest::mouseClick(failure->retryButton(), Qt::LeftButton, {}, failure->retryButton()->boxRect().center());
    // The week was first asked for while the server was unreachable, so that attempt never arrived
    // and the retry is the first one counted.
    ASSERT_TRUE(QTest::qWaitFor([this] { return requestsFor(ActivityType::week, noonOf5March()) == 1; }));
    // Waits for the text rather than for visibility, because the widget is still showing from the
    // failure before.
    ASSERT_TRUE(QTest::qWaitFor([failure, generic] { return failure->message() == generic; }));
    EXPECT_TRUE(failure->isVisible());

    // Answering: the message goes, the week shows.
    route(ActivityType::week, noonOf5March(),
          "{\"overall\":" + item(600, 600) + ",\"intervals\":[" + item(600, 600) + "]," +
              streak(1, 1, kWeek) + "}");
    QTest::mouseClick(failure->retryButton(), Qt::LeftButton, {}, failure->retryButton()->boxRect().center());
    // No load of the week has succeeded so far, so a response here can only be the one the retry
    // brought.
    ASSERT_TRUE(settled());
    EXPECT_FALSE(failure->isVisible());
    EXPECT_FALSE(list().cards().isEmpty());
}

TEST(ActivityInfoBubble, OpensAboveInTheLowerHalfElseBelow)
{
    struct Case
    {
        int y;
        TutorialDialog::Direction direction;
        int margin;
    };
    // Half of 846 is 423, and a point exactly there still opens below; only a larger y opens
    // above. Above, the margin is 40 less than what is left under the point: 846 - 500 = 346,
    // giving 306. Below, it is y less 10: 200 gives 190 and 423 gives 413.
    for (const Case& c :
         {Case{500, TutorialDialog::Direction::down, 306}, Case{200, TutorialDialog::Direction::up, 190},
          Case{423, TutorialDialog::Direction::up, 413}})
    {
        const InfoBubblePlacement placement = infoBubblePlacement(QPoint(120, c.y), 846, 4.0);
        EXPECT_EQ(placement.direction, c.direction) << c.y;
        EXPECT_EQ(placement.margin(846), c.margin) << c.y;
        EXPECT_EQ(placement.box.width(), 375);
        // The point's x of 120 less the third argument, 4.
        EXPECT_EQ(placement.arrowX, 116.0);
    }
}

} // namespace
} // namespace kadenzo::test
