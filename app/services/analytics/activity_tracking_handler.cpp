/*
 * Keeps the list of open play sessions, records notes into the last one and posts sessions when
 * play ends. An end with hits works on a copy of the list in two passes: prepare builds every
 * missing request, then postNext sends them one after another. Both passes may wait for futures,
 * so their progress lives in a shared EndRun and their callbacks re-enter them. A session whose
 * post fails stays open with its request, which a later end sends again. An end without hits deals
 * only with free play.
 */
#include "services/analytics/activity_tracking_handler.h"

#include "services/api/activity_api_service.h"
#include "services/async_helpers.h"
#include "services/clock/clock.h"
#include "services/state/state_ref.h"

#include <QPointer>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace kadenzo
{

// One end with hits: the sessions it handles, in order, and what it has
// gathered so far.
struct ActivityTrackingHandler::EndRun
{
    // Holds the same session objects as the handler's list, but not the sessions opened after the
    // end began; those are neither posted nor closed by this run.
    QList<std::shared_ptr<ActivityTracking>> copy;
    QList<NoteHit> hits;
    StateRef<SensorsState> sensors;
    StateRef<CourseState> courses;
    std::optional<ChapterLevel> level;
    std::optional<Chapter> chapter;
    // The hits as rewritten for a tutorial session; the sessions from the
    // first tutorial one on see these, as the caller's list does afterwards.
    std::optional<QList<NoteHit>> tutorialHits;
    QList<TrackingSessionResponse> results;
    Completer<QList<TrackingSessionResponse>> completer;
    // Position in the copy, used by both passes: prepare runs it to the end and sets it back to 0
    // for postNext.
    qsizetype index = 0;
};

ActivityTrackingHandler::ActivityTrackingHandler() = default;

ActivityTrackingHandler::ActivityTrackingHandler(Dependencies dependencies)
    : m_dependencies(std::move(dependencies))
{
}

ActivityTrackingHandler::~ActivityTrackingHandler() = default;

void ActivityTrackingHandler::setDependencies(Dependencies dependencies)
{
    m_dependencies = std::move(dependencies);
}

QString ActivityTrackingHandler::deviceText(bool electronicDrumKitConnected, bool volantix2Connected)
{
    // The electronic kit wins over the other flag: (true, true) gives "Electronic drum kit".
    if (electronicDrumKitConnected)
    {
        return QStringLiteral("Electronic drum kit");
    }
    return volantix2Connected ? QStringLiteral("Volantix 2 ") : QStringLiteral("Volantix");
}

std::int64_t ActivityTrackingHandler::nowSeconds() const
{
    const Clock& clock = clockOrSystem(m_dependencies.clock);
    const qint64 ms = clock.now().toMSecsSinceEpoch();
    // Rounds down to whole seconds, so 1999 ms gives 1.
    return static_cast<std::int64_t>(std::floor(static_cast<double>(ms) / 1000.0));
}

double ActivityTrackingHandler::nowSecondsPrecise() const
{
    const Clock& clock = clockOrSystem(m_dependencies.clock);
    return static_cast<double>(clock.now().toMSecsSinceEpoch()) / 1000.0;
}

QString ActivityTrackingHandler::currentDeviceText(SensorsState* sensors) const
{
    return m_dependencies.deviceText ? m_dependencies.deviceText(sensors) : deviceText(false, false);
}

QFuture<QList<TrackingSessionResponse>> ActivityTrackingHandler::post(const TrackingSessionRequest& request,
                                                                      SensorsState* sensors)
{
    if (!m_dependencies.activity)
    {
        // A missing service is reported through the future, so callers meet it on the same failure
        // path as a failed post.
        return failedFuture<QList<TrackingSessionResponse>>(
            std::make_exception_ptr(std::logic_error("no activity service to post the session")));
    }
    return m_dependencies.activity->sendTrackingSession(request, currentDeviceText(sensors));
}

void ActivityTrackingHandler::removeSessions(const QList<std::shared_ptr<ActivityTracking>>& ended)
{
    // Matches by pointer, not by content, so sessions opened while a post was under way stay in
    // the list.
    m_sessions.removeIf([&ended](const std::shared_ptr<ActivityTracking>& session)
                        { return ended.contains(session); });
}

void ActivityTrackingHandler::startFreePlayTracking()
{
    // Free play opens only when nothing else is open. A repeated call therefore leaves the running
    // session and its start time alone.
    if (m_sessions.isEmpty())
    {
        m_sessions.append(std::make_shared<ActivityTracking>(ActivityTracking::Kind::freePlay, nowSeconds()));
    }
}

void ActivityTrackingHandler::startSongActivityTracking(TrackingPlayMode playMode, std::int64_t chapterPartId,
                                                        std::int64_t totalNotes)
{
    auto session = std::make_shared<ActivityTracking>(ActivityTracking::Kind::song, nowSeconds());
    session->playMode = playMode;
    session->chapterPartId = chapterPartId;
    session->totalNotes = totalNotes;
    m_sessions.append(std::move(session));
}

void ActivityTrackingHandler::startLoopActivityTracking(const std::optional<QList<NoteHit>>& hits,
                                                        SensorsState* sensors, CourseState*,
                                                        const ChapterLoop& loop)
{
    auto opened = std::make_shared<ActivityTracking>(ActivityTracking::Kind::loop, nowSeconds());
    opened->chapterPartId = loop.partId;
    opened->chapterPartLoopId = loop.id;
    // The new loop joins the list before the pass below, which skips it because its completed flag
    // is still unset.
    m_sessions.append(opened);
    if (!hits)
    {
        return;
    }

    QList<TrackingSessionDataRequest> converted;
    converted.reserve(hits->size());
    for (const NoteHit& hit : *hits)
    {
        converted.append(TrackingSessionDataRequest::fromNoteHit(hit));
    }
    QList<std::shared_ptr<ActivityTracking>> posted;
    for (const std::shared_ptr<ActivityTracking>& session : std::as_const(m_sessions))
    {
        // The flag is optional: both unset and false differ from true, so only loops marked
        // completed are posted here.
        if (session->kind != ActivityTracking::Kind::loop || session->completed != true)
        {
            continue;
        }
        session->data = converted;
        // Not waited for: a failure is dropped and the session closes anyway.
        post(session->toRequest(nowSeconds()), sensors);
        // The loop is marked without waiting for the post, unlike in postNext, where the mark
        // follows a successful answer.
        if (m_dependencies.markLoopCompleted)
        {
            m_dependencies.markLoopCompleted(session->chapterPartLoopId);
        }
        posted.append(session);
    }
    // Removal waits until the pass is over, because changing the list inside the loop would
    // invalidate its iterators.
    removeSessions(posted);
}

void ActivityTrackingHandler::markCurrentLoopCompleted()
{
    // Only the last session can be marked; a loop with another session opened after it is left as
    // it was.
    if (!m_sessions.isEmpty() && m_sessions.last()->kind == ActivityTracking::Kind::loop)
    {
        m_sessions.last()->completed = true;
    }
}

void ActivityTrackingHandler::notePlayed(const Note& note)
{
    if (m_sessions.isEmpty())
    {
        return;
    }
    TrackingSessionDataRequest record;
    record.note = note.midiNote;
    record.time = nowSecondsPrecise();
    // A missing or non-finite velocity is left out, since converting NaN or infinity to an integer
    // is undefined. Fractions are cut: 96.7 becomes 96.
    if (note.velocity && std::isfinite(*note.velocity))
    {
        record.velocity = static_cast<std::int64_t>(std::trunc(*note.velocity));
    }
    // Notes go to the newest session of whatever kind. For songs and loops, an end with hits
    // replaces these records with the hits, so they matter for free play.
    m_sessions.last()->data.append(record);
}

QFuture<QList<TrackingSessionResponse>>
ActivityTrackingHandler::endActivityTracking(QList<NoteHit>* hits, SensorsState* sensors,
                                             CourseState* courses, std::optional<ChapterLevel> level,
                                             const std::optional<Chapter>& chapter)
{
    if (!hits)
    {
        return endWithoutHits();
    }
    auto run = std::make_shared<EndRun>();
    run->copy = m_sessions;
    // Taken before the tutorial rewrite below, so sessions ahead of the first tutorial one are
    // built from the hits as they were played.
    run->hits = *hits;
    // The caller's hits change now, while its list is in reach: the rest of
    // the end may run after this returns.
    const bool tutorial = std::any_of(run->copy.cbegin(), run->copy.cend(),
                                      [](const std::shared_ptr<ActivityTracking>& session)
                                      {
                                          return session->kind == ActivityTracking::Kind::song &&
                                                 session->playMode == TrackingPlayMode::tutorial &&
                                                 !session->pendingRequest;
                                      });
    if (tutorial)
    {
        markTutorialHitsPerfect(*hits);
        run->tutorialHits = *hits;
    }
    run->sensors = sensors;
    run->courses = courses;
    run->level = level;
    run->chapter = chapter;
    // With nothing but free play open, prepare completes the run before it returns, so the caller
    // may get a future that is already finished.
    const QFuture<QList<TrackingSessionResponse>> result = run->completer.future();
    prepare(run);
    return result;
}

QFuture<QList<TrackingSessionResponse>> ActivityTrackingHandler::endWithoutHits()
{
    // startFreePlayTracking adds free play only to an empty list, so looking at the first session
    // is enough. If another kind stands there, nothing is posted or closed.
    if (m_sessions.isEmpty() || m_sessions.first()->kind != ActivityTracking::Kind::freePlay)
    {
        return QtFuture::makeReadyFuture(QList<TrackingSessionResponse>());
    }
    const QList<std::shared_ptr<ActivityTracking>> copy = m_sessions;
    const std::shared_ptr<ActivityTracking> freePlay = copy.first();
    // Free play without notes is not worth a request; the whole copy is closed and the result is
    // an empty list.
    if (freePlay->data.isEmpty())
    {
        removeSessions(copy);
        return QtFuture::makeReadyFuture(QList<TrackingSessionResponse>());
    }
    if (freePlay->data.first().time)
    {
        // The session counts from its first note, not from when it was opened: a first note at
        // 1700.9 gives a start of 1700.
        freePlay->startTimestamp = static_cast<std::int64_t>(std::floor(*freePlay->data.first().time));
    }
    Completer<QList<TrackingSessionResponse>> completer;
    // Sessions are closed only once the post has succeeded; after a failure they stay open with
    // their notes. The rewards are dropped, and the caller gets an empty list.
    whenFinished(
        &m_owner, post(freePlay->toRequest(nowSeconds()), nullptr),
        [this, copy, completer](const QList<TrackingSessionResponse>&)
        {
            removeSessions(copy);
            completer.complete(QList<TrackingSessionResponse>());
        },
        [completer](std::exception_ptr error) { completer.fail(error); });
    return completer.future();
}

void ActivityTrackingHandler::prepare(const std::shared_ptr<EndRun>& run)
{
    // Every request of the copy is built before the first post, so each
    // session keeps the data, chapter part and end time of this end.
    while (run->index < run->copy.size())
    {
        const std::shared_ptr<ActivityTracking> session = run->copy.at(run->index);
        // Free play needs no request, as an end with hits never posts it. A request left from an
        // earlier failed end is kept, so its data and end time do not change.
        if (session->kind == ActivityTracking::Kind::freePlay || session->pendingRequest)
        {
            ++run->index;
            continue;
        }
        if (session->kind == ActivityTracking::Kind::loop)
        {
            session->data.clear();
            session->data.reserve(run->hits.size());
            for (const NoteHit& hit : std::as_const(run->hits))
            {
                session->data.append(TrackingSessionDataRequest::fromNoteHit(hit));
            }
            session->pendingRequest = session->toRequest(nowSeconds());
            ++run->index;
            continue;
        }
        // The song may have to wait for its chapter part, so the loop stops here; prepareSong
        // calls prepare again when the request is built.
        prepareSong(run, session);
        return;
    }
    run->index = 0;
    postNext(run);
}

void ActivityTrackingHandler::markTutorialHitsPerfect(QList<NoteHit>& hits)
{
    for (NoteHit& hit : hits)
    {
        // Misplayed hits keep their rating, by which prepareSong later leaves them out of the
        // tutorial's data.
        if (hit.timingAccuracy != TimingAccuracy::misplayed)
        {
            hit.timingAccuracy = TimingAccuracy::perfect;
            hit.dynamicConsistency = 1.0;
        }
    }
}

void ActivityTrackingHandler::prepareSong(const std::shared_ptr<EndRun>& run,
                                          const std::shared_ptr<ActivityTracking>& session)
{
    const bool tutorial = session->playMode == TrackingPlayMode::tutorial;
    if (tutorial && run->tutorialHits)
    {
        run->hits = *run->tutorialHits;
    }
    const QList<NoteHit>& hits = run->hits;
    session->data.clear();
    session->data.reserve(hits.size());
    for (const NoteHit& hit : hits)
    {
        if (tutorial && hit.timingAccuracy == TimingAccuracy::misplayed)
        {
            continue;
        }
        session->data.append(TrackingSessionDataRequest::fromNoteHit(hit));
    }
    if (tutorial)
    {
        // A tutorial is reported as a performance. The flag above was read before this change, so
        // the filtering has already been done.
        session->playMode = TrackingPlayMode::performance;
    }
    std::int64_t hands = 0;
    std::int64_t feet = 0;
    for (const NoteHit& hit : std::as_const(hits))
    {
        // Only hits with a dynamic consistency other than zero count. Of unset, 0.0, 0.6 by hand
        // and 1.0 by foot, the totals are one for hands and one for feet.
        if (!hit.dynamicConsistency || *hit.dynamicConsistency == 0.0)
        {
            continue;
        }
        ++(hit.isFootNote() ? feet : hands);
    }
    session->totalNotesHands = hands;
    session->totalNotesFeet = feet;

    // Builds the request only now, when the chapter part is settled, because toRequest copies the
    // fields as they stand.
    auto finish = [this, run, session]()
    {
        session->pendingRequest = session->toRequest(nowSeconds());
        ++run->index;
        prepare(run);
    };
    // A failed lookup ends the run before anything is posted. Sessions prepared earlier keep their
    // requests, while this one has none and is built anew by a later end.
    auto fail = [run](std::exception_ptr error) { run->completer.fail(error); };

    // The lookup runs only for an unknown part and needs the chapter, the level and both calls.
    // Otherwise the request is built at once with the id it has, which may be 0.
    if (session->chapterPartId != 0 || !run->chapter || !run->level || !m_dependencies.fetchChapter ||
        !m_dependencies.chapterDifficulty)
    {
        finish();
        return;
    }
    const Chapter chapter = *run->chapter;
    const ChapterLevel level = *run->level;
    whenFinished(
        &m_owner, m_dependencies.fetchChapter(chapter.courseId, chapter.id),
        [this, session, chapter, level, finish, fail]()
        {
            whenFinished(
                &m_owner, m_dependencies.chapterDifficulty(chapter.id, level),
                [session, finish](const std::optional<Difficulty>& difficulty)
                {
                    // Finding no difficulty is not an error: the id stays 0 and the session is
                    // still posted.
                    if (difficulty)
                    {
                        session->chapterPartId = difficulty->id;
                    }
                    finish();
                },
                fail);
        },
        fail);
}

void ActivityTrackingHandler::postNext(const std::shared_ptr<EndRun>& run)
{
    while (run->index < run->copy.size())
    {
        const std::shared_ptr<ActivityTracking> session = run->copy.at(run->index);
        // A session another end has posted meanwhile is not sent twice.
        if (session->kind == ActivityTracking::Kind::freePlay || !session->pendingRequest ||
            session->posting || !m_sessions.contains(session))
        {
            ++run->index;
            continue;
        }
        // Set before the post starts, so that another end running meanwhile passes over this
        // session.
        session->posting = true;
        // One post at a time: the next starts from this one's success, which keeps the rewards in
        // session order.
        whenFinished(
            &m_owner, post(*session->pendingRequest, run->sensors),
            [this, run, session](const QList<TrackingSessionResponse>& rewards)
            {
                session->posting = false;
                run->results.append(rewards);
                // The request is cleared and the session closed only after success; until then
                // both are needed for a retry.
                session->pendingRequest.reset();
                m_sessions.removeAll(session);
                if (session->kind == ActivityTracking::Kind::loop && session->completed == true &&
                    m_dependencies.markLoopCompleted)
                {
                    m_dependencies.markLoopCompleted(session->chapterPartLoopId);
                }
                ++run->index;
                postNext(run);
            },
            [run, session](std::exception_ptr error)
            {
                // Clearing the flag lets a later end pick the session up again. The run stops
                // here: sessions already posted are gone from the list, and those not yet reached
                // stay open with their requests ready.
                session->posting = false;
                run->completer.fail(error);
            });
        return;
    }
    // Closes what the loop passed over, such as free play, which is dropped without a post.
    removeSessions(run->copy);
    // Opens free play again unless another session was started while the posts were under way.
    startFreePlayTracking();
    if (run->courses)
    {
        run->courses->progressPosted();
    }
    run->completer.complete(run->results);
}

} // namespace kadenzo
