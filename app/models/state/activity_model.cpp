/*
 * Holds the selected interval and its loaded statistics, and derives the chart records from them
 * on request. A type and a date select the interval; startDay computes its first day, from which
 * the request bounds and the chart dates both follow. Changing either clears the old response,
 * notifies and then calls refreshData, which asks for the time zone first and the statistics
 * second. A generation number ties these asynchronous steps together: each change or load raises
 * it, and an answer with an older number leaves the model untouched.
 */
#include "models/state/activity_model.h"

#include "models/classes/tracking_summary.h"
#include "models/state/user_model.h"
#include "services/api/activity_api_service.h"
#include "services/async_helpers.h"
#include "services/clock/clock.h"
#include "utils/text/date_format.h"

#include <stdexcept>

namespace kadenzo
{

ActivityModel::ActivityModel(Dependencies dependencies, std::optional<QString> studentId, ActivityType type)
    : m_dependencies(std::move(dependencies)), m_studentId(std::move(studentId)), m_type(type)
{
    // Set in the body, once m_dependencies is in place, because now() reads the clock from it.
    m_date = now();
    if (m_dependencies.account != nullptr)
    {
        connect(m_dependencies.account, &UserModel::accountChanged, this, &ActivityModel::resetForAccount);
    }
}

ActivityModel::~ActivityModel() = default;

QDateTime ActivityModel::now() const
{
    Clock& clock = clockOrSystem(m_dependencies.clock);
    return clock.now().toLocalTime();
}

int ActivityModel::firstDayOfWeek() const
{
    const QString language =
        m_dependencies.languageCode ? m_dependencies.languageCode() : QStringLiteral("en");
    // The namespace is needed: inside the class the plain name finds this method, which takes no
    // argument.
    return kadenzo::firstDayOfWeek(language);
}

QDate ActivityModel::startDay() const
{
    const QDate day = m_date.date();
    switch (m_type)
    {
    case ActivityType::day:
        return day;
    case ActivityType::week:
    {
        // Qt counts Monday as 1 and Sunday as 7; the remainder turns Sunday into 0, to match
        // firstDayOfWeek. Adding 7 below keeps the difference from going negative. With a Monday
        // start (1), a Wednesday goes back (3 - 1 + 7) % 7 = 2 days and a Sunday (0 - 1 + 7) % 7 =
        // 6.
        const int weekday = day.dayOfWeek() % 7;
        return day.addDays(-((weekday - firstDayOfWeek() + 7) % 7));
    }
    case ActivityType::month:
        return QDate(day.year(), day.month(), 1);
    case ActivityType::year:
        return QDate(day.year(), 1, 1);
    }
    return day;
}

QDateTime ActivityModel::intervalStart() const
{
    // startOfDay gives the first valid moment of the day, which is later than 00:00 where a clock
    // change skips midnight.
    return startDay().startOfDay();
}

QDateTime ActivityModel::intervalEnd() const
{
    // The end is found by calendar steps and not by adding seconds, since a day with a clock
    // change lasts 23 or 25 hours and months differ in length.
    const QDate start = startDay();
    switch (m_type)
    {
    case ActivityType::day:
        return start.addDays(1).startOfDay();
    case ActivityType::week:
        return start.addDays(7).startOfDay();
    case ActivityType::month:
        return start.addMonths(1).startOfDay();
    case ActivityType::year:
        return start.addYears(1).startOfDay();
    }
    return start.addDays(1).startOfDay();
}

QFuture<void> ActivityModel::refreshData()
{
    // Taken before anything else, so that a load still running becomes outdated from this point.
    // The callbacks compare their copy with m_generation.
    const std::uint64_t generation = ++m_generation;
    Completer<void> completer;
    ActivityApiService* activity = m_dependencies.activity;
    if (activity == nullptr || !m_dependencies.timeZone)
    {
        completer.fail(std::make_exception_ptr(std::logic_error("the activity statistics have no backend")));
        return completer.future();
    }
    const QString interval = m_type == ActivityType::year ? QStringLiteral("months") : QStringLiteral("days");
    // The bounds are fixed now, not when the zone arrives, so a date change in between can't mix
    // two intervals in one request.
    const std::int64_t start = intervalStart().toSecsSinceEpoch();
    const std::int64_t end = intervalEnd().toSecsSinceEpoch();
    const bool detailed = m_type == ActivityType::day;
    const int startOfWeekDay = firstDayOfWeek();
    setLoadFailure(nullptr);
    // Serves both the zone step and the request. An outdated load still fails its own future, but
    // must not overwrite the state of the newer one.
    const auto failed = [this, generation, completer](std::exception_ptr error)
    {
        if (generation == m_generation)
        {
            setLoadFailure(error);
        }
        completer.fail(error);
    };
    whenFinished(
        this, m_dependencies.timeZone(),
        [=](const QString& zone)
        {
            whenFinished(
                this,
                activity->fetchActivityTracking(interval, m_studentId, start, end, detailed, zone,
                                                startOfWeekDay),
                [this, generation, completer](TrackingResponse response)
                {
                    // The future completes even when the answer is dropped, so its completion
                    // alone doesn't prove that m_response was replaced.
                    if (generation == m_generation)
                    {
                        m_response = std::move(response);
                        notifyListeners();
                    }
                    completer.complete();
                },
                failed);
        },
        failed);
    return completer.future();
}

QFuture<void> ActivityModel::typeChanged(ActivityType type, const std::function<void()>& changed)
{
    // A change of type returns to the present moment; the date shown before is not kept.
    m_date = now();
    m_type = type;
    m_response.reset();
    // Raised before listeners and `changed` run, so they already see the running load as outdated.
    // refreshData raises it again, which is harmless because numbers are only compared for
    // equality.
    ++m_generation;
    notifyListeners();
    if (changed)
    {
        changed();
    }
    return refreshData();
}

QFuture<void> ActivityModel::dateChanged(const QDateTime& date, const std::function<void()>& changed)
{
    // startDay uses only the calendar day, so the zone matters: 23:30 UTC is already 01:30 of the
    // next day at UTC+2.
    m_date = date.toLocalTime();
    m_response.reset();
    ++m_generation;
    notifyListeners();
    if (changed)
    {
        changed();
    }
    return refreshData();
}

void ActivityModel::setLoadFailure(std::exception_ptr failure)
{
    // Clearing an already empty failure emits nothing, so a load after a success causes no
    // needless signal.
    if (!failure && !m_loadFailure)
    {
        return;
    }
    m_loadFailure = std::move(failure);
    emit loadFailureChanged();
}

// Starts no load: the response stays empty until someone calls refreshData. Raising the generation
// keeps an answer for the previous account from landing afterwards.
void ActivityModel::resetForAccount()
{
    setLoadFailure(nullptr);
    m_response.reset();
    m_type = ActivityType::day;
    m_date = now();
    ++m_generation;
    notifyListeners();
}

ActivityNoDataType ActivityModel::noDataType() const
{
    return m_date.date() == now().date() ? ActivityNoDataType::noData : ActivityNoDataType::missed;
}

// The index counts from zero. In a year starting on 1 January, index 2 gives 1 March; in a month,
// index 14 gives the 15th.
QDate ActivityModel::itemDate(ActivityType type, const QDate& start, int index)
{
    switch (type)
    {
    case ActivityType::day:
        return start;
    case ActivityType::week:
    case ActivityType::month:
        return start.addDays(index);
    case ActivityType::year:
        return start.addMonths(index);
    }
    return start;
}

QList<PlaytimeDay> ActivityModel::playtimeOf(const TrackingResponse& response, ActivityType type,
                                             const QDate& start)
{
    const auto day = [](const QDate& date, const TrackingItemResponse& item)
    {
        return PlaytimeDay{
            date, {{PlaytimeType::freePlay, item.freePlayTime}, {PlaytimeType::courses, item.coursesTime}}};
    };
    QList<PlaytimeDay> days;
    // A day has a single record, taken from the totals, so it doesn't depend on intervals being
    // present.
    if (type == ActivityType::day)
    {
        days.append(day(start, response.overall));
        return days;
    }
    if (!response.intervals)
    {
        return days;
    }
    days.reserve(response.intervals->size());
    for (int i = 0; i < response.intervals->size(); ++i)
    {
        days.append(day(itemDate(type, start, i), response.intervals->at(i)));
    }
    return days;
}

QList<TimingAccuracyItem> ActivityModel::timingAccuracyOf(const TrackingResponse& response, ActivityType type,
                                                          const QDate& start)
{
    QList<TimingAccuracyItem> items;
    // For a day this stays empty even if the response has intervals; the day's values come from
    // timingAccuracy().
    if (type == ActivityType::day || !response.intervals)
    {
        return items;
    }
    items.reserve(response.intervals->size());
    for (int i = 0; i < response.intervals->size(); ++i)
    {
        items.append({response.intervals->at(i).timingAccuracy, itemDate(type, start, i)});
    }
    return items;
}

QList<DynamicConsistencyDay> ActivityModel::dynamicConsistencyOf(const TrackingResponse& response,
                                                                 ActivityType type, const QDate& start)
{
    QList<DynamicConsistencyDay> days;
    if (type == ActivityType::day || !response.intervals)
    {
        return days;
    }
    days.reserve(response.intervals->size());
    for (int i = 0; i < response.intervals->size(); ++i)
    {
        const TrackingItemResponse& item = response.intervals->at(i);
        // Hands come before feet in each record, and both share the entry's date.
        days.append({{{item.dynamicConsistencyHands, DynamicConsistencyType::hands},
                      {item.dynamicConsistencyFeet, DynamicConsistencyType::feet}},
                     itemDate(type, start, i)});
    }
    return days;
}

QList<PlaytimeDay> ActivityModel::playtime() const
{
    if (!m_response)
    {
        return {};
    }
    // The type and start day fit the stored response because typeChanged, dateChanged and
    // resetForAccount clear it whenever they change either.
    return playtimeOf(*m_response, m_type, startDay());
}

QList<TimingAccuracyItem> ActivityModel::timingAccuracyData() const
{
    return m_response ? timingAccuracyOf(*m_response, m_type, startDay()) : QList<TimingAccuracyItem>{};
}

QList<DynamicConsistencyDay> ActivityModel::dynamicConsistencyData() const
{
    return m_response ? dynamicConsistencyOf(*m_response, m_type, startDay())
                      : QList<DynamicConsistencyDay>{};
}

std::optional<SummaryTimingAccuracy> ActivityModel::timingAccuracy() const
{
    // Details can be absent from a loaded response; refreshData sets its detailed argument only
    // for the day type.
    if (!m_response || !m_response->details)
    {
        return std::nullopt;
    }
    return summaryTimingAccuracy(*m_response->details);
}

std::optional<SummaryDynamicConsistency> ActivityModel::dynamicConsistency() const
{
    if (!m_response)
    {
        return std::nullopt;
    }
    // Needs no further test, as overall is a plain member that each response has.
    return summaryDynamicConsistency(m_response->overall);
}

} // namespace kadenzo
