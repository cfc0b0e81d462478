/*
 * Runs the activity service and the session tracker inside a test and records what they do. Both
 * are built on first use, and the tracker's callbacks read and write the fixture's members, so a
 * stored difficulty, device text or clock time set after the tracker exists still counts at its
 * next call. Session posts go to the loopback server, where posts() reads them back and
 * answerPosts() sets the reply.
 */
#include "activity/tracking_fixture.h"

#include "services/analytics/analytics_controller.h"

namespace kadenzo::test
{

// The delay and the callback are dropped, so work put on this timer does not run, however long a
// test takes.
std::unique_ptr<ClockTimer> FixedClock::singleShot(std::chrono::milliseconds, std::function<void()>)
{
    return std::make_unique<ClockTimer>();
}

TrackingFixture::TrackingFixture()
{
    storeTokens(QStringLiteral("access-1"), 3600);
    m_analytics.setEventObserver(
        [this](const QString& name, const AnalyticsParameters& parameters)
        {
            QVariantList values;
            // The keys are dropped; a test compares the values by their position in the
            // parameters' own order.
            for (const auto& [key, value] : parameters)
            {
                values.append(value);
            }
            m_events.append({name, values});
        });
}

TrackingFixture::~TrackingFixture() = default;

ActivityApiService& TrackingFixture::activityApi()
{
    if (!m_activityApi)
    {
        m_activityApi = std::make_unique<ActivityApiService>(api(), &m_analytics);
    }
    return *m_activityApi;
}

ActivityTrackingHandler::Dependencies TrackingFixture::trackerDependencies()
{
    ActivityTrackingHandler::Dependencies dependencies;
    // This is a plain pointer into the fixture. The service is declared before the tracker there,
    // so the tracker is destroyed first.
    dependencies.activity = &activityApi();
    dependencies.fetchChapter = [this](std::int64_t course, std::int64_t chapter)
    {
        m_fetchedChapters.append({course, chapter});
        return QtFuture::makeReadyFuture();
    };
    dependencies.chapterDifficulty = [this](std::int64_t chapter, ChapterLevel level)
    {
        std::optional<Difficulty> found;
        // Chapter and level must both match; otherwise the finished future holds no difficulty, as
        // for a chapter that is not stored.
        if (m_storedDifficulty && m_storedDifficulty->chapterId == chapter &&
            m_storedDifficulty->level() == level)
        {
            found = m_storedDifficulty;
        }
        return QtFuture::makeReadyFuture(found);
    };
    dependencies.markLoopCompleted = [this](std::int64_t loop) { m_completedLoops.append(loop); };
    dependencies.deviceText = [this](SensorsState*) { return m_device; };
    dependencies.clock = &m_clock;
    return dependencies;
}

ActivityTrackingHandler& TrackingFixture::tracker()
{
    // After dropTracker() the next call builds a new tracker on the same recorded lists.
    if (!m_tracker)
    {
        m_tracker = std::make_unique<ActivityTrackingHandler>(trackerDependencies());
    }
    return *m_tracker;
}

QList<nlohmann::ordered_json> TrackingFixture::posts() const
{
    QList<nlohmann::ordered_json> result;
    for (const TestHttpServer::Request& request : m_server.RequestsFor("/tracking/play-session"))
    {
        result.append(nlohmann::ordered_json::parse(request.body.toStdString()));
    }
    return result;
}

void TrackingFixture::answerPosts(const QByteArray& rewards)
{
    m_server.Route("/tracking/play-session", answer(200, rewards));
}

NoteHit TrackingFixture::hit(std::int64_t note, TimingAccuracy accuracy,
                             std::optional<double> dynamicConsistency, bool matched)
{
    NoteHit result;
    result.note = note;
    result.timingAccuracy = accuracy;
    result.dynamicConsistency = dynamicConsistency;
    result.time = 1.5;
    result.velocity = 90;
    result.streak = 3;
    // The song note's time and velocity, 1.25 and 100, differ from the hit's 1.5 and 90, so a
    // mix-up of the two shows in a request.
    if (matched)
    {
        Midi midi;
        midi.note = note;
        midi.timestamp = 1.25;
        midi.velocity = 100;
        result.midi = midi;
    }
    return result;
}

} // namespace kadenzo::test
