// The course page on the loopback server: opening on a chapter and level,
// the popover's level pages, the tutorials shown once, the path's marker
// and the reward sequence after a session.
#include "course_pages_fixture.h"

#include "models/state/user_model.h"
#include "screens/courses/chapter_level_widget.h"
#include "screens/courses/chapter_popover_widget.h"
#include "support/foreign_window_colour.h"
#include "support/wait.h"
#include "utils/context/app_context.h"
#include "utils/styles/theme.h"
#include "widgets/courses/chapter_item_widget.h"
#include "widgets/courses/chapter_level_locked_widget.h"
#include "widgets/courses/chapter_progress_widget.h"
#include "widgets/tooltip/tooltip_widget.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace kadenzo::test
{
namespace
{

class CoursePageTest : public CoursePagesFixture
{
protected:
    // Course 1: four chapters, the first passed, the second opened by it.
    Course storeCourse(std::int64_t isTutorial = 0)
    {
        storeCatalogue(nlohmann::json::array(
            {courseJson(1, 4, isTutorial,
                        nlohmann::json::array({chapterJson(10, 3, 3), chapterJson(11, 2, 0),
                                               chapterJson(12, 0, 0), chapterJson(13, 0, 0)})),
             courseJson(2, 1)}));
        courses()->updateChapters(await(m_coursesDatabase.getChapters(1)));
        return storedCourse(1);
    }
    // Runs the page's scroll and fades to their ends.
    void settle(CourseDetailScreen* page)
    {
        EXPECT_TRUE(QTest::qWaitFor(
            [page] { return page->popoverVisible() && page->popoverOpacity() == 1.0; }, 3000));
    }
};

TEST_F(CoursePageTest, OpensTheNamedChapterOnTheNamedLevelInAnyCaseAndNothingElse)
{
    m_preferences.setBool(CourseDetailScreen::kShowedCourse, true);
    const Course course = storeCourse();
    struct Case
    {
        std::optional<int> index;
        std::optional<QString> level;
        bool opens;
    };
    for (const Case& c :
         {Case{2, QStringLiteral("moderate"), true}, Case{2, QStringLiteral("MODERATE"), true},
          Case{2, std::nullopt, false}, Case{99, QStringLiteral("moderate"), false},
          Case{1, QStringLiteral("hard"), false}})
    {
        CourseDetailScreen* page = openPage(course, c.index, c.level);
        if (c.opens)
        {
            settle(page);
            EXPECT_EQ(page->popoverChapterIndex(), 2);
            EXPECT_EQ(page->popover()->selectedIndex(), 1);
            EXPECT_EQ(page->scrollArea()->verticalScrollBar()->value(), page->offsetOf(2));
            EXPECT_EQ(courses()->selectedChapterIndex(), 2);
        }
        else
        {
            // A chapter opened would have extended the foot at once.
            ASSERT_TRUE(flushEvents());
            EXPECT_FALSE(page->bottomSpaceExtended()) << (c.level ? c.level->toStdString() : "none");
            EXPECT_FALSE(page->popoverVisible());
        }
        m_root->pop();
        ASSERT_TRUE(flushEvents());
    }
}

TEST_F(CoursePageTest, ThePopoverShowsWhyALevelIsLockedAndKeepsItsTabAcrossChapters)
{
    m_preferences.setBool(CourseDetailScreen::kShowedCourse, true);
    CourseDetailScreen* page = openPage(storeCourse());
    ASSERT_EQ(page->rows().size(), 4u);
    // The page's own background shows under the course's description, whatever the desktop's window colour.
    EXPECT_EQ(colourUnderForeignWindow(page, page->rows()[0]->parentWidget(),
                                       gapBetween(page->description(), page->rows()[0])),
              Theme::pageBackground);
    page->openChapter(1);
    settle(page);
    ChapterPopoverWidget* popover = page->popover();
    EXPECT_EQ(popover->pageHeight(), ChapterPopoverWidget::kPageHeight);
    // Chapter 1: open (chapter 0 passed), 2 basic rods: moderate waits for 3.
    ASSERT_NE(popover->levelPanel(ChapterLevel::basic), nullptr);
    ASSERT_NE(popover->lockedCard(ChapterLevel::moderate), nullptr);
    EXPECT_EQ(popover->lockedCard(ChapterLevel::moderate)->text(),
              QStringLiteral("Earn at least 3 tension rods in Basic level to unlock."));
    EXPECT_FALSE(popover->lockedCard(ChapterLevel::moderate)->isClickable());
    popover->selectTab(2);
    saveShot(*m_root, QStringLiteral("course_page_popover"));

    // Chapter 2 is locked: every level says so; the chosen tab stays.
    page->hidePopover();
    page->openChapter(2);
    settle(page);
    EXPECT_EQ(popover->selectedIndex(), 2);
    for (ChapterLevel level : {ChapterLevel::basic, ChapterLevel::moderate, ChapterLevel::challenging})
    {
        ASSERT_NE(popover->lockedCard(level), nullptr);
        EXPECT_EQ(popover->lockedCard(level)->text(),
                  QStringLiteral("Earn at least 6 tension rods at the previous chapter to unlock."));
    }
    // A guest never asks for a leaderboard.
    EXPECT_TRUE(m_server.RequestsFor("/highscore/global/11/0").isEmpty());
}

TEST_F(CoursePageTest, TheBubbleStaysUnderItsChapterInATallPageAndWhenTheChaptersAreRefreshed)
{
    m_preferences.setBool(CourseDetailScreen::kShowedCourse, true);
    // Taller than the 500-pixel foot and a row leave room for: the last
    // chapter still scrolls up to the bubble.
    m_root->resize(430, 1800);
    CourseDetailScreen* page = openPage(storeCourse());
    QScrollBar* bar = page->scrollArea()->verticalScrollBar();
    const auto rowTopInView = [page](int n)
    { return page->rows()[std::size_t(n)]->mapTo(page->scrollArea()->viewport(), QPoint(0, 0)).y(); };
    for (int n : {3, 1})
    {
        SCOPED_TRACE(n);
        page->openChapter(n);
        settle(page);
        ASSERT_TRUE(QTest::qWaitFor([&] { return bar->value() == page->offsetOf(n); }, 3000))
            << bar->value() << " of " << bar->maximum();
        EXPECT_EQ(rowTopInView(n), 16);
        // The chapters come anew (a session ended, the course was fetched
        // again) while the bubble shows: the row stays under it.
        courses()->updateChapters(await(m_coursesDatabase.getChapters(1)));
        ASSERT_TRUE(flushEvents());
        EXPECT_TRUE(page->popoverVisible());
        EXPECT_EQ(page->popoverChapterIndex(), n);
        EXPECT_EQ(bar->value(), page->offsetOf(n));
        EXPECT_EQ(rowTopInView(n), 16);
        saveShot(*m_root, QStringLiteral("course_page_tall_popover_%1").arg(n));
        page->hidePopover();
        ASSERT_TRUE(flushEvents());
    }
}

TEST_F(CoursePageTest, ARecentlyUnlockedLevelIsAcknowledgedAndStored)
{
    m_preferences.setBool(CourseDetailScreen::kShowedCourse, true);
    CourseDetailScreen* page = openPage(storeCourse());
    courses()->chapters().at(1)->recentlyUnlockedModerate = 1;
    page->openChapter(1);
    settle(page);
    ChapterLevelLockedWidget* card = page->popover()->lockedCard(ChapterLevel::moderate);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->text(), QStringLiteral("MODERATE DIFFICULTY UNLOCKED"));
    card->press();
    EXPECT_EQ(courses()->chapters().at(1)->recentlyUnlockedModerate, 0);
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return await(m_coursesDatabase.getChapters(1)).at(1).recentlyUnlockedModerate == 0; }));
    // Still locked by its rods, now with the reason that says so.
    ASSERT_TRUE(QTest::qWaitFor(
        [page]
        {
            ChapterLevelLockedWidget* now = page->popover()->lockedCard(ChapterLevel::moderate);
            return now && now->reason() == ChapterLevelLockedReason::levelLocked;
        }));
}

