/*
 * Loads a chapter's song and hands back a play-along session that is ready to play. loadSession()
 * starts a LoadRun, whose steps follow one another: level data, drum kit, song files, hit
 * animations, handing the song to the library, and activity tracking where the mode calls for it.
 * Each step leaves its result in the run's fields for the later ones and reports progress to the
 * loading model. The returned future completes with the session, or with a null session when the
 * load fails.
 */
#include "models/play_along/play_along_presenter.h"
#include "models/play_along/practice_tutorial_keys.h"
#include "models/provider/interop_model_binding.h"

#include "models/provider/model_registry.h"
#include "models/state/animated_image_model.h"
#include "models/state/audio_model.h"
#include "models/state/course_model.h"
#include "models/state/drum_kit_model.h"
#include "models/state/duration_model.h"
#include "models/state/notes_model.h"
#include "models/state/play_along_model.h"
#include "models/state/playback_model.h"
#include "models/state/position_model.h"
#include "models/state/sensors_model.h"
#include "models/state/song_loading_model.h"
#include "models/state/user_model.h"
#include "services/analytics/activity_tracking_handler.h"
#include "services/analytics/courses_analytics.h"
#include "services/api/services/song_api_service.h"
#include "services/async_helpers.h"
#include "services/clock/clock.h"
#include "services/kadenzo_interop.h"
#include "services/kadenzo_interop_sender.h"
#include "services/localization/text_lookup.h"
#include "services/storage/preferences.h"

#include <QDebug>

#include <stdexcept>

namespace kadenzo
{

PlayAlongSession::PlayAlongSession() = default;
PlayAlongSession::~PlayAlongSession() = default;

// Builds the models of one session with the same mode, sender and clock. The sender is passed on
// by address, so it has to outlive the session.
std::shared_ptr<PlayAlongSession> PlayAlongSession::create(PlayAlongMode mode, KadenzoInteropSender& sender,
                                                           Preferences* preferences, Clock* clock,
                                                           const Chapter& chapter, const Course& course,
                                                           const Difficulty& difficulty, bool showPerfectHits,
                                                           AudioModel* audio, bool jazzLettering,
                                                           AnalyticsController* analytics)
{
    auto session = std::make_shared<PlayAlongSession>();
    session->playAlong = std::make_unique<PlayAlongModel>(showPerfectHits, audio, chapter, course, difficulty,
                                                          jazzLettering, mode, &sender, clock, analytics);
    session->duration = std::make_unique<DurationModel>(mode, &sender, clock);
    session->playback = std::make_unique<PlaybackModel>(mode, preferences, &sender, clock);
    return session;
}

namespace
{

// These course ids decide two things: the lettering passed to the session and, for verified users
// only, the drum kit.
bool isJazzCourse(std::int64_t courseId)
{
    return courseId == 6 || courseId == 20 || courseId == 21;
}

// One run of loadSession, step by step; each step continues on the UI thread.
class LoadRun : public std::enable_shared_from_this<LoadRun>
{
public:
    // m_interop is read from m_deps, not from the parameter, which has been moved from by then.
    // This relies on m_deps being declared before m_interop, since members are initialised in
    // declaration order.
    LoadRun(PlayAlongPresenter::Dependencies dependencies, PlayAlongPresenter::CallingView caller,
            PlayAlongMode mode, Course course, Chapter chapter, ChapterLevel level,
            std::optional<Midi> section)
        : m_deps(std::move(dependencies)), m_interop(*m_deps.interop), m_caller(std::move(caller)),
          m_mode(mode), m_course(std::move(course)), m_chapter(std::move(chapter)), m_level(level),
          m_section(std::move(section))
    {
    }

