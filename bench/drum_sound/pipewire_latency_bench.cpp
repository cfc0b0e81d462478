// Hit-to-sink latency where PipeWire owns the sound card: from the playNote
// export to the first non-zero sample at the monitor of the graph's default
// sink, whichever way the library plays into the graph (PipeWire's JACK
// client, or ALSA through PipeWire's plug-in). A probe client on the
// monitor stamps the block that carries it on the graph's clock, plus the
// sample's place in the block.
//
//   pw-jack kadenzo_pipewire_latency_bench [hits] [--smoke]
// Needs a PipeWire graph with a sink (the test runner's: a null sink in
// $PIPEWIRE_RUNTIME_DIR) and runs under pw-jack, so that the probe is a
// client of that graph. The library starts as a fresh profile does.
#include "interface/interface_state.h"
#include "interface/user_action_handler.h"
#include "support/library_output.h"
#include "support/library_rig.h"
#include "support/smoke.h"

#include <cstdio>
#include <cstdlib>
#include <future>
#include <thread>
#include <vector>

using namespace kadenzo;
using namespace std::chrono_literals;

extern "C" void playNote(int);

namespace
{
struct OpenedDevice
{
    juce::String type = "none";
    double rate = 0.0;
    int buffer = 0;
};

OpenedDevice libraryDevice()
{
    std::promise<OpenedDevice> result;
    juce::MessageManager::callAsync(
        [&]
        {
            OpenedDevice seen;
            if (auto* controller = interfaceState().controller.load())
                if (auto* device = controller->getDeviceManager()->getCurrentAudioDevice())
                    seen = {device->getTypeName(), device->getCurrentSampleRate(),
                            device->getCurrentBufferSizeSamples()};
            result.set_value(seen);
        });
    return result.get_future().get();
}
} // namespace

int main(int argc, char** argv)
{
    const bool smoke = bench::takeSmokeFlag(argc, argv);
    const int hits = smoke ? 3 : argc > 1 ? std::atoi(argv[1]) : 200;

    if (!test::startLibrary(1))
    {
        std::fprintf(stderr, "the library did not start\n");
        return 1;
    }
    if (!bench::loadStandardKit())
        return 1;
    // Opened once the library plays, as a listener joins a desktop's graph:
    // PipeWire's JACK clients keep the quantum the graph runs at when they
    // start (node.lock-quantum), so a probe opened first would set it.
    bench::JackOutputProbe probe("kadenzo_sink_probe");
    if (!probe.isOpen() || !probe.connectToPort(":monitor_FL$"))
        return 1;

    // The first hit starts the library's stream in the graph: not counted.
    probe.arm();
    playNote(38);
    if (!probe.waitForOnset(5000ms))
    {
        std::fprintf(stderr, "the library's output never reached the sink\n");
        return 1;
    }

    std::vector<double> latencies; // microseconds
    int unheard = 0;
    const int xrunsBefore = probe.getXruns();
    for (int hit = 0; hit < hits; ++hit)
    {
        // The pace of the hits is part of what is measured: each hit comes
        // once the sink has played 150 ms since the previous one and is
        // silent again (hits right after silence give a longer tail).
        probe.waitForServerTime(150ms);
        probe.waitForSilence();
        const jack_time_t start = bench::JackOutputProbe::now();
        probe.arm();
        playNote(38);
        if (!probe.waitForOnset(500ms))
        {
            std::fprintf(stderr, "hit %d not heard\n", hit);
            ++unheard;
            continue;
        }
        latencies.push_back(static_cast<double>(static_cast<long long>(probe.getOnset() - start)));
    }
    const int xruns = probe.getXruns() - xrunsBefore;
    if (latencies.empty())
        return 1;
    if (smoke &&
        !(bench::smokeCheck(unheard == 0, "a hit was not heard") && bench::saneLatencies(latencies, 5.0e5)))
        return 1;

    const auto device = libraryDevice();
    std::printf(
        "Hit-to-sink (playNote to first non-zero sample at the sink's monitor), %zu hits; library on %s "
        "at %.0f Hz, %d frames; graph quantum %u frames at %.0f Hz:\n",
        latencies.size(), device.type.toRawUTF8(), device.rate, device.buffer, probe.currentPeriod(),
        probe.getSampleRate());
    bench::printLatencies(std::move(latencies), probe.getSampleRate());
    std::printf("  xruns  %d\n", xruns);
    return 0;
}
