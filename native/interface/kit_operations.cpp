/*
 * Passes kit, sample, note and assignment requests on to the kit configurator, the sample loader
 * and the synth. Each method first checks the parts it uses and does nothing when one is null.
 * Assignments arrive as JSON text and reach the synth as one complete list.
 */
#include "interface/user_action_handler.h"

namespace kadenzo
{
namespace
{
constexpr float padVelocity = 0.7f;
constexpr int padChannel = -10;
constexpr int metronomeChannel = -12;
} // namespace

void UserActionHandler::setupDrumKit(const juce::String& kit)
{
    if (kitConfigurator != nullptr)
        kitConfigurator->setupDrumKit(kit, {});
}

void UserActionHandler::setupDrumKitWithDevice(const juce::String& kit, const juce::String& sensorId)
{
    if (kitConfigurator != nullptr)
        kitConfigurator->setupDrumKit(kit, sensorId);
}

void UserActionHandler::loadInstruments(const juce::String& instruments)
{
    if (synth == nullptr || sampleLoader == nullptr)
        return;
    // Silent until the new kit's sounds arrive; voices still sounding finish.
    synth->removeAllSounds();
    sampleLoader->addRequest(instruments);
}

void UserActionHandler::playNote(int note)
{
    if (synth == nullptr)
        return;
    // Notes 75 and 76 go out on channel -12 and any other note, such as 38, on channel -10, all at
    // the same velocity of 0.7.
    synth->noteOn(note == 75 || note == 76 ? metronomeChannel : padChannel, note, padVelocity);
}

void UserActionHandler::sendDrumKitAssignment(const juce::String& assignments)
{
    if (synth == nullptr)
        return;
    juce::var parsed;
    // Text that does not parse becomes a void value, for which getArray() gives null. The synth is
    // still called then, with an empty list.
    if (juce::JSON::parse(assignments, parsed).failed())
        parsed = juce::var();

    juce::ReferenceCountedArray<Assignment> list;
    if (const auto* elements = parsed.getArray())
    {
        for (const auto& element : *elements)
        {
            // A missing key gives -1, so an element with only "midi_note": 38 beces part -1, note
            // 38.
            const auto valueOr = [&element](const char* key, int fallback)
            { return element.hasProperty(key) ? static_cast<int>(element[key]) : fallback; };
            list.add(new Assignment(element["device_name"].toString(), valueOr("assignment_part_id", -1),
                                    valueOr("midi_note", -1)));
        }
    }
    synth->setAssignments(std::move(list));
}

void UserActionHandler::sendAssignmentStarted(int note)
{
    if (synth != nullptr)
        synth->setAssignmentNote(note);
}

void UserActionHandler::sendAssignmentStopped()
{
    if (synth != nullptr)
        synth->setAssignmentNote(0);
}
} // namespace kadenzo
