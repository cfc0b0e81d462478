// Hit-to-sound latency on the JACK output: from the playNote export to the
// first non-zero sample that the library writes to its output port. A probe
// client connected to that port stamps the block that carries it when JACK
// hands the block on (JACK clock), plus the sample's place in the block.
//
//   kadenzo_hit_latency_bench [hits]
// Needs a running JACK server (the test runner's: dummy driver, 128 frames).
#include "drum_sound/standard_kit.h"
#include "interface/interface_state.h"
#include "interface/user_action_handler.h"
#include "samples/sample_catalogue.h"
#include "support/event_recorder.h"
#include "support/jack_output_probe.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

using namespace kadenzo;
using namespace std::chrono_literals;

extern "C" int64_t InitializeLumoApi(const LumoApi*);
extern "C" void SetLumoApiMessagePort(int64_t);
extern "C" void loadInstruments(const char*);
extern "C" void playNote(int);

namespace
{
// The Standard kit as the app sends it.
std::string standardList()
{
    return test::instrumentList(SampleLibrary::standard);
}
} // namespace

int main(int argc, char** argv)
{
    const int hits = argc > 1 ? std::atoi(argv[1]) : 200;

    bench::JackOutputProbe probe("kadenzo_latency_probe");
    if (!probe.isOpen())
    {
        std::fprintf(stderr, "no JACK server\n");
        return 1;
    }
    const auto before = probe.libraryPorts();
    InitializeLumoApi(test::EventRecorder::instance().api());
    SetLumoApiMessagePort(1);
    if (!test::EventRecorder::instance().waitForName("setupComplete"))
        return 1;
    if (!probe.connectToNewPort(before))
    {
        std::fprintf(stderr, "cannot find or connect the library's output port\n");
        return 1;
    }

    const auto list = standardList();
    loadInstruments(list.c_str());
    if (!test::EventRecorder::instance().waitFor(
            [](const test::RecordedEvent& e)
            { return e.name == "handleDrumkitLoaded" && !e.values.empty() && e.values[0].asDouble == 1.0; },
            10s))
        return 1;

    std::vector<double> latencies; // microseconds
    for (int hit = 0; hit < hits; ++hit)
    {
        probe.waitForSilence();
        const jack_time_t start = bench::JackOutputProbe::now();
        probe.arm();
        playNote(42);
        if (!probe.waitForOnset(500ms))
        {
            std::fprintf(stderr, "hit %d not heard\n", hit);
            continue;
        }
        latencies.push_back(static_cast<double>(static_cast<long long>(probe.getOnset() - start)));
        std::this_thread::sleep_for(150ms);
    }
    if (latencies.empty())
        return 1;

    std::printf(
        "Hit-to-sound (playNote to first non-zero output sample), %zu hits, JACK %u frames at %.0f Hz:\n",
        latencies.size(), probe.getPeriod(), probe.getSampleRate());
    bench::printLatencies(std::move(latencies), probe.getSampleRate());
    std::fflush(stdout);
    std::_Exit(0);
}
