// Song playback figures on the live output (start a JACK dummy server:
// jackd -r -d dummy -r 44100 -p 128):
//   1. a 5-minute drum track's MIDI file from sendMidiFile to "sentAllMidi";
//   2. the audio thread's block time while song, MIDI drums and metronome play,
//      with a seek to 4:00 and back, pad hits and a repeating section
//      along the way, and the heap allocations inside the audio callback
//      (counted by the program's own malloc; not in sanitized builds);
//   3. metronome drift (trend of where each click sounds in the track against
//      its beat) and jitter.
// Usage: kadenzo_songs_bench [seconds of playback, default 300] [--smoke]
// The smoke run plays 4 seconds of a 10-second track, the section for one.
#include "drum_sound/test_sounds.h"
#include "interface/interface_state.h"
#include "interface/user_action_handler.h"
#include "songs/song_fixtures.h"
#include "support/library_rig.h"
#include "support/smoke.h"
#if KADENZO_COUNT_ALLOCATIONS
#include "support/allocation_counter.h"
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>
#include <time.h>

using namespace kadenzo;
using namespace kadenzo::test;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace
{
void run(const std::function<void(UserActionHandler&)>& work)
{
    runOnMessageThread(work, 30000);
}

// 120 bpm, 4/4: 16th hi-hats, kick on 1 and 3, snare on 2 and 4.
SharedBytes drumTrack(double lengthSeconds)
{
    juce::MidiMessageSequence conductor, drums;
    conductor.addEvent(at(juce::MidiMessage::tempoMetaEvent(500000), 0));
    conductor.addEvent(at(juce::MidiMessage::timeSignatureMetaEvent(4, 4), 0));
    const int sixteenth = ticksPerQuarter / 4;
    const int count = (int)(lengthSeconds * 8);
    for (int i = 0; i < count; ++i)
    {
        const double t = i * sixteenth;
        auto add = [&](int note, int velocity)
        {
            drums.addEvent(at(juce::MidiMessage::noteOn(10, note, (juce::uint8)velocity), t));
            drums.addEvent(at(juce::MidiMessage::noteOff(10, note), t + sixteenth / 2));
        };
        add(42, 70 + (i % 4 == 0 ? 30 : 0));
        if (i % 8 == 0)
            add(36, 110);
        if (i % 8 == 4)
            add(38, 100);
    }
    return midiFileBytes({conductor, drums});
}

double threadCpuUs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return (double)t.tv_sec * 1.0e6 + (double)t.tv_nsec / 1000.0;
}

// The start probe stands in for the synthesiser as the device manager's
// first callback (which the synthesiser must stay, rendering each block before
// the tracks): it marks the block's start and renders the synthesiser.
class BlockProbe : public juce::AudioIODeviceCallback
{
public:
    explicit BlockProbe(juce::AudioIODeviceCallback& first) : firstCallback(&first) {}
    explicit BlockProbe(BlockProbe* startProbe) : start(startProbe) {}
    void audioDeviceIOCallbackWithContext(const float* const* in, int numIn, float* const* out, int numOut,
                                          int numSamples,
                                          const juce::AudioIODeviceCallbackContext& context) override
    {
        const auto now = Clock::now();
        const auto cpuNow = threadCpuUs();
        if (start == nullptr)
        {
            began = now;
            beganCpuUs = cpuNow;
#if KADENZO_COUNT_ALLOCATIONS
            test::allocations::setCountingOnThisThread(counting);
#endif
            firstCallback->audioDeviceIOCallbackWithContext(in, numIn, out, numOut, numSamples, context);
            return;
        }
#if KADENZO_COUNT_ALLOCATIONS
        test::allocations::setCountingOnThisThread(false);
#endif
        const auto us = std::chrono::duration<double, std::micro>(now - start->began).count();
        worstUs = std::max(worstUs.load(), us);
        // The thread's own CPU time: what the block cost, without the time
        // it was preempted on a busy machine.
        const auto cpuUs = cpuNow - start->beganCpuUs;
        if (cpuUs > worstCpuUs)
        {
            worstCpuUs = cpuUs;
            worstAt = now;
        }
        slowBlocks += cpuUs > 1000.0 ? 1 : 0;
        totalUs = totalUs + us;
        ++blocks;
    }
    void audioDeviceAboutToStart(juce::AudioIODevice* device) override
    {
        if (firstCallback != nullptr)
            firstCallback->audioDeviceAboutToStart(device);
    }
    void audioDeviceStopped() override
    {
        if (firstCallback != nullptr)
            firstCallback->audioDeviceStopped();
    }

