// Hit judging: played notes against the song's notes, missed notes, streaks
// and dynamic consistency. UI thread only.
#include "models/classes/drum_notes.h"
#include "models/state/audio_model.h"
#include "models/state/play_along_model.h"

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
// Hits looked back on for the velocity mean. The oldest velocity found is dropped, so at most
// eight enter it.
constexpr int kConsistencyHits = 9;

// A key is erased when its count reaches zero, so the presence of a key means a count. isMatched
// relies on that.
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
        counts.erase(it);
    }
}

int countOf(const std::unordered_map<std::int64_t, int>& counts, std::int64_t key)
{
    const auto it = counts.find(key);
    return it == counts.end() ? 0 : it->second;
}

} // namespace

double PlayAlongModel::latencyDelay() const
{
    // The delay is held in milliseconds, while judging works in seconds.
    return (m_audioModel ? m_audioModel->latencyDelay() : AudioModel::kDefaultLatencyDelay) / 1000.0;
}

double PlayAlongModel::perfectWindow(double songTime) const
{
    const double bpm = getUserSelectedBpm(songTime);
    return 60.0 / ((bpm - 60.0) / 120.0 * 60.0 + 60.0) / 16.0;
}

// Builds the lookup tables on first use and keeps them while the flag holds. Code that changes
// m_songEvents has to clear the flag, or the stored positions point at the wrong events.
void PlayAlongModel::ensureJudgeIndex() const
{
    if (m_judgeIndexValid)
    {
        return;
    }
    m_playable = {};
    m_byLane.clear();
    m_byNote.clear();
    for (int i = 0; i < m_songEvents.size(); ++i)
    {
        const Midi& event = m_songEvents.at(i);
        if (!DrumNotes::isPlayable(event.note))
        {
            continue;
        }
        // Each event enters three indexes: all notes, its lane and its note number. The events and
        // times arrays run in parallel, and the binary searches on times need m_songEvents in
        // ascending order of timestamp.
        for (EventIndex* index :
             {&m_playable, &m_byLane[DrumNotes::laneOf(event.note)], &m_byNote[event.note]})
        {
            index->events.push_back(i);
            index->times.push_back(event.timestamp);
        }
    }
    m_judgeIndexValid = true;
}

const PlayAlongModel::EventIndex* PlayAlongModel::laneIndex(std::int64_t lane) const
{
    // Uses find rather than the subscript operator, which would add an empty entry. Null means the
    // song has no playable note in this lane.
    const auto it = m_byLane.find(lane);
    return it == m_byLane.end() ? nullptr : &it->second;
}

const PlayAlongModel::EventIndex* PlayAlongModel::noteIndex(std::int64_t note) const
{
    const auto it = m_byNote.find(note);
    return it == m_byNote.end() ? nullptr : &it->second;
}

int PlayAlongModel::playableNoteCount() const
{
    ensureJudgeIndex();
    return int(m_playable.events.size());
}

bool PlayAlongModel::isMatched(int event) const
{
    // Looks up the event's own index field, not its position in m_songEvents. The counts come from
    // m_workingHits, so a note becomes free again when its hit leaves that list.
    return m_matchedCount.count(m_songEvents.at(event).index) > 0;
}

PlayAlongModel::Pick PlayAlongModel::nearestUnmatched(const EventIndex& index, std::size_t lo, std::size_t hi,
                                                      double x, double limit) const
{
    // Only candidates within `limit` can be judged anything but misplayed,
    // and which far candidate a misplayed hit was nearest to is not kept.
    const auto begin = index.times.begin();
    // First time at or after x. The search runs outwards from here in both directions and stops at
    // the first unmatched note on each side, which is the nearest on that side.
    const std::size_t split = std::size_t(std::lower_bound(begin + lo, begin + hi, x) - begin);
    // Until the return, Pick::event holds a position within this index; the returned Pick holds
    // the position in m_songEvents.
    Pick right;
    for (std::size_t k = split; k < hi && index.times[k] - x <= limit; ++k)
    {
        if (!isMatched(index.events[k]))
        {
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
            if (!isMatched(index.events[k - 1]))
            {
                left.event = int(k - 1);
            }
        }
    }
    // A tie goes to the earlier note: with notes at 10.0 and 10.5 and x at 10.25, the one at 10.0
    // is picked.
    if (left.event >= 0 && (right.event < 0 || left.distance <= right.distance))
    {
        return {index.events[left.event], left.distance, left.time};
    }
    if (right.event >= 0)
    {
        return {index.events[right.event], right.distance, right.time};
    }
    // Callers tell "nothing within the limit" by a negative event, which a default Pick has to
    // carry.
    return {};
}

