#pragma once

#include "devices/midi_port_system.h"

#include <alsa/asoundlib.h>

#include <functional>
#include <mutex>
#include <optional>

namespace kadenzo
{
// Lists the ALSA sequencer's ports through one client of its own that stays
// open, named and numbered as JUCE names and numbers them ("client-port").
// Opening a sequencer client reads the ALSA configuration and loads its
// plug-ins, a cost that listing every half second paid each time; a
// sequencer that cannot be opened is looked for again at most every
// `retryMs`. Any thread; listings are serialised.
class AlsaSequencerPorts
{
public:
    // Opens a sequencer client as snd_seq_open does; 0 on success.
    using Opener = std::function<int(snd_seq_t** handle)>;
    // Milliseconds on a monotonic clock.
    using Clock = std::function<juce::uint32()>;

    static constexpr juce::uint32 retryMs = 5000;

    AlsaSequencerPorts();
    AlsaSequencerPorts(Opener opener, Clock clock);
    ~AlsaSequencerPorts();

    AlsaSequencerPorts(const AlsaSequencerPorts&) = delete;
    AlsaSequencerPorts& operator=(const AlsaSequencerPorts&) = delete;

    // The ports others may read from (inputs) or write to (outputs); nothing
    // when there is no sequencer.
    std::optional<juce::Array<MidiPortInfo>> list(bool inputs);

private:
    bool ensureOpen();

    Opener opener;
    Clock clock;
    std::mutex lock;
    snd_seq_t* handle = nullptr;
    bool tried = false;
    juce::uint32 lastTry = 0;
};
} // namespace kadenzo
