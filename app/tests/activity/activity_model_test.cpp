/*
 * Checks how the activity model turns a selected interval into a request and the answer into chart
 * records, summaries and an empty state. A fixed clock and a language code decide the start and
 * end dates, a local test server is given the exact request line with a prepared answer, and the
 * tests then read the model once its future has finished. Held answers let a test change the
 * account or the interval while a request is still under way. The summary calculations and the
 * user model's account signal, on which the model's reset relies, are tested on their own without
 * a server.
 */
#include "activity/tracking_fixture.h"
#include "models/classes/tracking_summary.h"
#include "models/state/activity_model.h"
#include "support/wait.h"

#include <QSignalSpy>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace kadenzo::test
{
namespace
{

// Used explicitly for the clock and the expected timestamps, so these do not depend on the TZ
// variable that LocalZone changes.
const QTimeZone kBerlin("Europe/Berlin");

// The local time zone of the process, for as long as a test runs.
class LocalZone
{
public:
    // Takes effect for the whole process, so two objects alive at once must be destroyed in
    // reverse order for the first zone to return.
    explicit LocalZone(const char* zone)
    {
        if (const char* old = std::getenv("TZ"))
        {
            m_old = QByteArray(old);
        }
        setenv("TZ", zone, 1);
        tzset();
    }
    ~LocalZone()
    {
        if (m_old)
        {
            setenv("TZ", m_old->constData(), 1);
        }
        else
        {
            unsetenv("TZ");
        }
        tzset();
    }

private:
    std::optional<QByteArray> m_old;
};

// Each interval is a copy of the overall item, so only the play time and the number of intervals
// tell two answers apart. With zero intervals the list is present but empty. There is no details
// object, which matters to the tests that read a summary.
QByteArray statistics(std::int64_t freePlay, int intervals = 0)
{
    QByteArray item =
        R"({"freePlayTime":)" + QByteArray::number(freePlay) +
        R"(,"coursesTime":30,"timingAccuracy":0.5,"dynamicConsistencyHands":0.75,)"
        R"("dynamicConsistencyFeet":0.25,"totalNotes":4,"totalNotesHands":3,"totalNotesFeet":1})";
    QByteArray list;
    for (int i = 0; i < intervals; ++i)
    {
        // The separator goes before each item but the first, which leaves no trailing comma that
        // would make the JSON invalid.
        list += (i > 0 ? "," : "") + item;
    }
    return R"({"overall":)" + item + R"(,"intervals":[)" + list + "]}";
}

class ActivityModelTest : public TrackingFixture
{
protected:
    // This is a Sunday: the last day of a week that starts on Monday and the first of one that
    // starts on Sunday, so a wrong first day shifts the request by almost a week.
    ActivityModelTest() { m_clock.time = QDateTime(QDate(2024, 3, 10), QTime(12, 0), kBerlin); }

    // The model gets plain pointers to the fixture's API, user model and clock, so it must be
    // destroyed before the fixture. The language is read through a callback from m_appLanguage, so
    // a test can change it without building another dependency. Without a student the model asks
    // for the user's own statistics.
    std::unique_ptr<ActivityModel> makeModel(std::optional<QString> student = std::nullopt)
    {
        ActivityModel::Dependencies dependencies;
        dependencies.activity = &activityApi();
        dependencies.timeZone = [] { return QtFuture::makeReadyFuture(QStringLiteral("Europe/Berlin")); };
        dependencies.languageCode = [this] { return m_appLanguage; };
        dependencies.account = &m_userModel;
        dependencies.clock = &m_clock;
        return std::make_unique<ActivityModel>(std::move(dependencies), std::move(student));
    }

    // The request line the statistics of [start, end) go out with.
    static QByteArray path(const char* word, const QDate& start, const QDate& end, bool detailed, int weekDay,
                           const char* student = nullptr)
    {
        // Built in the exact order and encoding of the request, since it serves both as the
        // server's route and as the expected path. Start and end are Berlin midnights, the end
        // being the first day no longer included. For the week of 20 to 27 March 2023 they lie
        // 601200 seconds apart, which is 167 hours and not 168.
        const QByteArray prefix =
            student ? QByteArray("/tracking/student/") + student + "/" : QByteArray("/tracking/");
        return prefix + word +
               "?start=" + QByteArray::number(QDateTime(start, QTime(0, 0), kBerlin).toSecsSinceEpoch()) +
               "&end=" + QByteArray::number(QDateTime(end, QTime(0, 0), kBerlin).toSecsSinceEpoch()) +
               "&detailed=" + (detailed ? "true" : "false") +
               "&timezone=Europe%2FBerlin&startOfWeekDay=" + QByteArray::number(weekDay);
    }

    static User userWith(const char* email, std::int64_t verified = 1)
    {
        User user;
        user.email = QString::fromLatin1(email);
        user.verified = verified;
        return user;
    }

    // As a member it holds the zone for the whole test and restores it when the fixture goes.
    LocalZone m_zone{"Europe/Berlin"};
    QString m_appLanguage = QStringLiteral("en");
};

// The first day of the week comes from the language and is sent along in each request, also for
// days, months and years where it does not move the dates. Only the day view asks for details, and
// only the year asks for months instead of days.
TEST_F(ActivityModelTest, EachIntervalAsksForItsCalendarDays)
{
    struct Case
    {
        const char* language;
        QDate today;
        ActivityType type;
        QByteArray path;
    };
    const std::vector<Case> cases = {
        // Sunday 10 March 2024: German weeks begin on Monday, English ones on Sunday.
        {"de", {2024, 3, 10}, ActivityType::week, path("days", {2024, 3, 4}, {2024, 3, 11}, false, 1)},
        {"en", {2024, 3, 10}, ActivityType::week, path("days", {2024, 3, 10}, {2024, 3, 17}, false, 0)},
        {"en", {2024, 3, 10}, ActivityType::day, path("days", {2024, 3, 10}, {2024, 3, 11}, true, 0)},
        {"en", {2024, 2, 14}, ActivityType::month, path("days", {2024, 2, 1}, {2024, 3, 1}, false, 0)},
        {"de", {2024, 3, 10}, ActivityType::year, path("months", {2024, 1, 1}, {2025, 1, 1}, false, 1)},
        // Across the changes of daylight saving time the ends stay on midnight.
        {"de", {2023, 3, 26}, ActivityType::week, path("days", {2023, 3, 20}, {2023, 3, 27}, false, 1)},
        {"de", {2023, 3, 26}, ActivityType::month, path("days", {2023, 3, 1}, {2023, 4, 1}, false, 1)},
        {"en", {2023, 10, 29}, ActivityType::week, path("days", {2023, 10, 29}, {2023, 11, 5}, false, 0)},
    };
    // A fresh model per case keeps the previous selection out of the next request. The route has
    // to be in place before the type changes, because that change sends the request.
    for (const Case& c : cases)
    {
        m_appLanguage = QString::fromLatin1(c.language);
        m_clock.time = QDateTime(c.today, QTime(15, 0), kBerlin);
        m_server.Route(c.path, answer(200, statistics(60, 7)));
        auto model = makeModel();
        await(model->typeChanged(c.type));
        // Has to stop the test here, as last() on an empty list is not allowed.
        ASSERT_FALSE(m_server.Requests().isEmpty());
        EXPECT_EQ(m_server.Requests().last().path, c.path) << c.language << " " << int(c.type);
        EXPECT_TRUE(model->response()) << c.path.constData();
    }
}

// The enrolment id goes into the path, while the query is the same as for the user's own
// statistics.
TEST_F(ActivityModelTest, AStudentsStatisticsGoUnderTheirEnrolment)
{
    const QByteArray week = path("days", {2024, 3, 10}, {2024, 3, 17}, false, 0, "enrol-7");
    m_server.Route(week, answer(200, statistics(60, 7)));
    auto model = makeModel(QStringLiteral("enrol-7"));
    await(model->typeChanged(ActivityType::week));
    EXPECT_EQ(m_server.Requests().last().path, week);
    EXPECT_TRUE(model->response());
}

TEST_F(ActivityModelTest, ChartRecordsAreDatedByCalendarDays)
{
    // The week in which the clocks go back has a 25-hour Sunday.
    m_clock.time = QDateTime(QDate(2023, 11, 1), QTime(9, 0), kBerlin);
    m_server.Route(path("days", {2023, 10, 29}, {2023, 11, 5}, false, 0), answer(200, statistics(60, 7)));
    m_server.Route(path("months", {2023, 1, 1}, {2024, 1, 1}, false, 0), answer(200, statistics(60, 12)));
    auto model = makeModel();
    await(model->typeChanged(ActivityType::week));

    // Records are dated by adding calendar days to the start. Adding 24 hours to midnight of 29
    // October would give 23:00 of the same day, so Sunday would appear twice and each later record
    // would be a day early.
    const auto days = model->playtime();
    ASSERT_EQ(days.size(), 7);
    for (int i = 0; i < 7; ++i)
    {
        EXPECT_EQ(days[i].date, QDate(2023, 10, 29).addDays(i));
    }
    // Each day splits into free play first and courses second, here 60 and 30 seconds.
    EXPECT_EQ(days[1].entries[0].type, PlaytimeType::freePlay);
    EXPECT_EQ(days[1].entries[0].seconds, 60);
    EXPECT_EQ(days[1].entries[1].seconds, 30);
    const auto timing = model->timingAccuracyData();
    ASSERT_EQ(timing.size(), 7);
    EXPECT_EQ(timing[6].date, QDate(2023, 11, 4));
    const auto dynamics = model->dynamicConsistencyData();
    ASSERT_EQ(dynamics.size(), 7);
    EXPECT_EQ(dynamics[2].values[0].value, 0.75);
    EXPECT_EQ(dynamics[2].values[1].type, DynamicConsistencyType::feet);
    // This answer fills the series by day but leaves the single summary empty; the day view is the
    // reverse.
    EXPECT_FALSE(model->timingAccuracy());

    await(model->typeChanged(ActivityType::year));
    const auto months = model->playtime();
    ASSERT_EQ(months.size(), 12);
    // A month's record carries the first day of that month, so the twelfth is 1 December.
    EXPECT_EQ(months[11].date, QDate(2023, 12, 1));
}

TEST_F(ActivityModelTest, TheDayViewShowsTheOverallPlaytimeAndNoCharts)
{
    m_server.Route(
        path("days", {2024, 3, 10}, {2024, 3, 11}, true, 0),
        answer(200,
               R"({"overall":{"freePlayTime":90,"coursesTime":20,"timingAccuracy":0.8,"totalNotes":40,)"
               R"("totalNotesHands":30,)"
               R"("dynamicConsistencyHands":0.9,"totalNotesFeet":10,"dynamicConsistencyFeet":0.6},)"
               R"("details":{"streakNotes":0,"perfectNotes":8,"earlyNotes":1,"lateNotes":1,"missedNotes":0,)"
               R"("misplayedNotes":5}})"));
    auto model = makeModel();
    // No type or date is chosen first: a new model stands on the day view at the clock's date.
    await(model->refreshData());
    const auto days = model->playtime();
    ASSERT_EQ(days.size(), 1);
    EXPECT_EQ(days[0].date, QDate(2024, 3, 10));
    // The answer has no intervals, so the one record is made from the overall item: 90 seconds of
    // free play and 20 of courses.
    EXPECT_EQ(days[0].totalSeconds(), 110);
    EXPECT_TRUE(model->timingAccuracyData().isEmpty());
    EXPECT_TRUE(model->dynamicConsistencyData().isEmpty());
    ASSERT_TRUE(model->timingAccuracy());
    EXPECT_DOUBLE_EQ(model->timingAccuracy()->ratio, 0.8);
    ASSERT_TRUE(model->dynamicConsistency());
    EXPECT_DOUBLE_EQ(model->dynamicConsistency()->total, 0.825);
}

// The ratio is 8 perfect notes out of 8 + 1 + 1, which is 0.8. Counting the 5 misplayed notes as
// well would give 8 out of 15, about 0.53. They still appear as the last item of the list.
TEST(TrackingSummary, TimingRatioLeavesMisplayedNotesOut)
{
    TrackingDetailsResponse details;
    details.perfectNotes = 8;
    details.earlyNotes = 1;
    details.lateNotes = 1;
    details.misplayedNotes = 5;
    const auto timing = summaryTimingAccuracy(details);
    EXPECT_DOUBLE_EQ(timing.ratio, 0.8);
    ASSERT_EQ(timing.items.size(), 5);
    // The order is part of the result, and the missed entry stays in its place although its count
    // is zero.
    const SummaryTimingAccuracyType order[] = {
        SummaryTimingAccuracyType::perfect, SummaryTimingAccuracyType::early, SummaryTimingAccuracyType::late,
        SummaryTimingAccuracyType::missed, SummaryTimingAccuracyType::misplayed};
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(timing.items[i].type, order[i]);
    }
    EXPECT_EQ(timing.items[4].count, 5);
    // Without any notes the ratio must be 0, not the result of a division by zero.
    EXPECT_EQ(summaryTimingAccuracy(TrackingDetailsResponse{}).ratio, 0.0);
}

// Each value counts as often as its notes: (0.9 × 30 + 0.6 × 10) / 40 = 0.825, where a plain
// average would give 0.75.
TEST(TrackingSummary, ConsistencyIsWeightedByTheNotesOfEachKind)
{
    TrackingItemResponse item;
    item.dynamicConsistencyHands = 0.9;
    item.totalNotesHands = 30;
    item.dynamicConsistencyFeet = 0.6;
    item.totalNotesFeet = 10;
    const auto dynamics = summaryDynamicConsistency(item);
    EXPECT_DOUBLE_EQ(dynamics.total, 0.825);
    EXPECT_TRUE(dynamics.hands.hasHits);
    EXPECT_TRUE(dynamics.feet.hasHits);

    // The two consistency values stay set, so it is the note counts alone that decide whether
    // there were hits, and the total falls to 0 instead of dividing by zero.
    item.totalNotesHands = 0;
    item.totalNotesFeet = 0;
    const auto silent = summaryDynamicConsistency(item);
    EXPECT_EQ(silent.total, 0.0);
    EXPECT_FALSE(silent.hands.hasHits);
    EXPECT_FALSE(silent.feet.hasHits);
}

// The selected calendar day decides, not the time passed. At noon on 10 March, 23:59 of the day
// before is little more than twelve hours ago and still counts as missed, whereas 00:30 of the
// same day is only without data so far.
TEST_F(ActivityModelTest, EmptyStateByTheSelectedDay)
{
    auto model = makeModel();
    m_server.Route(path("days", {2024, 3, 10}, {2024, 3, 11}, true, 0), answer(200, statistics(0)));
    m_server.Route(path("days", {2024, 3, 9}, {2024, 3, 10}, true, 0), answer(200, statistics(0)));
    await(model->dateChanged(QDateTime(QDate(2024, 3, 10), QTime(0, 30), kBerlin)));
    EXPECT_EQ(model->noDataType(), ActivityNoDataType::noData);
    await(model->dateChanged(QDateTime(QDate(2024, 3, 9), QTime(23, 59), kBerlin)));
    EXPECT_EQ(model->noDataType(), ActivityNoDataType::missed);
}

TEST_F(ActivityModelTest, AnotherAccountNeverSeesTheLastOnesStatistics)
{
    m_userModel.setUser(userWith("ann@example.com"));
    const QByteArray week = path("days", {2024, 3, 10}, {2024, 3, 17}, false, 0);
    m_server.Route(week, answer(200, statistics(60, 7)));
    auto model = makeModel();
    await(model->typeChanged(ActivityType::week));
    ASSERT_TRUE(model->response());

    // Ann's pull-to-refresh is still under way when Bea signs in.
    auto held = answer(200, statistics(120, 7));
    held.hold = true;
    m_server.Route(week, held);
    QSignalSpy changes(model.get(), &StateModel::changed);
    auto late = model->refreshData();
    // The second request must have reached the server before the account changes; otherwise the
    // test would not cover an answer that is already on its way.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_server.Requests().size() == 2; }));
    m_userModel.setUser(userWith("bea@example.com"));
    // Read without running the event loop in between, so the old statistics must be gone by the
    // time setUser returns. The view falls back to the day, and all of it is announced by one
    // signal.
    EXPECT_FALSE(model->response());
    EXPECT_EQ(model->type(), ActivityType::day);
    EXPECT_EQ(changes.size(), 1);

    m_server.ReleaseHeld();
    // The old load still finishes for its caller, but its answer is dropped: no response appears
    // and no further signal is sent.
    await(late);
    EXPECT_FALSE(model->response());
    EXPECT_EQ(changes.size(), 1);
}

// The week is asked for first but answered last, after the month has been shown. The figures 111
// and 222 tell which answer the model holds, and the 31 records show that the interval belongs to
// the same load.
TEST_F(ActivityModelTest, TheNewestLoadWinsWhateverAnswersLast)
{
    auto heldWeek = answer(200, statistics(111, 7));
    heldWeek.hold = true;
    m_server.Route(path("days", {2024, 3, 10}, {2024, 3, 17}, false, 0), heldWeek);
    m_server.Route(path("days", {2024, 3, 1}, {2024, 4, 1}, false, 0), answer(200, statistics(222, 31)));
    auto model = makeModel();
    auto week = model->typeChanged(ActivityType::week);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_server.Requests().size() == 1; }));
    await(model->typeChanged(ActivityType::month));
    m_server.ReleaseHeld();
    await(week);
    ASSERT_TRUE(model->response());
    EXPECT_EQ(model->response()->overall.freePlayTime, 222);
    EXPECT_EQ(model->playtime().size(), 31);
}

