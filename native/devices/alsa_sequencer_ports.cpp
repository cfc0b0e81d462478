/*
 * Lists sequencer ports by walking the clients and, inside each, its ports, through one handle
 * that the first listing opens and the destructor closes. list() takes the lock before it calls
 * ensureOpen(), which has no lock of its own for the handle and the retry state. The opener and
 * the clock are passed in; the default constructor supplies the ALSA and JUCE ones.
 */
#include "devices/alsa_sequencer_ports.h"

namespace kadenzo
{
AlsaSequencerPorts::AlsaSequencerPorts()
    : AlsaSequencerPorts([](snd_seq_t** h) { return snd_seq_open(h, "default", SND_SEQ_OPEN_DUPLEX, 0); },
                         [] { return juce::Time::getMillisecondCounter(); })
{
}

AlsaSequencerPorts::AlsaSequencerPorts(Opener opener, Clock clock)
    : opener(std::move(opener)), clock(std::move(clock))
{
}

AlsaSequencerPorts::~AlsaSequencerPorts()
{
    if (handle != nullptr)
        snd_seq_close(handle);
}

bool AlsaSequencerPorts::ensureOpen()
{
    if (handle != nullptr)
        return true;
    const auto now = clock();
    // Unsigned subtraction stays right when the counter wraps: lastTry 0xFFFFFF00 and now 0x100
    // give 512 ms. `tried` lets the first attempt through whatever the clock reads.
    if (tried && now - lastTry < retryMs)
        return false;
    tried = true;
    lastTry = now;
    snd_seq_t* opened = nullptr;
    if (opener(&opened) != 0 || opened == nullptr)
        return false;
    handle = opened;
    snd_seq_nonblock(handle, 1);
    snd_seq_set_client_name(handle, "Kadenzo port list");
    return true;
}

// An empty array means that the sequencer is open but no port matches, unlike nullopt.
std::optional<juce::Array<MidiPortInfo>> AlsaSequencerPorts::list(bool inputs)
{
    const std::lock_guard<std::mutex> guard(lock);
    if (!ensureOpen())
        return std::nullopt;

    snd_seq_client_info_t* clientInfo = nullptr;
    snd_seq_port_info_t* portInfo = nullptr;
    snd_seq_client_info_alloca(&clientInfo);
    snd_seq_port_info_alloca(&portInfo);
    const unsigned int wanted = inputs ? SND_SEQ_PORT_CAP_SUBS_READ : SND_SEQ_PORT_CAP_SUBS_WRITE;

    juce::Array<MidiPortInfo> ports;
    // The query looks for the next higher number, so -1 lets the walk begin at client 0; the ports
    // restart likewise for each client.
    snd_seq_client_info_set_client(clientInfo, -1);
    while (snd_seq_query_next_client(handle, clientInfo) == 0)
    {
        const int client = snd_seq_client_info_get_client(clientInfo);
        snd_seq_port_info_set_client(portInfo, client);
        snd_seq_port_info_set_port(portInfo, -1);
        while (snd_seq_query_next_port(handle, portInfo) == 0)
        {
            if ((snd_seq_port_info_get_capability(portInfo) & wanted) == 0)
                continue;
            const int port = snd_seq_port_info_get_port(portInfo);
            ports.add({juce::String::fromUTF8(snd_seq_port_info_get_name(portInfo)),
                       juce::String(client) + "-" + juce::String(port)});
        }
    }
    return ports;
}
} // namespace kadenzo
