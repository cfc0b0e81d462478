#pragma once

#include "models/classes/activity_chart_data.h"
#include "models/classes/summary_dynamic_consistency.h"
#include "models/classes/summary_timing_accuracy.h"
#include "models/enums/activity_type.h"
#include "models/responses/tracking_response.h"
#include "models/state/state_model.h"

#include <QDateTime>
#include <QFuture>
#include <QList>
#include <QString>

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>

namespace kadenzo
{

class ActivityApiService;
class Clock;
class UserModel;

// The activity statistics of one interval (a day, a week, a month or a year)
// as the backend computed them from the posted play sessions, for the
// signed-in user or for one student of a teacher, and what the charts draw
// of them. The main layout provides one shared instance for the user's own
// statistics; a teacher's view of a student makes its own, living with its
// screen. UI thread only: loads are asynchronous and may overlap; only the
// newest load's answer is kept.
class ActivityModel : public StateModel
{
    Q_OBJECT

public:
    struct Dependencies
    {
        ActivityApiService* activity = nullptr;
        // The host's time-zone name (an IANA name such as Europe/Berlin).
        std::function<QFuture<QString>()> timeZone;
        // The app language's code, read at each computation ("en" when unset).
        std::function<QString()> languageCode;
        // The signed-in user, whose account changes reset the shared model; none for a student's model.
        UserModel* account = nullptr;
        Clock* clock = nullptr; // the system clock when unset
    };

    explicit ActivityModel(Dependencies dependencies, std::optional<QString> studentId = std::nullopt,
                           ActivityType type = ActivityType::day);
    ~ActivityModel() override;

    ActivityType type() const { return m_type; }
    // The moment that selects the interval, in local time.
    const QDateTime& date() const { return m_date; }
    const std::optional<TrackingResponse>& response() const { return m_response; }
    const std::optional<QString>& studentId() const { return m_studentId; }
    // The first day of the app language's week, 0 = Sunday ... 6 = Saturday.
    int firstDayOfWeek() const;

    // The shown interval's first and last-plus-one local midnights.
    QDateTime intervalStart() const;
    QDateTime intervalEnd() const;

    // Loads the statistics of the shown interval; on success stores them and
    // notifies, unless the interval, the account or a newer load came after
    // this one started (the answer is then dropped). A failure of the time
    // zone or of the request fails the future and keeps `response` as it
    // is; when it was the newest load, it becomes `loadFailure`.
    QFuture<void> refreshData();
    // Why the newest load failed; null while it runs, after it succeeded and
    // after a change of interval or account. Changes are told by
    // loadFailureChanged.
    std::exception_ptr loadFailure() const { return m_loadFailure; }
    // Shows the current interval of `type` (also when it is shown already):
    // clears `response`, notifies, calls `changed` and loads.
    QFuture<void> typeChanged(ActivityType type, const std::function<void()>& changed = {});
    // Shows the interval of the same type around `date`: clears `response`,
    // notifies, calls `changed` and loads.
    QFuture<void> dateChanged(const QDateTime& date, const std::function<void()>& changed = {});

    // `noData` when `date` is on today's calendar day, else `missed`.
    ActivityNoDataType noDataType() const;
    // The play time per day (per month in the year view); empty without a response.
    QList<PlaytimeDay> playtime() const;
    // The day view's timing and dynamics panels; none without a response
    // (and without details for the timing).
    std::optional<SummaryTimingAccuracy> timingAccuracy() const;
    std::optional<SummaryDynamicConsistency> dynamicConsistency() const;
    // The week, month and year charts' records; empty for a day.
    QList<TimingAccuracyItem> timingAccuracyData() const;
    QList<DynamicConsistencyDay> dynamicConsistencyData() const;

    // The chart records of `response` for an interval of `type` starting on
    // `start`: one per entry of its intervals.
    static QList<PlaytimeDay> playtimeOf(const TrackingResponse& response, ActivityType type,
                                         const QDate& start);
    static QList<TimingAccuracyItem> timingAccuracyOf(const TrackingResponse& response, ActivityType type,
                                                      const QDate& start);
    static QList<DynamicConsistencyDay> dynamicConsistencyOf(const TrackingResponse& response,
                                                             ActivityType type, const QDate& start);
    // The calendar day of the entry at `index` of an interval starting on `start`.
    static QDate itemDate(ActivityType type, const QDate& start, int index);

signals:
    void loadFailureChanged();

private:
    void resetForAccount();
    void setLoadFailure(std::exception_ptr failure);
    QDateTime now() const;
    QDate startDay() const;

    Dependencies m_dependencies;
    std::optional<QString> m_studentId;
    ActivityType m_type = ActivityType::day;
    QDateTime m_date;
    std::optional<TrackingResponse> m_response;
    std::exception_ptr m_loadFailure;
    // Counts the loads and the changes of interval or account; an answer
    // lands only when its load is still the newest.
    std::uint64_t m_generation = 0;
};

} // namespace kadenzo
