/*
 * Lays out a song's beats as a sorted list of click times, then passes on those that fall in each
 * block the player announces. The message thread sets the tempo map and length, builds the list
 * and then starts; with an empty list, starting leaves the metronome off. The audio thread reads
 * the list and the listeners without a lock, so the methods that change either one do so only
 * while the metronome is not running.
 */
#include "audio/metronome.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <thread>

namespace kadenzo
{
Metronome::~Metronome()
{
    withdraw();
}

void Metronome::setTempoMap(const TempoList& newTempos, const TimeSignatureList& newTimeSignatures)
{
    tempos = newTempos;
    timeSignatures = newTimeSignatures;
}

void Metronome::addListener(MetronomeListener* listener)
{
    const bool wasRunning = running;
    withdraw();
    listeners.addIfNotAlreadyThere(listener);
    running = wasRunning;
}

void Metronome::removeListener(MetronomeListener* listener)
{
    const bool wasRunning = running;
    withdraw();
    listeners.removeFirstMatchingValue(listener);
    running = wasRunning;
}

void Metronome::buildClicks()
{
    // An existing list is kept even if the tempo map has changed since; reset() has to empty it
    // first.
    if (!clicks.empty() || songLength <= 0 || running)
        return;

    // Both lists in time order (songs may list them per track), walked with
    // one moving index each as the clicks advance.
    auto signatures = timeSignatures;
    std::stable_sort(signatures.begin(), signatures.end(),
                     [](const TimeSignatureEntry& a, const TimeSignatureEntry& b)
                     { return a.time < b.time; });
    // A tempo of 0 or less would make the step between clicks infinite or negative, so the
    // previous tempo carries on instead.
    TempoList usable;
    std::copy_if(tempos.begin(), tempos.end(), std::back_inserter(usable),
                 [](const TempoEntry& e) { return e.beatsPerMinute > 0; });
    std::stable_sort(usable.begin(), usable.end(),
                     [](const TempoEntry& a, const TempoEntry& b) { return a.time < b.time; });

    size_t nextSignature = 0, nextTempo = 0;
    int numerator = 4, denominator = 4;
    double tempo = 120.0;
    double t = 0.0;
    int beat = 1;
    do
    {
        const auto millis = std::floor(t * 1000.0);
        for (; nextSignature < signatures.size() &&
               std::ceil(signatures[nextSignature].time * 1000.0) <= millis;
             ++nextSignature)
        {
            numerator = signatures[nextSignature].numerator;
            denominator = signatures[nextSignature].denominator;
        }
        for (; nextTempo < usable.size() && usable[nextTempo].time <= t + 0.1; ++nextTempo)
            tempo = usable[nextTempo].beatsPerMinute;
        // In x/8 bars one click spans three eighths. In 6/8 at 120 bpm the clicks are 0.75 s
        // apart, and the bar closes at beat 2, where 2 * 0.25 * 8 * 1.5 = 6.
        const double e = denominator == 8 ? 1.5 : 1.0;

        clicks.push_back({t, beat == 1});
        t += 60.0 / juce::jmin(tempo, maxTempo) * e;
        beat = beat * 0.25 * denominator * e >= numerator ? 1 : beat + 1;
    } while (songLength > t && clicks.size() < maxClicks);
}

void Metronome::start()
{
    running = !clicks.empty();
}

void Metronome::stop()
{
    withdraw();
    tellStopped();
}

void Metronome::reset()
{
    withdraw();
    clicks.clear();
    tellStopped();
}

void Metronome::tellStopped()
{
    for (int i = listeners.size(); --i >= 0;)
        listeners.getUnchecked(i)->metronomeStopped();
}

void Metronome::withdraw()
{
    running = false;
    // An audio thread that saw the metronome running is still inside.
    while (audioInside.load() != 0)
        std::this_thread::yield();
}

void Metronome::playerBlockAhead(const KadenzoAudioPlayer::BlockAhead& next)
{
    // The count goes up before `running` is read, while withdraw() clears `running` before it
    // reads the count, so at least one side sees the other. Swapping either pair would let a
    // lookup overlap a change.
    audioInside.fetch_add(1);
    if (running.load())
    {
        for (int s = 0; s < next.numStretches; ++s)
        {
            const auto& stretch = next.stretches[s];
            // Clicks are in time order: the first one not before the stretch.
            auto it = std::lower_bound(clicks.begin(), clicks.end(), stretch.from,
                                       [](const Click& c, double time) { return c.time < time; });
            // A click exactly at `to` is left out, so a stretch that starts there does not sound
            // it twice.
            for (; it != clicks.end() && it->time < stretch.to; ++it)
            {
                const auto frame = stretch.firstFrame + (it->time - stretch.from) * next.framesPerSecond;
                const int note = normalNote + (it->firstBeat ? 1 : 0);
                for (int i = listeners.size(); --i >= 0;)
                    listeners.getUnchecked(i)->metronomeClick(clickChannel, note, 1.0f,
                                                              juce::jmax(0, (int)std::lround(frame)));
            }
        }
    }
    audioInside.fetch_sub(1);
}
} // namespace kadenzo
