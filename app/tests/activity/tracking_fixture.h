#pragma once

#include "api/api_fixture.h"
#include "models/responses/error_response.h"
#include "services/analytics/activity_tracking_handler.h"
#include "services/analytics/analytics_controller.h"
#include "services/api/activity_api_service.h"
#include "services/clock/clock.h"

#include <QList>
#include <QVariantList>

#include <memory>

namespace kadenzo::test
{

// A clock that shows whatever the test sets.
class FixedClock : public Clock
{
public:
    QDateTime now() const override { return time; }
    std::unique_ptr<ClockTimer> singleShot(std::chrono::milliseconds, std::function<void()>) override;

    QDateTime time = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
};

struct RecordedEvent
{
    QString name;
    QVariantList parameters;
};

// The activity service and the session tracker against the loopback server
// on a fixed clock; usage events and the tracker's database calls recorded.
class TrackingFixture : public ApiFixture
{
public:
    // A note hit with a matched song note unless `matched` is false.
    static NoteHit hit(std::int64_t note, TimingAccuracy accuracy, std::optional<double> dynamicConsistency,
                       bool matched = true);

protected:
    TrackingFixture();
    ~TrackingFixture() override;

    ActivityApiService& activityApi();
    ActivityTrackingHandler& tracker();
    // What the fixture's tracker posts through, for a tracker of a test's own.
    ActivityTrackingHandler::Dependencies trackerDependencies();
    // Destroys the tracker, as the app does when it quits.
    void dropTracker() { m_tracker.reset(); }

    // The session posts the server received, decoded.
    QList<nlohmann::ordered_json> posts() const;
    // Answers the session post with `rewards` (an array).
    void answerPosts(const QByteArray& rewards = "[]");
    FixedClock m_clock;
    QList<RecordedEvent> m_events;
    // Where the play sessions are reported.
    AnalyticsController m_analytics{{}, MeasurementSettings()};
    QList<std::int64_t> m_completedLoops;
    QList<std::pair<std::int64_t, std::int64_t>> m_fetchedChapters;
    std::optional<Difficulty> m_storedDifficulty;
    QString m_device = QStringLiteral("Volantix");

private:
    std::unique_ptr<ActivityApiService> m_activityApi;
    std::unique_ptr<ActivityTrackingHandler> m_tracker;
};

} // namespace kadenzo::test
