#pragma once

#include "models/play_along/play_along_count_in.h"
#include "models/play_along/play_along_driver_context.h"
#include "models/play_along/play_along_guided_ending.h"
#include "models/play_along/play_along_live_judge.h"
#include "models/play_along/play_along_tutorials.h"
#include "models/play_along/song_length_animation.h"

#include <QList>
#include <QObject>

#include <memory>

class QVariantAnimation;

namespace kadenzo
{

class Clock;
class ClockTimer;

// Runs a loaded play-along session frame by frame: the count-in with its
// clicks and beat numbers, a smooth song clock between the library's
// position reports, judging of every played note at its own time, misses,
// the tutorial's stop-and-wait, guided practice's wait mode, the developer
// auto-play, and the ends of a session. It reacts to the session's models
// and tells its view, through the callbacks, when to redraw, what to show
// and when to close. Everything runs on the UI thread; the frames come from
// the frame ticker and the delayed steps from the clock. The driver keeps
// the song clock; its parts count in (PlayAlongCountIn), judge
// (PlayAlongLiveJudge), run the tutorials (PlayAlongTutorials) and follow
// guided practice (PlayAlongGuidedEnding).
class PlayAlongDriver : public QObject
{
    Q_OBJECT
public:
    using Context = PlayAlongDriverContext;

    explicit PlayAlongDriver(Context context, QObject* parent = nullptr);
    ~PlayAlongDriver() override;

    // What the views draw.
    double shownTime() const { return m_shownTime; }
    bool isSeekAnimating() const { return m_seekAnimating; }
    bool isClockRunning() const { return m_animation.isAnimating(); }
    bool isCountingIn() const { return m_countIn.isCountingIn(); }
    bool isCongratsShown() const { return m_guided.isCongratsShown(); }
    bool halfOffset() const { return m_halfOffset; }
    const SongLengthAnimation& songAnimation() const { return m_animation; }

    // The shown song time the clock gives at the ticker's present moment,
    // between frames (what a note that arrives now is judged at).
    double shownTimeNow() const;

    // A new 500 ms hit animation (0 to 1); none once the view has gone.
    std::shared_ptr<QVariantAnimation> makeHitAnimation();

    // The tempo window w at a song time: the perfect half-window.
    double tempoWindow(double songTime) const { return m_judge.tempoWindow(songTime); }

private:
    void firstFrameStart();
    void onFrame();
    void clockFrame();
    void countInBeat();
    void clockChanged();
    void transportChanged();
    void setAnimationValue(double value);
    void updateTicker();
    double shownTimeFor(double value) const;
    double clampedPosition() const;
    double now() const;

    Context m_ctx;
    Clock& m_clock;
    SongLengthAnimation m_animation;
    double m_shownTime = 0.0;
    bool m_halfOffset = false;
    bool m_seekAnimating = false;
    bool m_summaryBuilt = false;
    bool m_barsHaveDuration = false;
    bool m_sheetMusicRan = false;
    bool m_inClockFrame = false;
    PlayAlongCountIn m_countIn;
    PlayAlongLiveJudge m_judge;
    PlayAlongTutorials m_tutorials;
    PlayAlongGuidedEnding m_guided;
    std::unique_ptr<ClockTimer> m_firstFrame;
    QList<QMetaObject::Connection> m_connections;
};

} // namespace kadenzo
