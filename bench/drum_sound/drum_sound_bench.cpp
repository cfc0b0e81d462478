// Drum sound figures: loading the Standard kit, and rendering a dense note
// stream (all 128 voices busy) and a 16th-note groove offline, beside the
// FluidSynth program rendering the same note streams from the same font.
//
//   kadenzo_drum_sound_bench [seconds-of-audio] [--smoke]
// The smoke run loads one recording per note, changes the rate once,
// renders one second of each stream once and starts fluidsynth once, which
// reads only the samples it plays.
// Run it on one core: taskset -c 0 kadenzo_drum_sound_bench
#include "audio/kadenzo_synth.h"
#include "audio/sample_loader.h"
#include "drum_sound/standard_kit.h"
#include "samples/sample_catalogue.h"
#include "support/smoke.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

using namespace kadenzo;
using Clock = std::chrono::steady_clock;

namespace
{
constexpr double rate = 44100.0;
constexpr int blockSize = 256;

class LoadTimer : public SampleLoader::Listener
{
public:
    void soundLoaded(KadenzoSamplerSound::Ptr sound) override
    {
        if (target != nullptr)
            target->soundLoaded(sound);
    }
    void drumKitLoaded(double progress) override
    {
        if (progress == 1.0)
            done = Clock::now();
    }
    void loaderMessage(const juce::String&) override {}

