// Hit-to-sound latency on the JACK output: from the playNote export to the
// first non-zero sample that the library writes to its output port. A probe
// client connected to that port stamps the block that carries it when JACK
// hands the block on (JACK clock), plus the sample's place in the block.
//
//   kadenzo_hit_latency_bench [hits] [--smoke]
// Needs a running JACK server (the test runner's: dummy driver, 128 frames).
#include "support/library_output.h"
#include "support/smoke.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

using namespace kadenzo;
using namespace std::chrono_literals;

extern "C" void playNote(int);

int main(int argc, char** argv)
{
    const bool smoke = bench::takeSmokeFlag(argc, argv);
    const int hits = smoke ? 3 : argc > 1 ? std::atoi(argv[1]) : 200;

    bench::JackOutputProbe probe("kadenzo_latency_probe");
    if (!bench::startLibraryHeardBy(probe) || !bench::loadStandardKit())
        return 1;

    std::vector<double> latencies; // microseconds
    int unheard = 0;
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
    if (latencies.empty())
        return 1;
    if (smoke &&
        !(bench::smokeCheck(unheard == 0, "a hit was not heard") && bench::saneLatencies(latencies, 5.0e5)))
        std::_Exit(1); // the library's threads live until the process ends

    std::printf(
        "Hit-to-sound (playNote to first non-zero output sample), %zu hits, JACK %u frames at %.0f Hz:\n",
        latencies.size(), probe.getPeriod(), probe.getSampleRate());
    bench::printLatencies(std::move(latencies), probe.getSampleRate());
    std::fflush(stdout);
    std::_Exit(0);
}
