// The leaderboard (podium, lists, places, scores), its summary under a
// chapter level with the tap that opens the statistics, and the statistics
// screen's values, tabs and help bubble.
#include "models/classes/profile_user.h"
#include "models/provider/model_registry.h"
#include "models/state/user_model.h"
#include "screens/courses/chapter_statistics_screen.h"
#include "screens/courses/highscore_chapter_widget.h"
#include "services/analytics/analytics_controller.h"
#include "services/api/activity_api_service.h"
#include "services/api/api_client.h"
#include "services/storage/memory_credential_store.h"
#include "support/context_models.h"
#include "support/foreign_window_colour.h"
#include "support/loopback_api.h"
#include "support/manual_clock.h"
#include "support/placeholder_screen.h"
#include "support/test_screen_factory.h"
#include "support/wait.h"
#include "test_http_server.h"
#include "utils/context/app_context.h"
#include "utils/styles/theme.h"
#include "widgets/courses/highscore_widget.h"
#include "widgets/feedback/kadenzo_toast.h"
#include "widgets/inputs/kadenzo_segmented_control.h"
#include "widgets/navigation/navigator.h"
#include "widgets/page/styled_label.h"
#include "widgets/play_along/summary/summary_progress_widget.h"
#include "widgets/play_along/summary/summary_timing_widget.h"
#include "widgets/tutorial/tutorial_dialog.h"

#include <QDir>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

// Builds one leaderboard entry whose username and display name both come from the index. The place
// is passed apart from the index, so a test can make ties, gaps or a place of 0 without changing
// who the player is.
HighscoreEntryResponse record(int index, double score, std::int64_t place, bool me = false)
{
    HighscoreEntryResponse entry;
    entry.profile.username = QStringLiteral("player%1").arg(index);
    entry.profile.name = QStringLiteral("Player %1").arg(index);
    entry.profile.me = me;
    entry.score = score;
    entry.densePosition = place;
    return entry;
}

// Entries run in falling score order with the place equal to the index. The fifth is the one
// marked as the user's own, matching the "player5" that signIn uses, so a list of fewer than five
// holds no own entry.
QList<HighscoreEntryResponse> leaderboard(int count)
{
    QList<HighscoreEntryResponse> entries;
    for (int i = 1; i <= count; ++i)
    {
        // Each step lowers the score by 7.5: the first entry gets 992.5, the second 985. From the
        // 134th on the scores are negative, as in the list of 1000.
        entries.append(record(i, 1000 - i * 7.5, i, i == 5));
    }
    return entries;
}

