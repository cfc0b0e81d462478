// Kit load figures: the Standard kit from the loader's request (what
// loadInstruments does after silencing the previous kit) to progress 1.0,
// with the drum synthesiser taking every sound.
//
//   kadenzo_kit_load_bench [cold-runs] [reloads] [--rate=HZ] [--smoke]
// Each figure of a fresh process is the first load of a process of its
// own (the bench runs itself, `--cold-child`, once per run), on two cores
// (a two-core laptop: the child keeps two of the cores it may use) and on
// every core the bench may use, with the decoded-sample cache cold (an
// empty folder of its own per run) and warm (a folder that an earlier run
// filled). Reload: the kit loaded again and again in one process, as when
// the app changes kits. `--rate` sets the synthesiser's playback rate
// before the load, as an output device at that rate does (every sound is
// then resampled as it comes).
// Each fresh process also tells its resident memory once the kit is loaded
// (and the cache written), the bytes of audio that the kit's recordings
// and their copies for the playback rate hold, and the CPU time it took up
// to progress 1.0 with the kernel's part of it (mostly the first writes to
// the recordings' memory: how dear they are depends on how the machine
// backs fresh memory, and varies from run to run more than decoding).
// The smoke run loads one recording per note, once per figure.
// The synthesiser is set up as the app's is before its first load (voices,
// MIDI devices); only the load is timed.
#include "audio/kadenzo_synth.h"
#include "audio/sample_loader.h"
#include "drum_sound/standard_kit.h"
#include "samples/sample_catalogue.h"
#include "support/smoke.h"

#include <sched.h>
#include <sys/resource.h>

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
// CPU time (user and system) that the process has used so far, in ms.
struct CpuTime
{
    double user = 0.0, system = 0.0;

    static CpuTime now()
    {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        const auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
        return {ms(usage.ru_utime), ms(usage.ru_stime)};
    }
    double total() const { return user + system; }
    CpuTime operator-(const CpuTime& other) const { return {user - other.user, system - other.system}; }
};

class LoadTimer : public SampleLoader::Listener
{
public:
    void soundLoaded(KadenzoSamplerSound::Ptr) override {}
    void drumKitLoaded(double progress) override
    {
        if (progress == 1.0)
        {
            done = Clock::now();
            cpuAtDone = CpuTime::now();
            finished.signal();
        }
    }
    void loaderMessage(const juce::String&) override {}

    Clock::time_point done;
    CpuTime cpuAtDone;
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

// Keeps the first `cores` of the cores this process may run on; threads
// started afterwards inherit it.
bool keepCores(int cores)
{
    cpu_set_t allowed, kept;
    if (sched_getaffinity(0, sizeof(allowed), &allowed) != 0)
        return false;
    CPU_ZERO(&kept);
    for (int cpu = 0, count = 0; cpu < CPU_SETSIZE && count < cores; ++cpu)
        if (CPU_ISSET(cpu, &allowed))
        {
            CPU_SET(cpu, &kept);
            ++count;
        }
    return sched_setaffinity(0, sizeof(kept), &kept) == 0;
}

// The process's resident memory now, in kB (VmRSS), or -1.
long residentKb()
{
    // Read as a stream: /proc files tell no size.
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr)
        return -1;
    long kb = -1;
    char line[256];
    while (kb < 0 && std::fgets(line, sizeof(line), status) != nullptr)
        if (std::strncmp(line, "VmRSS:", 6) == 0)
            kb = std::strtol(line + 6, nullptr, 10);
    std::fclose(status);
    return kb;
}

struct ChildOptions
{
    int cores = 0; // 0: as the bench was started
    juce::String cacheFolder;
    double rate = 0.0;
    int decoders = 0; // 0: the loader's own choice
};

int coldChild(const juce::String& list, const ChildOptions& options)
{
    if (options.cores > 0 && !keepCores(options.cores))
        return 1;
    KadenzoSynth synth;
    synth.initialise();
    if (options.rate > 0.0)
        synth.setPlaybackRate(options.rate);
    SampleLoader loader(options.decoders,
                        options.cacheFolder.isNotEmpty() ? juce::File(options.cacheFolder) : juce::File());
    LoadTimer timer;
    loader.addListener(&synth);
    loader.addListener(&timer);
    const auto cpuBefore = CpuTime::now();
    const double ms = loadOnce(synth, loader, timer, list);
    // Up to the clicks and the cache's writes that follow the last element.
    const double cpuMs = (CpuTime::now() - cpuBefore).total();
    // Up to progress 1.0; the kernel's part is mostly the first writes to
    // the recordings' memory.
    const auto toDone = timer.cpuAtDone - cpuBefore;
    const auto audio = KadenzoSamplerSound::getAudioMemoryInUse();
    std::printf("%.3f %d %d %.3f %ld %zu %zu %.3f %.3f\n", ms, synth.getNumSounds(),
                loader.getNumDecodingThreads(), cpuMs, residentKb(), audio.recordings, audio.playbackCopies,
                toDone.total(), toDone.system);
    return ms > 0.0 && synth.getNumSounds() > 0 ? 0 : 1;
}

