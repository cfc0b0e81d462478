#include "audio/output_recorder.h"

namespace kadenzo
{
OutputRecorder::OutputRecorder() : folder(juce::File::getSpecialLocation(juce::File::userDocumentsDirectory))
{
}

OutputRecorder::~OutputRecorder()
{
    closeWriter();
}

void OutputRecorder::closeWriter()
{
    {
        const juce::ScopedLock sl(writerLock);
        activeWriter = nullptr;
    }
    // Writes out what is buffered and closes the file; the writing thread
    // runs only while a file is open (idle, it would wake twice a second).
    threadedWriter.reset();
    backgroundThread.stopThread(2000);
}

bool OutputRecorder::prepare(double sampleRate)
{
    closeWriter();
    fileCreated = false;

    folder.createDirectory();
    file = folder.getNonexistentChildFile("Recording", ".wav", true);
    file.deleteFile();

    auto stream = std::make_unique<juce::FileOutputStream>(file, streamBufferBytes);
    if (!stream->openedOk())
        return false;

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer(
        wav.createWriterFor(stream.get(), sampleRate > 0 ? sampleRate : 44100.0, 1, 16, {}, 0));
    if (writer == nullptr)
    {
        stream.reset();
        file.deleteFile();
        return false;
    }
    stream.release(); // owned by the writer now

    backgroundThread.startThread();
    threadedWriter = std::make_unique<juce::AudioFormatWriter::ThreadedWriter>(
        writer.release(), backgroundThread, writerBufferSamples);
    fileCreated = true;
    return true;
}

void OutputRecorder::start()
{
    const juce::ScopedLock sl(writerLock);
    activeWriter = threadedWriter.get();
    samplesRecorded = 0;
}

juce::String OutputRecorder::stop()
{
    closeWriter();
    return fileCreated ? file.getFullPathName() : juce::String();
}

bool OutputRecorder::isArmed() const
{
    const juce::ScopedLock sl(writerLock);
    return activeWriter != nullptr;
}

void OutputRecorder::write(const float* const* channels, int numChannels, int numSamples)
{
    if (numChannels <= 0 || numSamples <= 0)
        return;
    // The message thread holds the lock only for the moment it arms or
    // disarms the writer; the audio thread never waits for it.
    const juce::ScopedTryLock sl(writerLock);
    if (sl.isLocked() && activeWriter != nullptr && activeWriter->write(channels, numSamples))
        samplesRecorded += numSamples;
}
} // namespace kadenzo