    // The run must already be owned by a shared_ptr, because the steps call shared_from_this().
    // The models are looked up once here and used by the later steps.
    QFuture<std::shared_ptr<PlayAlongSession>> start()
    {
        ModelRegistry& models = *m_deps.models;
        m_loading = models.get<SongLoadingModel>();
        m_notes = models.get<NotesModel>();
        m_sensors = models.get<SensorsModel>();
        m_drumKit = models.get<DrumKitModel>();
        m_user = models.get<UserModel>();
        m_position = models.get<PositionModel>();
        m_courses = models.get<CourseModel>();
        m_animations = models.get<AnimatedImageModel>();
        m_audio = models.get<AudioModel>();
        // A tutorial course overrides the mode that the caller asked for.
        if (m_course.isTutorial == 1)
        {
            m_mode = PlayAlongMode::tutorial;
        }
        m_loading->startHighwayLoading();
        // A verified user opening course 20 gets kit 4; the same user in course 7, or an
        // unverified one in course 20, gets kit 0. A view that is no longer shown also leads to
        // kit 0.
        const bool verified = m_caller.isShown() && m_user && m_user->user() && m_user->user()->verified == 1;
        m_kitIndex = verified && isJazzCourse(m_chapter.courseId) ? 4 : 0;
        auto self = shared_from_this();
        // The stored level is read before the chapter is fetched, and its result is carried along
        // so that fetchChapter() knows whether a second read is needed.
        then(m_deps.chapterDifficulty(m_chapter.id, m_level),
             [self](std::optional<Difficulty> stored) { self->fetchChapter(std::move(stored)); });
        return m_result.future();
    }

private:
    // Each step runs while the loading model lives: the run reads the
    // models of the registry, which go together.
    template <typename T, typename Done> void then(QFuture<T> future, Done done)
    {
        // The handlers hold the run by shared pointer, which keeps it alive between steps. An
        // error in a step started through here ends the load in fail().
        auto self = shared_from_this();
        whenFinished(m_loading, std::move(future), std::move(done),
                     [self](std::exception_ptr error) { self->fail(error); });
    }

    // The chapter is fetched even when its level is stored.
    void fetchChapter(std::optional<Difficulty> stored)
    {
        auto self = shared_from_this();
        then(m_deps.fetchChapter(m_chapter.courseId, m_chapter.id),
             [self, stored]()
             {
                 // A level found before the fetch is used as it was read. Otherwise the store is
                 // read once more, since the fetch may have brought the level in.
                 if (stored)
                 {
                     self->haveDifficulty(stored);
                     return;
                 }
                 self->then(self->m_deps.chapterDifficulty(self->m_chapter.id, self->m_level),
                            [self](std::optional<Difficulty> read)
                            { self->haveDifficulty(std::move(read)); });
             });
    }

    void haveDifficulty(std::optional<Difficulty> difficulty)
    {
        m_loading->fetchedChapterDifficulty();
        // A level still absent after the second read ends the run here: no further step is
        // started, and the caller gets both the failure callback, if its view is shown, and a null
        // session.
        if (!difficulty)
        {
            toast();
            m_loading->resetLoading();
            tellFailure(std::make_exception_ptr(std::runtime_error("the chapter has no such level")));
            m_result.complete(std::shared_ptr<PlayAlongSession>());
            return;
        }
        m_difficulty = std::move(*difficulty);
        auto self = shared_from_this();
        // The song files are requested only after the kit has loaded, so a kit that fails to load
        // costs no download.
        then(m_drumKit->loadSelectedDrumKit(m_kitIndex, m_user, m_notes, m_position, false),
             [self]()
             {
                 self->m_loading->drumKitSet();
                 self->download();
             });
    }

    // Fetches the files one after another: MIDI, instruments, then vocals if the chapter has them.
    // The file count is set first and matches the number of songDownloaded() calls, 3 with vocals
    // and 2 without.
    void download()
    {
        m_path = SongApiService::chapterPath(m_chapter.courseId, m_chapter.id);
        const bool vocals = m_chapter.hasVocals == 1;
        m_loading->setFileCount(vocals ? 3 : 2);
        const int levelNumber = int(m_level);
        auto self = shared_from_this();
        then(m_deps.songs->getMidiFile(m_path, levelNumber),
             [self, vocals](QByteArray midi)
             {
                 self->m_midi = std::move(midi);
                 self->m_loading->songDownloaded();
                 self->then(self->m_deps.songs->getInstrumentalsFile(self->m_path),
                            [self, vocals](QByteArray instruments)
                            {
                                self->m_instruments = std::move(instruments);
                                self->m_loading->songDownloaded();
                                // m_vocals stays unset on this path, and handSong() then sends an
                                // empty array in its place.
                                if (!vocals)
                                {
                                    self->loadAnimations();
                                    return;
                                }
                                self->then(self->m_deps.songs->getVocalsFile(self->m_path),
                                           [self](QByteArray vocalTrack)
                                           {
                                               self->m_vocals = std::move(vocalTrack);
                                               self->m_loading->songDownloaded();
                                               self->loadAnimations();
                                           });
                            });
             });
    }

    // A hit effect that does not decode fails the load. The reward
    // animations that the summary may play are decoded meanwhile, not
    // awaited.
    void loadAnimations()
    {
        auto self = shared_from_this();
        m_animations->loadAnimatedModels(m_deps.assetsRoot);
        then(m_animations->loadNoteHighwayAnimations(m_deps.assetsRoot), [self]() { self->handSong(); });
    }