TEST_F(CoursePageTest, AVerifiedUsersLeaderboardIsFetchedOnceAndServedFromTheCache)
{
    m_preferences.setBool(CourseDetailScreen::kShowedCourse, true);
    User user;
    user.verified = 1;
    m_models.get<UserModel>()->user() = user;
    m_server.Route("/highscore/global/10/0", answer(200, "[]"));
    CourseDetailScreen* page = openPage(storeCourse());
    page->openChapter(0);
    settle(page);
    ASSERT_TRUE(
        QTest::qWaitFor([this] { return m_server.RequestsFor("/highscore/global/10/0").size() == 1; }));
    ASSERT_TRUE(QTest::qWaitFor([page] { return page->popover()->cachedHighscores(10, 0).has_value(); }));
    page->hidePopover();
    page->openChapter(0);
    settle(page);
    ASSERT_TRUE(flushEvents());
    EXPECT_EQ(m_server.RequestsFor("/highscore/global/10/0").size(), 1);
}

TEST_F(CoursePageTest, TheTutorialsOfACourseShowOnceEach)
{
    int dialogs = 0;
    // The tutorial cards close as soon as they are counted.
    const auto closeCards = [this, &dialogs]
    {
        while (m_root->routeCount() > 2)
        {
            ++dialogs;
            m_root->pop();
        }
    };
    CourseDetailScreen* page = openPage(storeCourse());
    page->openChapter(0);
    ASSERT_TRUE(QTest::qWaitFor(
        [&]
        {
            closeCards();
            return dialogs >= 2;
        }));
    EXPECT_EQ(dialogs, 2);
    page->hidePopover();
    page->openChapter(1);
    settle(page);
    ASSERT_TRUE(flushEvents());
    EXPECT_EQ(m_root->routeCount(), 2);
}

