#include "audio/midi_handler.h"

namespace kadenzo
{
MidiHandler::MidiHandler() : juce::Thread("midiLoader") {}

MidiHandler::~MidiHandler()
{
    stopThread(2000);
}

void MidiHandler::addListener(Listener* listener)
{
    listeners.addIfNotAlreadyThere(listener);
}

void MidiHandler::run() {}
} // namespace kadenzo
