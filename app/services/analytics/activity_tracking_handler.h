#pragma once

#include "models/classes/chapter_loop.h"
#include "models/classes/note.h"
#include "models/classes/note_hit.h"
#include "models/database/chapter.h"
#include "models/database/difficulty.h"
#include "models/enums/chapter_level.h"
#include "models/enums/tracking_play_mode.h"
#include "models/responses/tracking_session_response.h"
#include "services/analytics/activity_tracking.h"
#include "services/state/course_state.h"
#include "services/state/sensors_state.h"

#include <QFuture>
#include <QList>
#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace kadenzo
{

class ActivityApiService;
class Clock;

// Keeps the open play sessions (free play, song, practice loops) and posts
// them when they end. The notes hub owns the process's one handler.
// UI thread only.
class ActivityTrackingHandler
{
public:
    // What the handler posts through and reads. Without an activity service
    // every post fails.
    struct Dependencies
    {
        ActivityApiService* activity = nullptr;
        // Fetches a chapter from the server and stores it (course id, chapter id).
        std::function<QFuture<void>(std::int64_t, std::int64_t)> fetchChapter;
        // The stored level row of a chapter, none when there is none.
        std::function<QFuture<std::optional<Difficulty>>(std::int64_t, ChapterLevel)> chapterDifficulty;
        // Marks a practice loop completed in the local database; not waited for.
        std::function<void(std::int64_t)> markLoopCompleted;
        // The input kind reported with each post; "Volantix" when unset.
        std::function<QString(SensorsState*)> deviceText;
        Clock* clock = nullptr; // the system clock when unset
    };

    // A handler without services.
    ActivityTrackingHandler();
    explicit ActivityTrackingHandler(Dependencies dependencies);
    virtual ~ActivityTrackingHandler();
    ActivityTrackingHandler(const ActivityTrackingHandler&) = delete;
    ActivityTrackingHandler& operator=(const ActivityTrackingHandler&) = delete;

    void setDependencies(Dependencies dependencies);

    // "Electronic drum kit", else "Volantix 2 " (the blank belongs to it),
    // else "Volantix".
    static QString deviceText(bool electronicDrumKitConnected, bool volantix2Connected);

    // Opens a free-play session when no session is open.
    virtual void startFreePlayTracking();
    // Opens a song session after whatever is open.
    void startSongActivityTracking(TrackingPlayMode playMode, std::int64_t chapterPartId,
                                   std::int64_t totalNotes);
    // Opens a session for `loop`; with hits, posts every completed loop
    // session with them (not waited for) and closes those sessions.
    void startLoopActivityTracking(const std::optional<QList<NoteHit>>& hits, SensorsState* sensors,
                                   CourseState* courses, const ChapterLoop& loop);
    // The newest session, when it is a loop session, has been played through.
    void markCurrentLoopCompleted();

    // Ends the open sessions and posts them; completes with the rewards the
    // server answered (none without hits), or fails when a post fails. A
    // session whose post failed stays open with its request, which a later
    // end sends unchanged; sessions opened meanwhile stay open.
    // `hits` is the caller's list (none: end without hits). When a tutorial
    // session is among those ended, its hits that were not misplayed are set
    // to perfect with a dynamic consistency of 1.0 in that list itself,
    // before this returns; the list is not kept.
    virtual QFuture<QList<TrackingSessionResponse>>
    endActivityTracking(QList<NoteHit>* hits = nullptr, SensorsState* sensors = nullptr,
                        CourseState* courses = nullptr, std::optional<ChapterLevel> level = std::nullopt,
                        const std::optional<Chapter>& chapter = std::nullopt);
    // Records a device note in the most recently opened session, with its
    // velocity truncated toward zero (none when the note has none).
    virtual void notePlayed(const Note& note);

    const QList<std::shared_ptr<ActivityTracking>>& sessions() const { return m_sessions; }

private:
    struct EndRun;

    std::int64_t nowSeconds() const;
    double nowSecondsPrecise() const;
    QString currentDeviceText(SensorsState* sensors) const;
    QFuture<QList<TrackingSessionResponse>> post(const TrackingSessionRequest& request,
                                                 SensorsState* sensors);
    void removeSessions(const QList<std::shared_ptr<ActivityTracking>>& ended);

    QFuture<QList<TrackingSessionResponse>> endWithoutHits();
    void prepare(const std::shared_ptr<EndRun>& run);
    void prepareSong(const std::shared_ptr<EndRun>& run, const std::shared_ptr<ActivityTracking>& session);
    // The tutorial's judgement: every hit but the misplayed ones is perfect
    // with a dynamic consistency of 1.0.
    static void markTutorialHitsPerfect(QList<NoteHit>& hits);
    void postNext(const std::shared_ptr<EndRun>& run);

    Dependencies m_dependencies;
    QList<std::shared_ptr<ActivityTracking>> m_sessions;
    // Owns the handler's pending chains: an answer that comes after it has
    // gone (the app quitting while a post is out) fails its end instead of
    // touching the handler. Declared last, so it goes first.
    QObject m_owner;
};

} // namespace kadenzo
