#include "audio/music_handler.h"

namespace kadenzo
{
void MusicHandler::addListener(Listener* listener)
{
    listeners.addIfNotAlreadyThere(listener);
}

void MusicHandler::setMidiSequence(const juce::MidiMessageSequence&) {}

void MusicHandler::setSampleRate(double rate)
{
    sampleRate = rate;
}
} // namespace kadenzo