// Runs fresh processes, each loading the kit once.
class ColdRuns
{
public:
    ColdRuns(juce::String selfToUse, bool smokeToUse, double rateToUse)
        : self(std::move(selfToUse)), smoke(smokeToUse), rate(rateToUse)
    {
    }

    // One process's figure, or -1.
    double runOnce(int cores, const juce::File& cacheFolder)
    {
        juce::StringArray command{self, "--cold-child", "--cores=" + juce::String(cores),
                                  "--cache=" + cacheFolder.getFullPathName()};
        if (rate > 0.0)
            command.add("--rate=" + juce::String(rate));
        if (smoke)
            command.add("--smoke");
        juce::ChildProcess child;
        if (!child.start(command, juce::ChildProcess::wantStdOut))
            return -1.0;
        const auto output = child.readAllProcessOutput();
        if (!child.waitForProcessToFinish(120000) || child.getExitCode() != 0)
        {
            std::fprintf(stderr, "cold load run failed: %s\n", output.toRawUTF8());
            return -1.0;
        }
        const auto fields = juce::StringArray::fromTokens(output.trim(), " ", "");
        sounds = fields[1].getIntValue();
        decodingThreads = fields[2].getIntValue();
        cpuMs.push_back(fields[3].getDoubleValue());
        residentMb.push_back(fields[4].getDoubleValue() / 1024.0);
        recordingsMb = fields[5].getDoubleValue() / (1024.0 * 1024.0);
        copiesMb = fields[6].getDoubleValue() / (1024.0 * 1024.0);
        cpuToDoneMs.push_back(fields[7].getDoubleValue());
        kernelToDoneMs.push_back(fields[8].getDoubleValue());
        return fields[0].getDoubleValue();
    }

    Figures run(int runs, int cores, bool warmCache, const juce::File& scratch)
    {
        Figures figures;
        cpuMs.clear();
        cpuToDoneMs.clear();
        kernelToDoneMs.clear();
        residentMb.clear();
        const auto warm = scratch.getChildFile("warm");
        if (warmCache)
        {
            warm.deleteRecursively();
            runOnce(cores, warm); // fills it
            cpuToDoneMs.clear();
            kernelToDoneMs.clear();
        }
        for (int i = 0; i < runs; ++i)
        {
            const auto cold = scratch.getChildFile("cold");
            if (!warmCache)
                cold.deleteRecursively();
            figures.ms.push_back(runOnce(cores, warmCache ? warm : cold));
            if (!warmCache)
                cachedFiles = cold.getNumberOfChildFiles(juce::File::findFiles, "*.pcm");
        }
        return figures;
    }

    int sounds = 0;
    int decodingThreads = 0;
    int cachedFiles = 0;
    // CPU time of each run's process over its load (the warm-up's too),
    // and up to progress 1.0 (the runs' alone), in all and in the kernel.
    std::vector<double> cpuMs, cpuToDoneMs, kernelToDoneMs;
    // Resident memory of each run's process once loaded, in MB.
    std::vector<double> residentMb;
    // Audio that the last run's kit held, in MB.
    double recordingsMb = 0.0, copiesMb = 0.0;

private:
    juce::String self;
    bool smoke;
    double rate;
};
} // namespace