void saveShot(QWidget& widget, const QString& name)
{
    QDir().mkpath(QStringLiteral(KADENZO_SCREENSHOT_DIR));
    // Twice the logical size with a device pixel ratio of 2 gives a sharp picture while the widget
    // still paints in logical coordinates. A new QImage holds undefined pixels, hence the fill
    // before rendering.
    QImage image(widget.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(QColor(0xEF, 0xEF, 0xEF));
    widget.render(&image);
    EXPECT_TRUE(image.save(QStringLiteral(KADENZO_SCREENSHOT_DIR "/") + name + QStringLiteral(".png")));
}

// Gives an empty string both for a slot without a name label and for an empty label, which the
// tests read as "nobody here". The slot itself is used unchecked, and slot 3 is asked for even
// with no records, so the slots must exist at every count.
QString podiumName(HighscoreWidget& widget, int position)
{
    auto* name = widget.podiumSlot(position)->findChild<StyledLabel*>(QStringLiteral("podiumName"));
    return name ? name->text() : QString();
}

TEST(HighscoreText, ScoresRoundHalfAwayFromZeroAndTheOwnPlaceNeedsAPlaceOfAtLeastOne)
{
    // The two halves together fix the rounding rule: rounding to even would turn 812.5 into 812,
    // and adding a half and flooring would turn -2.5 into -2.
    EXPECT_EQ(HighscoreText::score(812.5), QStringLiteral("813"));
    EXPECT_EQ(HighscoreText::score(812.4), QStringLiteral("812"));
    EXPECT_EQ(HighscoreText::score(-2.5), QStringLiteral("-3"));
    // The third entry carries place 7, so a result taken from the list position would show 3 and
    // fail. Place 0 counts as no place and reads the same as a user who is not in the list.
    const QList<HighscoreEntryResponse> entries{record(1, 900, 1), record(2, 800, 0), record(3, 700, 7)};
    EXPECT_EQ(HighscoreText::ownPlace(entries, QStringLiteral("player3")), QStringLiteral("7"));
    EXPECT_EQ(HighscoreText::ownPlace(entries, QStringLiteral("player2")), QStringLiteral("-"));
    EXPECT_EQ(HighscoreText::ownPlace(entries, QStringLiteral("nobody")), QStringLiteral("-"));
    // The column widens exactly where the place gains a third digit.
    EXPECT_EQ(HighscoreColumn::placeWidth(99), 24);
    EXPECT_EQ(HighscoreColumn::placeWidth(100), 36);
}

TEST(HighscoreWidget, PodiumListsAndDotsByTheNumberOfRecords)
{
    // The podium takes the first three records, the first list the next twelve and the second list
    // the rest. So 15 records fill podium and first list exactly (3 + 12), and the 16th brings
    // both the dots and a second list of one.
    const struct
    {
        int count;
        bool thirdSlotNamed;
        int firstList;
        bool dots;
        int secondList;
    } cases[] = {
        {0, false, 0, false, 0}, {2, false, 0, false, 0}, {15, true, 12, false, 0}, {16, true, 12, true, 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.count);
        HighscoreWidget widget(leaderboard(c.count), {});
        widget.resize(375, 1400);
        widget.show();
        // The slot positions compared below come from the layout, so the window has to be on
        // screen before they are read.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
        EXPECT_EQ(widget.emptyText() != nullptr, c.count == 0);
        if (c.count >= 2)
        {
            // Place 2 left, 1 in the middle, 3 right.
            EXPECT_EQ(podiumName(widget, 1), QStringLiteral("Player 1"));
            EXPECT_EQ(podiumName(widget, 2), QStringLiteral("Player 2"));
            EXPECT_LT(widget.podiumSlot(2)->x(), widget.podiumSlot(1)->x());
            EXPECT_LT(widget.podiumSlot(1)->x(), widget.podiumSlot(3)->x());
            EXPECT_LT(widget.podiumSlot(1)->y(), widget.podiumSlot(2)->y() + 60);
        }
        EXPECT_EQ(!podiumName(widget, 3).isEmpty(), c.thirdSlotNamed);
        // A missing column and an empty one both count as 0 here, so the table does not tell them
        // apart.
        EXPECT_EQ(widget.firstColumn() ? widget.firstColumn()->entries().size() : 0, c.firstList);
        EXPECT_EQ(widget.dots() != nullptr, c.dots);
        EXPECT_EQ(widget.secondColumn() ? widget.secondColumn()->entries().size() : 0, c.secondList);
        if (c.count == 16)
        {
            EXPECT_EQ(widget.firstColumn()->entries().first().profile.name, QStringLiteral("Player 4"));
            EXPECT_EQ(widget.secondColumn()->entries().first().profile.name, QStringLiteral("Player 16"));
            saveShot(widget, QStringLiteral("highscores_podium_and_list"));
        }
    }
}

TEST(HighscoreWidget, TiedLeadersTakeTheirListPositionsOnThePodiumWhileRowsShowThePlace)
{
    // Two records share place 1 and the next has place 2, so places and list positions part ways.
    // The podium must go by list position, or the two leaders would compete for one slot.
    QList<HighscoreEntryResponse> entries{record(1, 950, 1), record(2, 950, 1), record(3, 900, 2),
                                          record(4, 812.5, 3), record(5, 812.4, 100)};
    HighscoreWidget widget(entries, {});
    widget.resize(375, 900);
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    EXPECT_EQ(podiumName(widget, 1), QStringLiteral("Player 1"));
    EXPECT_EQ(podiumName(widget, 2), QStringLiteral("Player 2"));
    // The podium has used up three records, so row 0 is the fourth record with place 3 and row 1
    // the fifth with place 100. Their widths of 24 and 36 show that the place decides, not the row
    // number.
    QWidget* fourth = widget.firstColumn()->row(0);
    ASSERT_NE(fourth, nullptr);
    EXPECT_EQ(fourth->findChild<QWidget*>(QStringLiteral("highscorePlace"))->width(), 24);
    QWidget* fifth = widget.firstColumn()->row(1);
    EXPECT_EQ(fifth->findChild<QWidget*>(QStringLiteral("highscorePlace"))->width(), 36);
}

class StatisticsFixture : public testing::Test
{
protected:
    // Sets up what the screens look up through the global context: the navigator, the user model
    // and an analytics observer. The user model is registered as a factory, so signIn relies on
    // the registry keeping the instance it hands out.
    StatisticsFixture() : navigator(new QLabel(QStringLiteral("Chapter levels")))
    {
        registry.provide<UserModel>([] { return std::make_unique<UserModel>(); });
        appContext().applicationKey = &navigator;
        navigator.resize(375, 800);
        navigator.show();
        // An EXPECT, since the ASSERT macros return from the enclosing function and cannot be used
        // in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&navigator));
        appContext().analytics().setEventObserver(
            [this](const QString& name, const AnalyticsParameters& parameters)
            {
                // Other events are dropped, so the tests can count taps by the size of
                // statisticsEvents.
                if (name == QLatin1String("song_statistics_tapped"))
                {
                    statisticsEvents.append(parameters);
                }
            });
    }
    // The observer captures this fixture and applicationKey points at a member. Both must leave
    // the global context before the members are destroyed, or a later test would reach into a dead
    // fixture.
    ~StatisticsFixture() override
    {
        appContext().analytics().setEventObserver({});
        appContext().applicationKey = nullptr;
    }

    // The username matches the fifth entry of leaderboard(), so a signed-in user has place 5
    // there. Call it before building a summary that should show the signed-in state.
    void signIn(bool verified)
    {
        User user;
        user.id = 7;
        user.username = QStringLiteral("player5");
        user.verified = verified ? 1 : 0;
        registry.get<UserModel>()->setUser(user);
    }

    // Pushes without animation and lets pending events run, so the screen is in place when the
    // call returns and its panels and geometry can be read at once.
    ChapterStatisticsScreen* pushStatistics(TrackingChapterResponse tracking,
                                            QList<HighscoreEntryResponse> scores)
    {
        auto* screen =
            new ChapterStatisticsScreen(std::move(tracking), std::move(scores), {}, clock, &screens);
        PushOptions options;
        options.animated = false;
        navigator.push(screen, options);
        EXPECT_TRUE(flushEvents());
        return screen;
    }

    // Declared before contextModels, which is built from it: members are made in this order and
    // destroyed in reverse.
    ModelRegistry registry;
    // The fixture's models are the context's while it lives.
    ContextModels contextModels{registry};
    // The pages the statistics and the summary open.
    TestScreenFactory screens;
    Navigator navigator;
    ManualClock clock;
    QList<AnalyticsParameters> statisticsEvents;
};

// The details are set even when they are passed empty. A result without details, which is a
// different case, has to be made by hand as a bare TrackingResponse.
TrackingResponse result(TrackingDetailsResponse details, double hands, std::int64_t handNotes, double feet,
                        std::int64_t footNotes)
{
    TrackingResponse response;
    response.details = details;
    response.overall.dynamicConsistencyHands = hands;
    response.overall.totalNotesHands = handNotes;
    response.overall.dynamicConsistencyFeet = feet;
    response.overall.totalNotesFeet = footNotes;
    return response;
}

TEST(ChapterStatisticsValues, TimingAndDynamicConsistencyOfAResult)
{
    TrackingDetailsResponse details;
    details.streakNotes = 40;
    details.perfectNotes = 8;
    details.earlyNotes = 1;
    details.lateNotes = 1;
    details.missedNotes = 0;
    details.misplayedNotes = 5;
    // The ratio is the perfect notes against the timed ones: 8 of 8 + 1 + 1 gives 0.8. Streak
    // notes stay out, as 48 of 50 would give 0.96, and so do the misplayed ones, as 8 of 15 would
    // give about 0.53.
    const std::optional<SummaryTimingAccuracy> timing =
        ChapterStatisticsScreen::timingAccuracyOf(result(details, 0, 0, 0, 0));
    ASSERT_TRUE(timing);
    EXPECT_DOUBLE_EQ(timing->ratio, 0.8);
    // The details hold 55 notes in all, so a noteCount of 0 shows that it is not summed from them.
    EXPECT_EQ(timing->noteCount, 0);
    ASSERT_EQ(timing->items.size(), 6);
    EXPECT_EQ(timing->items[0].type, SummaryTimingAccuracyType::streak);
    EXPECT_EQ(timing->items[5].type, SummaryTimingAccuracyType::misplayed);
    EXPECT_EQ(timing->items[5].count, 5);
    // Details that hold no notes give a ratio of 0 instead of a division by zero, while absent
    // details give no accuracy at all.
    EXPECT_DOUBLE_EQ(ChapterStatisticsScreen::timingAccuracyOf(result({}, 0, 0, 0, 0))->ratio, 0);
    TrackingResponse withoutDetails;
    EXPECT_FALSE(ChapterStatisticsScreen::timingAccuracyOf(withoutDetails));

    // The total weighs each value by its notes: (0.9 × 30 + 0.6 × 10) / 40 = 0.825. A side without
    // notes drops out, so the second row is 0.6 despite the 0.9 for the hands, and with no notes
    // on either side the total is 0. The hands' own value is passed through regardless.
    const struct
    {
        double hands;
        std::int64_t handNotes;
        double feet;
        std::int64_t footNotes;
        double total;
        bool handsPlayed;
        bool feetPlayed;
    } cases[] = {{0.9, 30, 0.6, 10, 0.825, true, true},
                 {0.9, 0, 0.6, 10, 0.6, false, true},
                 {0.9, 0, 0.6, 0, 0, false, false}};
    for (const auto& c : cases)
    {
        const SummaryDynamicConsistency consistency = ChapterStatisticsScreen::dynamicConsistencyOf(
            result({}, c.hands, c.handNotes, c.feet, c.footNotes));
        EXPECT_NEAR(consistency.total, c.total, 1e-12);
        EXPECT_EQ(consistency.hands.hasHits, c.handsPlayed);
        EXPECT_EQ(consistency.feet.hasHits, c.feetPlayed);
        EXPECT_EQ(consistency.hands.value, c.hands);
    }
}

TEST(ChapterStatisticsValues, TheBubbleOpensBelowAnAnchorInTheUpperHalfIncludingTheMiddle)
{
    // 400 is exactly half of 800 and still counts as the upper half. The box then starts 10 above
    // the anchor and runs to the bottom (390 + 410 = 800), and the arrow lies 2 left of the
    // anchor. One pixel lower, the box starts at the top and ends 40 below the anchor: 401 + 40 =
    // 441.
    const ChapterStatisticsScreen::TooltipPlacement upper =
        ChapterStatisticsScreen::tooltipPlacement(QPoint(300, 400), 800);
    EXPECT_EQ(upper.direction, TutorialDialog::Direction::up);
    EXPECT_EQ(upper.box, QRect(0, 390, 375, 410));
    EXPECT_EQ(upper.arrowX, 298);
    const ChapterStatisticsScreen::TooltipPlacement lower =
        ChapterStatisticsScreen::tooltipPlacement(QPoint(40, 401), 800);
    EXPECT_EQ(lower.direction, TutorialDialog::Direction::down);
    EXPECT_EQ(lower.box, QRect(0, 0, 375, 441));
}

TEST_F(StatisticsFixture, TabsSwitchBetweenTheLeaderboardAndTheResultsWhichHelpThemselves)
{
    // Best and latest get different numbers so a mixed-up tab shows. Best: 9 of 10 is 0.9 and (0.8
    // × 20 + 0.7 × 20) / 40 is 0.75. Latest: 1 of 4 is 0.25, and without foot notes the hands' 0.5
    // is the total.
    TrackingChapterResponse tracking;
    TrackingDetailsResponse best;
    best.perfectNotes = 9;
    best.earlyNotes = 1;
    TrackingDetailsResponse latest;
    latest.perfectNotes = 1;
    latest.lateNotes = 3;
    tracking.best = result(best, 0.8, 20, 0.7, 20);
    tracking.latest = result(latest, 0.5, 10, 0, 0);
    ChapterStatisticsScreen* screen = pushStatistics(tracking, leaderboard(16));
    EXPECT_EQ(screen->tab(), 0);
    EXPECT_TRUE(screen->leaderboardScroll()->isVisible());
    // The result panels are missing on the leaderboard tab, so their pointers are fetched again
    // after a switch and not kept from one tab to the next.
    EXPECT_EQ(screen->progressPanel(), nullptr);
    saveShot(navigator, QStringLiteral("statistics_global"));

    screen->segmentedControl()->setSelectedIndex(1);
    screen->selectTab(1);
    EXPECT_DOUBLE_EQ(screen->timingAccuracy()->ratio, 0.9);
    EXPECT_DOUBLE_EQ(screen->dynamicConsistency().total, 0.75);
    ASSERT_NE(screen->progressPanel(), nullptr);
    // Comparing with a filled optional also fails when no highlight is set, which a plain test for
    // false on the latest tab would let through.
    EXPECT_EQ(screen->progressPanel()->highlightBest(), std::optional<bool>(true));
    EXPECT_FALSE(screen->leaderboardScroll()->isVisible());
    // The panels' animations follow the manual clock, so it has to move on before settling, or the
    // picture would catch them part way.
    clock.advance(2000);
    EXPECT_TRUE(settleAnimations(navigator));
    saveShot(navigator, QStringLiteral("statistics_best"));
    // The page's own background shows between the panels, whatever the desktop's window colour.
    EXPECT_EQ(colourUnderForeignWindow(screen, screen->progressPanel()->parentWidget(),
                                       gapBetween(screen->progressPanel(), screen->timingPanel())),
              Theme::pageBackground);

    screen->selectTab(2);
    EXPECT_DOUBLE_EQ(screen->timingAccuracy()->ratio, 0.25);
    EXPECT_DOUBLE_EQ(screen->dynamicConsistency().total, 0.5);
    EXPECT_EQ(screen->progressPanel()->highlightBest(), std::optional<bool>(false));
    clock.advance(2000);
    EXPECT_TRUE(settleAnimations(navigator));
    saveShot(navigator, QStringLiteral("statistics_latest"));

    // A panel's help button opens the bubble on the root navigator.
    QWidget* anchor = screen->timingPanel();
    screen->openTooltip(anchor, QStringLiteral("Timing"), QStringLiteral("How exact you were."));
    EXPECT_TRUE(settleAnimations(navigator));
    auto* bubble = navigator.findChild<TutorialDialog*>(QStringLiteral("statisticsTooltip"));
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(bubble->width(), 375);
}

TEST_F(StatisticsFixture, ARowOrPodiumTapOpensThePlayersProfile)
{
    screens.profileScreen = [](const ProfileUser&) -> QWidget*
    { return new PlaceholderScreen(QStringLiteral("ProfileScreen")); };
    ChapterStatisticsScreen* screen = pushStatistics({}, leaderboard(5));
    QTest::mouseClick(screen->highscoreWidget()->podiumSlot(1), Qt::LeftButton, {}, QPoint(50, 20));
    EXPECT_TRUE(settleAnimations(navigator));
    auto* placeholder = qobject_cast<PlaceholderScreen*>(navigator.currentPage());
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->className(), QStringLiteral("ProfileScreen"));
    // The statistics must be the top page again before the row click below.
    navigator.pop();
    EXPECT_TRUE(settleAnimations(navigator));

    std::optional<ProfileUser> opened;
    // Replaces the page factory between two taps: the first one checks which page opens, this one
    // which player it is opened for.
    screens.profileScreen = [&](const ProfileUser& user) -> QWidget*
    {
        opened = user;
        return new QLabel(QStringLiteral("Profile"));
    };
    // Three records are on the podium and row 0 is player 4, so row 1 is player 5, the user's own
    // entry.
    QWidget* row = screen->highscoreWidget()->firstColumn()->row(1);
    ASSERT_NE(row, nullptr);
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(row->width() - 60, row->height() / 2));
    // There is no waiting after the click, so the row has to ask for the profile page before the
    // mouse event returns.
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->username, QStringLiteral("player5"));
    // Passes when the flag is present and true; an absent flag falls back to false and fails.
    EXPECT_FALSE(opened->me.value_or(false) == false);
}