TEST_F(ActivityModelTest, AFailedLoadKeepsWhatIsShownAndTellsTheCaller)
{
    const QByteArray week = path("days", {2024, 3, 10}, {2024, 3, 17}, false, 0);
    m_server.Route(week, answer(200, statistics(60, 7)));
    auto model = makeModel();
    await(model->typeChanged(ActivityType::week));
    // Replaces the earlier answer on the same route, so the next load of the same week fails.
    m_server.Route(week, answer(500, errorBody("server-error", 500)));
    QSignalSpy changes(model.get(), &StateModel::changed);
    EXPECT_TRUE(failureAs<ErrorResponse>(awaitFailure(model->refreshData())));
    ASSERT_TRUE(model->response());
    EXPECT_EQ(model->response()->overall.freePlayTime, 60);
    // A failed refresh changes nothing visible, so no signal may be sent either; the caller learns
    // of it through the future.
    EXPECT_EQ(changes.size(), 0);

    // After a change of interval nothing is shown until an answer comes.
    EXPECT_TRUE(failureAs<ErrorResponse>(awaitFailure(model->typeChanged(ActivityType::week))));
    // Choosing an interval clears the old response before the load, even when it is the same
    // interval again, while a refresh keeps it.
    EXPECT_FALSE(model->response());
}