    juce::AudioIODeviceCallback* firstCallback = nullptr;
    BlockProbe* start = nullptr;
    // The start probe counts allocations from here to the end probe.
    std::atomic<bool> counting{false};
    Clock::time_point began;
    double beganCpuUs = 0;
    std::atomic<double> worstUs{0}, totalUs{0}, worstCpuUs{0};
    std::atomic<long> slowBlocks{0};
    Clock::time_point worstAt;
    std::atomic<long> blocks{0};
};

// Where in the track each click sounds, against its beat (120 bpm): both come
// on the audio thread, the track's next block and then its clicks. Read once
// the song has paused.
class DriftProbe : public KadenzoAudioPlayer::AudioPlayerListener, public Metronome::MetronomeListener
{
public:
    // Room for every click, so the audio thread never allocates here.
    DriftProbe() { errors.reserve(100000); }
    void playerBlockAhead(const KadenzoAudioPlayer::BlockAhead& next) override { block = next; }
    void metronomeClick(int, int, float, int frame) override
    {
        // The stretch that sounds at the frame, and the track's time there.
        for (int s = block.numStretches; --s >= 0;)
        {
            const auto& stretch = block.stretches[s];
            if (frame + 0.5 < stretch.firstFrame)
                continue;
            const auto time = stretch.from + (frame - stretch.firstFrame) / block.framesPerSecond;
            const auto beat = std::round(time / 0.5) * 0.5;
            if (errors.size() < errors.capacity())
                errors.push_back({beat, time - beat});
            return;
        }
    }

    KadenzoAudioPlayer::BlockAhead block;
    std::vector<std::pair<double, double>> errors; // click time, error in seconds
};
} // namespace

