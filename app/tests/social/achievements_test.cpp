/*
 * Checks the achievements card and the page it opens, from the counts on the card to the tabs and
 * the request behind them. A test builds a user record by hand. If its achievements are set, the
 * page shows them without asking the server; if not, the page requests the courses and the answer
 * is kept in the record. The record is shared between the test and its pages, which is how one
 * answer can serve two of them. Held answers keep a request open, so the loading state can be
 * checked before the answer is released.
 */
#include "screens/social/profile_achievement_card.h"
#include "screens/social/profile_achievement_course_widget.h"
#include "screens/social/profile_achievement_drum_head_widget.h"
#include "screens/social/profile_achievement_screen.h"
#include "screens/social/profile_achievement_tension_rod_widget.h"
#include "social/social_fixture.h"
#include "support/foreign_window_colour.h"
#include "utils/styles/theme.h"
#include "widgets/courses/drum_head_widget.h"
#include "widgets/play_along/summary/chapter_tension_rods_widget.h"

#include <QGuiApplication>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

ProfileChapterAchievements chapter(const char* song, bool head, int basic, int moderate)
{
    ProfileChapterAchievements made;
    made.songTitle = QString::fromLatin1(song);
    made.drumHead = head;
    made.basicTensionRods = basic;
    made.moderateTensionRods = moderate;
    return made;
}

// The earned figures are fixed and only the totals follow the chapters, at 8 rods and 1 head each:
// three chapters give "9/24" and "3/3".
ProfileCourseAchievements course(const char* title, int keys, QList<ProfileChapterAchievements> chapters)
{
    ProfileCourseAchievements made;
    made.title = QString::fromLatin1(title);
    made.drumKeys = keys;
    made.tensionRods = QStringLiteral("9/") + QString::number(8 * chapters.size());
    made.drumHeads = QStringLiteral("3/") + QString::number(chapters.size());
    // Moved last, because the totals above still need the number of chapters.
    made.chapters = std::move(chapters);
    return made;
}

class AchievementsTest : public SocialFixture
{
protected:
    // A user other than the one signed in, whose achievements are left unset. The test keeps its
    // pointer, so it can see what a page writes into the record.
    static ProfileRef otherUser()
    {
        auto user = std::make_shared<ProfileUser>();
        user->id = QStringLiteral("u7");
        user->me = false;
        return user;
    }
    ProfileAchievementScreen* openAchievements(ProfileRef user)
    {
        return open(new ProfileAchievementScreen(std::move(user), &courses, &clock));
    }
    // Reads the titles from the cards in their order on the page, so the comparisons check the
    // order as well.
    static QStringList courseTitles(const ProfileAchievementCourseWidget* widget)
    {
        QStringList titles;
        for (const QWidget* card : widget->cards())
        {
            titles.append(card->findChild<StyledLabel*>(QStringLiteral("achievementCourseTitle"))->text());
        }
        return titles;
    }
};

TEST_F(AchievementsTest, TheCardShowsTotalsSamplesOrNothingKnown)
{
    ProfileActivityResponse activity;
    activity.tensionRods = 12;
    activity.totalTensionRods = 2048;
    activity.drumHeads = 3;
    activity.totalDrumHeads = 153;
    activity.drumKeys = 2;
    activity.totalDrumKeys = 72;
    ProfileUser withActivity;
    withActivity.activity = activity;
    ProfileUser without;
    struct Case
    {
        const ProfileUser* user;
        const char* language;
        QStringList counts;
    };
    // No user gives sample figures, a user without activity gives dashes, and a user with activity
    // gives his own. The thousands follow the language: 1,224 in English, 1.224 in German.
    for (const Case& c :
         {Case{nullptr, "en", {"100/1,224", "20/153", "1/72"}},
          Case{nullptr, "de", {"100/1.224", "20/153", "1/72"}}, Case{&without, "en", {"-/-", "-/-", "-/-"}},
          Case{&withActivity, "en", {"12/2,048", "3/153", "2/72"}}})
    {
        EXPECT_EQ(ProfileAchievementCard::countsFor(c.user, QLocale(QString::fromLatin1(c.language))),
                  c.counts)
            << c.language;
    }

    // Signed out the card shows its samples faded and opens nothing.
    auto* card = new ProfileAchievementCard(nullptr);
    auto* holder = new QWidget();
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(16, 16, 16, 16);
    column->addWidget(card);
    column->addStretch();
    open(holder);
    EXPECT_TRUE(card->graphicsEffect());
    screenshot(QStringLiteral("achievements_card_signed_out"));
    QTest::mouseClick(card, Qt::LeftButton);
    settle();
    // The page is still the one the card sits on, so the click opened nothing.
    EXPECT_EQ(navigator.currentPage(), holder);

    auto user = otherUser();
    user->activity = activity;
    // Set but empty, the state a record is in after the server has answered with no courses.
    user->achievements = QList<ProfileCourseAchievements>{};
    // The same card goes from signed out to signed in, so the fade has to be taken off again and
    // the click has to start working.
    card->setUser(user);
    EXPECT_FALSE(card->graphicsEffect());
    screenshot(QStringLiteral("achievements_card"));
    QTest::mouseClick(card, Qt::LeftButton);
    settle();
    EXPECT_TRUE(qobject_cast<ProfileAchievementScreen*>(navigator.currentPage()));
}

