#include "audio/metronome.h"

namespace kadenzo
{
void Metronome::setTempoMap(const TempoList& newTempos, const TimeSignatureList& newTimeSignatures)
{
    tempos = newTempos;
    timeSignatures = newTimeSignatures;
}

void Metronome::addListener(MetronomeListener* listener)
{
    listeners.addIfNotAlreadyThere(listener);
}
} // namespace kadenzo