TEST_F(CoursePageTest, TheRewardsPlayInTurnAndThePathFillsToTheNextChapter)
{
    m_preferences.setBool(CourseDetailScreen::kShowedCourse, true);
    const nlohmann::json before =
        nlohmann::json::array({chapterJson(10, 3, 2), chapterJson(11, 0, 0), chapterJson(12, 0, 0)});
    storeCatalogue(nlohmann::json::array({courseJson(1, 3, 0, before), courseJson(2, 1)}));
    courses()->updateChapters(await(m_coursesDatabase.getChapters(1)));
    CourseDetailScreen* page = openPage(storedCourse(1));
    // The refresh stores the chapter as the server now has it.
    const nlohmann::json after =
        nlohmann::json::array({chapterJson(10, 3, 3), chapterJson(11, 0, 0), chapterJson(12, 0, 0)});
    m_server.Route("/courses/1", answer(200, QByteArray::fromStdString(courseJson(1, 3, 0, after).dump())));
    m_server.Route(
        "/courses",
        answer(200, QByteArray::fromStdString(
                        nlohmann::json::array({courseJson(1, 3, 0, after), courseJson(2, 1)}).dump())));

    // A moderate session in chapter 0 answered with 3 rods, a key, and the chapter passed.
    CourseModel* model = courses();
    const auto session = [model](int chapter, ChapterLevel level)
    {
        model->setSelectedChapter(model->chapters().at(chapter));
        model->setSelectedChapterIndex(chapter);
        model->setSelectedLevel(level);
    };
    session(0, ChapterLevel::moderate);
    model->earnedTensionRods(3);
    model->earnedDrumKeys(1);
    model->earnedChapter();
    model->songEnded();
    EXPECT_FALSE(model->hasSongEnded());
    m_ticker.advance(CourseDetailScreen::kRewardDelayMs - 1);
    EXPECT_TRUE(m_rewards.empty());
    m_ticker.advance(1);
    ASSERT_EQ(m_rewards.size(), 1u);
    EXPECT_EQ(m_rewards[0].newTensionRods, 1);
    EXPECT_EQ(m_rewards[0].chapterIndex, 0);
    EXPECT_FALSE(m_rewards[0].completedLevel.has_value());
    saveShot(*page, QStringLiteral("course_page_reward_path"));
    m_closeReward[0]();
    ASSERT_EQ(m_rewards.size(), 2u);
    EXPECT_EQ(m_rewards[1].newDrumKeys, 1);
    EXPECT_EQ(m_rewards[1].courseDrumKeys, 0);
    m_closeReward[1]();

    // Chapter 1 opens: row 0's line fills over a second, row 1 reveals a
    // second after the marker, over 300 ms.
    EXPECT_EQ(page->unlockPathIndex(), 0);
    ChapterItemWidget* row0 = page->rows()[0];
    ChapterItemWidget* row1 = page->rows()[1];
    ASSERT_TRUE(row1->unlockProgress().has_value());
    m_ticker.advance(500);
    EXPECT_GT(row0->pathProgress(), 0.0);
    EXPECT_LT(row0->pathProgress(), 1.0);
    EXPECT_EQ(*row1->unlockProgress(), 0.0);
    m_ticker.advance(520);
    EXPECT_EQ(row0->pathProgress(), 1.0);
    m_ticker.advance(320);
    EXPECT_EQ(*page->rows()[1]->unlockProgress(), 1.0);
    EXPECT_EQ(page->rows()[2]->unlockProgress(), std::nullopt);
    // After the wait the chapters are read again (as the refresh stored
    // them) and chapter 0 is selected again.
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return await(m_coursesDatabase.getChapters(1)).at(0).earnedModerateTensionRods == 3; }));
    m_ticker.advance(CourseDetailScreen::kUnlockWaitMs);
    ASSERT_TRUE(QTest::qWaitFor([model] { return model->selectedChapterIndex() == 0; }));
    EXPECT_EQ(model->chapters().at(0)->earnedModerateTensionRods, 3);

    // A second key in the same visit counts from the key already shown; a
    // challenging session shows its rod screen with no new rod.
    session(1, ChapterLevel::challenging);
    model->earnedTensionRods(2);
    model->earnedDrumKeys(2);
    model->songEnded();
    m_ticker.advance(CourseDetailScreen::kRewardDelayMs);
    ASSERT_EQ(m_rewards.size(), 3u);
    EXPECT_EQ(m_rewards[2].newTensionRods, 0);
    m_closeReward[2]();
    ASSERT_EQ(m_rewards.size(), 4u);
    EXPECT_EQ(m_rewards[3].newDrumKeys, 1);
    EXPECT_EQ(m_rewards[3].courseDrumKeys, 1);
    m_closeReward[3]();
    EXPECT_EQ(page->shownDrumKeys(), 2);
}