    KadenzoSynth* target = nullptr;
    Clock::time_point done;
};

struct Hit
{
    int sample, note, velocity;
};

// Long-ringing pieces every 5 ms: far more than 128 voices would sound.
std::vector<Hit> denseStream(double seconds)
{
    const int notes[] = {49, 57, 51, 53, 52, 46, 41, 43, 45, 50, 38, 36};
    std::vector<Hit> hits;
    for (int i = 0; i * 0.005 < seconds; ++i)
        hits.push_back({static_cast<int>(i * 0.005 * rate), notes[i % 12], 40 + (i * 37) % 88});
    return hits;
}

// 120 BPM: hi-hat on every 16th, kick on 1 and 3, snare on 2 and 4, a crash
// with the kick every four bars, a tom fill in the last beat of every bar.
std::vector<Hit> grooveStream(double seconds)
{
    std::vector<Hit> hits;
    const double sixteenth = 60.0 / 120.0 / 4.0;
    for (int step = 0; step * sixteenth < seconds; ++step)
    {
        const int at = static_cast<int>(step * sixteenth * rate);
        const int inBar = step % 16;
        hits.push_back({at, 42, inBar % 4 == 0 ? 110 : 70});
        if (inBar == 0 || inBar == 8)
            hits.push_back({at, 36, 115});
        if (inBar == 4 || inBar == 12)
            hits.push_back({at, 38, 120});
        if (inBar == 0 && step % 64 == 0)
            hits.push_back({at, 49, 120});
        if (inBar >= 13)
            hits.push_back({at, inBar == 13 ? 50 : inBar == 14 ? 45 : 41, 100});
    }
    return hits;
}

struct RenderFigure
{
    double seconds, realTimeFactor, meanVoices;
    int maxVoices;
};

RenderFigure renderOffline(KadenzoSynth& synth, const std::vector<Hit>& hits, double seconds)
{
    synth.allNotesOff(0, false);
    const int total = static_cast<int>(seconds * rate);
    juce::AudioBuffer<float> block(2, blockSize);
    juce::MidiBuffer messages;
    messages.ensureSize(4096);
    std::size_t next = 0;
    double voiceSum = 0.0;
    int maxVoices = 0, blocks = 0;

    const auto start = Clock::now();
    for (int pos = 0; pos < total; pos += blockSize)
    {
        messages.clear();
        for (; next < hits.size() && hits[next].sample < pos + blockSize; ++next)
            messages.addEvent(
                juce::MidiMessage::noteOn(10, hits[next].note, static_cast<juce::uint8>(hits[next].velocity)),
                hits[next].sample - pos);
        block.clear();
        synth.renderNextBlock(block, messages, 0, blockSize);

        int active = 0;
        for (int v = 0; v < synth.getNumVoices(); ++v)
            active += synth.getVoice(v)->isVoiceActive() ? 1 : 0;
        voiceSum += active;
        maxVoices = std::max(maxVoices, active);
        ++blocks;
    }
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    return {elapsed, seconds / elapsed, voiceSum / blocks, maxVoices};
}

bool writeMidi(const std::vector<Hit>& hits, const juce::File& file)
{
    // 120 BPM, 960 ticks per quarter: one tick is 1/1920 s.
    juce::MidiMessageSequence track;
    track.addEvent(juce::MidiMessage::tempoMetaEvent(500000), 0.0);
    for (const auto& h : hits)
    {
        const double tick = h.sample / rate * 1920.0;
        track.addEvent(juce::MidiMessage::noteOn(10, h.note, static_cast<juce::uint8>(h.velocity)), tick);
        track.addEvent(juce::MidiMessage::noteOff(10, h.note), tick + 96.0);
    }
    track.updateMatchedPairs();
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote(960);
    midi.addTrack(track);
    file.deleteFile();
    juce::FileOutputStream out(file);
    return out.openedOk() && midi.writeTo(out);
}

// Seconds that `fluidsynth -ni -F out.wav` takes for the MIDI file. With
// `fewSamples`, fluidsynth reads only the samples that the file plays
// rather than the whole font.
double timeFluidSynth(const juce::File& midi, const juce::File& wav, bool fewSamples)
{
    const std::string command = std::string(KADENZO_FLUIDSYNTH_PROGRAM) + " -ni -q -r 44100" +
                                (fewSamples ? " -o synth.dynamic-sample-loading=1" : "") + " -F " +
                                wav.getFullPathName().toStdString() + " " KADENZO_SOUND_FONT " " +
                                midi.getFullPathName().toStdString() + " >/dev/null 2>&1";
    const auto start = Clock::now();
    const int status = std::system(command.c_str());
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    return status == 0 ? elapsed : -1.0;
}

// The smoke run's kit: the first recording of each note of `list`, for every
// velocity, so that every note sounds with a fraction of the kit to read and
// resample.
juce::String oneRecordingPerNote(const juce::String& list)
{
    juce::Array<juce::var> kept;
    std::vector<int> notes;
    const auto parsed = juce::JSON::parse(list);
    if (const auto* entries = parsed.getArray())
        for (const auto& entry : *entries)
            if (const int note = entry["midi_note"];
                std::find(notes.begin(), notes.end(), note) == notes.end())
            {
                notes.push_back(note);
                if (auto* object = entry.getDynamicObject())
                {
                    object->setProperty("velocity_min", 1);
                    object->setProperty("velocity_max", 127);
                }
                kept.add(entry);
            }
    return juce::JSON::toString(juce::var(kept), true);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}
} // namespace

