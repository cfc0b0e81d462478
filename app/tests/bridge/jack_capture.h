#pragma once

#include "output_capture.h"

#include <jack/jack.h>

#include <atomic>
#include <set>
#include <string>
#include <vector>

namespace kadenzo::test
{

// A JACK client of the test that listens to the output ports this process's
// audio device registered, and keeps the peak of every period (20 s at
// most). The peaks are written on JACK's process thread and read on the
// test's.
class JackCapture : public OutputCapture
{
public:
    JackCapture();
    ~JackCapture() override;

    bool isOpen() const { return m_client != nullptr; }
    double periodSeconds() const override;
    std::size_t periods() const override { return m_count.load(std::memory_order_acquire); }
    float periodPeak(std::size_t index) const override { return m_peaks[index]; }

    // The clients that offer audio outputs, but for the server and this one.
    std::set<std::string> outputClients() const;
    // Connects every output port of the clients that are not in `known`:
    // the audio device this process opened since then.
    int connectNewOutputs(const std::set<std::string>& known);

private:
    static int process(jack_nframes_t frames, void* self);

    jack_client_t* m_client = nullptr;
    jack_port_t* m_inputs[2] = {nullptr, nullptr};
    std::vector<float> m_peaks;
    std::atomic<std::size_t> m_count{0};
};

} // namespace kadenzo::test
