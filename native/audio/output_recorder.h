#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

namespace kadenzo
{
// Records the drum synthesiser's output to a WAV file; the threaded writer
// writes on "Audio Recorder Thread".
class OutputRecorder
{
public:
    OutputRecorder();
    ~OutputRecorder();

private:
    juce::TimeSliceThread backgroundThread{"Audio Recorder Thread"};
};
} // namespace kadenzo
