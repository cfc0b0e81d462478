#pragma once

#include "models/classes/midi.h"
#include "models/classes/note_hit.h"
#include "models/classes/tempo.h"
#include "models/classes/time_signature.h"
#include "models/database/chapter.h"
#include "models/database/course.h"
#include "models/database/difficulty.h"
#include "models/enums/play_along/play_along_mode.h"
#include "models/state/state_model.h"
#include "utils/images/image_loader.h"

#include <QDateTime>
#include <QImage>
#include <QList>

#include <memory>
#include <optional>
#include <vector>

namespace kadenzo
{

class AudioModel;
class Clock;
class ClockTimer;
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
    const QList<Midi>& getMidiSections() const;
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

    // Images.
    void setupImages(const ImageContext& context);
    const std::optional<QList<QImage>>& countInImages() const { return m_countInImages; }
    const std::optional<QImage>& tempoChangeIcon() const { return m_tempoChangeIcon; }

    // Restarting a run.
    void restart();
    void reset();
    bool restartFlag() const { return m_restartFlag; }
    void clearRestartFlag() { m_restartFlag = false; }
    int restartCounter() const { return m_restartCounter; }

    // The session.
    PlayAlongMode mode() const { return m_mode; }
    bool isTutorial() const { return m_isTutorial; }
    bool showPerfectHits() const { return m_showPerfectHits; }
    bool jazzLettering() const { return m_jazzLettering; }
    const Course& course() const { return m_course; }
    const Chapter& chapter() const { return m_chapter; }
    const Difficulty& difficulty() const { return m_difficulty; }
    AudioModel* audioModel() const { return m_audioModel; }
    const QDateTime& creationTime() const { return m_creationTime; }
    const QList<NoteHit>& sessionHits() const { return m_sessionHits; }
    const QList<NoteHit>& workingHits() const { return m_workingHits; }
    const QList<NoteHit>& loopHits() const { return m_loopHits; }
    const QList<double>& replayRange() const { return m_replayRange; }

private:
    void sortSongEvents();
    void rebuildSections() const;
    void rebuildTempoPrefix() const;
    void loadCountInImage(const ImageContext& context, int position);

    QList<NoteHit> m_sessionHits;
    QList<NoteHit> m_workingHits;
    QList<NoteHit> m_loopHits;
    PlayAlongMode m_mode;
    std::optional<QList<QImage>> m_countInImages;
    std::optional<QImage> m_tempoChangeIcon;
    QDateTime m_creationTime;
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

    KadenzoInteropSender* m_sender;
    Clock& m_clock;
};

} // namespace kadenzo
