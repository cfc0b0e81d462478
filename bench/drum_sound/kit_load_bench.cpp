// Kit load figures: the Standard kit from the loader's request (what
// loadInstruments does after silencing the previous kit) to progress 1.0,
// with the drum synthesiser taking every sound.
//
//   kadenzo_kit_load_bench [cold-runs] [reloads] [--smoke]
// Cold: the first load in a fresh process; the bench runs itself once per
// figure (`--cold-child` prints one figure). Reload: the kit loaded again
// and again in the same process, as when the app changes kits.
// The loader decodes on as many threads as the process may use, less one:
// run it as it is and under `taskset -c 0,1` (a two-core machine).
// The smoke run loads one recording per note, once cold and once again.
// The synthesiser is set up as the app's is before its first load (voices,
// MIDI devices); only the load is timed.
#include "audio/kadenzo_synth.h"
#include "audio/sample_loader.h"
#include "drum_sound/standard_kit.h"
#include "samples/sample_catalogue.h"
#include "support/smoke.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace kadenzo;
using Clock = std::chrono::steady_clock;

namespace
{
class LoadTimer : public SampleLoader::Listener
{
public:
    void soundLoaded(KadenzoSamplerSound::Ptr) override {}
    void drumKitLoaded(double progress) override
    {
        if (progress == 1.0)
        {
            done = Clock::now();
            finished.signal();
        }
    }
    void loaderMessage(const juce::String&) override {}

    Clock::time_point done;
    juce::WaitableEvent finished;
};

// The smoke run's kit: the first recording of each note.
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
                kept.add(entry);
            }
    return juce::JSON::toString(juce::var(kept), true);
}

// One load into `synth` as the app does it; milliseconds to progress 1.0,
// or -1 when it did not get there.
double loadOnce(KadenzoSynth& synth, SampleLoader& loader, LoadTimer& timer, const juce::String& list)
{
    timer.finished.reset();
    const auto start = Clock::now();
    synth.removeAllSounds();
    loader.addRequest(list);
    if (!timer.finished.wait(120000))
        return -1.0;
    const double ms = std::chrono::duration<double, std::milli>(timer.done - start).count();
    // The metronome clicks follow the last element.
    while (loader.isThreadRunning())
        juce::Thread::sleep(1);
    return ms;
}

struct Figures
{
    std::vector<double> ms;
    double median() const
    {
        auto sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        return sorted.empty() ? -1.0 : sorted[sorted.size() / 2];
    }
    double min() const { return ms.empty() ? -1.0 : *std::min_element(ms.begin(), ms.end()); }
    double max() const { return ms.empty() ? -1.0 : *std::max_element(ms.begin(), ms.end()); }
    bool sane() const
    {
        return !ms.empty() && std::all_of(ms.begin(), ms.end(), [](double v) { return v > 0.0; });
    }
};

int coldChild(const juce::String& list)
{
    KadenzoSynth synth;
    synth.initialise();
    SampleLoader loader;
    LoadTimer timer;
    loader.addListener(&synth);
    loader.addListener(&timer);
    const double ms = loadOnce(synth, loader, timer, list);
    std::printf("%.3f %d\n", ms, synth.getNumSounds());
    return ms > 0.0 && synth.getNumSounds() > 0 ? 0 : 1;
}
} // namespace

int main(int argc, char** argv)
{
    const bool smoke = bench::takeSmokeFlag(argc, argv);
    bool coldChildMode = false;
    std::vector<const char*> numbers;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--cold-child") == 0)
            coldChildMode = true;
        else
            numbers.push_back(argv[i]);
    }
    const auto fullList = juce::String(test::instrumentList(SampleLibrary::standard));
    const auto list = smoke ? oneRecordingPerNote(fullList) : fullList;
    if (coldChildMode)
        return coldChild(list);

    const int coldRuns = smoke ? 1 : numbers.size() > 0 ? std::max(1, std::atoi(numbers[0])) : 9;
    const int reloads = smoke ? 1 : numbers.size() > 1 ? std::max(1, std::atoi(numbers[1])) : 9;
    const int samples = juce::JSON::parse(list).size();
    bool sane = true;

    const auto self = juce::File::getSpecialLocation(juce::File::currentExecutableFile).getFullPathName();
    Figures cold;
    int coldSounds = 0;
    for (int run = 0; run < coldRuns; ++run)
    {
        juce::StringArray command{self, "--cold-child"};
        if (smoke)
            command.add("--smoke");
        juce::ChildProcess child;
        if (!child.start(command, juce::ChildProcess::wantStdOut))
            break;
        const auto output = child.readAllProcessOutput();
        if (!child.waitForProcessToFinish(120000) || child.getExitCode() != 0)
        {
            std::fprintf(stderr, "cold load run failed: %s\n", output.toRawUTF8());
            cold.ms.push_back(-1.0);
            continue;
        }
        const auto fields = juce::StringArray::fromTokens(output.trim(), " ", "");
        cold.ms.push_back(fields[0].getDoubleValue());
        coldSounds = fields[1].getIntValue();
    }
    std::printf(
        "Kit load cold (Standard, %d samples, fresh process, to progress 1.0): median %.0f ms, min %.0f "
        "ms, max %.0f ms over %zu runs; %d sounds\n",
        samples, cold.median(), cold.min(), cold.max(), cold.ms.size(), coldSounds);
    sane =
        bench::smokeCheck(cold.sane() && coldSounds > 0, "the kit did not load in a fresh process") && sane;

    KadenzoSynth synth;
    synth.initialise();
    SampleLoader loader;
    LoadTimer timer;
    loader.addListener(&synth);
    loader.addListener(&timer);
    const double first = loadOnce(synth, loader, timer, list);
    Figures again;
    for (int run = 0; run < reloads; ++run)
        again.ms.push_back(loadOnce(synth, loader, timer, list));
    std::printf("Kit load again in the same process: median %.0f ms, min %.0f ms, max %.0f ms over %zu runs "
                "(the process's first: %.0f ms); %d sounds; %d decoding threads\n",
                again.median(), again.min(), again.max(), again.ms.size(), first, synth.getNumSounds(),
                loader.getNumDecodingThreads());
    sane = bench::smokeCheck(first > 0.0 && again.sane() && synth.getNumSounds() > 0,
                             "the kit did not load again") &&
           sane;
    return smoke && !sane ? 1 : 0;
}
