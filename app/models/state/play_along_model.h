#pragma once

#include "models/classes/midi.h"
#include "models/classes/note.h"
#include "models/classes/note_highway_summary.h"
#include "models/classes/note_hit.h"
#include "models/classes/sheet_music_item.h"
#include "models/classes/tempo.h"
#include "models/classes/time_signature.h"
#include "models/database/chapter.h"
#include "models/database/course.h"
#include "models/database/difficulty.h"
#include "models/enums/play_along/midi_velocity.h"
#include "models/enums/play_along/play_along_mode.h"
#include "models/enums/play_along/tutorial_bubble_type.h"
#include "models/state/state_model.h"
#include "utils/images/image_loader.h"

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QList>

#include <deque>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class QVariantAnimation;

namespace kadenzo
{

class AudioModel;
class Clock;
class ClockTimer;
class DurationModel;
class GuidedPracticeModel;
class KadenzoInteropSender;

// The state of one play-along session: the song as the native library
// streams it back (events, time signatures, tempo map), the conversions
// between song seconds and beats, the user tempo, the song's sections and
// bars, and the images the session draws.
//
// Everything runs on the UI thread, in the order the native events arrive.
// Views read the lists by reference and never change them. The song is
// filled once per stream; the look-ups that views make on every frame use
// arrays built once per stream (and again when the tempo map changes).
class PlayAlongModel : public StateModel
{
public:
    // `sender` reaches the native song player (none: nothing is sent);
    // `clock` times the tempo-change notice (none: the system clock).
    PlayAlongModel(bool showPerfectHits, AudioModel* audioModel, Chapter chapter, Course course,
                   Difficulty difficulty, bool jazzLettering, PlayAlongMode mode,
                   KadenzoInteropSender* sender = nullptr, Clock* clock = nullptr);
    ~PlayAlongModel() override;

    // The song stream. None of these notifies: listeners learn of the song
    // at "timeSignaturesSent" (the receiver notifies), "temposSent" and
    // "sentAllMidi". The receiver has checked the argument types.
    virtual void startSendingMidi();
    // `index` is the library's number of the event within its track.
    virtual void addMidiData(int index, double time, double duration, int note, int velocity);
    // The last music time is not used.
    virtual void sentAllMidi(std::optional<double> lastMusicTime);
    virtual void startSendingTimeSignatures();
    virtual void addTimeSignature(double time, int numerator, int denominator);
    virtual void startSendingTempos();
    virtual void addTempo(double time, double beatsPerMinute);
    virtual void temposSent();

    // The song, in time order once the song events are complete.
    const QList<Midi>& songEvents() const { return m_songEvents; }
    const QList<TimeSignature>& timeSignatures() const { return m_timeSignatures; }
    const QList<Tempo>& tempoMap() const { return m_tempoMap; }
    bool allNotesReceived() const { return m_allNotesReceived; }

    // Tempo and time.
    double getCurrentSongBpm(double songTime) const;
    double getUserSelectedBpm(double songTime) const;
    double userTempo() const { return m_userTempo; }
    void sendBpmTempo(double bpm);
    void changeBpmTempo(double bpm);
    double secondsToBeats(double songTime) const;
    double beatsToSeconds(double beats) const;
    // Per frame, with the song tempo at the position.
    void checkTempoChange(double bpm);
    // The new song tempo for 3 s after a tempo change.
    std::optional<double> tempoChangeNotice() const { return m_tempoChangeNotice; }
    // The start of the section at that fraction (0 to 1) of the song.
    double getTimestampForValue(double fraction) const;

    // Sections.
    virtual const QList<Midi>& getMidiSections() const;
    const QList<Midi>& getTransitions() const;
    const QList<Midi>& sectionMidiNotes() const;
    std::optional<Midi> getMidiLoop(std::int64_t note, std::int64_t velocity) const;
    const std::optional<Midi>& selectedSection() const { return m_selectedSection; }
    void changeMidiSection(const Midi& section);
    QString getSectionLabel() const;
    double getBigScrubberPosition(double songPosition, double width) const;
    // Fills the bar start times for a song of that length in seconds.
    void createBarTimestamps(double songDuration);
    const QList<double>& barTimestamps() const { return m_barTimestamps; }

    // Notation: the song's notes as drum notation, one list for the whole
    // song, replaced by every run (at each play start, and again when the
    // bar start times are rebuilt after a run); notifies once per run.
    void calculateSheetMusic();
    const std::optional<QList<SheetMusicItem>>& sheetMusicItems() const { return m_sheetMusicItems; }
    // Grows with every run: views key what they derive from the items on it.
    int sheetMusicVersion() const { return m_sheetMusicVersion; }
    // Rounds to 7 decimal places, halves away from zero.
    static double doublePrecision(double value);

    // Images.
    void setupImages(const ImageContext& context);
    const std::optional<QList<QImage>>& countInImages() const { return m_countInImages; }
    const std::optional<QImage>& tempoChangeIcon() const { return m_tempoChangeIcon; }

    // Restarting a run.
    void restart();
    virtual void reset();
    bool restartFlag() const { return m_restartFlag; }
    void clearRestartFlag() { m_restartFlag = false; }
    int restartCounter() const { return m_restartCounter; }

