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
#include "models/play_along/guided_practice_state.h"
#include "models/play_along/highway_bubbles.h"
#include "models/play_along/play_along_grades.h"
#include "models/play_along/play_along_judging.h"
#include "models/play_along/playable_notes.h"
#include "models/play_along/section_loops.h"
#include "models/play_along/sheet_music_state.h"
#include "models/play_along/tempo_map.h"
#include "models/state/state_model.h"
#include "utils/images/image_context.h"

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

class AnalyticsController;
class AudioModel;
class Clock;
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
//
// The session is a façade over components it owns (models/play_along/):
// the tempo map, the sections and loops, the playable-note indexes, hit
// judging, grades, the tutorial's bubble, guided practice and the sheet
// music. It keeps the song events they share and wires them together, and
// it is the only one that notifies: the components change state when it
// calls them, and report the changes their own timers make back to it.
class PlayAlongModel : public StateModel
{
public:
    // `sender` reaches the native song player (none: nothing is sent);
    // `clock` times the tempo-change notice (none: the system clock);
    // tempo and loop changes are reported to `analytics` (none when null).
    PlayAlongModel(bool showPerfectHits, AudioModel* audioModel, Chapter chapter, Course course,
                   Difficulty difficulty, bool jazzLettering, PlayAlongMode mode,
                   KadenzoInteropSender* sender = nullptr, Clock* clock = nullptr,
                   AnalyticsController* analytics = nullptr);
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
    const QList<TimeSignature>& timeSignatures() const { return m_tempo.timeSignatures(); }
    const QList<Tempo>& tempoMap() const { return m_tempo.tempos(); }
    bool allNotesReceived() const { return m_allNotesReceived; }

    // Tempo and time.
    double getCurrentSongBpm(double songTime) const;
    double getUserSelectedBpm(double songTime) const;
    double userTempo() const { return m_tempo.userTempo(); }
    void sendBpmTempo(double bpm);
    void changeBpmTempo(double bpm);
    double secondsToBeats(double songTime) const;
    double beatsToSeconds(double beats) const;
    // Per frame, with the song tempo at the position.
    void checkTempoChange(double bpm);
    // The new song tempo for 3 s after a tempo change.
    std::optional<double> tempoChangeNotice() const { return m_tempo.tempoChangeNotice(); }
    // The start of the section at that fraction (0 to 1) of the song.
    double getTimestampForValue(double fraction) const;

    // Sections.
    virtual const QList<Midi>& getMidiSections() const;
    const QList<Midi>& getTransitions() const;
    const QList<Midi>& sectionMidiNotes() const;
    std::optional<Midi> getMidiLoop(std::int64_t note, std::int64_t velocity) const;
    const std::optional<Midi>& selectedSection() const { return m_sections.selected(); }
    void changeMidiSection(const Midi& section);
    QString getSectionLabel(const TextLookup& texts) const;
    double getBigScrubberPosition(double songPosition, double width) const;
    // Fills the bar start times for a song of that length in seconds.
    void createBarTimestamps(double songDuration);
    const QList<double>& barTimestamps() const { return m_tempo.barTimestamps(); }

    // Notation: the song's notes as drum notation, one list for the whole
    // song, replaced by every run (at each play start, and again when the
    // bar start times are rebuilt after a run); notifies once per run.
    void calculateSheetMusic();
    const std::optional<QList<SheetMusicItem>>& sheetMusicItems() const { return m_sheetMusic.items(); }
    // Grows with every run: views key what they derive from the items on it.
    int sheetMusicVersion() const { return m_sheetMusic.version(); }
    // Rounds to 7 decimal places, halves away from zero.
    static double doublePrecision(double value);

    // Images: the four count-in numbers in order, then the tempo-change
    // icon, for the display's density; a missing number ends the numbers.
    // Not waited for.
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
    virtual bool isGuidedPracticeRunning() const { return m_guided.isRunning(); }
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
    const QList<NoteHit>& sessionHits() const { return m_judging.sessionHits(); }
    const QList<NoteHit>& workingHits() const { return m_judging.workingHits(); }
    const QList<NoteHit>& loopHits() const { return m_judging.loopHits(); }
    // The session hits by matched note time, and those whose effect may run.
    const SessionHitIndex& sessionHitIndex() const { return m_judging.sessionHitIndex(); }
    const QList<double>& replayRange() const { return m_judging.replayRange(); }

    // Guided practice: the practice screen attaches its model (replacing
    // any earlier one, whose pending steps are dropped); none without.
    GuidedPracticeModel* guidedPracticeModel() const { return m_guided.model(); }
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
    TutorialBubbleType tutorialBubbleType() const { return m_bubbles.type(); }
    bool isTutorialBubbleVisible() const { return m_bubbles.isVisible(); }
    // The song notes the bubble points at, by highway lane.
    const QList<Midi>& bubbleNotes() const { return m_bubbles.notes(); }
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
    // How many of validNoteHits() carry that judgement, without a copy.
    int validHitCount(TimingAccuracy accuracy) const
    {
        return m_judging.validFigures().byAccuracy[int(accuracy)];
    }
    // Takes back the judgements of a copy of validNoteHits() that the end
    // of a tutorial's tracking rewrote; notifies.
    void takeValidHitJudgements(const QList<NoteHit>& validHits);
    int currentStreak() const;
    int bestStreak() const { return m_judging.bestStreak(); }
    std::optional<double> getDynamicConsistency(std::optional<std::int64_t> velocity,
                                                std::optional<MidiVelocity> velocityClass) const;
    // Prepares the working hits for playing from that position.
    void resetNotes(double position);
    // Empties the session and working hits; notifies.
    void resetScore();
    void clearLoopHits();
    double runStartTime() const { return m_judging.runStartTime(); }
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
    const std::optional<NoteHighwaySummary>& result() const { return m_grades.result(); }

private:
    void sortSongEvents();
    // The song events changed: the look-ups built from them are rebuilt.
    void songEventsChanged();
    void loadCountInImage(const ImageContext& context, int position);
    bool hasListeners() const;

    // The session: what it plays, how and for whom.
    PlayAlongMode m_mode;
    Course m_course;
    Chapter m_chapter;
    Difficulty m_difficulty;
    AudioModel* m_audioModel;
    bool m_showPerfectHits;
    bool m_jazzLettering;
    bool m_isTutorial;
    QDateTime m_creationTime;
    KadenzoInteropSender* m_sender;
    AnalyticsController* m_analytics = nullptr;
    Clock& m_clock;

    // The song events, shared by the components below.
    QList<Midi> m_songEvents;
    // Arrival number of the next song event.
    std::int64_t m_nextArrival = 0;
    bool m_songEventsSorted = true;
    bool m_allNotesReceived = false;

    // Runs and the tutorial's transport, kept for the session driver.
    bool m_restartFlag = false;
    int m_restartCounter = 0;
    int m_stopCounter = 0;
    int m_tutorialHitCounter = 0;
    bool m_userPause = false;
    bool m_wasRunning = false;

    std::optional<QList<QImage>> m_countInImages;
    std::optional<QImage> m_tempoChangeIcon;

    // The components; each reads what it needs of the ones above it.
    PlayableNotes m_playable{m_songEvents};
    TempoMap m_tempo{m_clock};
    SectionLoops m_sections{m_songEvents};
    PlayAlongJudging m_judging;
    PlayAlongGrades m_grades{m_playable, m_judging};
    HighwayBubbles m_bubbles;
    GuidedPracticeState m_guided{m_clock};
    SheetMusicState m_sheetMusic;
};

} // namespace kadenzo
