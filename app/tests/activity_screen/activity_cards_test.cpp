// The streak and achievements cards: the week row and its marks and ring,
// the reward rows with their pictures, and whole week views in English and
// German.
#include "activity_screen_fixture.h"
#include "screens/activity/activity_screen.h"
#include "screens/activity/activity_widget.h"
#include "widgets/activity/activity_achievement_item.h"
#include "widgets/activity/activity_achievement_widget.h"
#include "widgets/activity/activity_list_widget.h"
#include "widgets/activity/activity_streak_widget.h"
#include "widgets/activity/activity_white_box.h"
#include "widgets/courses/drum_head_widget.h"
#include "widgets/courses/drum_keys_widget.h"
#include "widgets/page/styled_label.h"
#include "widgets/play_along/summary/chapter_tension_rods_widget.h"

#include <QVariantAnimation>

namespace kadenzo::test
{
namespace
{

// Most tests pass this Monday as today. Its week runs from 3 to 9 March when it starts on Sunday,
// and from 4 to 10 March when it starts on Monday.
const QDate kMonday(2024, 3, 4);

// The days are given by their place in the shown week, so the first entry is a Sunday or a Monday
// depending on the card. The list may be shorter than seven.
TrackingStreakResponse weekStreakOf(QList<std::optional<bool>> days, std::int64_t current = 1)
{
    TrackingStreakResponse streak;
    streak.currentStreak = current;
    streak.longestStreak = 0;
    streak.weekStreak = std::move(days);
    return streak;
}

// The point is used as a pixel of the grabbed image, so it matches widget coordinates only where
// the grab has one pixel per unit.
QColor pixelAt(QWidget& widget, QPoint at)
{
    return grab(widget).pixelColor(at);
}

TEST(ActivityStreakCard, CountsMarksAndTheWeekOfToday)
{
    // The first date is the selected day and the later one is today. The number after it is the
    // first day of the week: 0 for Sunday, 1 for Monday.
    ActivityStreakWidget card(kMonday.startOfDay(), ActivityType::day,
                              weekStreakOf({true, false, std::nullopt}), kMonday, 0, QStringLiteral("en"));
    showAt(card, QSize(375, 220));
    // One day takes the singular, zero days the plural.
    EXPECT_EQ(card.currentStreak()->text(), "1 day");
    EXPECT_EQ(card.longestStreak()->text(), "0 days");
    EXPECT_EQ(card.rowDay(0), QDate(2024, 3, 3));
    EXPECT_EQ(card.rowDay(6), QDate(2024, 3, 9));
    // Of the three entries given, true is a streak, false a missed day and no value an empty one.
    // The four days beyond the end of the list are empty too.
    const ActivityDayMark marks[] = {ActivityDayMark::streak, ActivityDayMark::missed, ActivityDayMark::empty,
                                     ActivityDayMark::empty,  ActivityDayMark::empty,  ActivityDayMark::empty,
                                     ActivityDayMark::empty};
    for (int i = 0; i < 7; ++i)
    {
        EXPECT_EQ(card.mark(i), marks[i]) << i;
        // Sunday 3 March is at 0, so the selected Monday is at 1.
        EXPECT_EQ(card.isRinged(i), i == 1) << i;
    }
    // The ring is drawn gold on Monday's circle, not on Sunday's.
    const QRect monday = card.circleRect(1);
    // The sample lies one pixel below the top of the circle, where the ring's line runs. Comparing
    // rgb() leaves the alpha out.
    EXPECT_EQ(pixelAt(card, QPoint(monday.center().x(), monday.top() + 1)).rgb(),
              ActivityStreakWidget::kRing.rgb());
    const QRect sunday = card.circleRect(0);
    EXPECT_NE(pixelAt(card, QPoint(sunday.center().x(), sunday.top() + 1)).rgb(),
              ActivityStreakWidget::kRing.rgb());
    saveScreenshot(card, QStringLiteral("activity_streak_card"));

    // A week starting on Monday runs from today to Sunday.
    ActivityStreakWidget german(kMonday.startOfDay(), ActivityType::day, weekStreakOf({}), kMonday, 1,
                                QStringLiteral("de"));
    // The dates come from today and the first weekday, so the row is complete even with an empty
    // list of days.
    EXPECT_EQ(german.rowDay(0), kMonday);
    EXPECT_EQ(german.rowDay(6), QDate(2024, 3, 10));
}

TEST(ActivityStreakCard, TheRingMarksOnlyTheSelectedDayOfThisWeekInTheDayView)
{
    struct Case
    {
        const char* name;
        QDate selected;
        ActivityType type;
        int ringed; // -1: none
    };
    // Each case differs in one respect. 6 March is a Wednesday, place 3 in a week from Sunday. 28
    // February is a Wednesday too, so a match by weekday alone would wrongly ring place 3. The
    // last case selects today itself, which leaves the week view as the one reason for no ring.
    const Case cases[] = {
        {"a day of this week", QDate(2024, 3, 6), ActivityType::day, 3},
        {"a day of an earlier week", QDate(2024, 2, 28), ActivityType::day, -1},
        {"the week view", kMonday, ActivityType::week, -1},
    };
    for (const Case& c : cases)
    {
        ActivityStreakWidget card(c.selected.startOfDay(), c.type, weekStreakOf({true}), kMonday, 0,
                                  QStringLiteral("en"));
        for (int i = 0; i < 7; ++i)
        {
            EXPECT_EQ(card.isRinged(i), i == c.ringed) << c.name << " " << i;
        }
    }
}

TEST(ActivityStreakCard, WithoutStreakInformationTheBoxStaysEmpty)
{
    ActivityStreakWidget card(kMonday.startOfDay(), ActivityType::day, std::nullopt, kMonday, 0,
                              QStringLiteral("en"));
    showAt(card, QSize(375, 160));
    // Without streak data the counts and the week row are not created at all, so code that uses
    // these accessors has to expect null.
    EXPECT_EQ(card.currentStreak(), nullptr);
    EXPECT_EQ(card.row(), nullptr);
    EXPECT_TRUE(card.box()->isVisible());
    EXPECT_TRUE(card.box()->findChildren<QWidget*>().isEmpty());
    // The footnote is looked up under the card; it cannot be in the box, which has just been found
    // to hold no widgets.
    auto* footnote = child<StyledLabel>(card, "activityStreakFootnote");
    ASSERT_NE(footnote, nullptr);
    EXPECT_EQ(footnote->text(), "* Play for at least 5 minutes to earn your daily streak.");
}

// Both the rod and the key count are set whatever the type is, so a row has to pick its picture by
// the type and not by which count is present. Tests clear single fields to get the incomplete
// cases.
TrackingAchievementResponse reward(const QString& type)
{
    TrackingAchievementResponse result;
    result.courseId = 4;
    result.courseTitle = QStringLiteral("Rock");
    result.chapterId = 12;
    result.chapterLevel = 3;
    result.difficulty = QStringLiteral("Moderate");
    result.type = type;
    result.earnedTensionRods = 3;
    result.earnedDrumKeys = 2;
    return result;
}

TEST(ActivityAchievementRows, TitlesLevelsAndPictures)
{
    ManualClock clock;
    struct Case
    {
        const char* name;
        TrackingAchievementResponse reward;
        QString title;
        std::optional<QString> level;
        const char* picture; // class of the picture's content, empty for none
    };
    // A missing chapter number shows as a dash in the title, and the row keeps its level and
    // picture.
    auto noNumber = reward(QStringLiteral("EarnedDrumHead"));
    noNumber.chapterLevel.reset();
    auto noDifficulty = reward(QStringLiteral("EarnedTensionRods"));
    noDifficulty.difficulty.reset();
    // A drum key belongs to the whole course, so its title names no chapter and it has no level
    // line, although this record carries both. An unknown type still gets a title and a level,
    // just no picture.
    const Case cases[] = {
        {"drum keys", reward(QStringLiteral("EarnedDrumKey")), "Rock Completed", std::nullopt, "keys"},
        {"tension rods", reward(QStringLiteral("EarnedTensionRods")), "Rock Chapter 3", "Level: Moderate",
         "rods"},
        {"drum head", reward(QStringLiteral("EarnedDrumHead")), "Rock Chapter 3", "Level: Moderate", "head"},
        {"no chapter number", noNumber, "Rock Chapter -", "Level: Moderate", "head"},
        {"no difficulty", noDifficulty, "Rock Chapter 3", std::nullopt, "rods"},
        {"an unknown kind", reward(QStringLiteral("EarnedTrophy")), "Rock Chapter 3", "Level: Moderate", ""},
    };
    for (const Case& c : cases)
    {
        ActivityAchievementItem row(c.reward, clock);
        EXPECT_EQ(row.title()->text(), c.title) << c.name;
        // A missing label becomes no value here, so a row that made an empty level label instead
        // of none would fail.
        EXPECT_EQ(row.level() ? std::optional(row.level()->text()) : std::nullopt, c.level) << c.name;
        const QString picture = QString::fromLatin1(c.picture);
        if (picture.isEmpty())
        {
            EXPECT_EQ(row.picture(), nullptr) << c.name;
            continue;
        }
        ASSERT_NE(row.picture(), nullptr) << c.name;
        if (picture == "rods")
        {
            auto* rods = row.picture()->findChild<ChapterTensionRodsWidget*>();
            ASSERT_NE(rods, nullptr);
            EXPECT_EQ(rods->earned(), 3);
            // Rewards in this list were earned earlier, so the rods stand still at their count.
            EXPECT_FALSE(rods->isAnimated());
            EXPECT_EQ(row.picture()->size(), ActivityAchievementItem::kRewardBoxSize);
        }
        else if (picture == "keys")
        {
            auto* keys = row.picture()->findChild<DrumKeysWidget*>();
            ASSERT_NE(keys, nullptr);
            EXPECT_EQ(keys->config().earnedKeys, 2);
            // The two keys count as earned and none as new.
            EXPECT_EQ(keys->config().newKeys, 0);
            EXPECT_EQ(keys->keyRect(0).size(), QSizeF(20, 50));
            EXPECT_EQ(keys->config().alignment, DrumKeysAlignment::centre);
            EXPECT_EQ(row.picture()->size(), ActivityAchievementItem::kRewardBoxSize);
        }
        else
        {
            auto* head = qobject_cast<DrumHeadWidget*>(row.picture());
            ASSERT_NE(head, nullptr);
            EXPECT_EQ(head->config().width, 100.0);
            EXPECT_TRUE(head->config().earnedDrumHead);
            // Each rod must already be at its end value with no animation on it, so the head is
            // complete from the first paint.
            for (int rod = 0; rod < DrumHeadWidget::kRods; ++rod)
            {
                EXPECT_EQ(head->rodValue(rod), DrumHeadWidget::kRodEnd) << c.name << " rod " << rod;
                EXPECT_FALSE(head->isRodAnimated(rod)) << c.name << " rod " << rod;
            }
            // The cover is found by the course id 4 and the chapter id 12; the chapter's number,
            // 3, plays no part in it.
            EXPECT_TRUE(head->config().coverArt.endsWith("/courses/4/chapters/12/album-art"))
                << head->config().coverArt.toStdString();
        }
    }
    // Clearing the id is enough to lose the cover, even though the chapter number is still there.
    // The drum head itself is still made.
    auto noChapter = reward(QStringLiteral("EarnedDrumHead"));
    noChapter.chapterId.reset();
    ActivityAchievementItem row(noChapter, clock);
    auto* head = qobject_cast<DrumHeadWidget*>(row.picture());
    ASSERT_NE(head, nullptr);
    EXPECT_TRUE(head->config().coverArt.isEmpty()) << "no album art without a chapter";
}

TEST(ActivityAchievementCard, WeekHeadingsNameTheShownWeeksDays)
{
    ManualClock clock;
    TrackingResponse week;
    // Places count from the first day, Sunday 18 February: place 2 is Tuesday the 20th and place 5
    // is Friday the 23rd. The five days without achievements get no heading, so two headings stand
    // over 2 + 1 = 3 items.
    week.intervals = QList<TrackingItemResponse>(7);
    (*week.intervals)[2].achievements =
        QList{reward(QStringLiteral("EarnedTensionRods")), reward(QStringLiteral("EarnedDrumKey"))};
    (*week.intervals)[5].achievements = QList{reward(QStringLiteral("EarnedDrumHead"))};
    ActivityAchievementWidget card(ActivityType::week, QDate(2024, 2, 18).startOfDay(), week, 0,
                                   QStringLiteral("en"), clock);
    ASSERT_FALSE(card.isEmptyCard());
    ASSERT_EQ(card.headings().size(), 2);
    EXPECT_EQ(card.headings()[0]->text(), "Tue, Feb 20");
    EXPECT_EQ(card.headings()[1]->text(), "Fri, Feb 23");
    EXPECT_EQ(card.items().size(), 3);
    showAt(card, QSize(375, card.sizeHint().height()));
    // The drum head draws once its mask is there, which the tab shell loads in the app.
    QFuture<QImage> mask = DrumHeadWidget::loadMask(card.devicePixelRatioF());
    ASSERT_TRUE(QTest::qWaitFor([&mask] { return mask.isFinished(); }));
    // A finished load may still have given no image, so the mask kept for the card's pixel ratio
    // is checked before the screenshot.
    ASSERT_FALSE(DrumHeadWidget::keptMask(card.devicePixelRatioF()).isNull());
    saveScreenshot(card, QStringLiteral("activity_achievements_week"));

    // Absent and empty achievements differ: with none set the card stays and shows its title
    // alone, while an empty list makes it an empty card that hides itself.
    TrackingResponse day;
    ActivityAchievementWidget titleAlone(ActivityType::day, kMonday.startOfDay(), day, 0,
                                         QStringLiteral("en"), clock);
    EXPECT_FALSE(titleAlone.isEmptyCard());
    EXPECT_TRUE(titleAlone.items().isEmpty());
    day.overall.achievements = QList<TrackingAchievementResponse>{};
    ActivityAchievementWidget hidden(ActivityType::day, kMonday.startOfDay(), day, 0, QStringLiteral("en"),
                                     clock);
    EXPECT_TRUE(hidden.isEmptyCard());
    EXPECT_TRUE(hidden.isHidden());
}

// Whole week views, in English and in German, for a person to look at.
class ActivityWeekViewTest : public ActivityScreenFixture
{
protected:
    // Today is Wednesday 6 March in the evening, so both week forms contain Monday the 4th, the
    // day that gets the rewards.
    ActivityWeekViewTest() : ActivityScreenFixture(QDateTime(QDate(2024, 3, 6), QTime(18, 0))) {}
};

TEST_F(ActivityWeekViewTest, AFullWeekInEnglishAndGerman)
{
    // The text starts with a comma because it follows other members of an interval. The drum key
    // entry leaves out the chapter and the difficulty.
    const QByteArray rewards =
        R"(,"achievements":[{"courseId":4,"courseTitle":"Rock","chapterId":12,"chapterLevel":3,"difficulty":"Moderate",)"
        R"("type":"EarnedTensionRods","earnedTensionRods":3,"earnedDrumKeys":0},)"
        R"({"courseId":4,"courseTitle":"Rock","type":"EarnedDrumKey","earnedTensionRods":0,"earnedDrumKeys":2}])";
    for (const auto& [language, firstDay, heading] :
         {std::tuple{QLocale::English, 0, QStringLiteral("Mon, Mar 4")},
          std::tuple{QLocale::German, 1, QStringLiteral("Mo., 4. März")}})
    {
        // The territory goes with the language because it decides the first weekday: Sunday for
        // the United States, Monday for Germany.
        appContext().setLocale(
            QLocale(language, language == QLocale::German ? QLocale::Germany : QLocale::UnitedStates));
        QByteArray intervals;
        for (int i = 0; i < 7; ++i)
        {
            // Monday is place 1 in a week from Sunday and place 0 in a week from Monday, so the
            // rewards fall on the same date in both languages.
            const bool monday = (firstDay == 0 && i == 1) || (firstDay == 1 && i == 0);
            // The values vary so that the charts get uneven bars: place 4, for example, has 4 *
            // 300 + 300 = 1500 and (4 % 3) * 600 = 600.
            intervals += QByteArray(i ? "," : "") +
                         item(i * 300 + 300, (i % 3) * 600, monday ? rewards : QByteArray());
        }
        // The streak days follow the first weekday as well. Monday to Wednesday are played in both
        // lists; the English one has a missed Sunday in front and stops after Wednesday, where the
        // German one has nulls.
        route(ActivityType::week, m_clock.now(),
              "{\"overall\":" + item(9000, 4200) + ",\"intervals\":[" + intervals + "]," +
                  streak(3, 9, firstDay ? "[true,true,true,null,null,null,null]" : "[false,true,true,true]") +
                  "}",
              firstDay);
        ActivityScreen screen(m_registry, m_screens, nullptr, m_clock, nullptr);
        showAt(screen, QSize(420, 1400));
        model().typeChanged(ActivityType::week);
        ASSERT_TRUE(QTest::qWaitFor([this] { return model().response().has_value(); }));
        auto* list = screen.activity()->list();
        // The list fades in once the answer is there, so the test waits for the end of the fade;
        // an earlier screenshot could catch it half transparent.
        ASSERT_TRUE(QTest::qWaitFor([list] { return list->fade()->state() == QAbstractAnimation::Stopped; }));
        auto* card = screen.findChild<ActivityAchievementWidget*>();
        ASSERT_NE(card, nullptr);
        // Both rewards belong to one day and share its heading.
        ASSERT_EQ(card->headings().size(), 1);
        EXPECT_EQ(card->headings().first()->text(), heading);
        // The charts' entrance runs on the clock.
        m_clock.advance(3000);
        saveScreenshot(screen,
                       firstDay ? QStringLiteral("activity_week_de") : QStringLiteral("activity_week"));
    }
}

} // namespace
} // namespace kadenzo::test