// The account signal compares who is signed in, and an absent email in a case means nobody is. The
// general signal is separate: it is sent once for each setUser, even when nobody follows nobody.
TEST(UserModelAccount, ChangesWithTheEmailOnly)
{
    struct Case
    {
        std::optional<const char*> from;
        std::optional<const char*> to;
        bool changes;
    };
    const std::vector<Case> cases = {
        {std::nullopt, "ann@example.com", true},      {"ann@example.com", std::nullopt, true},
        {"ann@example.com", "bea@example.com", true}, {"ann@example.com", "ann@example.com", false},
        {std::nullopt, std::nullopt, false},
    };
    for (const Case& c : cases)
    {
        UserModel users;
        const auto userOf = [](std::optional<const char*> email, std::int64_t verified) -> std::optional<User>
        {
            if (!email)
            {
                return std::nullopt;
            }
            User user;
            user.email = QString::fromLatin1(*email);
            user.verified = verified;
            return user;
        };
        // Set before the spies are attached, so the signals of this first change are not counted.
        users.setUser(userOf(c.from, 0));
        QSignalSpy accounts(&users, &UserModel::accountChanged);
        QSignalSpy changes(&users, &StateModel::changed);
        // The same account, now verified, is no change.
        users.setUser(userOf(c.to, 1));
        EXPECT_EQ(accounts.size(), c.changes ? 1 : 0)
            << c.from.value_or("none") << " " << c.to.value_or("none");
        EXPECT_EQ(changes.size(), 1);
    }
    UserModel users;
    users.setUser(User{});
    QSignalSpy accounts(&users, &UserModel::accountChanged);
    // A default user is still somebody, so going from it to nobody counts as a change of account.
    users.clear();
    EXPECT_EQ(accounts.size(), 1);
}

} // namespace
} // namespace kadenzo::test
