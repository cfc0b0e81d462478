// Device MIDI of the synthesiser: every message of a connected device feeds
// the audio thread's queue on its port's thread; note-ons and controllers
// are reported later on the message thread, and a device's SysEx goes to its
// entry.
#include "audio/kadenzo_synth.h"

namespace kadenzo
{
namespace
{
class DrainUpdater final : public juce::AsyncUpdater
{
public:
    explicit DrainUpdater(std::function<void()> fn) : drain(std::move(fn)) {}
    ~DrainUpdater() override { cancelPendingUpdate(); }
    void handleAsyncUpdate() override { drain(); }

private:
    std::function<void()> drain;
};

template <typename Fn> void forEachDeviceListener(juce::Array<KadenzoSynth::Listener*>& listeners, Fn&& fn)
{
    for (int i = listeners.size(); --i >= 0;)
    {
        i = juce::jmin(i, listeners.size() - 1);
        if (i < 0)
            break;
        fn(*listeners.getUnchecked(i));
    }
}
} // namespace

void KadenzoSynth::handleMidiOnPortThread(bool fromSensor, const juce::MidiMessage& message)
{
    if (message.isController() && message.getControllerNumber() == 4)
    {
        // Stored before any later hit reaches the audio thread, which may
        // render that hit before the message thread has heard of either. A
        // VX1 sensor that reported its versions sends its pedal with an offset.
        setHiHatPedalValue(fromSensor ? message.getControllerValue() - 128 : message.getControllerValue());
    }
    deviceMidi.add(message);
}

void KadenzoSynth::handleIncomingMidiMessage(MidiDeviceEntry::Ptr entry, const juce::MidiMessage& message)
{
    if (message.isNoteOn() && message.getNoteNumber() != 0)
    {
        queueMidiEvent({0, entry, message.getChannel(), message.getTimeStamp(), message.getNoteNumber(),
                        float(message.getVelocity())});
    }
    else if (message.isController())
    {
        queueMidiEvent({1, entry, message.getChannel(), message.getTimeStamp(), message.getControllerNumber(),
                        float(message.getControllerValue())});
        if (message.getControllerNumber() == 21 && message.getControllerValue() == 3 && entry != nullptr &&
            entry->hasNoAnswer())
        {
            entry->setNoAnswer(false);
            entry->setNoAnswerAcknowledged(true);
        }
    }
    else if (message.isSysEx() && entry != nullptr)
    {
        entry->getSysexHandler().handleIncomingSysex(message.getSysExData(),
                                                     unsigned(message.getSysExDataSize()));
    }
}

void KadenzoSynth::queueMidiEvent(MidiEventRecord record)
{
    if (midiEventDrain == nullptr)
        midiEventDrain = std::make_unique<DrainUpdater>([this] { drainMidiEvents(); });
    midiEvents.push_back(std::move(record));
    midiEventDrain->triggerAsyncUpdate();
}

void KadenzoSynth::drainMidiEvents()
{
    while (!midiEvents.empty())
    {
        const auto record = std::move(midiEvents.front());
        midiEvents.pop_front();
        if (record.kind == 0)
        {
            dispatchNoteOn(record);
            continue;
        }
        const int value = int(record.value);
        const auto name = record.entry != nullptr ? record.entry->getName() : juce::String();
        forEachDeviceListener(
            listeners, [&](Listener& l)
            { l.controllerChanged(name, record.channel, record.number, value, record.time); });
    }
}

void KadenzoSynth::dispatchNoteOn(const MidiEventRecord& record)
{
    forEachDeviceListener(listeners,
                          [&](Listener& l)
                          {
                              const auto sensorId =
                                  record.entry != nullptr ? record.entry->getSensorId() : juce::String();
                              int note = remapNote(record.number);
                              if (getAssignmentNote() == 0)
                                  note = applyHiHatRule(note, getHiHatPedalValue());
                              l.noteOn(sensorId, record.channel, note, record.value, record.time);
                          });
}
} // namespace kadenzo
