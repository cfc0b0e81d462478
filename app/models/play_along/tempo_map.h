#pragma once

#include "models/classes/tempo.h"
#include "models/classes/time_signature.h"

#include <QList>

#include <memory>
#include <optional>
#include <vector>

namespace kadenzo
{

class Clock;
class ClockTimer;

// The song's meter and tempo: its time signatures and tempo map as the
// native library streams them, the conversions between song seconds and
// beats, the tempo the learner chose, the notice of a tempo change and the
// bar start times.
//
// UI thread only. Notifies nobody: the session that owns it does.
class TempoMap
{
public:
    // `clock` times the tempo-change notice.
    explicit TempoMap(Clock& clock);
    ~TempoMap();

    // Time signatures. A signature the bar arithmetic cannot use counts as 4/4.
    void clearTimeSignatures() { m_timeSignatures.clear(); }
    void addTimeSignature(double time, int numerator, int denominator);
    const QList<TimeSignature>& timeSignatures() const { return m_timeSignatures; }

    // Tempos. Entries without meaning (0 bpm, not finite) are dropped.
    void clearTempos();
    void addTempo(double time, double beatsPerMinute);
    // Puts the map in time order; the first tempo, none for an empty map.
    std::optional<double> finishTempos();
    const QList<Tempo>& tempos() const { return m_tempos; }

    // The song tempo at that time; a change up to 100 ms ahead counts; 120
    // without a map.
    double songBpm(double songTime) const;
    // The learner's tempo scaled by the song's tempo changes.
    double userSelectedBpm(double songTime) const;
    double userTempo() const { return m_userTempo; }
    void setUserTempo(double bpm) { m_userTempo = bpm; }
    double secondsToBeats(double songTime) const;
    double beatsToSeconds(double beats) const;

    // Per frame, with the song tempo at the position: a change of more than
    // half a beat per minute shows the new tempo for 3 s.
    void checkTempoChange(double bpm);
    std::optional<double> tempoChangeNotice() const { return m_tempoChangeNotice; }

    // Fills the bar start times for a song of that length in seconds.
    void createBarTimestamps(double songDuration);
    const QList<double>& barTimestamps() const { return m_barTimestamps; }

private:
    void rebuildPrefix() const;

    QList<TimeSignature> m_timeSignatures;
    QList<Tempo> m_tempos;
    double m_userTempo = 120.0;
    QList<double> m_barTimestamps;
    std::optional<double> m_tempoChangeNotice;
    std::optional<double> m_lastSongTempo;
    std::unique_ptr<ClockTimer> m_tempoChangeTimer;
    Clock& m_clock;

    // Built from the tempo map (in time order) after each change.
    mutable bool m_prefixValid = false;
    mutable std::vector<double> m_tempoTimesteps;
    mutable std::vector<double> m_tempoBpms;
    mutable std::vector<double> m_prefixBeats;
};

} // namespace kadenzo
