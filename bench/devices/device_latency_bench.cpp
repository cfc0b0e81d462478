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
//   kadenzo_device_latency_bench [hits] [--smoke]
// Needs a running JACK server (the test runner's: dummy driver, 128 frames).
#include "devices/midi_device_handler.h"
#include "devices/virtual_midi_port_system.h"
#include "interface/interface_state.h"
#include "sim/kit_simulator.h"
#include "support/event_recorder.h"
#include "support/library_output.h"
#include "support/smoke.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

using namespace kadenzo;
using namespace std::chrono_literals;

extern "C" void connectToWindowsBluetoothSensor(const char*, const char*);

namespace
{
// JACK time (us) minus JUCE's high-resolution counter (ms) x 1000, from the
// tightest of many bracketed readings.
double clockOffsetUs()
{
    double best = 1.0e18, offset = 0;
    for (int i = 0; i < 200; ++i)
    {
        const auto before = bench::JackOutputProbe::now();
        const double juceMs = juce::Time::getMillisecondCounterHiRes();
        const auto after = bench::JackOutputProbe::now();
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
    const bool smoke = bench::takeSmokeFlag(argc, argv);
    const int hits = smoke ? 3 : argc > 1 ? std::atoi(argv[1]) : 200;

    bench::JackOutputProbe probe("kadenzo_device_latency_probe");
    auto ports = std::make_shared<VirtualMidiPortSystem>();
    MidiDeviceHandler::getInstance().setPortSystem(ports);
    test::KitSimulator kit(*ports, "Kit", "kit-1");
    if (!bench::startLibraryHeardBy(probe) || !bench::loadStandardKit())
        return 1;
    connectToWindowsBluetoothSensor("Kit", "kit-1");
    if (!test::EventRecorder::instance().waitForName("handleAvailableMidiDevicesUpdated"))
        return 1;
    std::this_thread::sleep_for(700ms); // the kit's unanswered hello has timed out

    std::vector<double> latencies; // microseconds
    int unheard = 0;
    for (int hit = 0; hit < hits; ++hit)
    {
        probe.waitForSilence();
        test::EventRecorder::instance().clear();
        probe.arm();
        kit.hit(42, 100);
        const auto note = test::EventRecorder::instance().waitFor(isNote, 1s);
        if (!probe.waitForOnset(500ms) || !note)
        {
            ++unheard;
            continue;
        }
        const double startUs = note->values[4].asDouble * 1.0e6 + clockOffsetUs();
        latencies.push_back(double(probe.getOnset()) - startUs);
        std::this_thread::sleep_for(150ms);
    }
    if (latencies.empty())
        return 1;
    if (smoke &&
        !(bench::smokeCheck(unheard == 0, "a hit was not heard") && bench::saneLatencies(latencies, 5.0e5)))
        return 1;

    std::printf("Device hit-to-sound (virtual port callback to first non-zero output sample), %zu hits"
                " (%d unheard), JACK %u frames at %.0f Hz:\n",
                latencies.size(), unheard, probe.getPeriod(), probe.getSampleRate());
    bench::printLatencies(std::move(latencies), probe.getSampleRate());
    return 0;
}
