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

#include <jack/jack.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace kadenzo;
using namespace std::chrono_literals;

// Times single hits through a Probe that two threads share: the main thread arms it and plays the
// note, and JACK's process callback looks for the sound and publishes its onset. Start-up has a
// fixed order. The output ports are listed before the library is initialised, so that the port it
// adds can be recognised and connected, and hitting begins only once the kit reports that it has
// loaded. Each hit first waits about a second at most for a silent block, and the collected
// latencies are sorted and printed as minimum, median, 99th percentile and maximum.
extern "C" int64_t InitializeLumoApi(const LumoApi*);
extern "C" void SetLumoApiMessagePort(int64_t);
extern "C" void loadInstruments(const char*);
extern "C" void playNote(int);

namespace
{
// The atomics pass state between the main thread and JACK's realtime thread without a lock that
// could stall audio. The client, input and rate are set before jack_activate and only read after
// it.
struct Probe
{
    jack_client_t* client = nullptr;
    jack_port_t* input = nullptr;
    std::atomic<bool> armed{false};
    std::atomic<bool> lastBlockSilent{false};
    std::atomic<jack_time_t> onsetTime{0};
    double rate = 44100.0;
    std::atomic<bool> found{false};
};

int process(jack_nframes_t frames, void* arg)
{
    auto& probe = *static_cast<Probe*>(arg);
    const auto* in = static_cast<const float*>(jack_port_get_buffer(probe.input, frames));
    jack_nframes_t first = frames;
    for (jack_nframes_t i = 0; i < frames; ++i)
        if (in[i] != 0.0f)
        {
            first = i;
            break;
        }
    // Written for every block, armed or not, so the main loop can tell when the previous note has
    // died away.
    probe.lastBlockSilent = first == frames;
    // At 44100 Hz a first sample at index 64 adds 64 * 1e6 / 44100 = 1451 microseconds to the
    // block's time.
    if (probe.armed && first < frames)
    {
        // The block is handed on now; its first sound sample is `first` frames in.
        probe.onsetTime = jack_get_time() + static_cast<jack_time_t>(first * 1.0e6 / probe.rate);
        // Disarming keeps later blocks of the same note from overwriting the onset. Setting found
        // last means that whoever sees it true reads a finished onsetTime.
        probe.armed = false;
        probe.found = true;
    }
    return 0;
}

std::set<std::string> libraryPorts(jack_client_t* client)
{
    std::set<std::string> result;
    if (const char** ports = jack_get_ports(client, "^JUCEJack[^:]*:out_1$", nullptr, JackPortIsOutput))
    {
        for (const char** p = ports; *p != nullptr; ++p)
            result.insert(*p);
        jack_free(ports);
    }
    return result;
}

// The Standard kit as the app sends it.
std::string standardList()
{
    return test::instrumentList(SampleLibrary::standard);
}
} // namespace

int main(int argc, char** argv)
{
    const int hits = argc > 1 ? std::atoi(argv[1]) : 200;

    Probe probe;
    jack_status_t status;
    probe.client = jack_client_open("kadenzo_latency_probe", JackNoStartServer, &status);
    if (probe.client == nullptr)
    {
        std::fprintf(stderr, "no JACK server\n");
        return 1;
    }
    probe.input = jack_port_register(probe.client, "in", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    const double rate = jack_get_sample_rate(probe.client);
    probe.rate = rate;
    jack_set_process_callback(probe.client, process, &probe);
    jack_activate(probe.client);
    const auto period = jack_get_buffer_size(probe.client);

    const auto before = libraryPorts(probe.client);
    InitializeLumoApi(test::EventRecorder::instance().api());
    SetLumoApiMessagePort(1);
    if (!test::EventRecorder::instance().waitForName("setupComplete"))
        return 1;
    std::string port;
    for (int i = 0; i < 100 && port.empty(); ++i, std::this_thread::sleep_for(20ms))
        for (const auto& p : libraryPorts(probe.client))
            if (before.count(p) == 0)
                port = p;
    if (port.empty() || jack_connect(probe.client, port.c_str(), jack_port_name(probe.input)) != 0)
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
        // Start each hit from silence, at a random phase of the period.
        for (int i = 0; i < 200 && !probe.lastBlockSilent; ++i)
            std::this_thread::sleep_for(5ms);
        // Up to 2999 microseconds, which spans a whole period of 128 frames at 44100 Hz (2902
        // microseconds).
        std::this_thread::sleep_for(std::chrono::microseconds(std::rand() % 3000));
        // Cleared before arming: the other way round, a block could report its onset and have it
        // erased here.
        probe.found = false;
        const jack_time_t start = jack_get_time();
        probe.armed = true;
        playNote(42);
        for (int i = 0; i < 500 && !probe.found; ++i)
            std::this_thread::sleep_for(1ms);
        if (!probe.found)
        {
            probe.armed = false;
            std::fprintf(stderr, "hit %d not heard\n", hit);
            continue;
        }
        const jack_time_t onset = probe.onsetTime;
        // jack_time_t is unsigned; the signed step keeps a small negative difference from turning
        // into a huge one.
        latencies.push_back(static_cast<double>(static_cast<long long>(onset - start)));
        std::this_thread::sleep_for(150ms);
    }
    // Stops the callback, which uses the probe on this stack, before the results are worked out.
    jack_client_close(probe.client);
    if (latencies.empty())
        return 1;

    std::sort(latencies.begin(), latencies.end());
    // Truncates to an existing element: for 200 hits, 0.99 * 199 = 197.01 takes element 197.
    const auto at = [&](double q) { return latencies[static_cast<std::size_t>(q * (latencies.size() - 1))]; };
    const auto show = [&](const char* what, double us)
    { std::printf("  %-6s %7.1f samples  %6.2f ms\n", what, us * rate / 1.0e6, us / 1000.0); };
    std::printf(
        "Hit-to-sound (playNote to first non-zero output sample), %zu hits, JACK %u frames at %.0f Hz:\n",
        latencies.size(), period, rate);
    show("min", latencies.front());
    show("median", at(0.5));
    show("p99", at(0.99));
    show("max", latencies.back());
    // _Exit skips static destructors and need not flush stdio, so the report is flushed first.
    std::fflush(stdout);
    std::_Exit(0);
}
