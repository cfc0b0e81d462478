#pragma once

#include <jack/jack.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace kadenzo::bench
{
// A JACK client whose input listens to the library's output port. Armed, it
// stamps on the JACK clock the first non-zero sample of the next block that
// carries sound: the time JACK hands that block on, plus the sample's place
// in it.
//
// Built and used on the benchmark's main thread; the JACK process thread
// only writes the atomics.
class JackOutputProbe
{
public:
    // Says on stderr when there is no server to open the client on.
    explicit JackOutputProbe(const char* clientName);
    ~JackOutputProbe();

    bool isOpen() const noexcept { return client != nullptr; }
    double getSampleRate() const noexcept { return rate; }
    unsigned getPeriod() const noexcept { return period; }

    // The library's output ports (its JACK client is named after JUCE).
    std::set<std::string> libraryPorts() const;
    // Connects to the library output port that is not among `before`,
    // waiting up to two seconds for it to appear; says on stderr when it
    // cannot.
    bool connectToNewPort(const std::set<std::string>& before);
    // Connects to the first output port whose name matches `pattern` (a
    // JACK port regex); says on stderr when there is none.
    bool connectToPort(const char* pattern);
    // The server's period now (PipeWire's graph changes its quantum as
    // clients come and go).
    unsigned currentPeriod() const { return client != nullptr ? jack_get_buffer_size(client) : 0; }

    // Waits for a silent block, then for a random phase of the period, so
    // that each hit starts from silence at a different place in the block.
    void waitForSilence() const;
    void arm();
    // Without waiting: whether the last block was silent, and whether sound
    // came since `arm` (for callers that keep an event loop running).
    bool silentNow() const noexcept { return lastBlockSilent.load(); }
    bool heard() const noexcept { return found.load(); }
    void disarm() noexcept { armed = false; }
    // Waits until the server has run `span` of audio through the probe: a
    // pace on the server's clock, not the caller's.
    void waitForServerTime(std::chrono::milliseconds span) const;
    // Whether sound came within `timeout`; disarms when it did not.
    bool waitForOnset(std::chrono::milliseconds timeout);
    jack_time_t getOnset() const noexcept { return onset.load(); }
    // The xruns that the server reported since the probe opened.
    int getXruns() const noexcept { return xruns.load(); }

    static jack_time_t now() { return jack_get_time(); }

private:
    static int process(jack_nframes_t frames, void* arg);
    static int xrun(void* arg);

    jack_client_t* client = nullptr;
    jack_port_t* input = nullptr;
    double rate = 44100.0;
    unsigned period = 0;
    std::atomic<bool> armed{false};
    std::atomic<bool> found{false};
    std::atomic<bool> lastBlockSilent{false};
    std::atomic<jack_time_t> onset{0};
    std::atomic<int> xruns{0};
    std::atomic<std::uint64_t> frames{0};
};

// Prints min, median, p90, p99, max and the p1-p99 spread of latencies given
// in microseconds, as samples at `rate` and as milliseconds.
void printLatencies(std::vector<double> latenciesUs, double rate);
} // namespace kadenzo::bench
