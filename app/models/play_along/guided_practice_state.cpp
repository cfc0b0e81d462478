/*
 * Scores a guided practice pass and moves on to the next loop in timed steps. completePass() hands
 * the score to the model, loopPassed() reads the verdict there, and scheduleAdvance() sets two
 * timers that report through callbacks; dropping the passed loop is left to startNextLoop().
 * loopTempo(), completePass() and startNextLoop() use the model unchecked, so they may be called
 * only while isRunning() holds.
 */
#include "models/play_along/guided_practice_state.h"

#include "models/state/guided_practice_model.h"
#include "services/clock/clock.h"

namespace kadenzo
{
namespace
{

constexpr std::chrono::milliseconds kFinishedDelay{4000};
constexpr std::chrono::milliseconds kNextLoopDelay{4500};

} // namespace

GuidedPracticeState::GuidedPracticeState(Clock& clock) : m_clock(clock) {}

GuidedPracticeState::~GuidedPracticeState() = default;

void GuidedPracticeState::setModel(std::unique_ptr<GuidedPracticeModel> model)
{
    // The timers go first, so a step scheduled for the old model cannot act on the new one.
    m_loopPassedTimer.reset();
    m_nextLoopTimer.reset();
    m_model = std::move(model);
}

std::optional<ChapterLoop> GuidedPracticeState::firstLoop() const
{
    if (!m_model || m_model->loops().isEmpty())
    {
        return std::nullopt;
    }
    return m_model->loops().constFirst();
}

double GuidedPracticeState::loopTempo(double chapterBpm) const
{
    return m_model->tempoFactor() * chapterBpm;
}

void GuidedPracticeState::completePass(const QList<NoteHit>& loopHits)
{
    qsizetype perfect = 0;
    for (const NoteHit& hit : loopHits)
    {
        if (hit.timingAccuracy == TimingAccuracy::perfect)
        {
            ++perfect;
        }
    }
    // Three perfect hits out of four score 0.75; a pass without hits scores 0 instead of dividing
    // by zero.
    const double score = loopHits.isEmpty() ? 0.0 : double(perfect) / double(loopHits.size());
    m_model->onLoopComplete(score);
}

bool GuidedPracticeState::loopPassed() const
{
    return m_model && m_model->loopPassed();
}

void GuidedPracticeState::scheduleAdvance(std::function<void()> finished, std::function<void()> nextLoop)
{
    // Assigning replaces a timer still pending from an earlier call.
    m_loopPassedTimer = m_clock.singleShot(kFinishedDelay,
                                           [this, finished = std::move(finished)]()
                                           {
                                               // The passed loop is still queued at this point, so
                                               // a count of one means it was the last.
                                               if (m_model && m_model->loops().size() <= 1)
                                               {
                                                   m_model->setFinished(true);
                                                   finished();
                                               }
                                           });
    m_nextLoopTimer = m_clock.singleShot(kNextLoopDelay,
                                         [this, nextLoop = std::move(nextLoop)]()
                                         {
                                             // Still runs half a second after the last loop
                                             // finished, unless the model was dropped in between.
                                             if (m_model)
                                             {
                                                 nextLoop();
                                             }
                                         });
}

bool GuidedPracticeState::startNextLoop()
{
    m_model->reset();
    if (m_model->loops().isEmpty())
    {
        return false;
    }
    m_model->removeSection();
    // True also when the passed loop was the last one, so the queue may now be empty.
    return true;
}

} // namespace kadenzo
