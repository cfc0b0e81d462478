// PlayAlongModel: guided practice's loop selection, the scoring of each pass
// and the advance to the next loop.
#include "models/state/guided_practice_model.h"
#include "models/state/play_along_model.h"

#include "services/clock/clock.h"
#include "services/kadenzo_interop_sender.h"

namespace kadenzo
{
namespace
{

// Shorter than kNextLoopDelay on purpose of order: the check for the last loop has to see the list
// before removeSection changes it.
constexpr std::chrono::milliseconds kFinishedDelay{4000};
constexpr std::chrono::milliseconds kNextLoopDelay{4500};

} // namespace

void PlayAlongModel::setGuidedPracticeModel(std::unique_ptr<GuidedPracticeModel> model)
{
    // The timer callbacks act on whichever model is current when they run. Both handles are
    // dropped before the swap so that an advance pending for the old model does not reach the new
    // one.
    m_loopPassedTimer.reset();
    m_nextLoopTimer.reset();
    m_guidedPractice = std::move(model);
}

// Works on the front of the loop list. If the list is empty or the song has no marker for the
// loop, selection and tempo stay as they are.
void PlayAlongModel::setupLoop(bool first, bool second)
{
    if (!m_guidedPractice || m_guidedPractice->loops().isEmpty())
    {
        return;
    }
    const ChapterLoop& loop = m_guidedPractice->loops().constFirst();
    const std::optional<Midi> marker = getMidiLoop(loop.note, loop.velocity);
    if (!marker)
    {
        return;
    }
    // From here on checkIfNoteHit limits its candidates to this section and wraps hits near its
    // end.
    m_selectedSection = marker;
    if (m_sender)
    {
        m_sender->setSongSection(marker->timestamp, marker->duration);
    }
    // Only a call with both flags true skips sending the chapter's tempo.
    if (!(first && second))
    {
        sendBpmTempo(m_chapter.bpm);
    }
    // sendBpmTempo may have run a set-up of its own: the model is still there.
    if (m_guidedPractice)
    {
        // The factor scales the chapter's tempo, not the current one, so repeated calls do not
        // compound: 0.5 at 120 bpm gives 60 each time.
        changeBpmTempo(m_guidedPractice->tempoFactor() * m_chapter.bpm);
    }
}

void PlayAlongModel::onLoopComplete()
{
    if (!m_guidedPractice)
    {
        return;
    }
    // Every recorded hit of the pass counts, missed and misplayed ones too.
    qsizetype perfect = 0;
    for (const NoteHit& hit : m_loopHits)
    {
        if (hit.timingAccuracy == TimingAccuracy::perfect)
        {
            ++perfect;
        }
    }
    // The share is of recorded hits, not of the song's notes: 6 perfect, 1 late and 1 missed give
    // 6 / 8 = 0.75. A pass without hits scores 0.
    const double score = m_loopHits.isEmpty() ? 0.0 : double(perfect) / double(m_loopHits.size());
    m_loopHits = QList<NoteHit>();
    m_guidedPractice->onLoopComplete(score);
    // Read after the score is handed in, so a new factor applies to the coming pass.
    changeBpmTempo(m_guidedPractice->tempoFactor() * m_chapter.bpm);
    // The loop stays selected and is played again; no advance is scheduled.
    if (!m_guidedPractice->loopPassed())
    {
        return;
    }
    m_loopPassedTimer = m_clock.singleShot(kFinishedDelay,
                                           [this]()
                                           {
                                               // The passed loop is still in the list at this
                                               // point, so a size of 1 means none follows it.
                                               if (m_guidedPractice && m_guidedPractice->loops().size() <= 1)
                                               {
                                                   m_guidedPractice->setFinished(true);
                                                   notifyListeners();
                                               }
                                           });
    m_nextLoopTimer = m_clock.singleShot(kNextLoopDelay,
                                         [this]()
                                         {
                                             // Nothing once the session has ended.
                                             if (!m_guidedPractice || !hasListeners())
                                             {
                                                 return;
                                             }
                                             m_guidedPractice->reset();
                                             // Drops what was played during the delay, which would
                                             // otherwise count towards the next loop's score.
                                             m_loopHits = QList<NoteHit>();
                                             if (!m_guidedPractice->loops().isEmpty())
                                             {
                                                 // Has to come before setupLoop, which takes the
                                                 // front of the list. Once the list is empty,
                                                 // setupLoop returns without selecting anything.
                                                 m_guidedPractice->removeSection();
                                                 setupLoop(false, true);
                                             }
                                             notifyListeners();
                                         });
}

} // namespace kadenzo