bool PlayAlongModel::anyUnmatched(const EventIndex& index, std::size_t lo, std::size_t hi) const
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

bool PlayAlongModel::isInReplayRange(double time) const
{
    // Both ends belong to the range. Without a range, or in practice mode, nothing counts as
    // replayed.
    return m_replayRange.size() == 2 && m_replayRange.at(0) <= time && time <= m_replayRange.at(1) &&
           m_mode != PlayAlongMode::practice;
}

void PlayAlongModel::setReplayRange(double start, double end)
{
    m_replayRange = QList<double>{start, end};
}

// Takes entries from the oldest on, dropping effects that are gone or no longer running, and stops
// the first one still running. Later entries stay queued for the next call.
void PlayAlongModel::stopRunningEffect(bool byLane, std::int64_t key)
{
    auto& effects = byLane ? m_effectsByLane[key] : m_effectsByNote[key];
    while (!effects.empty())
    {
        const std::shared_ptr<QVariantAnimation> effect = effects.front().lock();
        effects.pop_front();
        if (effect && effect->state() == QAbstractAnimation::Running)
        {
            effect->stop();
            return;
        }
    }
}

// Judges one played note and records it. An empty result has two meanings: the note was recorded
// as misplayed, or it was ignored and left no hit at all, as in the early returns.
std::optional<Midi> PlayAlongModel::checkIfNoteHit(const Note& played,
                                                   std::shared_ptr<QVariantAnimation> animation,
                                                   bool laneMatching, bool waiting, double position,
                                                   double frameTime, bool countIn)
{
    if (m_showPerfectHits || !DrumNotes::isJudged(played.midiNote))
    {
        return std::nullopt;
    }
    ensureJudgeIndex();
    const double w = perfectWindow(position);
    // Outer limit for early and late, three times the perfect window: 0.1875 s at 60 bpm.
    const double c = 3.0 * w;
    double t = position - latencyDelay();
    // Decided before t is wrapped below, so it refers to the position actually played.
    const bool isReplayed = isInReplayRange(t);
    // The "manual" device is matched by lane whatever the caller asks for.
    const bool byLane = laneMatching || played.deviceName == QLatin1String("manual");
    const std::int64_t lane = DrumNotes::laneOf(played.midiNote);
    const std::int64_t key = byLane ? lane : played.midiNote;
    double noteTime = played.time;

    const bool looping = m_selectedSection.has_value();
    const double loopStart = looping ? m_selectedSection->timestamp : 0.0;
    const double loopLength = looping ? m_selectedSection->duration : 0.0;
    const double loopEnd = loopStart + loopLength;
    // For a loop from 10 to 14 s at 60 bpm this starts after 13.8125. A hit at 13.95 becomes 9.95,
    // and hits of this lane whose note lies before 10.05 are freed, so the loop's first note at
    // 10.0 can be matched again.
    if (looping && t > loopEnd - c)
    {
        // Early for the next pass: free the loop's first notes of this lane.
        t -= loopLength;
        noteTime -= loopLength;
        const double limit = t + kWrapMargin;
        // Only the working list loses these hits. m_sessionHits keeps them, so the score is
        // unaffected.
        const auto removed = std::remove_if(m_workingHits.begin(), m_workingHits.end(),
                                            [&](const NoteHit& hit)
                                            {
                                                const double reference =
                                                    hit.midi ? hit.midi->timestamp : hit.timestamp;
                                                return hit.position == lane && reference < limit;
                                            });
        if (removed != m_workingHits.end())
        {
            m_workingHits.erase(removed, m_workingHits.end());
            // The match counts still include the erased hits until this runs, and the notes would
            // look taken.
            rebuildWorkingIndex();
        }
    }

    // A second hit of the same key in the same frame is dropped as a duplicate. Wait mode skips
    // the check. It has to follow the wrap, which may have removed the earlier hit.
    if (!waiting && (byLane ? m_framesByLane : m_framesByNote).contains(qMakePair(qint64(key), frameTime)))
    {
        return std::nullopt;
    }
    stopRunningEffect(byLane, key);

    const EventIndex* index = byLane ? laneIndex(key) : noteIndex(key);
    const int matchedInKey = countOf(byLane ? m_matchedPerLane : m_matchedPerNote, key);
    std::optional<Midi> matched;
    TimingAccuracy accuracy = TimingAccuracy::misplayed;
    // m_matchedPerLane and m_matchedPerNote count distinct notes, so equality with the index size
    // means no note is left and the hit stays misplayed.
    if (index && std::size_t(matchedInKey) < index->events.size())
    {
        std::size_t lo = 0;
        std::size_t hi = index->times.size();
        bool shifted = false;
        if (looping)
        {
            const auto begin = index->times.begin();
            lo = std::size_t(std::lower_bound(begin, index->times.end(), loopStart) - begin);
            hi = std::size_t(std::lower_bound(begin, index->times.end(), loopEnd) - begin);
            // Moves a time before the loop back to its end, so the 9.95 of the example is 13.95
            // again. During a count-in the time stays before the loop start.
            if (t < loopStart && !countIn)
            {
                t += loopLength;
                shifted = true;
            }
            // Once the loop has no free note for this key, further hits are ignored instead of
            // recorded as misplayed.
            if (!anyUnmatched(*index, lo, hi))
            {
                return std::nullopt;
            }
        }
        Pick pick = nearestUnmatched(*index, lo, hi, t, c);
        if (shifted)
        {
            // Second search, at the time before the loop start, for the next pass. The note at
            // 10.0 is 0.05 away from 9.95 and is treated as lying at 14.0; it wins if it is nearer
            // than the candidate at the end of this pass.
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
            const Midi& event = m_songEvents.at(pick.event);
            const double m = pick.time;
            // With a note at 10.0 and a window of 0.0625, a hit at 9.95 is perfect, one at 9.9
            // early and one at 10.1 late.
            if (m - w < t && t < m + w)
            {
                accuracy = TimingAccuracy::perfect;
            }
            else if (m - c < t && t < m - w)
            {
                accuracy = TimingAccuracy::early;
            }
            else if (m + w < t && t < m + c)
            {
                accuracy = TimingAccuracy::late;
            }
            if (accuracy != TimingAccuracy::misplayed)
            {
                matched = event;
                // In wait mode a match counts as late however close it was, so it never adds to
                // the perfect hits.
                if (waiting)
                {
                    accuracy = TimingAccuracy::late;
                }
            }
        }
    }

    NoteHit hit;
    hit.animation = std::move(animation);
    hit.timingAccuracy = accuracy;
    // Early and late matches are rated too. This has to run before appendHit, because the mean is
    // taken from the hits already in m_sessionHits.
    if (matched && played.velocity && std::int64_t(*played.velocity) > 0)
    {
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
    // The run as it stood before this hit; appendHit updates it afterwards.
    hit.streak = currentStreak();
    hit.isReplayed = isReplayed;
    hit.isWaitModeHit = waiting;
    hit.frameTime = frameTime;
    m_bestStreak = std::max(m_bestStreak, currentStreak());
    appendHit(hit);
    auto& effects = byLane ? m_effectsByLane[key] : m_effectsByNote[key];
    // The queue does not own the animation, the recorded hit does; stopRunningEffect therefore has
    // to lock each entry first.
    effects.push_back(hit.animation);
    notifyListeners();
    return matched;
}

// Only reports the notes; they count as missed once addMissedNote records them. Until then each
// call returns them again.
QList<Midi> PlayAlongModel::checkIfNoteMissed(bool grace, double position) const
{
    QList<Midi> missed;
    if (m_showPerfectHits)
    {
        return missed;
    }
    ensureJudgeIndex();
    const double t = position - latencyDelay();
    // With grace a note is held back until the late window of checkIfNoteHit has passed, so it can
    // still be hit. Without it a note is due as soon as its time is over.
    const double margin = grace ? 3.0 * perfectWindow(position) : 0.0;
    const auto& times = m_playable.times;
    auto k = std::size_t(std::upper_bound(times.begin(), times.end(), t - kMissHorizon) - times.begin());
    for (; k < times.size() && times[k] < t; ++k)
    {
        const double m = times[k];
        // Notes before the start of the run were never up for playing, so they are not reported.
        if (t > m + margin && t < m + kMissHorizon && m >= m_runStartTime && !isMatched(m_playable.events[k]))
        {
            missed.append(m_songEvents.at(m_playable.events[k]));
        }
    }
    return missed;
}

void PlayAlongModel::addMissedNote(const Midi& songNote, std::shared_ptr<QVariantAnimation> animation,
                                   double position)
{
    NoteHit hit;
    hit.animation = std::move(animation);
    hit.timingAccuracy = TimingAccuracy::missed;
    hit.color = DrumNotes::colorOf(songNote.note);
    hit.position = DrumNotes::laneOf(songNote.note);
    hit.timestamp = position;
    // Carrying the song note marks it as matched, which keeps checkIfNoteMissed from reporting it
    // again.
    hit.midi = songNote;
    hit.note = songNote.note;
    hit.isReplayed = isInReplayRange(position);
    appendHit(hit);
    notifyListeners();
}

QList<Midi> PlayAlongModel::adminPlayPerfectNotes(double position) const
{
    QList<Midi> due;
    if (!m_showPerfectHits)
    {
        return due;
    }
    ensureJudgeIndex();
    // Looks back two seconds for each beat per second, plus one: at 120 bpm that is 5 s, so at
    // position 20 notes after 15 are considered.
    const double from = position - getUserSelectedBpm(position) / 60.0 * 2.0 - 1.0;
    const auto& times = m_playable.times;
    auto k = std::size_t(std::upper_bound(times.begin(), times.end(), from) - times.begin());
    for (; k < times.size() && times[k] < position; ++k)
    {
        if (!isMatched(m_playable.events[k]))
        {
            due.append(m_songEvents.at(m_playable.events[k]));
        }
    }
    return due;
}

void PlayAlongModel::addPerfectHit(const Midi& songNote, std::shared_ptr<QVariantAnimation> animation)
{
    NoteHit hit;
    hit.animation = std::move(animation);
    hit.timingAccuracy = TimingAccuracy::perfect;
    // Rated with the same fixed velocity that is stored in the hit, and before appendHit, so the
    // hit does not enter its own mean.
    hit.dynamicConsistency = getDynamicConsistency(100, midiVelocityOf(songNote.velocity));
    hit.color = DrumNotes::colorOf(songNote.note);
    hit.position = DrumNotes::laneOf(songNote.note);
    hit.timestamp = songNote.timestamp;
    hit.time = songNote.timestamp;
    hit.velocity = 100;
    hit.midi = songNote;
    hit.note = songNote.note;
    hit.streak = currentStreak();
    hit.isReplayed = isInReplayRange(songNote.timestamp);
    m_bestStreak = std::max(m_bestStreak, currentStreak());
    appendHit(hit);
    notifyListeners();
}

// Records a hit in three lists with different lifetimes: the session list feeds the score, the
// working list decides which notes are taken, and the loop list feeds the guided practice score.
void PlayAlongModel::appendHit(const NoteHit& hit)
{
    m_sessionHits.append(hit);
    // Replayed hits join the lists but leave the streak and the grade counters untouched.
    if (!hit.isReplayed)
    {
        m_streakRun = hit.timingAccuracy == TimingAccuracy::perfect ? m_streakRun + 1 : 0;
        m_validPerfect += hit.timingAccuracy == TimingAccuracy::perfect ? 1 : 0;
        m_validNotMisplayed += hit.timingAccuracy != TimingAccuracy::misplayed ? 1 : 0;
        if (hit.dynamicConsistency)
        {
            ++m_validWithConsistency;
            m_validConsistencySum += *hit.dynamicConsistency;
        }
    }
    m_workingHits.append(hit);
    addWorking(hit);
    m_loopHits.append(hit);
}

void PlayAlongModel::addWorking(const NoteHit& hit)
{
    if (hit.midi)
    {
        // Several hits can carry the same note, but lane and note totals grow only with the first.
        // checkIfNoteHit compares these totals with the number of notes, so counting twice would
        // make free notes look taken.
        if (countOf(m_matchedCount, hit.midi->index) == 0)
        {
            addCount(m_matchedPerLane, DrumNotes::laneOf(hit.midi->note), 1);
            addCount(m_matchedPerNote, hit.midi->note, 1);
        }
        addCount(m_matchedCount, hit.midi->index, 1);
    }
    // Hits made by addMissedNote and addPerfectHit set no frame time, so they block no played note
    // as a duplicate.
    if (hit.frameTime)
    {
        m_framesByLane[qMakePair(qint64(hit.position), *hit.frameTime)] += 1;
        m_framesByNote[qMakePair(qint64(hit.note), *hit.frameTime)] += 1;
    }
}

// Recomputes the counts from m_workingHits. Needed whenever hits are removed from or replaced in
// that list, as addWorking only ever adds.
void PlayAlongModel::rebuildWorkingIndex()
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

// Keeps the session order, which takeValidHitJudgements depends on.
QList<NoteHit> PlayAlongModel::validNoteHits() const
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

int PlayAlongModel::currentStreak() const
{
    // The tutorial shows no streak, although the run is still counted in m_streakRun.
    if (m_sessionHits.isEmpty() || m_mode == PlayAlongMode::tutorial)
    {
        return 0;
    }
    return m_streakRun;
}

std::optional<double> PlayAlongModel::getDynamicConsistency(std::optional<std::int64_t> velocity,
                                                            std::optional<MidiVelocity> velocityClass) const
{
    std::vector<double> recent; // newest first
    // Missed hits have no velocity but still use up one of the nine places, so the mean may rest
    // on fewer values.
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
    // The list runs from newest to oldest, so this drops the oldest. With a single earlier
    // velocity nothing is left to compare with, and the hit rates 1.0.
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
    // A note without a velocity class is treated as normal. With a mean of 80, a soft note played
    // at 84 rates 0.6, a normal one at 95 rates 0.5 and a hard one at 75 rates 0.5.
    switch (velocityClass.value_or(MidiVelocity::normal))
    {
    case MidiVelocity::soft:
        if (v < mean)
        {
            return 1.0;
        }
        distance = (v - mean) / 10.0;
        break;
    case MidiVelocity::normal:
        // Ten steps either side of the mean are free; only what lies beyond them costs.
        if (mean - 10.0 <= v && v <= mean + 10.0)
        {
            return 1.0;
        }
        distance = v < mean - 10.0 ? (mean - 10.0 - v) / 10.0 : (v - (mean + 10.0)) / 10.0;
        break;
    case MidiVelocity::hard:
        if (v > mean)
        {
            return 1.0;
        }
        distance = (mean - v) / 10.0;
        break;
    }
    // Ten steps beyond the tolerated range already give 0, and the clamp keeps larger distances
    // there.
    return std::clamp(1.0 - distance, 0.0, 1.0);
}

// Starts a new run from the given position. Hits leaving the working list free their notes for
// another match, while the session list and the score stay.
void PlayAlongModel::resetNotes(double position)
{
    double x = position;
    if (m_selectedSection && std::abs(x - m_selectedSection->timestamp) <= kLoopStartSnap)
    {
        // A restart at 10.1 in a loop from 10.0 becomes 9.99, so the note at 10.0 is not before
        // the run and can still be reported missed.
        x = m_selectedSection->timestamp - 0.01;
    }
    m_runStartTime = x;
    QList<NoteHit> kept;
    for (const NoteHit& hit : std::as_const(m_workingHits))
    {
        // Keeps hits that checkIfNoteHit already matched to the coming pass: one at 13.95 for the
        // note at 10.0 lies more than 2 s after it, so that note stays taken.
        if (hit.midi && hit.timestamp >= hit.midi->timestamp + kNextPassGap)
        {
            NoteHit moved = hit;
            // Moved onto its note, the hit no longer meets the condition above and is dropped at
            // the next reset, so it holds the note for one pass only.
            moved.timestamp = hit.midi->timestamp;
            kept.append(moved);
        }
    }
    m_workingHits = kept;
    rebuildWorkingIndex();
}

// Does not notify, which resetScore adds, and leaves m_loopHits to clearLoopHits.
void PlayAlongModel::clearScore()
{
    m_sessionHits.clear();
    m_workingHits.clear();
    // With the working list empty, this just clears the match and frame counts.
    rebuildWorkingIndex();
    m_effectsByLane.clear();
    m_effectsByNote.clear();
    m_streakRun = 0;
    m_bestStreak = 0;
    m_validPerfect = 0;
    m_validNotMisplayed = 0;
    m_validWithConsistency = 0;
    m_validConsistencySum = 0.0;
}

void PlayAlongModel::resetScore()
{
    clearScore();
    notifyListeners();
}

void PlayAlongModel::clearLoopHits()
{
    m_loopHits = QList<NoteHit>();
}

// Pairs the list with the session's non-replayed hits by order alone, so it has to come from
// validNoteHits with its order unchanged. If it is shorter, the remaining hits keep their
// judgements.
void PlayAlongModel::takeValidHitJudgements(const QList<NoteHit>& validHits)
{
    qsizetype next = 0;
    for (NoteHit& hit : m_sessionHits)
    {
        if (hit.isReplayed)
        {
            continue;
        }
        if (next >= validHits.size())
        {
            break;
        }
        const NoteHit& rewritten = validHits.at(next++);
        hit.timingAccuracy = rewritten.timingAccuracy;
        hit.dynamicConsistency = rewritten.dynamicConsistency;
    }
    notifyListeners();
}

} // namespace kadenzo