int main(int argc, char** argv)
{
    const bool smoke = bench::takeSmokeFlag(argc, argv);
    const double playSeconds = smoke ? 4.0 : argc > 1 ? std::atof(argv[1]) : 300.0;
    const double trackSeconds = smoke ? 10.0 : 300.0;
    const auto sectionTime = smoke ? 1s : 5s;
    if (!startLibrary(3))
        return 1;
    auto& controller = *interfaceState().controller.load();

    // 1. MIDI load of a 5-minute drum track.
    const auto midi = drumTrack(trackSeconds);
    EventRecorder::instance().clear();
    const auto sent = Clock::now();
    run([&](UserActionHandler& c) { c.sendMidiFile(midi); });
    const auto done = EventRecorder::instance().waitForName("sentAllMidi", std::chrono::seconds(60));
    if (!done)
        return 1;
    const auto notes = EventRecorder::instance().eventsNamed("addMidiData").size();
    std::printf("MIDI load, %.0f-second drum track (%zu notes, %zu bytes): %.1f ms to sentAllMidi "
                "(including the two 50 ms tempo-map pauses)\n",
                trackSeconds, notes, midi->size(),
                std::chrono::duration<double, std::milli>(done->arrival - sent).count());

    auto* device = controller.getDeviceManager()->getCurrentAudioDevice();
    if (device == nullptr)
    {
        std::printf("no audio output: start jackd -r -d dummy -r 44100 -p 128\n");
        return smoke ? 1 : 0;
    }

    // Sounds for the drums and clicks: 0.5 s stereo each.
    for (int note : {36, 38, 42, 75, 76})
        controller.getSynth()->addSound(makeConstantSound("bench-" + juce::String(note), note, 22050, 0.05f));

    const auto track = mp3Bytes(playSeconds + 2.0, 44100.0, 0.1f);
    run([&](UserActionHandler& c) { c.sendMusicFiles(copyBytes(nullptr, 0), track, 0); });
    controller.getMusicHandler()->waitUntilLoaded(60000);

    BlockProbe startProbe(*controller.getSynth()), endProbe(&startProbe);
    DriftProbe drift;
    run(
        [&](UserActionHandler& c)
        {
            auto& manager = *c.getDeviceManager();
            // The device manager calls its first callback first and the others
            // from the last to the second: start with the synthesiser, tracks, end.
            manager.removeAudioCallback(c.getSynth());
            manager.addAudioCallback(&startProbe);
            manager.addAudioCallback(&endProbe);
            auto& music = *c.getMusicHandler();
            const juce::ScopedLock sl(music.getLock());
            music.getInstrumentals()->addPositionListener(&drift);
            const juce::ScopedLock ml(music.getMetronome().getLock());
            music.getMetronome().addListener(&drift);
            c.setVolume(2, 1.0);
            c.setVolume(4, 1.0);
        });
    const auto xrunsBefore = device->getXRunCount();
    run([](UserActionHandler& c) { c.playSong(); });
    std::this_thread::sleep_for(100ms);
    startProbe.counting = true;
    // Along the way: pad hits every 200 ms; at a third a seek to 4:00 (80 %
    // into a shorter song) and back; at two thirds a 2-second section for 5
    // seconds.
    const auto playStart = Clock::now();
    const auto elapsed = [&] { return std::chrono::duration<double>(Clock::now() - playStart).count(); };
    bool sought = false, repeated = false;
    while (elapsed() < playSeconds)
    {
        std::this_thread::sleep_for(200ms);
        run([](UserActionHandler& c) { c.playNote(38); });
        if (!sought && elapsed() > playSeconds / 3)
        {
            sought = true;
            const double target = std::min(240.0, playSeconds * 0.8);
            run([target](UserActionHandler& c) { c.setSongPosition(target); });
            std::this_thread::sleep_for(1s);
            const double back = elapsed();
            run([back](UserActionHandler& c) { c.setSongPosition(back); });
        }
        if (!repeated && elapsed() > playSeconds * 2 / 3)
        {
            repeated = true;
            const double start = elapsed();
            run([start](UserActionHandler& c) { c.setSongSection(start, 2.0); });
            std::this_thread::sleep_for(sectionTime);
            run([](UserActionHandler& c) { c.setSongSection(0.0, 0.0); });
        }
    }
    startProbe.counting = false;
    run([](UserActionHandler& c) { c.pauseSong(); });
    run(
        [&](UserActionHandler& c)
        {
            c.getDeviceManager()->removeAudioCallback(&endProbe);
            c.getDeviceManager()->removeAudioCallback(&startProbe);
            c.getDeviceManager()->addAudioCallback(c.getSynth());
            const juce::ScopedLock ml(c.getMusicHandler()->getMetronome().getLock());
            c.getMusicHandler()->getMetronome().removeListener(&drift);
        });

    std::printf("Audio thread, song + MIDI drums + metronome, %s %.0f Hz / %d: worst block %.1f us "
                "(%.1f us of the thread's CPU), mean %.1f us over %ld blocks (budget %.0f us), xruns %d\n",
                device->getTypeName().toRawUTF8(), device->getCurrentSampleRate(),
                device->getCurrentBufferSizeSamples(), endProbe.worstUs.load(), endProbe.worstCpuUs.load(),
                endProbe.totalUs.load() / std::max(1L, endProbe.blocks.load()), endProbe.blocks.load(),
                1e6 * device->getCurrentBufferSizeSamples() / device->getCurrentSampleRate(),
                device->getXRunCount() - xrunsBefore);
    std::printf("Blocks over 1 ms of CPU: %ld; the worst came %.1f s after the song started\n",
                endProbe.slowBlocks.load(),
                std::chrono::duration<double>(endProbe.worstAt - playStart).count());
#if KADENZO_COUNT_ALLOCATIONS
    std::printf("Heap allocations inside the audio callback while playing: %lld (frees %lld)\n",
                test::allocations::allocationsCounted(), test::allocations::freesCounted());
#else
    std::printf("Heap allocations inside the audio callback: not counted (sanitized build)\n");
#endif

    // Drift: least-squares slope of the error over the song, times its length.
    const auto& e = drift.errors;
    if (smoke && !(bench::smokeCheck(notes > 0, "the MIDI file gave no notes") &&
                   bench::smokeCheck(endProbe.blocks.load() > 0 && std::isfinite(endProbe.worstUs.load()),
                                     "no audio block was timed") &&
                   bench::smokeCheck(e.size() >= 3, "fewer than three clicks were heard")))
        return 1;
    if (e.size() < 3)
        return 0;
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (const auto& [x, y] : e)
    {
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    }
    const double n = (double)e.size();
    const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
    const double intercept = (sy - slope * sx) / n;
    double sq = 0, worst = 0;
    for (const auto& [x, y] : e)
    {
        const auto r = y - (intercept + slope * x);
        sq += r * r;
        worst = std::max(worst, std::abs(r));
    }
    const double span = e.back().first - e.front().first;
    std::printf("Metronome over %.0f s (%zu clicks): drift trend %.3f ms over the song (slope %.4f ms/min); "
                "mean offset %.2f ms; per-click jitter sd %.2f ms, worst %.2f ms\n",
                span, e.size(), slope * span * 1000, slope * 60000, sy / n * 1000, std::sqrt(sq / n) * 1000,
                worst * 1000);
    return 0;
}
