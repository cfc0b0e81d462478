#pragma once

#include "models/classes/chapter_loop.h"
#include "models/classes/guided_practice_options.h"

#include <QList>

#include <memory>
#include <optional>

namespace kadenzo
{

class Clock;
class ClockTimer;

// Guided practice through a chapter's loops: scores each pass, raises the
// tempo while the learner plays well, waits for the learner after a poor
// pass and passes a loop played well at full tempo. The session model owns
// it while guided practice runs and applies its decisions; the song clock
// moves a passed loop to `advancing`. UI thread only.
class GuidedPracticeModel
{
public:
    // `clock` times the tempo notice (none: the system clock).
    static std::unique_ptr<GuidedPracticeModel> createModel(QList<ChapterLoop> loops, bool pickedLoops,
                                                            const GuidedPracticeOptions& options,
                                                            int loopCount, int loopPosition,
                                                            Clock* clock = nullptr);
    ~GuidedPracticeModel();
    GuidedPracticeModel(const GuidedPracticeModel&) = delete;
    GuidedPracticeModel& operator=(const GuidedPracticeModel&) = delete;

    // One pass scored `score` (perfect hits / recorded hits, 0 to 1).
    void onLoopComplete(double score);
    // Drops the current loop.
    void removeSection();
    // Prepares the next loop after a passed one.
    void reset();

    // Loops still to practise; the first is the current one.
    const QList<ChapterLoop>& loops() const { return m_loops; }
    bool pickedLoops() const { return m_pickedLoops; }
    bool adaptiveTempo() const { return m_adaptiveTempo; }
    bool autoPause() const { return m_autoPause; }
    double startTempoFactor() const { return m_startTempoFactor; }
    // All loops of the chapter, and the current one's place among them.
    int loopCount() const { return m_loopCount; }
    int loopPosition() const { return m_loopPosition; }
    // The song stops at each note until the learner hits it.
    bool waitMode() const { return m_waitMode; }
    double tempoFactor() const { return m_tempoFactor; }
    bool loopPassed() const { return m_loopPassed; }
    void setLoopPassed(bool value) { m_loopPassed = value; }
    // A passed loop is being left; no pass is recorded meanwhile.
    bool advancing() const { return m_advancing; }
    void setAdvancing(bool value) { m_advancing = value; }
    int poorPassCount() const { return m_poorPassCount; }
    bool finished() const { return m_finished; }
    void setFinished(bool value) { m_finished = value; }
    // The new tempo factor, for 3 s after a raise.
    std::optional<double> tempoNotice() const { return m_tempoNotice; }

private:
    GuidedPracticeModel(QList<ChapterLoop> loops, bool pickedLoops, const GuidedPracticeOptions& options,
                        int loopCount, int loopPosition, Clock& clock);

    QList<ChapterLoop> m_loops;
    bool m_pickedLoops;
    bool m_adaptiveTempo;
    bool m_autoPause;
    double m_startTempoFactor;
    int m_loopCount;
    int m_loopPosition;
    bool m_waitMode;
    double m_tempoFactor;
    bool m_loopPassed = false;
    bool m_advancing = false;
    int m_poorPassCount = 0;
    bool m_finished = false;
    std::optional<double> m_tempoNotice;
    std::unique_ptr<ClockTimer> m_noticeTimer;
    Clock& m_clock;
};

} // namespace kadenzo
