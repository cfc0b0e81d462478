/*
 * Listens on two JACK inputs and reduces each period to one number, the loudest sample of either
 * input, kept in a ring next to a running count. The process callback is the only writer of peaks
 * and counts once the client is active. The test's thread reads them without a lock, relying on
 * the order of the stores and on a second look at the count. For wiring, a test notes
 * outputClients() first, lets the audio device open, then passes that set to connectNewOutputs().
 */
#include "jack_capture.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>

namespace kadenzo::test
{

JackCapture::JackCapture(double keptSeconds)
{
    jack_status_t status{};
    // With JackNoStartServer the open fails when no server runs instead of launching one; the
    // client then stays null, which isOpen() reports.
    m_client = jack_client_open("kadenzo_bridge_capture", JackNoStartServer, &status);
    if (!m_client)
    {
        return;
    }
    m_inputs[0] = jack_port_register(m_client, "in_1", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    m_inputs[1] = jack_port_register(m_client, "in_2", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    m_rate = double(jack_get_sample_rate(m_client));
    // One slot more than is kept: the one the period in progress writes.
    m_peaks = std::vector<std::atomic<float>>(
        std::size_t(std::ceil(keptSeconds * m_rate / jack_get_buffer_size(m_client))) + 1);
    for (std::atomic<float>& peak : m_peaks)
    {
        peak.store(0.0f, std::memory_order_relaxed);
    }
    // Callback and ring are in place before activation, since the process thread may call in as
    // soon as the client is active.
    jack_set_process_callback(m_client, &JackCapture::process, this);
    jack_activate(m_client);
}

JackCapture::~JackCapture()
{
    if (m_client)
    {
        // Once deactivated, the server no longer calls process(), so the ring can go away with the
        // object.
        jack_deactivate(m_client);
        jack_client_close(m_client);
    }
}

double JackCapture::periodSeconds() const
{
    return double(jack_get_buffer_size(m_client)) / jack_get_sample_rate(m_client);
}

std::size_t JackCapture::keptPeriods() const
{
    // At 48000 Hz with 1024 frames a period, one second is 46.875 periods: 47 are kept, in 48
    // slots.
    return m_peaks.size() - 1;
}

float JackCapture::periodPeak(std::size_t index) const
{
    const std::size_t captured = periods();
    const float peak = m_peaks[index % m_peaks.size()].load(std::memory_order_relaxed);
    // Counted again after the read: a peak written meanwhile for a later
    // period in the same slot shows in this count (the process callback's
    // fence).
    std::atomic_thread_fence(std::memory_order_acquire);
    const std::size_t after = m_count.load(std::memory_order_relaxed);
    // With 47 kept and a count of 100, period 53 passes (100 - 53 = 47). Period 52 is refused: it
    // shares slot 4 of 48 with period 100, which may be being written.
    if (index >= captured || after - index > keptPeriods())
    {
        qFatal("JackCapture: period %zu is not kept (%zu captured, the latest %zu kept)", index, after,
               keptPeriods());
    }
    return peak;
}

double JackCapture::audioSeconds() const
{
    return double(m_frames.load(std::memory_order_acquire)) / m_rate;
}

std::set<std::string> JackCapture::outputClients() const
{
    std::set<std::string> clients;
    const char** ports = jack_get_ports(m_client, nullptr, JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput);
    for (int i = 0; ports && ports[i]; ++i)
    {
        const std::string port = ports[i];
        const std::string client = port.substr(0, port.find(':'));
        if (client != "system" && client != jack_get_client_name(m_client))
        {
            clients.insert(client);
        }
    }
    jack_free(ports);
    return clients;
}

int JackCapture::connectNewOutputs(const std::set<std::string>& known)
{
    int connected = 0;
    const char** ports = jack_get_ports(m_client, nullptr, JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput);
    for (int i = 0; ports && ports[i]; ++i)
    {
        const std::string port = ports[i];
        const std::string client = port.substr(0, port.find(':'));
        if (client != "system" && client != jack_get_client_name(m_client) && known.count(client) == 0)
        {
            // Outputs alternate between the two inputs, so a stereo device lands on both; a third
            // output joins the first on in_1, where JACK mixes them.
            jack_connect(m_client, ports[i], jack_port_name(m_inputs[connected % 2]));
            ++connected;
        }
    }
    jack_free(ports);
    return connected;
}

int JackCapture::process(jack_nframes_t frames, void* self)
{
    auto* capture = static_cast<JackCapture*>(self);
    capture->m_frames.fetch_add(frames, std::memory_order_release);
    const std::size_t index = capture->m_count.load(std::memory_order_relaxed);
    float peak = 0.0f;
    for (jack_port_t* input : capture->m_inputs)
    {
        const auto* samples = static_cast<const float*>(jack_port_get_buffer(input, frames));
        for (jack_nframes_t i = 0; i < frames; ++i)
        {
            peak = std::max(peak, std::abs(samples[i]));
        }
    }
    // The count so far is seen by a reader that sees this slot's new peak.
    std::atomic_thread_fence(std::memory_order_release);
    capture->m_peaks[index % capture->m_peaks.size()].store(peak, std::memory_order_relaxed);
    // Published after the peak: a reader that acquires a count of n + 1 also sees the peak of
    // period n.
    capture->m_count.store(index + 1, std::memory_order_release);
    return 0;
}

} // namespace kadenzo::test