    // The session.
    PlayAlongMode mode() const { return m_mode; }
    virtual bool isPracticeMode() const { return m_mode == PlayAlongMode::practice; }
    // Whether guided practice steps through the song.
    virtual bool isGuidedPracticeRunning() const { return m_guidedPractice != nullptr; }
    virtual bool isTutorial() const { return m_isTutorial; }
    bool showPerfectHits() const { return m_showPerfectHits; }
    bool jazzLettering() const { return m_jazzLettering; }
    const Course& course() const { return m_course; }
    const Chapter& chapter() const { return m_chapter; }
    const Difficulty& difficulty() const { return m_difficulty; }
    AudioModel* audioModel() const { return m_audioModel; }
    const QDateTime& creationTime() const { return m_creationTime; }
    // The tutorial's stops at a missed note, and its notes hit in the
    // current stop; the session driver keeps both.
    int stopCounter() const { return m_stopCounter; }
    void addStop() { ++m_stopCounter; }
    int tutorialHitCounter() const { return m_tutorialHitCounter; }
    void setTutorialHitCounter(int count) { m_tutorialHitCounter = count; }
    const QList<NoteHit>& sessionHits() const { return m_sessionHits; }
    const QList<NoteHit>& workingHits() const { return m_workingHits; }
    const QList<NoteHit>& loopHits() const { return m_loopHits; }
    const QList<double>& replayRange() const { return m_replayRange; }

    // Guided practice: the practice screen attaches its model (replacing
    // any earlier one, whose pending steps are dropped); none without.
    GuidedPracticeModel* guidedPracticeModel() const { return m_guidedPractice.get(); }
    void setGuidedPracticeModel(std::unique_ptr<GuidedPracticeModel> model);
    // Selects the first queued loop and sets the tempo for it. Unless both
    // flags are set, the chapter's tempo is sent first.
    void setupLoop(bool first, bool second);
    // Loop scoring when the song clock sees a loop wrap: scores the pass and
    // advances guided practice; does nothing without guided practice.
    virtual void onLoopComplete();
    // The play/pause toggle of a tutorial: whether the learner paused and
    // whether the song ran at that moment.
    bool userPause() const { return m_userPause; }
    void setUserPause(bool value) { m_userPause = value; }
    bool wasRunning() const { return m_wasRunning; }
    void setWasRunning(bool value) { m_wasRunning = value; }

    // The tutorial's speech bubble.
    TutorialBubbleType tutorialBubbleType() const { return m_bubbleType; }
    bool isTutorialBubbleVisible() const { return m_bubbleVisible; }
    // The song notes the bubble points at, by highway lane.
    const QList<Midi>& bubbleNotes() const { return m_bubbleNotes; }
    void showTutorialBubble(const DurationModel& songClock, TutorialBubbleType type);
    void hideTutorialBubble();
    void removeNoteFromBubble(const Midi& songNote);
    // The introductory sequences; a restart after `restartCounter` was
    // taken ends a sequence before its second bubble.
    void startBasicTutorial();
    void startModerateTutorial(int restartCounter);
    void startChallengingTutorial(int restartCounter);

    // Hit judging. `position` is the song position when the note arrived,
    // `frameTime` the song time shown in the frame it arrived in (a second
    // event of the same drum within one frame is dropped unless `waiting`).
    // Returns the matched song event; records at most one hit and notifies.
    std::optional<Midi> checkIfNoteHit(const Note& played, std::shared_ptr<QVariantAnimation> animation,
                                       bool laneMatching, bool waiting, double position, double frameTime,
                                       bool countIn);
    // The song events to record as missed now; records nothing.
    QList<Midi> checkIfNoteMissed(bool grace, double position) const;
    void addMissedNote(const Midi& songNote, std::shared_ptr<QVariantAnimation> animation, double position);
    // The perfect-hits developer mode.
    QList<Midi> adminPlayPerfectNotes(double position) const;
    void addPerfectHit(const Midi& songNote, std::shared_ptr<QVariantAnimation> animation);
    // The session hits without the replayed ones, in order.
    QList<NoteHit> validNoteHits() const;
    // Takes back the judgements of a copy of validNoteHits() that the end
    // of a tutorial's tracking rewrote; notifies.
    void takeValidHitJudgements(const QList<NoteHit>& validHits);
    int currentStreak() const;
    int bestStreak() const { return m_bestStreak; }
    std::optional<double> getDynamicConsistency(std::optional<std::int64_t> velocity,
                                                std::optional<MidiVelocity> velocityClass) const;
    // Prepares the working hits for playing from that position.
    void resetNotes(double position);
    // Empties the session and working hits; notifies.
    void resetScore();
    void clearLoopHits();
    double runStartTime() const { return m_runStartTime; }
    // Set by the song clock when the learner pauses: [resume position, paused position].
    void setReplayRange(double start, double end);
    // The perfect half-window in seconds at that song position.
    double perfectWindow(double songTime) const;
    // Latency compensation in seconds.
    double latencyDelay() const;
    // Playable notes of the song (note above 29).
    int playableNoteCount() const;

