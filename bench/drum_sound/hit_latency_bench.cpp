// Hit-to-sound latency on the JACK output: from the playNote export to the
// first non-zero sample that the library writes to its output port. A probe
// client connected to that port stamps the block that carries it when JACK
// hands the block on (JACK clock), plus the sample's place in the block.
//
//   kadenzo_hit_latency_bench [hits] [busy threads] [--smoke]
// Needs a running JACK server (the test runner's: dummy driver, 128 frames;
// JACK_DEFAULT_SERVER names another one). With busy threads, each of them
// burns the CPU and between bursts sends the library the operations that
// touch the drum synthesiser from other threads: silent pad hits (a note no
// kit has), kit assignments, volumes and tempo changes. The xruns that JACK
// reports while the hits are measured are counted.
#include "support/library_output.h"
#include "support/smoke.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

using namespace kadenzo;
using namespace std::chrono_literals;

extern "C" void playNote(int);
extern "C" void sendDrumKitAssignment(const char*);
extern "C" void setVolume(int, double);
extern "C" void setPlaybackSpeed(double);

namespace
{
// A kit's worth of assignments, none of them for the notes the hits use.
std::string assignmentList()
{
    std::string json = "[";
    for (int i = 0; i < 64; ++i)
        json += (i > 0 ? "," : "") + std::string(R"({"device_name":"Busy Kit","assignment_part_id":)") +
                std::to_string(i % 23) + R"(,"midi_note":)" + std::to_string(60 + i) + "}";
    return json + "]";
}

class BusyThreads
{
public:
    explicit BusyThreads(int count)
    {
        for (int i = 0; i < count; ++i)
            threads.emplace_back([this, i] { run(i); });
    }
    ~BusyThreads()
    {
        stop = true;
        for (auto& t : threads)
            t.join();
    }

private:
    void run(int index)
    {
        const auto assignments = assignmentList();
        volatile double sink = 0.0;
        for (unsigned round = unsigned(index); !stop; ++round)
        {
            // A few milliseconds of work, then one operation: the message
            // thread keeps up with them.
            const auto until = std::chrono::steady_clock::now() + 4ms;
            while (std::chrono::steady_clock::now() < until)
                for (int k = 0; k < 200; ++k)
                    sink = sink + std::sqrt(double(k + round));
            switch (round % 4)
            {
            case 0:
                playNote(1); // no kit sounds note 1: a pad hit that stays silent
                break;
            case 1:
                sendDrumKitAssignment(assignments.c_str());
                break;
            case 2:
                setVolume(3, 1.0); // the drums, at the level they have
                break;
            default:
                setPlaybackSpeed(1.0);
                break;
            }
        }
    }

    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
};
} // namespace

int main(int argc, char** argv)
{
    const bool smoke = bench::takeSmokeFlag(argc, argv);
    const int hits = smoke ? 3 : argc > 1 ? std::atoi(argv[1]) : 200;
    const int busy = !smoke && argc > 2 ? std::atoi(argv[2]) : 0;

    bench::JackOutputProbe probe("kadenzo_latency_probe");
    if (!bench::startLibraryHeardBy(probe) || !bench::loadStandardKit())
        return 1;

    std::vector<double> latencies; // microseconds
    int xruns = 0;
    int unheard = 0;
    {
        BusyThreads load(busy);
        const int xrunsBefore = probe.getXruns();
        for (int hit = 0; hit < hits; ++hit)
        {
            probe.waitForSilence();
            const jack_time_t start = bench::JackOutputProbe::now();
            probe.arm();
            playNote(42);
            if (!probe.waitForOnset(500ms))
            {
                std::fprintf(stderr, "hit %d not heard\n", hit);
                ++unheard;
                continue;
            }
            latencies.push_back(static_cast<double>(static_cast<long long>(probe.getOnset() - start)));
            std::this_thread::sleep_for(150ms);
        }
        xruns = probe.getXruns() - xrunsBefore;
    }
    if (latencies.empty())
        return 1;
    if (smoke &&
        !(bench::smokeCheck(unheard == 0, "a hit was not heard") && bench::saneLatencies(latencies, 5.0e5)))
        return 1;

    std::printf(
        "Hit-to-sound (playNote to first non-zero output sample), %zu hits, JACK %u frames at %.0f Hz, "
        "%d busy threads:\n",
        latencies.size(), probe.getPeriod(), probe.getSampleRate(), busy);
    bench::printLatencies(std::move(latencies), probe.getSampleRate());
    std::printf("  xruns  %d\n", xruns);
    return 0;
}
