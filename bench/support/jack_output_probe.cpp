/*
 * Times the arrival of sound at a JACK input. The process callback runs on JACK's own thread and
 * publishes what it hears through atomics, which the caller's thread polls with short sleeps. The
 * input has to be connected first; for each hit the probe is armed before the sound is triggered,
 * since only an armed probe stamps an onset. Each polling loop has a limit, so a server that stops
 * running blocks does not hold it forever.
 */
#include "jack_output_probe.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace kadenzo::bench
{
using namespace std::chrono_literals;

JackOutputProbe::JackOutputProbe(const char* clientName)
{
    jack_status_t status;
    client = jack_client_open(clientName, JackNoStartServer, &status);
    if (client == nullptr)
    {
        std::fprintf(stderr, "no JACK server\n");
        return;
    }
    input = jack_port_register(client, "in", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    rate = jack_get_sample_rate(client);
    period = jack_get_buffer_size(client);
    jack_set_process_callback(client, &JackOutputProbe::process, this);
    jack_set_xrun_callback(client, &JackOutputProbe::xrun, this);
    // Activation comes last because JACK may call process from here on, and process uses the input
    // port and divides by the rate.
    jack_activate(client);
}

JackOutputProbe::~JackOutputProbe()
{
    // Closing ends the callbacks, which hold a pointer to this object, before its members go away.
    if (client != nullptr)
        jack_client_close(client);
}

int JackOutputProbe::process(jack_nframes_t frames, void* arg)
{
    auto& probe = *static_cast<JackOutputProbe*>(arg);
    const auto* in = static_cast<const float*>(jack_port_get_buffer(probe.input, frames));
    jack_nframes_t first = 0;
    while (first < frames && in[first] == 0.0f)
        ++first;
    probe.lastBlockSilent = first == frames;
    probe.frames += frames;
    // At 44100 Hz, a first non-zero sample at index 441 adds 10000 microseconds to the block's
    // time.
    if (probe.armed && first < frames)
    {
        // The block is handed on now; its first sound sample is `first` frames in.
        probe.onset = jack_get_time() + static_cast<jack_time_t>(first * 1.0e6 / probe.rate);
        // The onset is stored before found is set, so a thread that sees found also reads this
        // hit's onset. Disarming keeps later blocks from overwriting it.
        probe.armed = false;
        probe.found = true;
    }
    return 0;
}

int JackOutputProbe::xrun(void* arg)
{
    ++static_cast<JackOutputProbe*>(arg)->xruns;
    return 0;
}

std::set<std::string> JackOutputProbe::libraryPorts() const
{
    std::set<std::string> result;
    if (client == nullptr)
        return result;
    // Matches only the first output of each client, whatever follows the prefix in the client's
    // name.
    if (const char** ports = jack_get_ports(client, "^JUCEJack[^:]*:out_1$", nullptr, JackPortIsOutput))
    {
        for (const char** p = ports; *p != nullptr; ++p)
            result.insert(*p);
        jack_free(ports);
    }
    return result;
}

bool JackOutputProbe::connectToNewPort(const std::set<std::string>& before)
{
    std::string port;
    // 100 tries 20 ms apart give the two seconds. If several new ports appear at once, the last in
    // name order is taken.
    for (int i = 0; i < 100 && port.empty(); ++i, std::this_thread::sleep_for(20ms))
        for (const auto& p : libraryPorts())
            if (before.count(p) == 0)
                port = p;
    if (port.empty() || jack_connect(client, port.c_str(), jack_port_name(input)) != 0)
    {
        std::fprintf(stderr, "cannot find or connect the library's output port\n");
        return false;
    }
    return true;
}

bool JackOutputProbe::connectToPort(const char* pattern)
{
    std::string port;
    if (client != nullptr)
        if (const char** ports = jack_get_ports(client, pattern, nullptr, JackPortIsOutput))
        {
            // The name is copied because jack_free releases the list it comes from.
            port = ports[0] != nullptr ? ports[0] : "";
            jack_free(ports);
        }
    if (port.empty() || jack_connect(client, port.c_str(), jack_port_name(input)) != 0)
    {
        std::fprintf(stderr, "cannot find or connect a port matching \"%s\"\n", pattern);
        return false;
    }
    return true;
}

void JackOutputProbe::waitForSilence() const
{
    // Gives up after about a second of continued sound. The flag starts false, so a block must
    // have been processed before this can end early.
    for (int i = 0; i < 200 && !lastBlockSilent; ++i)
        std::this_thread::sleep_for(5ms);
    std::this_thread::sleep_for(std::chrono::microseconds(std::rand() % 3000));
}

void JackOutputProbe::waitForServerTime(std::chrono::milliseconds span) const
{
    // At 48000 Hz a span of 100 ms is 4800 frames. The counter grows by whole blocks, so the wait
    // can overshoot by part of one.
    const auto target = frames.load() + static_cast<std::uint64_t>(rate * span.count() / 1000.0);
    // A server that stands still is left after twenty times the span.
    const auto end = std::chrono::steady_clock::now() + 20 * span;
    while (frames.load() < target && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(1ms);
}

void JackOutputProbe::arm()
{
    // Clearing found first matters: in the other order, a sound stamped between the two stores
    // would be wiped out.
    found = false;
    armed = true;
}

bool JackOutputProbe::waitForOnset(std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!found && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(1ms);
    // Disarmed so that a late sound is not stamped after the timeout.
    if (!found)
        armed = false;
    return found;
}

void printLatencies(std::vector<double> latenciesUs, double rate)
{
    auto& l = latenciesUs;
    std::sort(l.begin(), l.end());
    // The index is rounded down without interpolation: the median of four values is the second
    // smallest. Needs at least one latency.
    const auto at = [&](double q) { return l[static_cast<std::size_t>(q * double(l.size() - 1))]; };
    const auto show = [&](const char* what, double us)
    { std::printf("  %-6s %7.1f samples  %6.2f ms\n", what, us * rate / 1.0e6, us / 1000.0); };
    show("min", l.front());
    show("median", at(0.5));
    show("p90", at(0.9));
    show("p99", at(0.99));
    show("max", l.back());
    show("p1-p99", at(0.99) - at(0.01));
}
} // namespace kadenzo::bench
