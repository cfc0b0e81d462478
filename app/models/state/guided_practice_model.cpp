/*
 * Turns the score of each finished pass into at most one step: start or stop waiting for the
 * learner, raise the tempo, or mark the loop as passed. What a score does depends on the state
 * earlier passes left behind. Once a loop is passed, removeSection moves on to the next one and
 * reset puts waiting and tempo back to their starting values.
 */
#include "models/state/guided_practice_model.h"

#include "services/clock/clock.h"

#include <cmath>

namespace kadenzo
{
namespace
{

constexpr double kStartFactor = 0.7; // where adaptive tempo starts each loop
constexpr double kPoorPass = 0.4;    // below: a poor pass
constexpr double kGoodPass = 0.75;   // from here: raises the tempo or passes the loop
constexpr std::chrono::milliseconds kNoticeDuration{3000};

} // namespace

std::unique_ptr<GuidedPracticeModel> GuidedPracticeModel::createModel(QList<ChapterLoop> loops,
                                                                      bool pickedLoops,
                                                                      const GuidedPracticeOptions& options,
                                                                      int loopCount, int loopPosition,
                                                                      Clock* clock)
{
    // The constructor is private, so std::make_unique could not reach it.
    return std::unique_ptr<GuidedPracticeModel>(new GuidedPracticeModel(
        std::move(loops), pickedLoops, options, loopCount, loopPosition, clockOrSystem(clock)));
}

// m_tempoFactor is initialised from m_startTempoFactor, so the header must keep declaring the
// start factor first.
GuidedPracticeModel::GuidedPracticeModel(QList<ChapterLoop> loops, bool pickedLoops,
                                         const GuidedPracticeOptions& options, int loopCount,
                                         int loopPosition, Clock& clock)
    : m_loops(std::move(loops)), m_pickedLoops(pickedLoops), m_adaptiveTempo(options.adaptiveTempo),
      m_autoPause(options.autoPause),
      m_startTempoFactor(options.adaptiveTempo ? kStartFactor : options.tempoPercentage),
      m_loopCount(loopCount), m_loopPosition(loopPosition), m_waitMode(options.autoPause),
      m_tempoFactor(m_startTempoFactor), m_clock(clock)
{
}

GuidedPracticeModel::~GuidedPracticeModel() = default;

void GuidedPracticeModel::onLoopComplete(double score)
{
    // While waiting, a pass can only end the waiting: even 0.9 neither raises the tempo nor passes
    // the loop.
    if (m_waitMode)
    {
        if (score >= kPoorPass)
        {
            m_waitMode = false;
            m_poorPassCount = 0;
        }
        return;
    }
    if (m_autoPause)
    {
        if (score < kPoorPass)
        {
            ++m_poorPassCount;
            if (m_poorPassCount >= 1)
            {
                m_waitMode = true;
                m_poorPassCount = 0;
            }
        }
        else
        {
            m_poorPassCount = 0;
        }
    }
    if (score < kGoodPass)
    {
        return;
    }
    // A raise uses up the good pass. From 0.7, three good passes reach 1.0 and a fourth passes the
    // loop; without adaptive tempo the first one does.
    if (m_adaptiveTempo && m_tempoFactor < 1.0)
    {
        // The next tenth: 0.7 -> 0.8 -> 0.9 -> 1.0; 0.75 -> 0.8.
        m_tempoFactor = std::trunc(m_tempoFactor * 10.0 + 1.0) / 10.0;
        m_tempoNotice = m_tempoFactor;
        m_noticeTimer = m_clock.singleShot(kNoticeDuration, [this]() { m_tempoNotice.reset(); });
        m_poorPassCount = 0;
        return;
    }
    if (!m_advancing)
    {
        m_loopPassed = true;
    }
}

void GuidedPracticeModel::removeSection()
{
    if (!m_loops.isEmpty())
    {
        m_loops.removeFirst();
    }
    ++m_loopPosition;
}

void GuidedPracticeModel::reset()
{
    m_advancing = false;
    m_waitMode = m_autoPause;
    // Without adaptive tempo the factor never left its start value.
    if (m_adaptiveTempo)
    {
        m_tempoFactor = m_startTempoFactor;
    }
}

} // namespace kadenzo
