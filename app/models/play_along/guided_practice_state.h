#pragma once

#include "models/classes/chapter_loop.h"
#include "models/classes/note_hit.h"

#include <QList>

#include <functional>
#include <memory>
#include <optional>

namespace kadenzo
{

class Clock;
class ClockTimer;
class GuidedPracticeModel;

// Guided practice within a session: the practice screen's model with its
// queue of loops, the scoring of each pass and the two timed steps after a
// passed loop.
//
// UI thread only. Notifies nobody: a timed step calls back its caller,
// which announces the change.
class GuidedPracticeState
{
public:
    explicit GuidedPracticeState(Clock& clock);
    ~GuidedPracticeState();

    // None without guided practice.
    GuidedPracticeModel* model() const { return m_model.get(); }
    bool isRunning() const { return m_model != nullptr; }
    // Replaces the model; the pending steps of an earlier one are dropped.
    void setModel(std::unique_ptr<GuidedPracticeModel> model);

    // The first queued loop; none without guided practice or loops.
    std::optional<ChapterLoop> firstLoop() const;
    // The tempo of the coming pass for a chapter at that tempo.
    double loopTempo(double chapterBpm) const;
    // Scores a pass by its share of perfect hits among every hit recorded in
    // it (missed and misplayed ones too).
    void completePass(const QList<NoteHit>& loopHits);
    bool loopPassed() const;
    // After a passed loop: at 4 s the last queued loop is finished and
    // `finished` runs; at 4.5 s `nextLoop` runs while guided practice lasts.
    void scheduleAdvance(std::function<void()> finished, std::function<void()> nextLoop);
    // Resets the model for the next loop and drops the passed one; whether
    // any loop was queued.
    bool startNextLoop();

private:
    std::unique_ptr<GuidedPracticeModel> m_model;
    // The 4 s and 4.5 s steps after a passed loop.
    std::unique_ptr<ClockTimer> m_loopPassedTimer;
    std::unique_ptr<ClockTimer> m_nextLoopTimer;
    Clock& m_clock;
};

} // namespace kadenzo
