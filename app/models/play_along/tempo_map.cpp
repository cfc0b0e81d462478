#include "models/play_along/tempo_map.h"

#include "services/clock/clock.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kadenzo
{
namespace
{

constexpr double kDefaultBpm = 120.0;
// A tempo that starts this soon after a time already counts at that time.
constexpr double kTempoLookAhead = 0.1 + 0.000001;
constexpr double kNoticeThreshold = 0.5;
constexpr std::chrono::milliseconds kNoticeDuration{3000};
// The longest bar has 255 beats of a whole note: 1020 quarter beats.
constexpr int kMaxBeatsPastEnd = 1024;

// A denominator the bar arithmetic can use: a power of two from 1 to 64.
bool isUsableDenominator(int denominator)
{
    return denominator >= 1 && denominator <= 64 && (denominator & (denominator - 1)) == 0;
}

} // namespace

TempoMap::TempoMap(Clock& clock) : m_clock(clock) {}

TempoMap::~TempoMap() = default;

void TempoMap::addTimeSignature(double time, int numerator, int denominator)
{
    // A byte of 31 in the file gives a denominator of 2^31, which does not
    // fit the library's field; such signatures count as 4/4.
    if (numerator < 1 || !isUsableDenominator(denominator))
    {
        numerator = 4;
        denominator = 4;
    }
    m_timeSignatures.append(TimeSignature{time, numerator, denominator});
}

void TempoMap::clearTempos()
{
    m_tempos.clear();
    m_prefixValid = false;
}

void TempoMap::addTempo(double time, double beatsPerMinute)
{
    // A tempo event of 0 µs arrives as 0 bpm; such entries have no meaning.
    if (!std::isfinite(time) || !std::isfinite(beatsPerMinute) || beatsPerMinute <= 0.0)
    {
        return;
    }
    m_tempos.append(Tempo{time, beatsPerMinute});
    m_prefixValid = false;
}

std::optional<double> TempoMap::finishTempos()
{
    std::stable_sort(m_tempos.begin(), m_tempos.end(),
                     [](const Tempo& a, const Tempo& b) { return a.time < b.time; });
    m_prefixValid = false;
    rebuildPrefix();
    if (m_tempos.isEmpty())
    {
        return std::nullopt;
    }
    return m_tempos.constFirst().bpm;
}

void TempoMap::rebuildPrefix() const
{
    if (m_prefixValid)
    {
        return;
    }
    // In time order whatever the map's order, so the searches below hold.
    QList<Tempo> sorted = m_tempos;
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
    m_prefixValid = true;
}

double TempoMap::songBpm(double songTime) const
{
    rebuildPrefix();
    if (m_tempoBpms.empty())
    {
        return kDefaultBpm;
    }
    const auto after =
        std::upper_bound(m_tempoTimesteps.begin(), m_tempoTimesteps.end(), songTime + kTempoLookAhead);
    const auto taken = after - m_tempoTimesteps.begin();
    return taken == 0 ? m_tempoBpms.front() : m_tempoBpms[std::size_t(taken - 1)];
}

double TempoMap::userSelectedBpm(double songTime) const
{
    return m_userTempo * songBpm(songTime) / songBpm(0.0);
}

double TempoMap::secondsToBeats(double songTime) const
{
    rebuildPrefix();
    if (m_tempoTimesteps.empty())
    {
        return 0.0;
    }
    const auto after = std::upper_bound(m_tempoTimesteps.begin(), m_tempoTimesteps.end(), songTime);
    const std::size_t i = std::size_t(std::max<std::ptrdiff_t>(after - m_tempoTimesteps.begin() - 1, 0));
    return m_prefixBeats[i] + (songTime - m_tempoTimesteps[i]) * m_tempoBpms[i] / 60.0;
}

double TempoMap::beatsToSeconds(double beats) const
{
    rebuildPrefix();
    if (m_prefixBeats.empty())
    {
        return 0.0;
    }
    const auto after = std::upper_bound(m_prefixBeats.begin(), m_prefixBeats.end(), beats);
    const std::ptrdiff_t last = std::ptrdiff_t(m_prefixBeats.size()) - 1;
    const std::size_t i = std::size_t(std::clamp<std::ptrdiff_t>(after - m_prefixBeats.begin() - 1, 0, last));
    return m_tempoTimesteps[i] + (beats - m_prefixBeats[i]) * 60.0 / m_tempoBpms[i];
}

void TempoMap::checkTempoChange(double bpm)
{
    if (m_lastSongTempo && std::abs(*m_lastSongTempo - bpm) > kNoticeThreshold)
    {
        m_tempoChangeNotice = bpm;
        // Replacing the handle cancels a notice timer still running.
        m_tempoChangeTimer = m_clock.singleShot(kNoticeDuration, [this]() { m_tempoChangeNotice.reset(); });
    }
    m_lastSongTempo = bpm;
}

void TempoMap::createBarTimestamps(double songDuration)
{
    // Each step is one quarter beat at the song tempo. A bar starts when the
    // beats counted reach the signature's numerator; at a change of
    // signature the previous numerator ends the bar running into it. The bar
    // in progress at the end is completed, within a bound.
    m_barTimestamps = {0.0};
    const double duration = std::isfinite(songDuration) ? songDuration : 0.0;
    double t = 0.0;
    std::int64_t k = 0;
    const TimeSignature* previous = nullptr;
    int beatsPastEnd = 0;
    while (t < duration || k > 1)
    {
        if (t >= duration && ++beatsPastEnd > kMaxBeatsPastEnd)
        {
            break;
        }
        const TimeSignature* current = nullptr;
        for (const TimeSignature& signature : m_timeSignatures)
        {
            if (signature.time < t + 0.1)
            {
                current = &signature;
            }
        }
        double beat = 60.0 / songBpm(t);
        if (!(beat > 0.000001))
        {
            beat = 0.001;
        }
        if (!current)
        {
            t += beat;
            previous = nullptr;
            continue;
        }
        const double counted = double(k) * double(current->denominator) / 4.0;
        if ((previous && double(previous->numerator) == counted) || double(current->numerator) <= counted)
        {
            m_barTimestamps.append(t);
            k = 1;
        }
        else
        {
            ++k;
        }
        previous = current;
        t += beat;
    }
}

} // namespace kadenzo
