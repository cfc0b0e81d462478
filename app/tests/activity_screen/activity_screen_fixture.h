/*
 * Gives each activity page test its own models, whose requests go to a local server and whose time
 * stands still until the test moves it. The constructor stores tokens, records usage events,
 * registers the model factories and signs in a verified user. A test then routes an answer before
 * it opens a page or changes the interval. route() and requestsFor() both build their key with
 * pathOf(), so an interval is answered and counted under exactly the same query.
 */
#pragma once

// The activity page's tests: a shared-style model on the loopback server,
// a verified user, the course model and a clock the tests move, in Berlin.

#include "api/api_fixture.h"
#include "models/provider/model_registry.h"
#include "models/state/activity_model.h"
#include "models/state/course_model.h"
#include "models/state/user_model.h"
#include "services/analytics/analytics_controller.h"
#include "services/api/activity_api_service.h"
#include "shared_widgets/shared_widgets_test_support.h"
#include "support/manual_clock.h"
#include "support/test_screen_factory.h"
#include "utils/context/app_context.h"
#include "utils/text/app_locale.h"

#include <QDateTime>

#include <utility>

namespace kadenzo::test
{

// One reported usage event.
struct ActivityEvent
{
    QString name;
    AnalyticsParameters parameters;
};

class ActivityScreenFixture : public ApiFixture
{
protected:
    // Tuesday 5 March 2024, noon in Berlin.
    static QDateTime noonOf5March() { return QDateTime(QDate(2024, 3, 5), QTime(12, 0)); }

    explicit ActivityScreenFixture(QDateTime now = noonOf5March()) : m_clock(std::move(now))
    {
        storeTokens(QStringLiteral("access-1"), 3600);
        appContext().analytics().setEventObserver(
            [this](const QString& name, const AnalyticsParameters& parameters) {
                m_events.append({name, parameters});
            });
        m_activity = std::make_unique<ActivityApiService>(api());
        m_registry.provide<UserModel>([] { return std::make_unique<UserModel>(); });
        m_registry.provide<CourseModel>([] { return std::make_unique<CourseModel>(); });
        m_registry.provide<ActivityModel>(
            [this]
            {
                ActivityModel::Dependencies dependencies;
                dependencies.activity = m_activity.get();
                dependencies.timeZone = []
                { return QtFuture::makeReadyFuture(QStringLiteral("Europe/Berlin")); };
                // Reads the locale at each call instead of keeping a copy, so a language change
                // during a test reaches the model.
                dependencies.languageCode = [] { return languageCodeOf(appContext().locale()); };
                dependencies.account = m_registry.get<UserModel>();
                dependencies.clock = &m_clock;
                return std::make_unique<ActivityModel>(std::move(dependencies));
            });
        signIn(true);
    }

    ~ActivityScreenFixture() override
    {
        // The observer captures this fixture, while the app context lives for the whole run, so it
        // must be removed before m_events goes. The locale is reset for the same reason: the next
        // test shares the context.
        appContext().analytics().setEventObserver({});
        appContext().setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    void signIn(bool verified)
    {
        User user;
        user.id = 7;
        user.email = QStringLiteral("learner@example.org");
        user.verified = verified ? 1 : 0;
        m_registry.get<UserModel>()->setUser(user);
    }

    ActivityModel& model() { return *m_registry.get<ActivityModel>(); }
    CourseModel& courses() { return *m_registry.get<CourseModel>(); }

    // The statistics path the model asks for an interval of `type` around `date`.
    QByteArray pathOf(ActivityType type, const QDateTime& date, int firstDay = 0) const
    {
        const QDate day = date.date();
        QDate start = day;
        QDate end = day.addDays(1);
        if (type == ActivityType::week)
        {
            // Qt counts Monday as 1 and Sunday as 7, so % 7 makes Sunday 0. For Tuesday 5 March
            // and firstDay 0 this goes back (2 - 0 + 7) % 7 = 2 days, to Sunday the 3rd; with
            // firstDay 1 it goes back one day, to Monday the 4th.
            start = day.addDays(-((day.dayOfWeek() % 7 - firstDay + 7) % 7));
            end = start.addDays(7);
        }
        else if (type == ActivityType::month)
        {
            start = QDate(day.year(), day.month(), 1);
            end = start.addMonths(1);
        }
        else if (type == ActivityType::year)
        {
            start = QDate(day.year(), 1, 1);
            end = start.addYears(1);
        }
        // The end is exclusive, and both bounds are local midnights. The day of 5 March runs from
        // 1709593200 to 1709679600, while March as a month is an hour short of 31 days because of
        // the clock change. The zone must match the one given to the model.
        return QByteArray("/tracking/") + (type == ActivityType::year ? "months" : "days") +
               "?start=" + QByteArray::number(start.startOfDay().toSecsSinceEpoch()) +
               "&end=" + QByteArray::number(end.startOfDay().toSecsSinceEpoch()) +
               "&detailed=" + (type == ActivityType::day ? "true" : "false") +
               "&timezone=Europe%2FBerlin&startOfWeekDay=" + QByteArray::number(firstDay);
    }

    // One statistics item: play seconds, and extra keys (a leading comma each).
    static QByteArray item(std::int64_t freePlay, std::int64_t courses, const QByteArray& extra = {})
    {
        // The timing figures and note counts stay the same even for item(0, 0), so a test can have
        // no play time next to played notes.
        return R"({"freePlayTime":)" + QByteArray::number(freePlay) + R"(,"coursesTime":)" +
               QByteArray::number(courses) +
               R"(,"timingAccuracy":0.72,"dynamicConsistencyHands":0.66,"dynamicConsistencyFeet":0.48,)"
               R"("totalNotes":120,"totalNotesHands":80,"totalNotesFeet":40)" +
               extra + "}";
    }

    // Returns a bare member without outer braces, for the caller to splice into an object after a
    // comma.
    static QByteArray streak(int current, int longest, const QByteArray& week)
    {
        return R"("streakInfo":{"currentStreak":)" + QByteArray::number(current) + R"(,"longestStreak":)" +
               QByteArray::number(longest) + R"(,"weekStreak":)" + week + "}";
    }

    void route(ActivityType type, const QDateTime& date, const QByteArray& body, int firstDay = 0)
    {
        m_server.Route(pathOf(type, date, firstDay), answer(200, body));
    }

    int requestsFor(ActivityType type, const QDateTime& date, int firstDay = 0) const
    {
        return int(m_server.RequestsFor(pathOf(type, date, firstDay)).size());
    }

    QList<ActivityEvent> eventsNamed(const QString& name) const
    {
        QList<ActivityEvent> result;
        for (const ActivityEvent& event : m_events)
        {
            if (event.name == name)
            {
                result.append(event);
            }
        }
        return result;
    }

    // The activity model holds plain pointers to the clock and the service, so both stand before
    // the registry and are destroyed after it.
    ManualClock m_clock;
    std::unique_ptr<ActivityApiService> m_activity;
    ModelRegistry m_registry;
    // The pages the activity opens (the course page).
    TestScreenFactory m_screens;
    QList<ActivityEvent> m_events;
};

} // namespace kadenzo::test