    void handSong()
    {
        KadenzoInterop& interop = m_interop;
        KadenzoInteropSender& sender = interop.sender();
        m_session =
            PlayAlongSession::create(m_mode, sender, m_deps.preferences, m_deps.clock, m_chapter, m_course,
                                     m_difficulty, m_courses && m_courses->showPerfectHits(), m_audio,
                                     isJazzCourse(m_chapter.courseId), m_deps.analytics);
        // Images depend on the view and its pixel ratio, so they are set up only while the view is
        // shown; the load itself goes on without it.
        if (m_caller.isShown())
        {
            const ImageContext context{m_caller.devicePixelRatio, m_caller.view, m_deps.assetsRoot,
                                       m_deps.images};
            m_session->playback->setupImage(context);
            m_session->playAlong->setupImages(context);
        }
        // The first notification of the session model (the time signatures
        // are complete) ends the wait; a library that never answers fails it.
        auto self = shared_from_this();
        // Connected before anything is sent, so that the song's first notification cannot be
        // missed, and after the image set-up, so that a change notified there is not taken for the
        // song. The handler holds the run and the run holds the session, a cycle that lasts until
        // m_waiting is disconnected.
        m_waiting = QObject::connect(m_session->playAlong.get(), &StateModel::changed,
                                     [self]() { self->songArrived(); });
        Clock& clock = clockOrSystem(m_deps.clock);
        m_timeout = clock.singleShot(std::chrono::milliseconds(PlayAlongPresenter::kStreamTimeoutMs),
                                     [self]() { self->streamTimedOut(); });
        sender.sendMusicFiles(m_vocals.value_or(QByteArray()), m_instruments, false);
        sender.sendMidiFile(m_midi);
        // The interop receives plain pointers to models that the session owns, so they must be
        // unset before the session is destroyed, as streamTimedOut() does.
        setSongModels(interop, m_session->playAlong.get(), m_session->duration.get(),
                      m_session->playback.get());
    }

    void streamTimedOut()
    {
        // Disconnected first, so a song that arrives late cannot reach songArrived() after the
        // session has been given up.
        QObject::disconnect(m_waiting);
        qWarning() << "No song from the library within" << PlayAlongPresenter::kStreamTimeoutMs << "ms";
        // The library binding is cleared before the session goes, because it was given pointers to
        // the session's models.
        resetSongModels(m_interop);
        m_session.reset();
        fail(std::make_exception_ptr(std::runtime_error("the library sent no song")));
    }

    void songArrived()
    {
        // Only the first notification counts. Without this, later changes to the model, including
        // those that the steps below may cause, would run this method again.
        QObject::disconnect(m_waiting);
        // The wait is over, so the timeout goes with it; if it still fired, it would discard a
        // session that has loaded.
        m_timeout.reset();
        m_loading->songLoaded();
        PlayAlongModel& playAlong = *m_session->playAlong;
        // Practising one section narrows the song to it and starts the loop at the section's own
        // timestamp.
        if (m_section)
        {
            playAlong.changeMidiSection(*m_section);
            m_session->duration->setLoopStart(m_section->timestamp);
        }
        if (m_courses)
        {
            m_courses->setSelectedLevel(m_difficulty.level());
        }
        KadenzoInteropSender& sender = m_interop.sender();
        // Performance has its own start message, and tutorial mode falls through to the practice
        // one. The first practice session sends neither: it only sets the two preferences, and a
        // preference never written counts as not yet shown.
        if (m_mode == PlayAlongMode::performance)
        {
            sender.startPerformanceMode();
        }
        else if (m_mode == PlayAlongMode::practice &&
                 !m_deps.preferences->getBool(kShowedPracticeTutorialKey).value_or(false))
        {
            // The practice tutorial runs once; the screen tells the host after it.
            m_deps.preferences->setBool(kShowedPracticeTutorialKey, true);
            m_deps.preferences->setBool(kShowPracticeTutorialKey, true);
        }
        else
        {
            sender.startPracticeMode();
        }
        ActivityTrackingHandler* tracking = m_notes ? m_notes->trackingHandler() : nullptr;
        // Practice runs are not tracked, and without a notes model there is no tracker, so both go
        // straight to the end.
        if (m_mode == PlayAlongMode::practice || !tracking)
        {
            finish();
            return;
        }
        auto self = shared_from_this();
        // Uses whenFinished() directly instead of then(), because an error here must lead on to
        // startTracking() and not to fail(). The earlier activity is ended before the new one
        // starts.
        whenFinished(
            m_loading, tracking->endActivityTracking(nullptr, m_sensors, m_courses),
            [self, tracking](const QList<TrackingSessionResponse>&) { self->startTracking(tracking); },
            [self, tracking](std::exception_ptr)
            {
                // Ending a free-play session that could not be posted does not
                // stop the song; the tracker keeps it for a later end.
                self->startTracking(tracking);
            });
    }

