#include "audio/sample_loader.h"

namespace kadenzo
{
SampleLoader::SampleLoader() : juce::Thread("sampleLoader") {}

SampleLoader::~SampleLoader()
{
    stopThread(2000);
}

void SampleLoader::addListener(Listener* listener)
{
    listeners.addIfNotAlreadyThere(listener);
}

void SampleLoader::addRequest(const juce::String&) {}

void SampleLoader::run() {}
} // namespace kadenzo
