// Grades and the session summary, from the valid hits. UI thread only.
#include "models/classes/drum_notes.h"
#include "models/state/play_along_model.h"

#include <cmath>

namespace kadenzo
{
namespace
{

// A song without playable notes rates 0, never NaN or infinity.
double safeRatio(double part, double whole)
{
    return whole > 0.0 ? part / whole : 0.0;
}

bool isFoot(std::int64_t note)
{
    return note == 36 || note == 44;
}

// The hits that rate dynamics: perfect, with a consistency and a matched note.
bool ratesDynamics(const NoteHit& hit)
{
    return hit.timingAccuracy == TimingAccuracy::perfect && hit.dynamicConsistency && hit.midi;
}

} // namespace

// Weighted geometric mean in which timing counts three times and consistency once, so a 0 in
// either gives 0. Timing 0.8 with consistency 1.0 gives the fourth root of 0.512, about 0.85.
double PlayAlongModel::scoringGrade(double timingRatio, double consistency)
{
    return std::pow(timingRatio * timingRatio * timingRatio * consistency, 0.25);
}

double PlayAlongModel::getGrade() const
{
    // Divides by the playable notes of the whole song, not by the hits so far, so notes not yet
    // played hold the grade down. appendHit keeps the counter, which leaves replayed hits out.
    const double timing = safeRatio(m_validPerfect, playableNoteCount());
    // Without a rated hit there is no mean to take, and the division below would be by zero.
    // Timing then stands alone: 8 perfect of 10 gives 0.8.
    if (m_validWithConsistency == 0)
    {
        return timing;
    }
    // This mean takes in early and late hits as well, since appendHit sums each consistency it
    // meets. getDynamicConsistencyTotal works from perfect hits only, so the two can differ.
    return scoringGrade(timing, m_validConsistencySum / m_validWithConsistency);
}

double PlayAlongModel::getTutorialGrade() const
{
    // Early and late hits count as much as perfect ones here. With 8 of 10 the result is 1.0, and
    // 10 of 10 gives 1.25, as nothing caps it.
    return safeRatio(m_validNotMisplayed, playableNoteCount()) * 1.25;
}

std::optional<double> PlayAlongModel::getDynamicConsistencyTotal() const
{
    int count = 0;
    double sum = 0.0;
    for (const NoteHit& hit : m_sessionHits)
    {
        if (!hit.isReplayed && ratesDynamics(hit))
        {
            ++count;
            sum += *hit.dynamicConsistency;
        }
    }
    // An empty result keeps "nothing rated" apart from a real 0. calculateSummary then grades the
    // sections by timing alone.
    if (count == 0)
    {
        return std::nullopt;
    }
    const int notes = playableNoteCount();
    // Notes without a rated hit count as 1.0, so only rated hits can lower the total. Ten notes
    // with four rated hits summing to 3.0 give (3.0 + 6) / 10 = 0.9.
    return safeRatio(sum + (notes - count), notes);
}

std::optional<SummaryDynamicConsistency> PlayAlongModel::getDynamicConsistencySummary() const
{
    // m_playable is read directly below, so the index has to be built first.
    ensureJudgeIndex();
    int footNotes = 0;
    for (const int event : m_playable.events)
    {
        footNotes += isFoot(m_songEvents.at(event).note) ? 1 : 0;
    }
    const int handNotes = int(m_playable.events.size()) - footNotes;
    int footCount = 0;
    int handCount = 0;
    double footSum = 0.0;
    double handSum = 0.0;
    for (const NoteHit& hit : m_sessionHits)
    {
        if (hit.isReplayed || !ratesDynamics(hit))
        {
            continue;
        }
        if (hit.isFootNote())
        {
            ++footCount;
            footSum += *hit.dynamicConsistency;
        }
        else
        {
            ++handCount;
            handSum += *hit.dynamicConsistency;
        }
    }
    if (footCount == 0 && handCount == 0)
    {
        return std::nullopt;
    }
    SummaryDynamicConsistency summary;
    summary.hands.hasHits = handCount > 0;
    // Same filling-up as in getDynamicConsistencyTotal, but per limb group. Without the test on
    // handCount, a group with n notes and no rated hit would come out as (0 + n) / n = 1.0.
    summary.hands.value = handCount > 0 ? safeRatio(handSum + (handNotes - handCount), handNotes) : 0.0;
    summary.feet.hasHits = footCount > 0;
    summary.feet.value = footCount > 0 ? safeRatio(footSum + (footNotes - footCount), footNotes) : 0.0;
    // At least one hit passed the same filter above, so the total has a value here and the
    // fallback is not reached.
    summary.total = getDynamicConsistencyTotal().value_or(0.0);
    return summary;
}

void PlayAlongModel::calculateSummary()
{
    ensureJudgeIndex();
    const QList<NoteHit> valid = validNoteHits();
    const int notes = playableNoteCount();

    NoteHighwaySummary summary;
    // Indexed by the enum's value, so the values of TimingAccuracy have to stay within 0 to 4.
    int counts[5] = {};
    for (const NoteHit& hit : valid)
    {
        ++counts[int(hit.timingAccuracy)];
    }
    const int perfect = counts[int(TimingAccuracy::perfect)];
    summary.timing.ratio = perfect > 0 ? safeRatio(perfect, notes) : 0.0;
    summary.timing.noteCount = notes;
    summary.timing.items = {
        {SummaryTimingAccuracyType::streak, m_bestStreak},
        {SummaryTimingAccuracyType::perfect, perfect},
        {SummaryTimingAccuracyType::early, counts[int(TimingAccuracy::early)]},
        {SummaryTimingAccuracyType::late, counts[int(TimingAccuracy::late)]},
        {SummaryTimingAccuracyType::missed, counts[int(TimingAccuracy::missed)]},
        {SummaryTimingAccuracyType::misplayed, counts[int(TimingAccuracy::misplayed)]},
    };

    const std::optional<double> total = getDynamicConsistencyTotal();
    const auto& times = m_playable.times;
    // Song events that are not playable notes serve as section markers, and each of them gets a
    // score.
    for (const Midi& marker : m_songEvents)
    {
        if (DrumNotes::isPlayable(marker.note))
        {
            continue;
        }
        const double start = marker.timestamp;
        const double end = start + marker.duration;
        SummarySectionScore score{marker, marker.note == 25, true};
        // Both ends are exclusive, as in the hit test below: for a section from 10 to 20 s, notes
        // at exactly 10 and 20 are left out.
        const auto first = std::upper_bound(times.begin(), times.end(), start);
        const auto last = std::lower_bound(times.begin(), times.end(), end);
        // With a duration of 0 and a note at the same time, last lies before first, hence the
        // comparison before subtracting.
        const int inside = last > first ? int(last - first) : 0;
        if (inside > 0)
        {
            int perfectInside = 0;
            for (const NoteHit& hit : valid)
            {
                // A hit belongs to a section by its own timestamp, not by that of the note it
                // matched.
                if (hit.timingAccuracy == TimingAccuracy::perfect && start < hit.timestamp &&
                    hit.timestamp < end)
                {
                    ++perfectInside;
                }
            }
            double grade = safeRatio(perfectInside, inside);
            if (total)
            {
                // The consistency is that of the whole song, not of the section. With a total of
                // 0.9, 7 perfect of 10 give about 0.75 and pass, while 5 of 10 give about 0.58 and
                // fail.
                grade = scoringGrade(grade, *total);
            }
            score.passed = grade >= 0.6;
        }
        summary.sectionScores.append(score);
    }

    summary.grade = getGrade();
    summary.dynamicConsistency = getDynamicConsistencySummary();
    summary.course = m_course;
    summary.chapter = m_chapter;
    summary.difficulty = m_difficulty;
    summary.sections = getMidiSections();
    summary.transitions = getTransitions();
    summary.hits = valid;
    summary.jazzLettering = m_jazzLettering;
    // Stored before the listeners are told, so they find the new result when they read it.
    m_result = summary;
    notifyListeners();
}

} // namespace kadenzo