int main(int argc, char** argv)
{
    const bool smoke = bench::takeSmokeFlag(argc, argv);
    bool coldChildMode = false;
    ChildOptions options;
    std::vector<const char*> numbers;
    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg(argv[i]);
        if (arg == "--cold-child")
            coldChildMode = true;
        else if (arg.startsWith("--cores="))
            options.cores = arg.fromFirstOccurrenceOf("=", false, false).getIntValue();
        else if (arg.startsWith("--cache="))
            options.cacheFolder = arg.fromFirstOccurrenceOf("=", false, false);
        else if (arg.startsWith("--rate="))
            options.rate = arg.fromFirstOccurrenceOf("=", false, false).getDoubleValue();
        else if (arg.startsWith("--decoders="))
            options.decoders = arg.fromFirstOccurrenceOf("=", false, false).getIntValue();
        else
            numbers.push_back(argv[i]);
    }
    const auto fullList = juce::String(test::instrumentList(SampleLibrary::standard));
    const auto list = smoke ? oneRecordingPerNote(fullList) : fullList;
    if (coldChildMode)
        return coldChild(list, options);

    const int coldRuns = smoke ? 1 : numbers.size() > 0 ? std::max(1, std::atoi(numbers[0])) : 9;
    const int reloads = smoke ? 1 : numbers.size() > 1 ? std::max(1, std::atoi(numbers[1])) : 9;
    const int samples = juce::JSON::parse(list).size();
    bool sane = true;

    const auto scratch = juce::File::createTempFile("kit-load-bench");
    scratch.createDirectory();
    const auto self = juce::File::getSpecialLocation(juce::File::currentExecutableFile).getFullPathName();
    ColdRuns cold(self, smoke, options.rate);
    cpu_set_t allowed;
    const int allCores = sched_getaffinity(0, sizeof(allowed), &allowed) == 0 ? CPU_COUNT(&allowed) : 0;
    const juce::String rateText =
        options.rate > 0.0 ? ", playback at " + juce::String(options.rate, 0) + " Hz" : juce::String();
    // Two cores, then every core the bench may use (once when that is two:
    // under `taskset -c 0,1`).
    std::vector<int> coreCounts{2};
    if (allCores > 2)
        coreCounts.push_back(allCores);
    for (const int cores : coreCounts)
    {
        for (const bool warm : {false, true})
        {
            const auto figures = cold.run(coldRuns, cores, warm, scratch);
            Figures cpu, cpuToDone, kernelToDone, resident;
            cpu.ms = cold.cpuMs;
            cpuToDone.ms = cold.cpuToDoneMs;
            kernelToDone.ms = cold.kernelToDoneMs;
            resident.ms = cold.residentMb;
            std::printf("Kit load, fresh process, %d cores, cache %s (Standard, %d samples%s, to progress "
                        "1.0): median %.0f ms, min %.0f ms, max %.0f ms over %zu runs; %d sounds; %d "
                        "decoding threads; CPU time per load median %.0f ms, to progress 1.0 median %.0f ms "
                        "(min %.0f ms, max %.0f ms), of which in the kernel median %.0f ms (min %.0f ms, max "
                        "%.0f ms); resident once loaded median %.0f MB, of which audio %.1f MB (recordings) "
                        "and %.1f MB (copies for the rate)\n",
                        cores, warm ? "warm" : "cold", samples, rateText.toRawUTF8(), figures.median(),
                        figures.min(), figures.max(), figures.ms.size(), cold.sounds, cold.decodingThreads,
                        cpu.median(), cpuToDone.median(), cpuToDone.min(), cpuToDone.max(),
                        kernelToDone.median(), kernelToDone.min(), kernelToDone.max(), resident.median(),
                        cold.recordingsMb, cold.copiesMb);
            sane = bench::smokeCheck(figures.sane() && cold.sounds > 0,
                                     "the kit did not load in a fresh process") &&
                   sane;
            if (!warm)
                sane =
                    bench::smokeCheck(cold.cachedFiles > 0, "a cold load left nothing in the cache") && sane;
        }
    }

    KadenzoSynth synth;
    synth.initialise();
    if (options.rate > 0.0)
        synth.setPlaybackRate(options.rate);
    SampleLoader loader(0, scratch.getChildFile("reload"));
    LoadTimer timer;
    loader.addListener(&synth);
    loader.addListener(&timer);
    const double first = loadOnce(synth, loader, timer, list);
    Figures again;
    for (int run = 0; run < reloads; ++run)
        again.ms.push_back(loadOnce(synth, loader, timer, list));
    std::printf("Kit load again in the same process (cache warm%s): median %.0f ms, min %.0f ms, max %.0f ms "
                "over %zu runs (the process's first, cache cold: %.0f ms); %d sounds; %d decoding threads\n",
                rateText.toRawUTF8(), again.median(), again.min(), again.max(), again.ms.size(), first,
                synth.getNumSounds(), loader.getNumDecodingThreads());
    sane = bench::smokeCheck(first > 0.0 && again.sane() && synth.getNumSounds() > 0,
                             "the kit did not load again") &&
           sane;
    scratch.deleteRecursively();
    return smoke && !sane ? 1 : 0;
}