TEST_F(StatisticsFixture, RowsAreBuiltAsTheyScrollIntoView)
{
    ChapterStatisticsScreen* screen = pushStatistics({}, leaderboard(1000));
    HighscoreColumn* rest = screen->highscoreWidget()->secondColumn();
    ASSERT_NE(rest, nullptr);
    // 1000 records less 3 on the podium and 12 in the first list leave 985, with 984 as the last
    // index. A row not built yet is null.
    EXPECT_EQ(rest->entries().size(), 985);
    EXPECT_LT(rest->builtRows(), 60);
    EXPECT_EQ(rest->row(984), nullptr);
    QScrollBar* bar = screen->leaderboardScroll()->verticalScrollBar();
    // Jumps straight to the end. The bound of 120 afterwards shows that the rows skipped over are
    // not all built on the way.
    bar->setValue(bar->maximum());
    EXPECT_TRUE(flushEvents());
    EXPECT_NE(rest->row(984), nullptr);
    EXPECT_LT(rest->builtRows(), 120);
}

// A chapter level's tracking as the server sends it.
constexpr const char* kTrackingJson =
    R"({"latest":{"overall":{"freePlayTime":0,"coursesTime":240,"timingAccuracy":0.7,)"
    R"("dynamicConsistencyHands":0.8,"dynamicConsistencyFeet":0.6,"totalNotes":120,"totalNotesHands":90,)"
    R"("totalNotesFeet":30}},"best":{"overall":{"freePlayTime":0,"coursesTime":240,"timingAccuracy":0.9,)"
    R"("dynamicConsistencyHands":0.9,"dynamicConsistencyFeet":0.7,"totalNotes":120,"totalNotesHands":90,)"
    R"("totalNotesFeet":30},"details":{"streakNotes":50,"perfectNotes":100,"earlyNotes":8,"lateNotes":7,)"
    R"("missedNotes":5,"misplayedNotes":2}}})";