    // Grades and the session summary; every ratio of a song without
    // playable notes is 0.
    double getGrade() const;
    static double scoringGrade(double timingRatio, double consistency);
    double getTutorialGrade() const;
    std::optional<double> getDynamicConsistencyTotal() const;
    std::optional<SummaryDynamicConsistency> getDynamicConsistencySummary() const;
    void calculateSummary();
    const std::optional<NoteHighwaySummary>& result() const { return m_result; }

private:
    void sortSongEvents();
    void rebuildSections() const;
    void rebuildTempoPrefix() const;
    void loadCountInImage(const ImageContext& context, int position);

    // Judging indexes: playable events (positions in m_songEvents) by time,
    // per lane and per note.
    struct EventIndex
    {
        std::vector<int> events;
        std::vector<double> times;
    };
    struct Pick
    {
        int event = -1;
        double distance = 0.0;
        double time = 0.0; // the candidate's time as judged
    };
    void ensureJudgeIndex() const;
    const EventIndex* laneIndex(std::int64_t lane) const;
    const EventIndex* noteIndex(std::int64_t note) const;
    bool isMatched(int event) const;
    Pick nearestUnmatched(const EventIndex& index, std::size_t lo, std::size_t hi, double x,
                          double limit) const;
    bool anyUnmatched(const EventIndex& index, std::size_t lo, std::size_t hi) const;
    bool isInReplayRange(double time) const;
    void appendHit(const NoteHit& hit);
    void addWorking(const NoteHit& hit);
    void rebuildWorkingIndex();
    void clearScore();
    void stopRunningEffect(bool byLane, std::int64_t key);
    bool hasListeners() const;
    void runBubble(TutorialBubbleType type, std::chrono::milliseconds shown, std::function<void()> then);

    QList<NoteHit> m_sessionHits;
    QList<NoteHit> m_workingHits;
    QList<NoteHit> m_loopHits;
    PlayAlongMode m_mode;
    std::optional<QList<QImage>> m_countInImages;
    std::optional<QImage> m_tempoChangeIcon;
    QDateTime m_creationTime;
    int m_stopCounter = 0;
    int m_tutorialHitCounter = 0;
    QList<Midi> m_songEvents;
    QList<TimeSignature> m_timeSignatures;
    QList<Tempo> m_tempoMap;
    QList<double> m_barTimestamps;
    double m_userTempo = 120.0;
    std::optional<Midi> m_selectedSection;
    bool m_allNotesReceived = false;
    Course m_course;
    Chapter m_chapter;
    Difficulty m_difficulty;
    AudioModel* m_audioModel;
    bool m_showPerfectHits;
    bool m_jazzLettering;
    bool m_isTutorial;
    QList<double> m_replayRange;
    std::optional<double> m_tempoChangeNotice;
    std::optional<double> m_lastSongTempo;
    bool m_restartFlag = false;
    int m_restartCounter = 0;
    std::unique_ptr<ClockTimer> m_tempoChangeTimer;

    // Arrival number of the next song event.
    std::int64_t m_nextArrival = 0;
    bool m_songEventsSorted = true;
    // Built from the song events at their first look-up after a change.
    mutable bool m_sectionsValid = false;
    mutable QList<Midi> m_sections;
    mutable QList<Midi> m_transitions;
    mutable QList<Midi> m_sectionMarkers;
    // Built from the tempo map (in time order) after each change.
    mutable bool m_tempoPrefixValid = false;
    mutable std::vector<double> m_tempoTimesteps;
    mutable std::vector<double> m_tempoBpms;
    mutable std::vector<double> m_prefixBeats;

    mutable bool m_judgeIndexValid = false;
    mutable EventIndex m_playable;
    mutable std::unordered_map<std::int64_t, EventIndex> m_byLane;
    mutable std::unordered_map<std::int64_t, EventIndex> m_byNote;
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
    // Running figures of the valid hits.
    int m_streakRun = 0;
    int m_bestStreak = 0;
    int m_validPerfect = 0;
    int m_validNotMisplayed = 0;
    int m_validWithConsistency = 0;
    double m_validConsistencySum = 0.0;
    double m_runStartTime = 0.0;
    bool m_userPause = false;
    TutorialBubbleType m_bubbleType = TutorialBubbleType::perfect;
    bool m_bubbleVisible = false;
    QList<Midi> m_bubbleNotes;
    std::vector<std::unique_ptr<ClockTimer>> m_bubbleTimers;
    bool m_wasRunning = false;
    std::optional<NoteHighwaySummary> m_result;
    std::optional<QList<SheetMusicItem>> m_sheetMusicItems;
    int m_sheetMusicVersion = 0;
    std::unique_ptr<GuidedPracticeModel> m_guidedPractice;
    // The 4 s and 4.5 s steps after a passed loop.
    std::unique_ptr<ClockTimer> m_loopPassedTimer;
    std::unique_ptr<ClockTimer> m_nextLoopTimer;

    KadenzoInteropSender* m_sender;
    Clock& m_clock;
};

} // namespace kadenzo