TEST_F(AchievementsTest, EachTabShowsItsRewardsPerCourse)
{
    auto user = otherUser();
    // The chapters differ on purpose: "Moderate only" has a head but no basic rods, and "Not yet"
    // has nothing, so the tabs must pick different ones.
    user->achievements = QList<ProfileCourseAchievements>{
        course("Rock", 3,
               {chapter("Stomp", true, 4, 2), chapter("Moderate only", true, 0, 3),
                chapter("Shuffle", true, 1, 0)}),
        course("Funk", 1, {chapter("Ghost Notes", true, 2, 2), chapter("Not yet", false, 0, 0)}),
    };
    // The heads' mask, as the app loads it at its start.
    const QFuture<QImage> mask = DrumHeadWidget::loadMask(qGuiApp->devicePixelRatio());
    // The mask is loaded in the background; the pictures taken below depend on it, so the page
    // opens only when it is ready.
    ASSERT_TRUE(eventually([&mask] { return mask.isFinished(); }));
    ProfileAchievementScreen* screen = openAchievements(user);
    ProfileAchievementCourseWidget* widget = screen->courses();
    EXPECT_EQ(courseTitles(widget), (QStringList{"Rock", "Funk"}));
    QStringList rodSongs;
    for (const auto* entry : widget->findChildren<ProfileAchievementTensionRodWidget*>())
    {
        rodSongs.append(entry->findChild<StyledLabel*>(QStringLiteral("achievementSongTitle"))->text());
        for (const auto* rods : entry->findChildren<ChapterTensionRodsWidget*>())
        {
            // The rods on this page stand still.
            EXPECT_FALSE(rods->isAnimated());
        }
    }
    // A chapter is listed from its first basic rod on. "Moderate only" is left out despite its 3
    // moderate rods, and so is "Not yet".
    EXPECT_EQ(rodSongs, (QStringList{"Stomp", "Shuffle", "Ghost Notes"}));
    screenshot(QStringLiteral("achievements_tension_rods"));
    // The page's own background shows in the courses' margin, whatever the desktop's window colour.
    EXPECT_EQ(colourUnderForeignWindow(screen, widget, QPoint(4, 4)), Theme::pageBackground);

    screen->selectType(ProfileAchievementType::drumHeads);
    settle();
    const QList<ProfileAchievementDrumHeadWidget*> grids =
        widget->findChildren<ProfileAchievementDrumHeadWidget*>();
    // The widgets are indexed below, so a wrong number has to end the test here.
    ASSERT_EQ(grids.size(), 2);
    // Three tiles take 353, which is two times 171.5 plus 10, so they do not stand in a single
    // row.
    EXPECT_EQ(grids[0]->height(), 353);
    EXPECT_EQ(grids[0]->tiles().size(), 3);
    EXPECT_DOUBLE_EQ(ProfileAchievementDrumHeadWidget::gridHeight(1), 171.5);
    // "Not yet" has no drum head and gets no tile, while "Moderate only" counts among the three of
    // the first course.
    EXPECT_EQ(grids[1]->tiles().size(), 1);
    screenshot(QStringLiteral("achievements_drum_heads"));

    // Reads the cards afresh on each call, so it can be used before and after the change of tab.
    const auto goldBorders = [&]
    {
        QList<bool> gold;
        for (const QWidget* card : widget->cards())
        {
            gold.append(card->property("goldBorder").toBool());
        }
        return gold;
    };
    EXPECT_EQ(goldBorders(), (QList<bool>{false, false}));
    screen->selectType(ProfileAchievementType::drumKeys);
    settle();
    // Rock has 3 keys and gets the gold border, Funk with 1 does not. On the tab before, neither
    // card had one, so the border belongs to this tab.
    EXPECT_EQ(goldBorders(), (QList<bool>{true, false}));
    screenshot(QStringLiteral("achievements_drum_keys"));
    // The record came with its achievements, so none of the three tabs had a reason to ask the
    // server.
    EXPECT_TRUE(m_server.Requests().isEmpty());
}