// Adds a loopback server and one chapter to the fixture, so a tap runs through the real API
// service. The routes end in 41, the chapter's id, and 2, which differs from chapter.level, set to
// 3.
class SummaryTapTest : public StatisticsFixture
{
protected:
    SummaryTapTest() : api(loopbackApiConfiguration(server.Url(), &credentials)), activity(api)
    {
        TestHttpServer::Response tracking;
        tracking.body = kTrackingJson;
        server.Route("/tracking/chapter/41/2", tracking);
        TestHttpServer::Response progress;
        // An empty progress list is a valid answer, and the statistics must still open with it.
        progress.body = "[]";
        server.Route("/tracking/chapter/progress/41/2", progress);
        course.title = QStringLiteral("Rock Basics");
        chapter.id = 41;
        chapter.level = 3;
        chapter.songTitle = QStringLiteral("Stomp");
    }

    // No scores stand for a leaderboard that has not arrived, unlike an empty list. The summary is
    // put on the page that is current at the time of the call, so the tests return to the root
    // page first.
    HighscoreChapterWidget* summary(std::optional<QList<HighscoreEntryResponse>> scores)
    {
        auto* widget =
            new HighscoreChapterWidget(course, chapter, ChapterLevel::challenging, std::move(scores),
                                       registry, activity, clock, &screens, navigator.currentPage());
        widget->resize(375, 100);
        widget->show();
        EXPECT_TRUE(flushEvents());
        return widget;
    }
    int requests() const { return int(server.Requests().size()); }

