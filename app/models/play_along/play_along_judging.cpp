/*
 * Judges played notes against the song's notes in a window that follows the tempo, finds missed
 * notes and keeps the score. Played, missed and auto-played notes all end in appendHit(), which
 * updates the hit lists, the running figures and the effects together. The working hits decide
 * which song notes are already taken, through counts derived from them, so whatever removes
 * working hits must rebuild those counts. Session hits outlive a restart and feed the score until
 * clearScore(). With a loop selected, a hit near its end can belong to the first notes of the next
 * pass.
 */
#include "models/play_along/play_along_judging.h"

#include "models/classes/drum_notes.h"
#include "models/play_along/section_loops.h"
#include "models/play_along/tempo_map.h"
#include "models/state/audio_model.h"

#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace kadenzo
{
namespace
{

constexpr double kMissHorizon = 3.0;   // seconds after which a note is never reported missed
constexpr double kWrapMargin = 0.1;    // the first notes of a loop that a wrapped hit frees
constexpr double kNextPassGap = 2.0;   // a hit this far after its note was judged on the next pass
constexpr double kLoopStartSnap = 0.2; // a restart this near the loop start starts just before it
// The latest session hits looked at; the oldest velocity among them is then dropped, so at most
// eight are averaged.
constexpr int kConsistencyHits = 9;

void addCount(std::unordered_map<std::int64_t, int>& counts, std::int64_t key, int delta)
{
    auto it = counts.find(key);
    if (it == counts.end())
    {
        counts.emplace(key, delta);
        return;
    }
    it->second += delta;
    if (it->second == 0)
    {
        // Erasing at zero lets isMatched() take the mere presence of a key as a match.
        counts.erase(it);
    }
}

int countOf(const std::unordered_map<std::int64_t, int>& counts, std::int64_t key)
{
    const auto it = counts.find(key);
    return it == counts.end() ? 0 : it->second;
}

// The judgement of a hit at `t` of a song note at `m`, with the perfect
// half-window `w` and the outer half-window `c`; all bounds are exclusive.
TimingAccuracy classify(double m, double t, double w, double c)
{
    // With m = 10, w = 0.04 and c = 0.12, a hit at 10.03 is perfect, 10.1 late, 9.9 early and 10.2
    // misplayed. A hit exactly on a bound passes no test and ends as misplayed.
    if (m - w < t && t < m + w)
    {
        return TimingAccuracy::perfect;
    }
    if (m - c < t && t < m - w)
    {
        return TimingAccuracy::early;
    }
    if (m + w < t && t < m + c)
    {
        return TimingAccuracy::late;
    }
    return TimingAccuracy::misplayed;
}

} // namespace

PlayAlongJudging::PlayAlongJudging(const PlayableNotes& playable, const TempoMap& tempo,
                                   const SectionLoops& sections, PlayAlongMode mode, bool showPerfectHits,
                                   AudioModel* audioModel)
    : m_playable(playable), m_tempo(tempo), m_sections(sections), m_mode(mode),
      m_showPerfectHits(showPerfectHits), m_audioModel(audioModel)
{
}

double PlayAlongJudging::latencyDelay() const
{
    // The audio model gives milliseconds; song times are in seconds. Without a model its default
    // delay applies.
    return (m_audioModel ? m_audioModel->latencyDelay() : AudioModel::kDefaultLatencyDelay) / 1000.0;
}

double PlayAlongJudging::perfectWindow(double songTime) const
{
    const double bpm = m_tempo.userSelectedBpm(songTime);
    // One sixteenth of a beat at a tempo of bpm / 2 + 30, so the window shrinks more slowly than
    // the beat does. It is 0.0625 s at 60 bpm, about 0.042 s at 120 and 0.031 s at 180.
    return 60.0 / ((bpm - 60.0) / 120.0 * 60.0 + 60.0) / 16.0;
}

bool PlayAlongJudging::isMatched(int event) const
{
    // Any working hit that carries the note takes it, a recorded miss included.
    return m_matchedCount.count(m_playable.event(event).index) > 0;
}

PlayAlongJudging::Pick PlayAlongJudging::nearestUnmatched(const Index& index, std::size_t lo, std::size_t hi,
                                                          double x, double limit) const
{
    // Only candidates within `limit` can be judged anything but misplayed,
    // and which far candidate a misplayed hit was nearest to is not kept.
    const auto begin = index.times.begin();
    // Needs sorted times. The search walks outwards from x in both directions, and each walk stops
    // at its first free note or at the limit.
    const std::size_t split = std::size_t(std::lower_bound(begin + lo, begin + hi, x) - begin);
    Pick right;
    for (std::size_t k = split; k < hi && index.times[k] - x <= limit; ++k)
    {
        if (!isMatched(index.events[k]))
        {
            // Until the return, event holds the place within this index rather than the song's
            // event number.
            right = {int(k), index.times[k] - x, index.times[k]};
            break;
        }
    }
    Pick left;
    for (std::size_t k = split; k > lo && x - index.times[k - 1] <= limit; --k)
    {
        if (!isMatched(index.events[k - 1]))
        {
            left = {int(k - 1), x - index.times[k - 1], index.times[k - 1]};
            break;
        }
    }
    if (left.event >= 0)
    {
        // Equal times: the earliest unmatched in song order.
        for (std::size_t k = std::size_t(left.event); k > lo && index.times[k - 1] == index.times[left.event];
             --k)
        {
            // The walk to the left meets the last of several equal times first, so this goes on
            // back to the earliest free one. The walk to the right meets the earliest first and
            // needs no such step.
            if (!isMatched(index.events[k - 1]))
            {
                left.event = int(k - 1);
            }
        }
    }
    // An equal distance goes to the earlier note: with free notes at 1.0 and 1.5 and x at 1.25,
    // the one at 1.0 wins.
    if (left.event >= 0 && (right.event < 0 || left.distance <= right.distance))
    {
        return {index.events[left.event], left.distance, left.time};
    }
    if (right.event >= 0)
    {
        return {index.events[right.event], right.distance, right.time};
    }
    // The empty pick has a negative event, which callers test for.
    return {};
}

bool PlayAlongJudging::anyUnmatched(const Index& index, std::size_t lo, std::size_t hi) const
{
    for (std::size_t k = lo; k < hi; ++k)
    {
        if (!isMatched(index.events[k]))
        {
            return true;
        }
    }
    return false;
}

bool PlayAlongJudging::isInReplayRange(double time) const
{
    // Both ends count as inside, and the range needs exactly two entries. Hits within it are kept
    // but left out of the score; practice mode has no replay range.
    return m_replayRange.size() == 2 && m_replayRange.at(0) <= time && time <= m_replayRange.at(1) &&
           m_mode != PlayAlongMode::practice;
}

void PlayAlongJudging::stopRunningEffect(bool byLane, std::int64_t key)
{
    auto& effects = byLane ? m_effectsByLane[key] : m_effectsByNote[key];
    while (!effects.empty())
    {
        // The queues do not own the effects. Expired and finished ones are dropped on the way, and
        // at most one running effect is stopped per call.
        const std::shared_ptr<QVariantAnimation> effect = effects.front().lock();
        effects.pop_front();
        if (effect && effect->state() == QAbstractAnimation::Running)
        {
            effect->stop();
            return;
        }
    }
}

void PlayAlongJudging::freeWrappedHits(std::int64_t lane, double limit)
{
    const auto removed = std::remove_if(m_workingHits.begin(), m_workingHits.end(),
                                        [&](const NoteHit& hit)
                                        {
                                            const double reference =
                                                hit.midi ? hit.midi->timestamp : hit.timestamp;
                                            // A matched hit goes by its note's time, since its own
                                            // time may lie near the end of the loop.
                                            return hit.position == lane && reference < limit;
                                        });
    if (removed != m_workingHits.end())
    {
        m_workingHits.erase(removed, m_workingHits.end());
        // Without this the freed notes would still count as matched and could not be hit on the
        // next pass.
        rebuildWorkingIndex();
    }
}

PlayAlongJudging::Judgement PlayAlongJudging::checkIfNoteHit(const Note& played,
                                                             std::shared_ptr<QVariantAnimation> animation,
                                                             bool laneMatching, bool waiting, double position,
                                                             double frameTime, bool countIn)
{
    // While perfect hits are auto-played, real playing is not judged. An empty Judgement means
    // that nothing was recorded.
    if (m_showPerfectHits || !DrumNotes::isJudged(played.midiNote))
    {
        return {};
    }
    const double w = perfectWindow(position);
    const double c = 3.0 * w;
    // The window is taken at the raw position, the hit time is corrected for latency: position
    // 10.05 with a delay of 50 ms is judged at 10.0.
    double t = position - latencyDelay();
    // Decided before the loop shifts below, so it reflects where the song really was.
    const bool isReplayed = isInReplayRange(t);
    // Notes from the "manual" device are matched by lane whatever the caller asked for.
    const bool byLane = laneMatching || played.deviceName == QLatin1String("manual");
    const std::int64_t lane = DrumNotes::laneOf(played.midiNote);
    const std::int64_t key = byLane ? lane : played.midiNote;
    double noteTime = played.time;

    const std::optional<Midi>& section = m_sections.selected();
    const bool looping = section.has_value();
    const double loopStart = looping ? section->timestamp : 0.0;
    const double loopLength = looping ? section->duration : 0.0;
    const double loopEnd = loopStart + loopLength;
    // Take a loop from 8 to 16 with c = 0.125. A hit at 15.95 lies past 15.875 and becomes 7.95,
    // and the lane's hits before 8.05 are freed, so a note at 8.0 can be hit again.
    if (looping && t > loopEnd - c)
    {
        // Early for the next pass: free the loop's first notes of this lane.
        t -= loopLength;
        noteTime -= loopLength;
        freeWrappedHits(lane, t + kWrapMargin);
    }

    // One judgement per key and frame, so a repeat within the frame is ignored. The frame time is
    // compared exactly, which works because hits of one frame carry the same value. Wait mode
    // allows repeats.
    if (!waiting && (byLane ? m_framesByLane : m_framesByNote).contains(qMakePair(qint64(key), frameTime)))
    {
        return {};
    }
    stopRunningEffect(byLane, key);

    const Index* index = byLane ? m_playable.lane(key) : m_playable.note(key);
    const int matchedInKey = countOf(byLane ? m_matchedPerLane : m_matchedPerNote, key);
    std::optional<Midi> matched;
    TimingAccuracy accuracy = TimingAccuracy::misplayed;
    // Once every song note of this key is taken the search is skipped and the hit stays misplayed.
    if (index && std::size_t(matchedInKey) < index->events.size())
    {
        std::size_t lo = 0;
        std::size_t hi = index->times.size();
        bool shifted = false;
        if (looping)
        {
            const auto begin = index->times.begin();
            // The loop's notes are those from its start up to, but not including, its end.
            lo = std::size_t(std::lower_bound(begin, index->times.end(), loopStart) - begin);
            hi = std::size_t(std::lower_bound(begin, index->times.end(), loopEnd) - begin);
            // Outside the count-in, a time before the loop is moved to the end of the pass: the
            // 7.95 from above is 15.95 again. During the count-in it stays, as the first notes
            // really do lie ahead.
            if (t < loopStart && !countIn)
            {
                t += loopLength;
                shifted = true;
            }
            // With no free note of this key in the loop the hit is ignored, not recorded as
            // misplayed.
            if (!anyUnmatched(*index, lo, hi))
            {
                return {};
            }
        }
        Pick pick = nearestUnmatched(*index, lo, hi, t, c);
        if (shifted)
        {
            // Looks for the loop's first notes as if they were repeated after its end. For 15.95
            // it searches around 7.95, finds the note at 8.0 and moves it to 16.0, so the hit is
            // 0.05 early.
            Pick copy = nearestUnmatched(*index, lo, hi, t - loopLength, c);
            copy.time += loopLength;
            if (copy.event >= 0 && (pick.event < 0 || copy.distance < pick.distance))
            {
                pick = copy;
            }
        }
        if (pick.event >= 0)
        {
            // A shifted copy stands for the event with the same identity.
            accuracy = classify(pick.time, t, w, c);
            if (accuracy != TimingAccuracy::misplayed)
            {
                matched = m_playable.event(pick.event);
                if (waiting)
                {
                    // The song waited for this note, so its timing earns no perfect.
                    accuracy = TimingAccuracy::late;
                }
            }
        }
    }

    NoteHit hit;
    hit.animation = std::move(animation);
    hit.timingAccuracy = accuracy;
    // Misplayed hits and those without a positive velocity get no consistency and stay out of the
    // average.
    if (matched && played.velocity && std::int64_t(*played.velocity) > 0)
    {
        // Computed before the hit is appended, so it is compared with earlier hits only.
        hit.dynamicConsistency =
            getDynamicConsistency(std::int64_t(*played.velocity), midiVelocityOf(matched->velocity));
    }
    hit.color = DrumNotes::colorOf(played.midiNote);
    hit.position = lane;
    hit.timestamp = t;
    if (played.velocity)
    {
        hit.velocity = std::int64_t(*played.velocity);
    }
    hit.midi = matched;
    hit.note = played.midiNote;
    hit.time = noteTime;
    // The run before this hit; appendHit() extends or ends it afterwards.
    hit.streak = currentStreak();
    hit.isReplayed = isReplayed;
    hit.isWaitModeHit = waiting;
    hit.frameTime = frameTime;
    m_bestStreak = std::max(m_bestStreak, currentStreak());
    appendHit(hit);
    return {true, matched};
}

QList<Midi> PlayAlongJudging::checkIfNoteMissed(bool grace, double position) const
{
    QList<Midi> missed;
    if (m_showPerfectHits)
    {
        return missed;
    }
    const Index& playable = m_playable.all();
    const double t = position - latencyDelay();
    // With grace a note is reported only once its outer window has passed: a note at 10 with a
    // window of 0.042 is missed after about 10.125, without grace right after 10.
    const double margin = grace ? 3.0 * perfectWindow(position) : 0.0;
    const auto& times = playable.times;
    // Starting at the horizon keeps the scan short however long the song is.
    auto k = std::size_t(std::upper_bound(times.begin(), times.end(), t - kMissHorizon) - times.begin());
    for (; k < times.size() && times[k] < t; ++k)
    {
        const double m = times[k];
        // Notes before the start of the run were never due, so skipping ahead does not make them
        // missed. A missed note is returned on each call until addMissedNote() records it.
        if (t > m + margin && t < m + kMissHorizon && m >= m_runStartTime && !isMatched(playable.events[k]))
        {
            missed.append(m_playable.event(playable.events[k]));
        }
    }
    return missed;
}

void PlayAlongJudging::addMissedNote(const Midi& songNote, std::shared_ptr<QVariantAnimation> animation,
                                     double position)
{
    NoteHit hit;
    hit.animation = std::move(animation);
    hit.timingAccuracy = TimingAccuracy::missed;
    hit.color = DrumNotes::colorOf(songNote.note);
    hit.position = DrumNotes::laneOf(songNote.note);
    hit.timestamp = position;
    // Carrying the note marks it as taken, so it is neither reported again nor open to a late hit.
    hit.midi = songNote;
    hit.note = songNote.note;
    hit.isReplayed = isInReplayRange(position);
    appendHit(hit);
}

QList<Midi> PlayAlongJudging::adminPlayPerfectNotes(double position) const
{
    QList<Midi> due;
    if (!m_showPerfectHits)
    {
        return due;
    }
    const Index& playable = m_playable.all();
    // The look-back grows with the tempo, 5 s at 120 bpm and 3 s at 60, so notes passed between
    // frames are still picked up.
    const double from = position - m_tempo.userSelectedBpm(position) / 60.0 * 2.0 - 1.0;
    const auto& times = playable.times;
    auto k = std::size_t(std::upper_bound(times.begin(), times.end(), from) - times.begin());
    for (; k < times.size() && times[k] < position; ++k)
    {
        if (!isMatched(playable.events[k]))
        {
            // Stays due until addPerfectHit() records it.
            due.append(m_playable.event(playable.events[k]));
        }
    }
    return due;
}

void PlayAlongJudging::addPerfectHit(const Midi& songNote, std::shared_ptr<QVariantAnimation> animation)
{
    NoteHit hit;
    hit.animation = std::move(animation);
    hit.timingAccuracy = TimingAccuracy::perfect;
    hit.dynamicConsistency = getDynamicConsistency(100, midiVelocityOf(songNote.velocity));
    hit.color = DrumNotes::colorOf(songNote.note);
    hit.position = DrumNotes::laneOf(songNote.note);
    // Placed at the note's own time rather than the frame's, so the timing is exact.
    hit.timestamp = songNote.timestamp;
    hit.time = songNote.timestamp;
    hit.velocity = 100;
    hit.midi = songNote;
    hit.note = songNote.note;
    hit.streak = currentStreak();
    hit.isReplayed = isInReplayRange(songNote.timestamp);
    m_bestStreak = std::max(m_bestStreak, currentStreak());
    appendHit(hit);
}

void PlayAlongJudging::appendHit(const NoteHit& hit)
{
    m_sessionHits.append(hit);
    m_sessionHitIndex.add(m_sessionHits, m_sessionHits.size() - 1);
    // Replayed hits leave the figures and the streak alone, yet below they still take their song
    // notes.
    if (!hit.isReplayed)
    {
        ++m_valid.byAccuracy[int(hit.timingAccuracy)];
        // Every other judgement, a miss included, ends the run.
        m_streakRun = hit.timingAccuracy == TimingAccuracy::perfect ? m_streakRun + 1 : 0;
        m_valid.perfect += hit.timingAccuracy == TimingAccuracy::perfect ? 1 : 0;
        m_valid.notMisplayed += hit.timingAccuracy != TimingAccuracy::misplayed ? 1 : 0;
        if (hit.dynamicConsistency)
        {
            ++m_valid.withConsistency;
            m_valid.consistencySum += *hit.dynamicConsistency;
        }
    }
    m_workingHits.append(hit);
    addWorking(hit);
    m_loopHits.append(hit);
    // Missed and auto-played hits have effects too; a later hit of the
    // lane or note stops the oldest one still running, whichever way it
    // is matched.
    if (hit.animation)
    {
        m_effectsByLane[hit.position].push_back(hit.animation);
        m_effectsByNote[hit.note].push_back(hit.animation);
    }
}

void PlayAlongJudging::addWorking(const NoteHit& hit)
{
    if (hit.midi)
    {
        // Counts a song note once however many hits carry it, because checkIfNoteHit() compares
        // these totals with the number of notes of the key. The test must come before the note's
        // own count goes up.
        if (countOf(m_matchedCount, hit.midi->index) == 0)
        {
            addCount(m_matchedPerLane, DrumNotes::laneOf(hit.midi->note), 1);
            addCount(m_matchedPerNote, hit.midi->note, 1);
        }
        addCount(m_matchedCount, hit.midi->index, 1);
    }
    if (hit.frameTime)
    {
        m_framesByLane[qMakePair(qint64(hit.position), *hit.frameTime)] += 1;
        m_framesByNote[qMakePair(qint64(hit.note), *hit.frameTime)] += 1;
    }
}

void PlayAlongJudging::rebuildWorkingIndex()
{
    m_matchedCount.clear();
    m_matchedPerLane.clear();
    m_matchedPerNote.clear();
    m_framesByLane.clear();
    m_framesByNote.clear();
    for (const NoteHit& hit : std::as_const(m_workingHits))
    {
        addWorking(hit);
    }
}

QList<NoteHit> PlayAlongJudging::validNoteHits() const
{
    QList<NoteHit> valid;
    valid.reserve(m_sessionHits.size());
    for (const NoteHit& hit : m_sessionHits)
    {
        if (!hit.isReplayed)
        {
            valid.append(hit);
        }
    }
    return valid;
}

int PlayAlongJudging::currentStreak() const
{
    if (m_sessionHits.isEmpty() || m_mode == PlayAlongMode::tutorial)
    {
        // Tutorials show no streak, though the run is still counted underneath.
        return 0;
    }
    return m_streakRun;
}

std::optional<double> PlayAlongJudging::getDynamicConsistency(std::optional<std::int64_t> velocity,
                                                              std::optional<MidiVelocity> velocityClass) const
{
    std::vector<double> recent; // newest first
    // Hits without a velocity, such as misses, use up places among the nine, so fewer velocities
    // may be found.
    for (qsizetype i = m_sessionHits.size() - 1; i >= 0 && i >= m_sessionHits.size() - kConsistencyHits; --i)
    {
        if (m_sessionHits.at(i).velocity)
        {
            recent.push_back(double(*m_sessionHits.at(i).velocity));
        }
    }
    if (recent.empty())
    {
        return 1.0;
    }
    if (!velocity)
    {
        return std::nullopt;
    }
    // The list is newest first, so this drops the oldest. A single earlier velocity therefore
    // leaves nothing to compare with and gives 1.0.
    recent.pop_back();
    if (recent.empty())
    {
        return 1.0;
    }
    double mean = 0.0;
    for (const double value : recent)
    {
        mean += value;
    }
    mean /= double(recent.size());
    const double v = double(*velocity);
    double distance = 0.0;
    switch (velocityClass.value_or(MidiVelocity::normal))
    {
    case MidiVelocity::soft:
        // Soft notes are penalised only for being louder than the mean: with mean 60, a 64 loses
        // 0.4 and rates 0.6, and anything below 60 rates 1.0.
        if (v < mean)
        {
            return 1.0;
        }
        distance = (v - mean) / 10.0;
        break;
    case MidiVelocity::normal:
        // Normal notes have 10 to spare on either side: with mean 60, 50 to 70 rates 1.0 and 75
        // rates 0.5.
        if (mean - 10.0 <= v && v <= mean + 10.0)
        {
            return 1.0;
        }
        distance = v < mean - 10.0 ? (mean - 10.0 - v) / 10.0 : (v - (mean + 10.0)) / 10.0;
        break;
    case MidiVelocity::hard:
        // The mirror of soft: with mean 60, a 56 rates 0.6.
        if (v > mean)
        {
            return 1.0;
        }
        distance = (mean - v) / 10.0;
        break;
    }
    // Ten or more beyond the allowed range rates 0.
    return std::clamp(1.0 - distance, 0.0, 1.0);
}

void PlayAlongJudging::resetNotes(double position)
{
    double x = position;
    const std::optional<Midi>& section = m_sections.selected();
    if (section && std::abs(x - section->timestamp) <= kLoopStartSnap)
    {
        // Puts the run just before the loop, so a note exactly on its start can still be missed. A
        // restart at 8.1 in a loop from 8 begins at 7.99.
        x = section->timestamp - 0.01;
    }
    m_runStartTime = x;
    QList<NoteHit> kept;
    for (const NoteHit& hit : std::as_const(m_workingHits))
    {
        // Keeps hits already played for the coming pass: one at 15.95 for the note at 8.0 is 7.95
        // after it. All other hits are dropped, which frees their notes.
        if (hit.midi && hit.timestamp >= hit.midi->timestamp + kNextPassGap)
        {
            NoteHit moved = hit;
            // Moved to the note's own time, so the hit fails the test above at the next restart
            // and the note is free again.
            moved.timestamp = hit.midi->timestamp;
            kept.append(moved);
        }
    }
    m_workingHits = kept;
    rebuildWorkingIndex();
}

void PlayAlongJudging::clearScore()
{
    m_sessionHits.clear();
    m_sessionHitIndex.clear();
    m_workingHits.clear();
    // With no working hits left this empties all the derived counts.
    rebuildWorkingIndex();
    m_effectsByLane.clear();
    m_effectsByNote.clear();
    m_streakRun = 0;
    m_bestStreak = 0;
    m_valid = {};
}

void PlayAlongJudging::takeValidHitJudgements(const QList<NoteHit>& validHits)
{
    qsizetype next = 0;
    for (NoteHit& hit : m_sessionHits)
    {
        // Judgements are paired by order alone, so the list must keep the order of
        // validNoteHits(), which skips replayed hits in the same way.
        if (hit.isReplayed)
        {
            continue;
        }
        if (next >= validHits.size())
        {
            // A shorter list leaves the remaining hits as they were.
            break;
        }
        const NoteHit& rewritten = validHits.at(next++);
        --m_valid.byAccuracy[int(hit.timingAccuracy)];
        ++m_valid.byAccuracy[int(rewritten.timingAccuracy)];
        hit.timingAccuracy = rewritten.timingAccuracy;
        hit.dynamicConsistency = rewritten.dynamicConsistency;
    }
}

} // namespace kadenzo