int main(int argc, char** argv)
{
    const bool smoke = bench::takeSmokeFlag(argc, argv);
    const double seconds = smoke ? 1.0 : argc > 1 ? std::atof(argv[1]) : 60.0;
    // The smoke run: each step once.
    const int runs = smoke ? 1 : 3;
    bool sane = true;

    KadenzoSynth synth;
    synth.initialise();

    // Library load: loadInstruments of the Standard kit to progress 1.0.
    const auto fullList = juce::String(test::instrumentList(SampleLibrary::standard));
    const auto list = smoke ? oneRecordingPerNote(fullList) : fullList;
    std::vector<double> loads;
    for (int run = 0; run < (smoke ? 1 : 5); ++run)
    {
        SampleLoader loader;
        LoadTimer timer;
        timer.target = run == 0 ? &synth : nullptr;
        loader.addListener(&timer);
        const auto start = Clock::now();
        loader.addRequest(list);
        while (loader.isThreadRunning())
            juce::Thread::sleep(1);
        loads.push_back(std::chrono::duration<double>(timer.done - start).count());
    }
    std::printf(
        "Library load (Standard, %d samples, to progress 1.0): median %.0f ms, min %.0f ms, max %.0f ms "
        "over %zu runs; %d sounds\n",
        juce::JSON::parse(list).size(), median(loads) * 1000,
        *std::min_element(loads.begin(), loads.end()) * 1000,
        *std::max_element(loads.begin(), loads.end()) * 1000, loads.size(), synth.getNumSounds());
    sane = bench::smokeCheck(synth.getNumSounds() > 0 && median(loads) > 0.0, "the kit did not load") && sane;

    // A device rate change: the call returns at once (the thread that
    // restarts the device), the sounds are resampled on the rate thread.
    const std::vector<double> rates =
        smoke ? std::vector<double>{48000.0} : std::vector<double>{48000.0, 96000.0, 44100.0};
    for (const double newRate : rates)
    {
        const auto start = Clock::now();
        const auto cpuStart = std::clock();
        synth.setPlaybackRate(newRate);
        const auto returned = Clock::now();
        sane =
            bench::smokeCheck(synth.waitUntilSoundsMatchRate(60000), "the sounds were not resampled") && sane;
        std::printf("Rate change to %.0f Hz with the Standard kit loaded: the call returns in %.3f ms; "
                    "sounds resampled on the rate thread after %.0f ms (%.0f ms CPU)\n",
                    newRate, std::chrono::duration<double>(returned - start).count() * 1000,
                    std::chrono::duration<double>(Clock::now() - start).count() * 1000,
                    (std::clock() - cpuStart) * 1000.0 / CLOCKS_PER_SEC);
    }

    const auto temp = juce::File::getSpecialLocation(juce::File::tempDirectory);
    struct Stream
    {
        const char* name;
        std::vector<Hit> hits;
    };
    const Stream streams[] = {{"dense (128 voices busy)", denseStream(seconds)},
                              {"16th-note groove", grooveStream(seconds)}};
    bool fluidSynthRan = false;
    for (const auto& s : streams)
    {
        std::vector<double> factors;
        RenderFigure figure{};
        for (int run = 0; run < runs; ++run)
        {
            figure = renderOffline(synth, s.hits, seconds);
            factors.push_back(figure.realTimeFactor);
        }
        const double ours = median(factors);

        const auto midi = temp.getChildFile("kadenzo_bench.mid");
        const auto wav = temp.getChildFile("kadenzo_bench.wav");
        double theirs = -1.0;
        // Reading the font takes fluidsynth seconds: the smoke run starts it
        // once.
        if (!(smoke && fluidSynthRan) && writeMidi(s.hits, midi))
        {
            std::vector<double> times;
            for (int run = 0; run < runs; ++run)
                times.push_back(timeFluidSynth(midi, wav, smoke));
            const double t = median(times);
            theirs = t > 0 && wav.getSize() > 0 ? seconds / t : -1.0;
            fluidSynthRan = true;
            sane = bench::smokeCheck(theirs > 0.0, "fluidsynth did not render the stream") && sane;
        }
        midi.deleteFile();
        wav.deleteFile();

        std::printf("%s, %.0f s of audio, %zu hits: ours %.1fx real time (voices mean %.1f, max %d); "
                    "fluidsynth -ni -F %.1fx; ratio %.1f\n",
                    s.name, seconds, s.hits.size(), ours, figure.meanVoices, figure.maxVoices, theirs,
                    theirs > 0 ? ours / theirs : 0.0);
        sane = bench::smokeCheck(std::isfinite(ours) && ours > 0.0 && figure.maxVoices > 0,
                                 "nothing was rendered") &&
               sane;
    }
    return smoke && !sane ? 1 : 0;
}
