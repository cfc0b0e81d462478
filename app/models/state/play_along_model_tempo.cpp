// PlayAlongModel: the tempo map, the user tempo and the song-time
// conversions.
#include "models/state/play_along_model.h"

#include "services/analytics/courses_analytics.h"
#include "services/clock/clock.h"
#include "services/kadenzo_interop_sender.h"

#include <algorithm>
#include <cmath>

namespace kadenzo
{
namespace
{

constexpr double kDefaultBpm = 120.0;
// A tempo that starts this soon after a time already counts at that time.
constexpr double kTempoLookAhead = 0.1 + 0.000001;
constexpr double kNoticeThreshold = 0.5;
constexpr std::chrono::milliseconds kNoticeDuration{3000};

} // namespace

// Fills three parallel lists in time order: where each tempo starts, its bpm and the beats counted
// up to that start. With 120 bpm at 0 s and 60 bpm at 10 s the beats are 0 and 20. Later calls
// return early while m_tempoPrefixValid is set, so a change of the tempo map has to clear it.
void PlayAlongModel::rebuildTempoPrefix() const
{
    if (m_tempoPrefixValid)
    {
        return;
    }
    // In time order whatever the map's order, so the searches below hold.
    QList<Tempo> sorted = m_tempoMap;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Tempo& a, const Tempo& b) { return a.time < b.time; });
    m_tempoTimesteps.clear();
    m_tempoBpms.clear();
    m_prefixBeats.clear();
    for (const Tempo& tempo : sorted)
    {
        const double beats =
            m_prefixBeats.empty()
                ? 0.0
                : m_prefixBeats.back() + (tempo.time - m_tempoTimesteps.back()) * m_tempoBpms.back() / 60.0;
        m_tempoTimesteps.push_back(tempo.time);
        m_tempoBpms.push_back(tempo.bpm);
        m_prefixBeats.push_back(beats);
    }
    m_tempoPrefixValid = true;
}

double PlayAlongModel::getCurrentSongBpm(double songTime) const
{
    rebuildTempoPrefix();
    if (m_tempoBpms.empty())
    {
        return kDefaultBpm;
    }
    // The entry before the first later start applies: a tempo starting at 10 s counts from 9.9 s
    // on. Before the first start, the first tempo is used.
    const auto after =
        std::upper_bound(m_tempoTimesteps.begin(), m_tempoTimesteps.end(), songTime + kTempoLookAhead);
    const auto taken = after - m_tempoTimesteps.begin();
    return taken == 0 ? m_tempoBpms.front() : m_tempoBpms[std::size_t(taken - 1)];
}

double PlayAlongModel::getUserSelectedBpm(double songTime) const
{
    // m_userTempo is measured against the song's opening tempo. Choosing 60 for a song that opens
    // at 120 gives 70 where the song reaches 140.
    return m_userTempo * getCurrentSongBpm(songTime) / getCurrentSongBpm(0.0);
}

void PlayAlongModel::sendBpmTempo(double bpm)
{
    m_userTempo = bpm;
    notifyListeners();
    if (m_guidedPractice)
    {
        setupLoop(true, true);
    }
}

void PlayAlongModel::changeBpmTempo(double bpm)
{
    m_userTempo = bpm;
    notifyListeners();
    CoursesAnalytics::bpmChanged();
    if (m_sender)
    {
        // The speed is a ratio to the opening tempo: 90 bpm in a song that opens at 120 sends
        // 0.75.
        m_sender->setPlaybackSpeed(bpm / getCurrentSongBpm(0.0));
    }
}

double PlayAlongModel::secondsToBeats(double songTime) const
{
    rebuildTempoPrefix();
    if (m_tempoTimesteps.empty())
    {
        return 0.0;
    }
    const auto after = std::upper_bound(m_tempoTimesteps.begin(), m_tempoTimesteps.end(), songTime);
    // Times before the first tempo use entry 0 as well and give negative beats. There is no
    // look-ahead as in getCurrentSongBpm, which keeps the beats free of jumps at a tempo change.
    const std::size_t i = std::size_t(std::max<std::ptrdiff_t>(after - m_tempoTimesteps.begin() - 1, 0));
    return m_prefixBeats[i] + (songTime - m_tempoTimesteps[i]) * m_tempoBpms[i] / 60.0;
}

double PlayAlongModel::beatsToSeconds(double beats) const
{
    rebuildTempoPrefix();
    if (m_prefixBeats.empty())
    {
        return 0.0;
    }
    // The search needs ascending beats, so no tempo may be negative. With 120 bpm until 10 s and
    // 60 bpm after it, beat 25 is 5 beats past entry 1 and gives 15 s.
    const auto after = std::upper_bound(m_prefixBeats.begin(), m_prefixBeats.end(), beats);
    const std::ptrdiff_t last = std::ptrdiff_t(m_prefixBeats.size()) - 1;
    const std::size_t i = std::size_t(std::clamp<std::ptrdiff_t>(after - m_prefixBeats.begin() - 1, 0, last));
    return m_tempoTimesteps[i] + (beats - m_prefixBeats[i]) * 60.0 / m_tempoBpms[i];
}

void PlayAlongModel::checkTempoChange(double bpm)
{
    // The first call has nothing to compare with and only stores its bpm. A step of exactly 0.5
    // raises no notice.
    if (m_lastSongTempo && std::abs(*m_lastSongTempo - bpm) > kNoticeThreshold)
    {
        m_tempoChangeNotice = bpm;
        // Replacing the handle cancels a notice timer still running.
        m_tempoChangeTimer = m_clock.singleShot(kNoticeDuration, [this]() { m_tempoChangeNotice.reset(); });
    }
    m_lastSongTempo = bpm;
}

} // namespace kadenzo
