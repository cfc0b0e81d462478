#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>
#include <memory>

namespace kadenzo
{
// Records the drum synthesiser's output to a mono 16-bit WAV file. The audio
// thread hands each rendered block to a threaded writer, which writes to disk
// on "kadenzo-record".
class OutputRecorder
{
public:
    static constexpr int writerBufferSamples = 32768;
    static constexpr int streamBufferBytes = 32768;

    OutputRecorder();
    ~OutputRecorder();

    // Message thread. Ends a recording in progress without a report and opens
    // "Recording.wav" (or the first free numbered name) in the folder, labelled
    // with the rate the synthesiser renders at. Nothing is recorded until start().
    // Returns false when the file could not be created.
    bool prepare(double sampleRate);
    // Message thread. Arms the prepared writer.
    void start();
    // Message thread. Disarms and finishes the file. Returns the path of the
    // last prepared file, or an empty text when it could not be created (or
    // nothing was ever prepared).
    juce::String stop();

    // Audio thread: hands one block to the armed writer, if any.
    void write(const float* const* channels, int numChannels, int numSamples);

    // The folder that receives the recordings; the user's documents folder by default.
    void setFolder(const juce::File& newFolder) { folder = newFolder; }
    const juce::File& getFile() const noexcept { return file; }
    bool isArmed() const;
    // Any thread: samples handed to the writer since start().
    juce::int64 getSamplesRecorded() const noexcept { return samplesRecorded.load(); }

private:
    void closeWriter();

    juce::AudioFormatWriter::ThreadedWriter* activeWriter = nullptr;
    std::unique_ptr<juce::AudioFormatWriter::ThreadedWriter> threadedWriter;
    juce::TimeSliceThread backgroundThread{"kadenzo-record"};
    mutable juce::CriticalSection writerLock;
    juce::File folder;
    juce::File file;
    bool fileCreated = false;
    std::atomic<juce::int64> samplesRecorded{0};
};
} // namespace kadenzo