TEST_F(CoursePageTest, RodsBelowTheStoredCountShowAsNone)
{
    m_preferences.setBool(CourseDetailScreen::kShowedCourse, true);
    openPage(storeCourse());
    CourseModel* model = courses();
    model->setSelectedChapter(model->chapters().at(0));
    model->setSelectedChapterIndex(0);
    model->setSelectedLevel(ChapterLevel::basic);
    model->earnedTensionRods(2); // 3 stored
    model->songEnded();
    m_ticker.advance(CourseDetailScreen::kRewardDelayMs);
    ASSERT_EQ(m_rewards.size(), 1u);
    EXPECT_EQ(m_rewards[0].newTensionRods, 0);
}

// A session in chapter 0 (its level's stored rods 2) as the play-along
// screen reports it; `rewards` earns what it names.
struct EarnedInSession
{
    std::optional<std::int64_t> rods;
    bool drumHead = false;
    std::optional<std::int64_t> keys;
    bool chapter = false;
};

class RewardSequenceTest : public CoursePageTest
{
protected:
    CourseDetailScreen* openOnChapters()
    {
        m_preferences.setBool(CourseDetailScreen::kShowedCourse, true);
        const nlohmann::json before =
            nlohmann::json::array({chapterJson(10, 2, 2), chapterJson(11, 0, 0), chapterJson(12, 0, 0)});
        storeCatalogue(nlohmann::json::array({courseJson(1, 3, 0, before), courseJson(2, 1)}));
        courses()->updateChapters(await(m_coursesDatabase.getChapters(1)));
        CourseDetailScreen* page = openPage(storedCourse(1));
        // The background refresh stores the first chapter with 3 basic rods.
        const nlohmann::json after =
            nlohmann::json::array({chapterJson(10, 3, 2), chapterJson(11, 0, 0), chapterJson(12, 0, 0)});
        m_server.Route("/courses/1",
                       answer(200, QByteArray::fromStdString(courseJson(1, 3, 0, after).dump())));
        m_server.Route("/courses",
                       answer(200, QByteArray::fromStdString(
                                       nlohmann::json::array({courseJson(1, 3, 0, after)}).dump())));
        return page;
    }
    void endSession(const EarnedInSession& earned)
    {
        CourseModel* model = courses();
        model->setSelectedChapter(model->chapters().at(0));
        model->setSelectedChapterIndex(0);
        model->setSelectedLevel(ChapterLevel::moderate);
        if (earned.rods)
        {
            model->earnedTensionRods(*earned.rods);
        }
        if (earned.drumHead)
        {
            model->earnedDrumHead();
        }
        if (earned.keys)
        {
            model->earnedDrumKeys(*earned.keys);
        }
        if (earned.chapter)
        {
            model->earnedChapter();
        }
        model->songEnded();
        m_ticker.advance(CourseDetailScreen::kRewardDelayMs);
    }
    // Whether the background refresh has stored the first chapter anew.
    bool refreshStored()
    {
        return QTest::qWaitFor(
            [this] { return await(m_coursesDatabase.getChapters(1)).at(0).earnedBasicTensionRods == 3; });
    }
};

