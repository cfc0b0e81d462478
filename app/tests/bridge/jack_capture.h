#pragma once

#include "output_capture.h"

#include <jack/jack.h>

#include <atomic>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace kadenzo::test
{

// A JACK client of the test that listens to the output ports this process's
// audio device registered, counts every period the server runs and keeps
// the peaks of the latest ones (`keptSeconds` of them) in a ring: however
// long a test has run before it looks (a sanitized program starting on a
// busy machine has taken over 20 s of the server's audio), the count goes on
// and the moments it watches are there. It also counts the frames the server
// has handed it: the server's own clock, which a busy machine slows against
// the wall clock, so that rates of what the library plays are measured
// against it. The peaks and the count are written on JACK's process thread
// and read on the test's.
class JackCapture : public OutputCapture
{
public:
    explicit JackCapture(double keptSeconds = 20.0);
    ~JackCapture() override;

    bool isOpen() const { return m_client != nullptr; }
    double periodSeconds() const override;
    std::size_t periods() const override { return m_count.load(std::memory_order_acquire); }
    // The peak of a period still kept: one of the latest `keptPeriods()`
    // below periods(). Reading any other ends the test with a message.
    float periodPeak(std::size_t index) const override;
    std::size_t keptPeriods() const;
    // Seconds of audio the server has run through its graph since this
    // client was activated (every period counts, captured or not).
    double audioSeconds() const;

    // The clients that offer audio outputs, but for the server and this one.
    std::set<std::string> outputClients() const;
    // Connects every output port of the clients that are not in `known`:
    // the audio device this process opened since then.
    int connectNewOutputs(const std::set<std::string>& known);

private:
    static int process(jack_nframes_t frames, void* self);

    jack_client_t* m_client = nullptr;
    jack_port_t* m_inputs[2] = {nullptr, nullptr};
    // The ring of peaks; a slot is read while the ring goes round.
    std::vector<std::atomic<float>> m_peaks;
    std::atomic<std::size_t> m_count{0};
    std::atomic<std::uint64_t> m_frames{0};
    double m_rate = 44100.0;
};

} // namespace kadenzo::test
