// Device hit-to-sound latency on the JACK output: from a note-on delivered on
// a virtual kit port's callback thread, through the device handler's mailbox,
// the message thread, the synthesiser's MIDI collector and its render, to the
// first non-zero sample that the library writes to its output port.
//
// The start is the time stamp that the input gave the note on its callback
// thread (it comes back in "handleNoteOn"), moved onto the JACK clock; the
// end is stamped by a probe client connected to the library's output port,
// as in the playNote benchmark.
//
//   kadenzo_device_latency_bench [hits]
// Needs a running JACK server (the test runner's: dummy driver, 128 frames).
#include "devices/midi_device_handler.h"
#include "devices/virtual_midi_port_system.h"
#include "drum_sound/standard_kit.h"
#include "interface/interface_state.h"
#include "sim/kit_simulator.h"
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

extern "C" int64_t InitializeLumoApi(const LumoApi*);
extern "C" void SetLumoApiMessagePort(int64_t);
extern "C" void loadInstruments(const char*);
extern "C" void connectToWindowsBluetoothSensor(const char*, const char*);

namespace
{
struct Probe
{
    jack_port_t* input = nullptr;
    double rate = 44100.0;
    std::atomic<bool> armed{false};
    std::atomic<bool> found{false};
    std::atomic<bool> lastBlockSilent{false};
    std::atomic<jack_time_t> onsetTime{0};
};

int process(jack_nframes_t frames, void* arg)
{
    auto& probe = *static_cast<Probe*>(arg);
    const auto* in = static_cast<const float*>(jack_port_get_buffer(probe.input, frames));
    jack_nframes_t first = 0;
    while (first < frames && in[first] == 0.0f)
        ++first;
    probe.lastBlockSilent = first == frames;
    if (probe.armed && first < frames)
    {
        // The block is handed on now; its first sound sample is `first` frames in.
        probe.onsetTime = jack_get_time() + static_cast<jack_time_t>(first * 1.0e6 / probe.rate);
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

// JACK time (us) minus JUCE's high-resolution counter (ms) x 1000, from the
// tightest of many bracketed readings.
double clockOffsetUs()
{
    double best = 1.0e18, offset = 0;
    for (int i = 0; i < 200; ++i)
    {
        const auto before = jack_get_time();
        const double juceMs = juce::Time::getMillisecondCounterHiRes();
        const auto after = jack_get_time();
        if (double(after - before) < best)
        {
            best = double(after - before);
            offset = 0.5 * double(before + after) - juceMs * 1000.0;
        }
    }
    return offset;
}

bool isNote(const test::RecordedEvent& e)
{
    return e.name == "handleNoteOn" && e.values.size() == 5;
}
} // namespace

int main(int argc, char** argv)
{
    const int hits = argc > 1 ? std::atoi(argv[1]) : 200;

    Probe probe;
    jack_status_t status;
    jack_client_t* client = jack_client_open("kadenzo_device_latency_probe", JackNoStartServer, &status);
    if (client == nullptr)
    {
        std::fprintf(stderr, "no JACK server\n");
        return 1;
    }
    probe.input = jack_port_register(client, "in", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    probe.rate = jack_get_sample_rate(client);
    jack_set_process_callback(client, process, &probe);
    jack_activate(client);
    const auto period = jack_get_buffer_size(client);

    auto ports = std::make_shared<VirtualMidiPortSystem>();
    MidiDeviceHandler::getInstance().setPortSystem(ports);
    test::KitSimulator kit(*ports, "Kit", "kit-1");

    const auto before = libraryPorts(client);
    InitializeLumoApi(test::EventRecorder::instance().api());
    SetLumoApiMessagePort(1);
    if (!test::EventRecorder::instance().waitForName("setupComplete"))
        return 1;
    std::string port;
    for (int i = 0; i < 100 && port.empty(); ++i, std::this_thread::sleep_for(20ms))
        for (const auto& p : libraryPorts(client))
            if (before.count(p) == 0)
                port = p;
    if (port.empty() || jack_connect(client, port.c_str(), jack_port_name(probe.input)) != 0)
    {
        std::fprintf(stderr, "cannot find or connect the library's output port\n");
        return 1;
    }

    const auto list = test::instrumentList(SampleLibrary::standard);
    loadInstruments(list.c_str());
    connectToWindowsBluetoothSensor("Kit", "kit-1");
    if (!test::EventRecorder::instance().waitFor(
            [](const test::RecordedEvent& e)
            { return e.name == "handleDrumkitLoaded" && !e.values.empty() && e.values[0].asDouble == 1.0; },
            10s) ||
        !test::EventRecorder::instance().waitForName("handleAvailableMidiDevicesUpdated"))
        return 1;
    std::this_thread::sleep_for(700ms); // the kit's unanswered hello has timed out

    std::vector<double> latencies; // microseconds
    int unheard = 0;
    for (int hit = 0; hit < hits; ++hit)
    {
        // Start each hit from silence, at a random phase of the period.
        for (int i = 0; i < 200 && !probe.lastBlockSilent; ++i)
            std::this_thread::sleep_for(5ms);
        std::this_thread::sleep_for(std::chrono::microseconds(std::rand() % 3000));
        test::EventRecorder::instance().clear();
        probe.found = false;
        probe.armed = true;
        kit.hit(42, 100);
        const auto note = test::EventRecorder::instance().waitFor(isNote, 1s);
        for (int i = 0; i < 500 && !probe.found; ++i)
            std::this_thread::sleep_for(1ms);
        if (!probe.found || !note)
        {
            probe.armed = false;
            ++unheard;
            continue;
        }
        const double startUs = note->values[4].asDouble * 1.0e6 + clockOffsetUs();
        latencies.push_back(double(probe.onsetTime.load()) - startUs);
        std::this_thread::sleep_for(150ms);
    }
    jack_client_close(client);
    if (latencies.empty())
        return 1;

    std::sort(latencies.begin(), latencies.end());
    const auto at = [&](double q) { return latencies[static_cast<std::size_t>(q * (latencies.size() - 1))]; };
    const auto show = [&](const char* what, double us)
    { std::printf("  %-6s %7.1f samples  %6.2f ms\n", what, us * probe.rate / 1.0e6, us / 1000.0); };
    std::printf("Device hit-to-sound (virtual port callback to first non-zero output sample), %zu hits"
                " (%d unheard), JACK %u frames at %.0f Hz:\n",
                latencies.size(), unheard, period, probe.rate);
    show("min", latencies.front());
    show("median", at(0.5));
    show("p90", at(0.9));
    show("p99", at(0.99));
    show("max", latencies.back());
    show("p1-p99", at(0.99) - at(0.01));
    std::fflush(stdout);
    std::_Exit(0);
}
