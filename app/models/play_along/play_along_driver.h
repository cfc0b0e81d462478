#pragma once

#include "models/classes/midi.h"
#include "models/play_along/session_models.h"
#include "models/play_along/song_length_animation.h"

#include <QList>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class QVariantAnimation;

namespace kadenzo
{

class AnalyticsController;
class Clock;
class ClockTimer;
class CourseModel;
class FrameTicker;
class KadenzoInteropSender;
class NotesModel;
class Preferences;
class SensorsModel;
class UserModel;
class VolumeModel;
struct Note;

// Runs a loaded play-along session frame by frame: the count-in with its
// clicks and beat numbers, a smooth song clock between the library's
// position reports, judging of every played note at its own time, misses,
// the tutorial's stop-and-wait, guided practice's wait mode, the developer
// auto-play, and the ends of a session. It reacts to the session's models
// and tells its view, through the callbacks, when to redraw, what to show
// and when to close. Everything runs on the UI thread; the frames come from
// the frame ticker and the delayed steps from the clock.
class PlayAlongDriver : public QObject
{
    Q_OBJECT
public:
    struct Context
    {
        SessionModels session;
        NotesModel* notes = nullptr;
        SensorsModel* sensors = nullptr;
        VolumeModel* volume = nullptr;
        CourseModel* course = nullptr;
        UserModel* user = nullptr;
        Preferences* preferences = nullptr;
        KadenzoInteropSender* sender = nullptr;   // clicks and "playSong" (none: nothing is sent)
        AnalyticsController* analytics = nullptr; // the process's when none
        Clock* clock = nullptr;                   // the system clock when none
        FrameTicker* ticker = nullptr;            // required
        // The screen shows the sheet music rather than the highway.
        bool sheetMusic = false;

        // The view: whether it is still shown, a new frame to draw, closing
        // the session's screen, and the pages and overlays the driver shows.
        std::function<bool()> isShown;
        std::function<void()> refresh;
        std::function<void()> closeScreen;
        std::function<void(std::function<void()> closed)> showCreateAccount;
        // 0 tempo, 1 volume, 2 loop: the practice tutorial's popovers.
        std::function<void(int which, std::function<void()> closed)> showPracticeTutorialDialog;
        std::function<void(bool shown)> setCongratsShown;
        // Runs `start` once the view has drawn its first frame (at once when
        // it has). None: the first-frame start runs on the clock's first turn.
        std::function<void(std::function<void()> start)> afterFirstFrame;
    };

    explicit PlayAlongDriver(Context context, QObject* parent = nullptr);
    ~PlayAlongDriver() override;

    // What the views draw.
    double shownTime() const { return m_shownTime; }
    bool isSeekAnimating() const { return m_seekAnimating; }
    bool isClockRunning() const { return m_animation.isAnimating(); }
    bool isCountingIn() const { return m_countingIn; }
    bool isCongratsShown() const { return m_congratsShown; }
    bool halfOffset() const { return m_halfOffset; }
    const SongLengthAnimation& songAnimation() const { return m_animation; }

    // The shown song time the clock gives at the ticker's present moment,
    // between frames (what a note that arrives now is judged at).
    double shownTimeNow() const;

    // A new 500 ms hit animation (0 to 1); none once the view has gone.
    std::shared_ptr<QVariantAnimation> makeHitAnimation();

    // The tempo window w at a song time: the perfect half-window.
    double tempoWindow(double songTime) const;

private:
    void firstFrameStart();
    void onFrame();
    void clockFrame();
    void autoPlayPerfectNotes();
    void judgeMisses();
    QList<Midi> collectMisses(bool missStops);
    QList<Midi> missesInLoopWindow(const QList<Midi>& missed) const;
    void pauseAtMiss(const Midi& first);
    void countTutorialAnswers();
    void countInBeat();
    void notesChanged();
    void clockChanged();
    void transportChanged();
    void sessionChanged();
    void startCountIn();
    void stopCountIn();
    void tutorialSongEnd();
    void practiceTutorial();
    bool practiceTutorialDue() const;
    void showPracticeDialogs(int which);
    void resumeWithoutCountIn();
    void setAnimationValue(double value);
    void updateTicker();
    double shownTimeFor(double value) const;
    double clampedPosition() const;
    bool shown() const;
    void refresh();
    double now() const;
    bool waitMode() const;

    Context m_ctx;
    Clock& m_clock;
    SongLengthAnimation m_animation;
    double m_shownTime = 0.0;
    bool m_halfOffset = false;
    bool m_hitNowSuppressed = false;
    bool m_tutorialEnded = false;
    bool m_congratsShown = false;
    bool m_countingIn = false;
    int m_beatIndex = -1;
    std::optional<QList<int>> m_beats;
    int m_beatInterval = 0;
    std::optional<double> m_lastBeatMs;
    int m_countInDenominator = 4;
    bool m_seekAnimating = false;
    bool m_metronomeWasMuted = false;
    bool m_summaryBuilt = false;
    bool m_barsHaveDuration = false;
    bool m_sheetMusicRan = false;
    bool m_practiceTutorialRunning = false;
    bool m_inClockFrame = false;
    const Note* m_lastNote = nullptr;
    std::shared_ptr<Note> m_lastNoteHeld;
    std::unique_ptr<ClockTimer> m_firstFrame;
    std::unique_ptr<ClockTimer> m_hitNowTimer;
    std::unique_ptr<ClockTimer> m_congratsTimer;
    std::unique_ptr<ClockTimer> m_endTimer;
    std::unique_ptr<ClockTimer> m_guidedEndTimer;
    QList<QMetaObject::Connection> m_connections;
};

} // namespace kadenzo
