#include "devices/midi_device_entry.h"

namespace kadenzo
{
MidiDeviceEntry::MidiDeviceEntry(juce::String entryName, juce::String entryIdentifier)
    : name(std::move(entryName)), identifier(std::move(entryIdentifier))
{
}
} // namespace kadenzo
