/*
 * Brings the library to the state the latency benchmarks measure from: running, heard by the
 * probe, with a kit loaded. Both steps report failure by returning false.
 */
#include "library_output.h"

#include "drum_sound/standard_kit.h"
#include "support/library_rig.h"

#include <cstdio>
#include <string>

extern "C" void loadInstruments(const char*);

namespace kadenzo::bench
{
using namespace std::chrono_literals;

bool startLibraryHeardBy(JackOutputProbe& probe)
{
    if (!probe.isOpen())
        return false;
    // Taken before the start, so that the port the library opens can be told from those already
    // there.
    const auto before = probe.libraryPorts();
    if (!test::startLibrary(1))
    {
        std::fprintf(stderr, "the library did not start\n");
        return false;
    }
    return probe.connectToNewPort(before);
}

bool loadStandardKit()
{
    const auto list = test::instrumentList(SampleLibrary::standard);
    loadInstruments(list.c_str());
    // Only a first value of 1.0 counts as loaded; an event with another value leaves the wait
    // running.
    const auto loaded = [](const test::RecordedEvent& e)
    { return e.name == "handleDrumkitLoaded" && !e.values.empty() && e.values[0].asDouble == 1.0; };
    if (!test::EventRecorder::instance().waitFor(loaded, 10s))
    {
        std::fprintf(stderr, "the Standard kit did not load\n");
        return false;
    }
    return true;
}
} // namespace kadenzo::bench
