#pragma once

#include "models/classes/midi.h"
#include "models/classes/note.h"
#include "models/classes/note_hit.h"
#include "models/enums/play_along/midi_velocity.h"
#include "models/enums/play_along/play_along_mode.h"
#include "models/play_along/playable_notes.h"
#include "models/play_along/session_hit_index.h"

#include <QHash>
#include <QList>
#include <QPair>

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <unordered_map>

class QVariantAnimation;

namespace kadenzo
{

class AudioModel;
class SectionLoops;
class TempoMap;

// Hit judging: played notes against the song's playable notes, missed
// notes, the perfect-hits developer mode, streaks and dynamic consistency,
// and the lists of hits a session keeps.
//
// UI thread only, in the order the notes arrive. Reads the song through
// `playable`, the learner's tempo through `tempo` and the looped section
// through `sections`, all by reference. Notifies nobody: the session does.
class PlayAlongJudging
{
public:
    // Running figures of the valid (not replayed) hits, for grading.
    struct ValidFigures
    {
        int perfect = 0;
        int notMisplayed = 0;
        int withConsistency = 0;
        double consistencySum = 0.0;
        // By judgement (TimingAccuracy), as it stands now: also after
        // takeValidHitJudgements().
        int byAccuracy[5] = {};
    };
    // The outcome of a played note: whether a hit was recorded and the
    // song event it matched.
    struct Judgement
    {
        bool recorded = false;
        std::optional<Midi> matched;
    };

    // `audioModel` gives the latency (none: the default latency).
    PlayAlongJudging(const PlayableNotes& playable, const TempoMap& tempo, const SectionLoops& sections,
                     PlayAlongMode mode, bool showPerfectHits, AudioModel* audioModel);

    // `position` is the song position when the note arrived, `frameTime` the
    // song time shown in the frame it arrived in (a second event of the same
    // drum within one frame is dropped unless `waiting`). Records at most
    // one hit.
    Judgement checkIfNoteHit(const Note& played, std::shared_ptr<QVariantAnimation> animation,
                             bool laneMatching, bool waiting, double position, double frameTime,
                             bool countIn);
    // The song events to record as missed now; records nothing.
    QList<Midi> checkIfNoteMissed(bool grace, double position) const;
    void addMissedNote(const Midi& songNote, std::shared_ptr<QVariantAnimation> animation, double position);
    // The perfect-hits developer mode.
    QList<Midi> adminPlayPerfectNotes(double position) const;
    void addPerfectHit(const Midi& songNote, std::shared_ptr<QVariantAnimation> animation);

    // Every hit of the session, the hits the current run judges against,
    // and the hits of the current loop pass.
    const QList<NoteHit>& sessionHits() const { return m_sessionHits; }
    const QList<NoteHit>& workingHits() const { return m_workingHits; }
    const QList<NoteHit>& loopHits() const { return m_loopHits; }
    // The session hits by matched note time, and those whose effect may run.
    const SessionHitIndex& sessionHitIndex() const { return m_sessionHitIndex; }
    // The session hits without the replayed ones, in order.
    QList<NoteHit> validNoteHits() const;
    // Takes back the judgements of a copy of validNoteHits() rewritten since.
    void takeValidHitJudgements(const QList<NoteHit>& validHits);
    const ValidFigures& validFigures() const { return m_valid; }
    int currentStreak() const;
    int bestStreak() const { return m_bestStreak; }
    std::optional<double> getDynamicConsistency(std::optional<std::int64_t> velocity,
                                                std::optional<MidiVelocity> velocityClass) const;

    // Prepares the working hits for playing from that position.
    void resetNotes(double position);
    // Empties the session and working hits and the running figures.
    void clearScore();
    void clearLoopHits() { m_loopHits = QList<NoteHit>(); }
    double runStartTime() const { return m_runStartTime; }
    // [resume position, paused position] of a pause; hits inside are replayed.
    void setReplayRange(double start, double end) { m_replayRange = QList<double>{start, end}; }
    void clearReplayRange() { m_replayRange.clear(); }
    const QList<double>& replayRange() const { return m_replayRange; }

    // The perfect half-window in seconds at that song position.
    double perfectWindow(double songTime) const;
    // Latency compensation in seconds.
    double latencyDelay() const;

private:
    struct Pick
    {
        int event = -1;
        double distance = 0.0;
        double time = 0.0; // the candidate's time as judged
    };
    using Index = PlayableNotes::Index;

    bool isMatched(int event) const;
    Pick nearestUnmatched(const Index& index, std::size_t lo, std::size_t hi, double x, double limit) const;
    bool anyUnmatched(const Index& index, std::size_t lo, std::size_t hi) const;
    void freeWrappedHits(std::int64_t lane, double limit);
    bool isInReplayRange(double time) const;
    void appendHit(const NoteHit& hit);
    void addWorking(const NoteHit& hit);
    void rebuildWorkingIndex();
    void stopRunningEffect(bool byLane, std::int64_t key);

    const PlayableNotes& m_playable;
    const TempoMap& m_tempo;
    const SectionLoops& m_sections;
    PlayAlongMode m_mode;
    bool m_showPerfectHits;
    AudioModel* m_audioModel;

    QList<NoteHit> m_sessionHits;
    SessionHitIndex m_sessionHitIndex;
    QList<NoteHit> m_workingHits;
    QList<NoteHit> m_loopHits;
    QList<double> m_replayRange;
    double m_runStartTime = 0.0;

    // Mirrors of the working hits: matched event identities (with counts),
    // distinct matched events per lane and note, and played (key, frame time).
    std::unordered_map<std::int64_t, int> m_matchedCount;
    std::unordered_map<std::int64_t, int> m_matchedPerLane;
    std::unordered_map<std::int64_t, int> m_matchedPerNote;
    QHash<QPair<qint64, double>, int> m_framesByLane;
    QHash<QPair<qint64, double>, int> m_framesByNote;
    // Hit effects that may still run, per lane and per note, oldest first.
    std::unordered_map<std::int64_t, std::deque<std::weak_ptr<QVariantAnimation>>> m_effectsByLane;
    std::unordered_map<std::int64_t, std::deque<std::weak_ptr<QVariantAnimation>>> m_effectsByNote;
    int m_streakRun = 0;
    int m_bestStreak = 0;
    ValidFigures m_valid;
};

} // namespace kadenzo