    // The order matters: the API client takes the server's URL and the address of the credentials,
    // and the service takes the client.
    TestHttpServer server;
    MemoryCredentialStore credentials;
    ApiClient api;
    ActivityApiService activity;
    Course course;
    Chapter chapter;
};

TEST_F(SummaryTapTest, AGuestOrUnverifiedUserIsSentToAccountCreationWithoutAFetch)
{
    int accounts = 0;
    screens.accountScreen = [&]() -> QWidget*
    {
        ++accounts;
        return new QLabel(QStringLiteral("Create account"));
    };
    // The guest comes first because nothing signs the user out again between the two rounds.
    for (const bool signedIn : {false, true})
    {
        if (signedIn)
        {
            signIn(false);
        }
        HighscoreChapterWidget* widget = summary(leaderboard(3));
        EXPECT_EQ(widget->pictures(), nullptr);
        ASSERT_NE(widget->link(), nullptr);
        QTest::mouseClick(widget, Qt::LeftButton);
        EXPECT_TRUE(settleAnimations(navigator));
        navigator.pop();
        EXPECT_TRUE(settleAnimations(navigator));
    }
    EXPECT_EQ(accounts, 2);
    // Counts requests to any route, so a fetch sent before the account check would show up here.
    EXPECT_EQ(requests(), 0);
}

