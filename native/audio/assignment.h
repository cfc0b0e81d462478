#pragma once

#include <juce_core/juce_core.h>

namespace kadenzo
{
// One pad of an electronic drum kit: the note it sends and the kit part it
// plays. Shared by the controller, which makes the list, and the synthesiser.
struct Assignment : public juce::ReferenceCountedObject
{
    using Ptr = juce::ReferenceCountedObjectPtr<Assignment>;

    Assignment(const juce::String& device, int partId, int note)
        : deviceName(device), assignmentPartId(partId), midiNote(note)
    {
    }

    const juce::String deviceName;
    const int assignmentPartId;
    const int midiNote;
};
} // namespace kadenzo