    void startTracking(ActivityTrackingHandler* tracking)
    {
        // Practice never gets here, so whatever is not a tutorial is a performance.
        tracking->startSongActivityTracking(m_mode == PlayAlongMode::tutorial ? TrackingPlayMode::tutorial
                                                                              : TrackingPlayMode::performance,
                                            m_difficulty.id, m_session->playAlong->playableNoteCount());
        finish();
    }

    void finish()
    {
        const int chapterNumber = int(m_chapter.level);
        if (AnalyticsController* analytics = m_deps.analytics)
        {
            // A tutorial is reported as a performed song, since only practice mode takes the first
            // branch.
            if (m_mode == PlayAlongMode::practice)
            {
                CoursesAnalytics::practiceSong(m_course.title, chapterNumber, m_difficulty.difficulty,
                                               m_chapter.songTitle, *analytics);
            }
            else
            {
                CoursesAnalytics::performSong(m_course.title, chapterNumber, m_difficulty.difficulty,
                                              m_chapter.songTitle, *analytics);
            }
        }
        // The loading model is told before the future completes, so whoever receives the session
        // finds the loading already marked as finished.
        m_loading->songStarted();
        m_result.complete(m_session);
    }

    void toast() const
    {
        // With the view gone there is nowhere to show the message, so nothing is shown or logged.
        if (!m_caller.isShown())
        {
            return;
        }
        const QString text = textOf(m_deps.texts, QStringLiteral("startSongError"));
        if (m_deps.showToast)
        {
            m_deps.showToast(m_caller.view, text);
        }
        else
        {
            qInfo() << "Song not started:" << text;
        }
    }

    void tellFailure(std::exception_ptr error) const
    {
        // The callback is skipped once the view is gone; the null session in the future still
        // tells the caller that the load failed.
        if (m_caller.failed && m_caller.isShown())
        {
            m_caller.failed(error);
        }
    }

    // Path F: nothing has reached the library; a switched kit stays.
    void fail(std::exception_ptr error)
    {
        // Only the first failure has an effect, so the message appears once and the result is not
        // completed again by a second one.
        if (m_failed)
        {
            return;
        }
        m_failed = true;
        m_loading->resetLoading();
        toast();
        tellFailure(error);
        m_result.complete(std::shared_ptr<PlayAlongSession>());
    }

    PlayAlongPresenter::Dependencies m_deps;
    KadenzoInterop& m_interop;
    PlayAlongPresenter::CallingView m_caller;
    // May differ from the requested mode: start() changes it for a tutorial course.
    PlayAlongMode m_mode;
    Course m_course;
    Chapter m_chapter;
    ChapterLevel m_level;
    std::optional<Midi> m_section;
    Completer<std::shared_ptr<PlayAlongSession>> m_result;
    bool m_failed = false;

    // The model pointers are borrowed from the registry and set in start(). The run does not own
    // them.
    SongLoadingModel* m_loading = nullptr;
    NotesModel* m_notes = nullptr;
    SensorsModel* m_sensors = nullptr;
    DrumKitModel* m_drumKit = nullptr;
    UserModel* m_user = nullptr;
    PositionModel* m_position = nullptr;
    CourseModel* m_courses = nullptr;
    AnimatedImageModel* m_animations = nullptr;
    AudioModel* m_audio = nullptr;

    int m_kitIndex = 0;
    // Holds the loaded level only from haveDifficulty() on; the later steps rely on it.
    Difficulty m_difficulty;
    QString m_path;
    QByteArray m_midi;
    QByteArray m_instruments;
    // Unset means that the chapter has no vocals, not that their download failed, which ends the
    // load.
    std::optional<QByteArray> m_vocals;
    // Null until handSong() creates it, and null again after a timeout.
    std::shared_ptr<PlayAlongSession> m_session;
    QMetaObject::Connection m_waiting;
    std::unique_ptr<ClockTimer> m_timeout;
};

} // namespace

QFuture<std::shared_ptr<PlayAlongSession>>
PlayAlongPresenter::loadSession(const Dependencies& dependencies, const CallingView& caller,
                                PlayAlongMode mode, const Course& course, const Chapter& chapter,
                                ChapterLevel level, std::optional<Midi> section)
{
    // The pointer made here is dropped when start() returns. From then on the run lives only
    // through the handlers of its pending steps, and it goes away when the last of them does.
    return std::make_shared<LoadRun>(dependencies, caller, mode, course, chapter, level, std::move(section))
        ->start();
}

} // namespace kadenzo