TEST_F(SummaryTapTest, AVerifiedUserSeesThePlacesAndOpensOneStatisticsScreen)
{
    signIn(true);
    HighscoreChapterWidget* waiting = summary(std::nullopt);
    EXPECT_NE(waiting->progressIndicator(), nullptr);
    EXPECT_EQ(waiting->link(), nullptr);
    // The next summary goes to the same spot on the same page, so this one is removed first.
    delete waiting;

    HighscoreChapterWidget* widget = summary(leaderboard(8));
    ASSERT_NE(widget->pictures(), nullptr);
    EXPECT_EQ(widget->ownPlaceText(), QStringLiteral("5"));
    saveShot(*widget, QStringLiteral("highscore_summary"));
    widget->tap();
    // The second tap comes while the first one's fetch is still under way and must be swallowed.
    // One request per route, one page above the root and one event prove it.
    widget->tap();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return qobject_cast<ChapterStatisticsScreen*>(navigator.currentPage()); }));
    EXPECT_TRUE(settleAnimations(navigator));
    EXPECT_EQ(navigator.routeCount(), 2);
    EXPECT_EQ(server.RequestsFor("/tracking/chapter/41/2").size(), 1);
    EXPECT_EQ(server.RequestsFor("/tracking/chapter/progress/41/2").size(), 1);
    ASSERT_EQ(statisticsEvents.size(), 1);
    // The level is the third parameter of the event, so a change in the parameters' order fails
    // here.
    EXPECT_EQ(statisticsEvents[0].value(2).second.toString(), QStringLiteral("Challenging"));
    // With the statistics open a tap adds no page; after the pop the widget must be ready for the
    // next one.
    widget->tap();
    EXPECT_TRUE(flushEvents());
    EXPECT_EQ(navigator.routeCount(), 2);
    navigator.pop();
    EXPECT_TRUE(settleAnimations(navigator));
    EXPECT_FALSE(widget->isBusy());
}

