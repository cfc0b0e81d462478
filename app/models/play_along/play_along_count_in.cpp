/*
 * Counts the beats before a song from frame times, clicking on them and then starting playback.
 * start() fixes the number of beats and their spacing from the signature and tempo; beat(), called
 * at each frame, does nothing until the next beat is due. The metronome's mute state is saved in
 * start() and put back by restoreMetronome(), which beat() calls itself when the count runs out;
 * stop() alone leaves the metronome sounding.
 */
#include "models/play_along/play_along_count_in.h"

#include "models/play_along/play_along_driver_context.h"

#include "models/enums/volume_type.h"
#include "models/state/course_model.h"
#include "models/state/duration_model.h"
#include "models/state/guided_practice_model.h"
#include "models/state/play_along_model.h"
#include "models/state/playback_model.h"
#include "models/state/volume_model.h"
#include "services/kadenzo_interop_sender.h"

#include <cmath>

namespace kadenzo
{
namespace
{

// The library's click sounds, by note.
constexpr int kDownbeatClick = 76;
constexpr int kBeatClick = 75;

} // namespace

PlayAlongCountIn::PlayAlongCountIn(const PlayAlongDriverContext& context) : m_ctx(context) {}

void PlayAlongCountIn::start()
{
    PlayAlongModel* playAlong = m_ctx.session.playAlong;
    DurationModel* clock = m_ctx.session.duration;
    if (m_ctx.volume)
    {
        m_metronomeWasMuted = m_ctx.volume->isMuted(VolumeType::metronome);
    }
    // The first due beat raises this to 0, and with no last beat time that one is due at once.
    m_beatIndex = -1;
    m_lastBeatMs.reset();
    const QList<TimeSignature>& signatures = playAlong->timeSignatures();
    std::optional<TimeSignature> signature;
    if (!signatures.isEmpty())
    {
        signature = signatures.constFirst();
        if (m_ctx.course && m_ctx.course->sheetMusicEnabled())
        {
            // The extra millisecond keeps a signature that starts at the position from being
            // missed by rounding. The last match in the list wins, which is the one in force when
            // the list is in time order.
            const double at = clock->position() + 0.001;
            for (const TimeSignature& s : signatures)
            {
                if (s.time <= at)
                {
                    signature = s;
                }
            }
        }
    }
    const int a = signature ? int(signature->numerator) : 4;
    const int b = signature ? int(signature->denominator) : 4;
    m_countInDenominator = b;
    // In x/8 a beat is three eighths long: 6/8 gives 6 / 2 / 1.5 = 2 beats, 4/4 gives 4, and 7/8
    // is truncated to 2.
    const double f = b == 8 ? 1.5 : 1.0;
    const int n = int(std::trunc(double(a) / (double(b) / 4.0) / f));
    QList<int> beats;
    for (int i = 1; i <= n; ++i)
    {
        beats.append(i);
    }
    m_beats = beats;
    // At 100 bpm a beat lasts 600 ms, in x/8 900 ms.
    m_beatInterval = int(std::trunc(1000.0 / playAlong->getUserSelectedBpm(clock->position()) * 60.0 * f));
    if (m_ctx.volume)
    {
        m_ctx.volume->muteVolume(VolumeType::metronome, false);
    }
    m_countingIn = true;
    clock->updateCountdown(0, n, b);
}

void PlayAlongCountIn::stop()
{
    m_countingIn = false;
    m_beats.reset();
    m_ctx.session.duration->updateCountdown(std::nullopt, std::nullopt, std::nullopt);
}

PlayAlongCountIn::Beat PlayAlongCountIn::beat(double nowMs)
{
    if (!m_beats)
    {
        return Beat::counted;
    }
    if (m_lastBeatMs && std::floor(nowMs - *m_lastBeatMs) < m_beatInterval)
    {
        return Beat::counted;
    }
    // Spacing is measured from the frame that counted the beat, so a late frame shifts the beats
    // after it.
    m_lastBeatMs = nowMs;
    ++m_beatIndex;
    PlaybackModel* playback = m_ctx.session.playback;
    if (playback->state() == PlaybackType::paused)
    {
        stop();
        return Beat::paused;
    }
    // Four beats click at index 0 to 3; the song starts one interval after the last click.
    if (m_beatIndex > int(m_beats->size()) - 1)
    {
        stop();
        playback->startPlaying();
        restoreMetronome();
        return Beat::done;
    }
    const GuidedPracticeModel* guided = m_ctx.session.playAlong->guidedPracticeModel();
    // With no loop queued the beats go by without a click or a countdown update.
    if (guided && guided->loops().isEmpty())
    {
        return Beat::counted;
    }
    const int beat = m_beats->at(m_beatIndex);
    if (m_ctx.sender)
    {
        m_ctx.sender->playNote(beat == 1 ? kDownbeatClick : kBeatClick);
    }
    m_ctx.session.duration->updateCountdown(m_beatIndex, int(m_beats->size()), m_countInDenominator);
    return Beat::counted;
}

void PlayAlongCountIn::restoreMetronome()
{
    if (m_metronomeWasMuted && m_ctx.volume)
    {
        m_ctx.volume->muteVolume(VolumeType::metronome, true);
    }
}

} // namespace kadenzo
