/*
 * Turns the hits that the judging keeps into ratings: a session grade, a tutorial grade, dynamics
 * ratings for hands and feet, and a pass or fail for the song's sections. The grades read the
 * judging's running figures, while the dynamics ratings and the summary walk its hit lists.
 * Replayed hits count in none of them. calculateSummary() draws on the other methods and stores
 * its outcome, the only state kept here, so it has to run after the judging holds its final hits.
 */
#include "models/play_along/play_along_grades.h"

#include "models/classes/drum_notes.h"
#include "models/play_along/play_along_judging.h"
#include "models/play_along/playable_notes.h"

#include <algorithm>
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
    // Splits the song's notes into hands and feet, while hits are split by NoteHit::isFootNote().
    // The two must agree, or a side could count more rated hits than it has notes.
    return note == 36 || note == 44;
}

// The hits that rate dynamics: perfect, with a consistency and a matched note.
bool ratesDynamics(const NoteHit& hit)
{
    // Callers dereference dynamicConsistency on the strength of this test, without a check of
    // their own.
    return hit.timingAccuracy == TimingAccuracy::perfect && hit.dynamicConsistency && hit.midi;
}

} // namespace

PlayAlongGrades::PlayAlongGrades(const PlayableNotes& playable, const PlayAlongJudging& judging)
    : m_playable(playable), m_judging(judging)
{
}

// A geometric mean that weighs timing three times as much as consistency. Timing 0.8 with
// consistency 0.5 gives the fourth root of 0.512 * 0.5 = 0.256, about 0.71. A zero in either
// factor makes the grade 0.
double PlayAlongGrades::scoringGrade(double timingRatio, double consistency)
{
    return std::pow(timingRatio * timingRatio * timingRatio * consistency, 0.25);
}

double PlayAlongGrades::grade() const
{
    const PlayAlongJudging::ValidFigures& valid = m_judging.validFigures();
    const double timing = safeRatio(valid.perfect, m_playable.count());
    // Without a rated hit there is no average to divide out, so timing alone is the grade.
    if (valid.withConsistency == 0)
    {
        return timing;
    }
    // This average takes in early and late hits that have a consistency, whereas
    // dynamicConsistencyTotal() takes perfect hits only.
    return scoringGrade(timing, valid.consistencySum / valid.withConsistency);
}

double PlayAlongGrades::tutorialGrade() const
{
    // The factor lets four fifths of the notes reach 1.0: 8 of 10 gives 0.8 * 1.25 = 1.0. The
    // result is not capped, so 10 of 10 gives 1.25.
    return safeRatio(m_judging.validFigures().notMisplayed, m_playable.count()) * 1.25;
}

std::optional<double> PlayAlongGrades::dynamicConsistencyTotal() const
{
    int count = 0;
    double sum = 0.0;
    for (const NoteHit& hit : m_judging.sessionHits())
    {
        if (!hit.isReplayed && ratesDynamics(hit))
        {
            ++count;
            sum += *hit.dynamicConsistency;
        }
    }
    if (count == 0)
    {
        // No value means that nothing was rated, which differs from a rating of 0.
        return std::nullopt;
    }
    const int notes = m_playable.count();
    // Notes without a rated hit count as fully consistent. With 10 notes and 4 rated hits that sum
    // to 3.0, the total is (3.0 + 6) / 10 = 0.9.
    return safeRatio(sum + (notes - count), notes);
}

std::optional<SummaryDynamicConsistency> PlayAlongGrades::dynamicConsistencySummary() const
{
    const PlayableNotes::Index& playable = m_playable.all();
    int footNotes = 0;
    for (const int event : playable.events)
    {
        footNotes += isFoot(m_playable.event(event).note) ? 1 : 0;
    }
    const int handNotes = int(playable.events.size()) - footNotes;
    int footCount = 0;
    int handCount = 0;
    double footSum = 0.0;
    double handSum = 0.0;
    for (const NoteHit& hit : m_judging.sessionHits())
    {
        // The same filter as in dynamicConsistencyTotal(), so past the empty check below the total
        // has a value too.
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
    // Unrated notes count as 1.0 within their own side. A side without rated hits gets 0, and
    // hasHits tells that apart from a poor rating.
    summary.hands.value = handCount > 0 ? safeRatio(handSum + (handNotes - handCount), handNotes) : 0.0;
    summary.feet.hasHits = footCount > 0;
    summary.feet.value = footCount > 0 ? safeRatio(footSum + (footNotes - footCount), footNotes) : 0.0;
    summary.total = dynamicConsistencyTotal().value_or(0.0);
    return summary;
}

void PlayAlongGrades::calculateSummary(NoteHighwaySummary summary)
{
    const QList<NoteHit> valid = m_judging.validNoteHits();
    const int notes = m_playable.count();

    // Indexed by the enum's value, so the size has to cover every TimingAccuracy a hit can carry.
    int counts[5] = {};
    for (const NoteHit& hit : valid)
    {
        ++counts[int(hit.timingAccuracy)];
    }
    const int perfect = counts[int(TimingAccuracy::perfect)];
    summary.timing.ratio = perfect > 0 ? safeRatio(perfect, notes) : 0.0;
    summary.timing.noteCount = notes;
    summary.timing.items = {
        {SummaryTimingAccuracyType::streak, m_judging.bestStreak()},
        {SummaryTimingAccuracyType::perfect, perfect},
        {SummaryTimingAccuracyType::early, counts[int(TimingAccuracy::early)]},
        {SummaryTimingAccuracyType::late, counts[int(TimingAccuracy::late)]},
        {SummaryTimingAccuracyType::missed, counts[int(TimingAccuracy::missed)]},
        {SummaryTimingAccuracyType::misplayed, counts[int(TimingAccuracy::misplayed)]},
    };

    const std::optional<double> total = dynamicConsistencyTotal();
    const auto& times = m_playable.all().times;
    for (const Midi& marker : m_playable.songEvents())
    {
        // The song's events that are not playable are scored as sections; the notes themselves are
        // skipped.
        if (DrumNotes::isPlayable(marker.note))
        {
            continue;
        }
        const double start = marker.timestamp;
        const double end = start + marker.duration;
        // A section starts as passed, so one without notes inside stays passed.
        SummarySectionScore score{marker, marker.note == 25, true};
        // Both ends are exclusive and the times must be sorted. A marker at 10 lasting 4 holds the
        // notes at 11 and 13, but not those at 10 or 14.
        const auto first = std::upper_bound(times.begin(), times.end(), start);
        const auto last = std::lower_bound(times.begin(), times.end(), end);
        // For a marker of no duration the first iterator can lie past the last, which counts as no
        // notes.
        const int inside = last > first ? int(last - first) : 0;
        if (inside > 0)
        {
            int perfectInside = 0;
            for (const NoteHit& hit : valid)
            {
                if (hit.timingAccuracy == TimingAccuracy::perfect && start < hit.timestamp &&
                    hit.timestamp < end)
                {
                    ++perfectInside;
                }
            }
            double sectionGrade = safeRatio(perfectInside, inside);
            if (total)
            {
                // The dynamics total is the whole session's, not the section's. With 3 of 5 notes
                // perfect the timing is 0.6, which passes alone, but a total of 0.5 lowers the
                // grade to about 0.57 and the section fails.
                sectionGrade = scoringGrade(sectionGrade, *total);
            }
            score.passed = sectionGrade >= 0.6;
        }
        summary.sectionScores.append(score);
    }

    summary.grade = grade();
    summary.dynamicConsistency = dynamicConsistencySummary();
    summary.hits = valid;
    m_result = std::move(summary);
}

} // namespace kadenzo