TEST_F(SummaryTapTest, OfflineShowsTheToastAndTheNextTapTriesAgainWhileNoLeaderboardStopsQuietly)
{
    signIn(true);
    TestHttpServer::Response down;
    down.status = 503;
    server.Route("/tracking/chapter/41/2", down);
    HighscoreChapterWidget* widget = summary(leaderboard(2));
    widget->tap();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !widget->isBusy(); }));
    auto* toast = navigator.findChild<KadenzoToastWidget*>();
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->title(), QStringLiteral("Could not show statistics, please try again"));

    TestHttpServer::Response tracking;
    tracking.body = kTrackingJson;
    // Replaces the 503 answer, so the same widget gets through on its second tap without being
    // rebuilt.
    server.Route("/tracking/chapter/41/2", tracking);
    widget->tap();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return qobject_cast<ChapterStatisticsScreen*>(navigator.currentPage()); }));
    navigator.pop();
    EXPECT_TRUE(settleAnimations(navigator));

    HighscoreChapterWidget* without = summary(std::nullopt);
    // Forgets the requests of the earlier taps, so the count below belongs to this tap alone. The
    // fetch still goes out; just no page follows.
    server.ClearRequests();
    without->tap();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !without->isBusy(); }));
    EXPECT_EQ(server.RequestsFor("/tracking/chapter/progress/41/2").size(), 1);
    // Lets a late push happen before the routes are counted, as the count could otherwise be right
    // too early.
    EXPECT_TRUE(flushEvents());
    EXPECT_EQ(navigator.routeCount(), 1);
}

} // namespace
} // namespace kadenzo::test