TEST_F(AchievementsTest, OneRequestPerUserWhileItRunsAndAgainAfterAFailure)
{
    // The route has to stand before the page opens, because opening it sends the request. The
    // answer waits until ReleaseHeld.
    m_server.Route("/courses/all/u7", held("[]"));
    auto user = otherUser();
    ProfileAchievementScreen* screen = openAchievements(user);
    ASSERT_TRUE(eventually([&] { return requests("/courses/all/u7") == 1; }));
    EXPECT_TRUE(screen->courses()->isLoading());
    // Changing tabs while the request runs must not send another. The events are run before
    // counting, so a queued request would show up.
    screen->selectType(ProfileAchievementType::drumHeads);
    screen->selectType(ProfileAchievementType::drumKeys);
    screen->selectType(ProfileAchievementType::tensionRods);
    ASSERT_TRUE(flushEvents());
    EXPECT_EQ(requests("/courses/all/u7"), 1);
    m_server.ReleaseHeld();
    ASSERT_TRUE(eventually([&] { return !screen->courses()->isLoading(); }));
    // An empty answer: no course cards, and the list stays on the user.
    EXPECT_TRUE(screen->courses()->cards().isEmpty());
    // The empty answer is stored as a list that is set, which tells "no courses" apart from "not
    // asked yet".
    ASSERT_TRUE(user->achievements);
    navigator.pop();
    settle();

    // Sets the count back, so the numbers below belong to the second user alone.
    m_server.ClearRequests();
    m_server.Route("/courses/all/u7", answer(500, errorBody("internal-error", 500)));
    // A new record is needed: the first one holds its list by now and would send no request.
    auto failing = otherUser();
    ProfileAchievementScreen* second = openAchievements(failing);
    ASSERT_TRUE(eventually([&] { return requests("/courses/all/u7") == 1; }));
    ASSERT_TRUE(flushEvents());
    // After the failure the page goes on showing that it loads, and it does not ask again by
    // itself.
    EXPECT_TRUE(second->courses()->isLoading());
    m_server.Route("/courses/all/u7", answer(200, "[]"));
    // Changing the tab is what starts the second try, so the good answer has to be routed before
    // it.
    second->selectType(ProfileAchievementType::drumHeads);
    ASSERT_TRUE(eventually([&] { return requests("/courses/all/u7") == 2; }));
    ASSERT_TRUE(eventually([&] { return !second->courses()->isLoading(); }));
}

// Two pages of one user record while its list is on its way: one request,
// and both show the answer.
TEST_F(AchievementsTest, TwoPagesOfOneUserWaitForTheSameRequest)
{
    m_server.Route("/courses/all/u7", held("[]"));
    auto user = otherUser();
    ProfileAchievementScreen* first = openAchievements(user);
    ASSERT_TRUE(eventually([&] { return requests("/courses/all/u7") == 1; }));
    // Opened on the same record while the first request is still held. The second page has to wait
    // for that answer instead of sending its own request.
    ProfileAchievementScreen* second = openAchievements(user);
    ASSERT_TRUE(flushEvents());
    EXPECT_EQ(requests("/courses/all/u7"), 1);
    EXPECT_TRUE(second->courses()->isLoading());
    m_server.ReleaseHeld();
    // Both pages must leave the loading state, not only the one that sent the request.
    ASSERT_TRUE(
        eventually([&] { return !first->courses()->isLoading() && !second->courses()->isLoading(); }));
    // Counted again after the answer, in case the second page asked only once the first request
    // had ended.
    EXPECT_EQ(requests("/courses/all/u7"), 1);
    ASSERT_TRUE(user->achievements);
}

} // namespace
} // namespace kadenzo::test