TEST_F(RewardSequenceTest, ASessionThatEarnedOnlyADrumHeadShowsOneRewardScreen)
{
    openOnChapters();
    endSession({std::nullopt, true, std::nullopt, false});
    ASSERT_EQ(m_rewards.size(), 1u);
    EXPECT_FALSE(m_rewards[0].newTensionRods.has_value());
    EXPECT_FALSE(m_rewards[0].newDrumKeys.has_value());
    EXPECT_EQ(m_rewards[0].chapterIndex, 0);
    ASSERT_TRUE(refreshStored());
    m_closeReward[0]();
    // The chapters are read again and the chapter is selected again.
    CourseModel* model = courses();
    ASSERT_TRUE(QTest::qWaitFor([model] { return model->selectedChapterIndex() == 0; }));
    EXPECT_EQ(model->chapters().at(0)->earnedBasicTensionRods, 3);
    EXPECT_EQ(m_rewards.size(), 1u);
    EXPECT_FALSE(model->hasEarnedDrumHead());
}

// The window the reward screens show on goes away while the rods are shown:
// the sequence ends there. The drum head it reached is cleared, the keys and
// the chapter stay pending, and the chapter list is not read again.
TEST_F(RewardSequenceTest, TheRootGoingAwayEndsTheSequenceAndLeavesTheRestPending)
{
    auto rewardsRoot = std::make_unique<Navigator>(new QLabel(QStringLiteral("Other root")));
    appContext().applicationKey = rewardsRoot.get();
    CourseDetailScreen* page = openOnChapters();
    endSession({3, true, 1, true});
    ASSERT_EQ(m_rewards.size(), 1u);
    EXPECT_EQ(m_rewards[0].newTensionRods, 1);
    ASSERT_TRUE(refreshStored());

    rewardsRoot.reset();
    m_closeReward[0]();
    ASSERT_TRUE(flushEvents());
    m_ticker.advance(CourseDetailScreen::kUnlockWaitMs);
    ASSERT_TRUE(flushEvents());
    // The database runs its jobs in order: a reload asked for would have
    // been read and handed back before this one.
    await(m_coursesDatabase.getChapters(1));
    ASSERT_TRUE(flushEvents());

    CourseModel* model = courses();
    EXPECT_EQ(m_rewards.size(), 1u);
    EXPECT_FALSE(model->hasEarnedDrumHead());
    EXPECT_EQ(model->pendingDrumKeys(), 1);
    EXPECT_TRUE(model->hasEarnedChapter());
    EXPECT_EQ(page->unlockPathIndex(), std::nullopt);
    EXPECT_EQ(model->selectedChapterIndex(), std::nullopt);
    EXPECT_EQ(model->chapters().at(0)->earnedBasicTensionRods, 2);
    // The rods shown were added to the chapter in memory.
    EXPECT_EQ(model->chapters().at(0)->earnedModerateTensionRods, 3);
}

// Each counter loses its orange dot once tapped, and the dots stay gone on
// the next start.
TEST_F(CoursePageTest, TheCountersDotsStayGoneOnceTappedAlsoAfterARestart)
{
    const Course course = storeCourse();
    CourseDetailScreen* page = openPage(course);
    auto* progress = page->findChild<ChapterProgressWidget*>();
    ASSERT_NE(progress, nullptr);
    EXPECT_TRUE(progress->showsDot(true));
    EXPECT_TRUE(progress->showsDot(false));
    const int routes = m_root->routeCount();
    for (const bool rods : {true, false})
    {
        SCOPED_TRACE(rods ? "rods" : "heads");
        QWidget* counter = progress->findChild<QWidget*>(rods ? QStringLiteral("tensionRodKey")
                                                              : QStringLiteral("drumHeadKey"));
        ASSERT_NE(counter, nullptr);
        QTest::mouseClick(progress, Qt::LeftButton, {}, counter->geometry().center());
        EXPECT_FALSE(progress->showsDot(rods));
        EXPECT_EQ(progress->showsDot(!rods), rods);
        ASSERT_TRUE(flushEvents());
        while (m_root->routeCount() > routes)
        {
            m_root->pop();
        }
    }
    m_root->pop();
    ASSERT_TRUE(flushEvents());

    // The next start reads the preferences file afresh.
    Preferences restarted(m_folder.filePath(QStringLiteral("preferences.json")));
    ChapterProgressWidget again(course, &restarted, {});
    EXPECT_FALSE(again.showsDot(true));
    EXPECT_FALSE(again.showsDot(false));
}

} // namespace
} // namespace kadenzo::test
