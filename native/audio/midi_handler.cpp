/*
 * Parses queued MIDI files one after another on a background thread and reports their contents to
 * the listeners. addJob() appends a file and starts the thread if none is working; run() takes
 * files from the front until the queue is empty, then lets the thread end. For each file,
 * listeners hear the start, then each track's sequence followed by the notes that end in that
 * track, then the tempo map and the finish. An unreadable file gives the same start and finish
 * with empty lists between.
 */
#include "audio/midi_handler.h"

#include "audio/midi_file_reader.h"

#include <array>
#include <deque>
#include <vector>

namespace kadenzo
{
namespace
{
// Denominators outside 1..64 (exponents above 6) are not time signatures.
constexpr int maxDenominatorExponent = 6;
} // namespace

MidiHandler::MidiHandler() : juce::Thread("midiLoader") {}

MidiHandler::~MidiHandler()
{
    stopThread(4000);
}

void MidiHandler::addListener(Listener* listener)
{
    listeners.addIfNotAlreadyThere(listener);
}

void MidiHandler::addJob(SharedBytes bytes)
{
    const juce::ScopedLock sl(lock);
    jobs.push_back(bytes != nullptr ? std::move(bytes) : copyBytes(nullptr, 0));
    // run() clears `working` under this same lock when it finds the queue empty, so a new job is
    // either picked up by the running thread or starts another.
    if (!working)
    {
        // A thread that has just found the queue empty is still finishing.
        if (isThreadRunning())
            waitForThreadToExit(-1);
        working = true;
        startThread();
    }
}

void MidiHandler::run()
{
    for (;;)
    {
        SharedBytes job;
        {
            const juce::ScopedLock sl(lock);
            if (jobs.empty() || threadShouldExit())
            {
                working = false;
                return;
            }
            job = jobs.front();
        }
        processFile(job);
        const juce::ScopedLock sl(lock);
        // The job stays at the front while it is parsed; addJob() only appends behind it, so this
        // removes the same file.
        jobs.pop_front();
    }
}

void MidiHandler::processFile(const SharedBytes& bytes)
{
    forEachListener([](Listener& l) { l.midiStreamStarted(); });

    juce::MidiFile file;
    MidiFileReader::read(bytes, file);

    TempoList tempos;
    TimeSignatureList signatures;
    // Open note-ons of the whole file per note number, oldest first: a
    // note-off closes the oldest open note of its number, from any track.
    std::array<std::deque<const juce::MidiMessage*>, 128> pending;

    for (int t = 0; t < file.getNumTracks(); ++t)
    {
        const auto& track = *file.getTrack(t);
        {
            const juce::MidiMessageSequence copy(track);
            forEachListener([&](Listener& l) { l.midiSequenceReady(copy); });
        }

        for (int i = 0; i < track.getNumEvents(); ++i)
        {
            const auto& m = track.getEventPointer(i)->message;
            const auto time = m.getTimeStamp();
            if (m.isMetaEvent())
            {
                const auto* d = m.getMetaEventData();
                if (MidiFileReader::isMeta(m, 0x51))
                {
                    const auto micros = (double)((d[0] << 16) | (d[1] << 8) | d[2]);
                    // 500000 microseconds a quarter give 60 / 0.5 = 120 bpm; 0 is stored as tempo
                    // 0, which Metronome::buildClicks() skips.
                    tempos.push_back({time, micros > 0 ? 60.0 / (micros / 1000000.0) : 0.0});
                }
                else if (MidiFileReader::isMeta(m, 0x58) && d[1] <= maxDenominatorExponent)
                {
                    signatures.push_back({time, (int)d[0], 1 << d[1]});
                }
                continue;
            }
            if (m.isNoteOn())
            {
                pending[(size_t)(m.getNoteNumber() & 0x7f)].push_back(&m);
                continue;
            }
            // With true, a note-on of velocity 0 also counts as a note-off.
            if (!m.isNoteOff(true))
                continue;
            auto& open = pending[(size_t)(m.getNoteNumber() & 0x7f)];
            if (open.empty())
                continue;
            const auto& on = *open.front();
            forEachListener(
                [&](Listener& l) {
                    // The index is the closing event's place in its own track, not a running count
                    // of notes. A note that is never closed is not reported.
                    l.midiNoteParsed(i, on.getTimeStamp(), time - on.getTimeStamp(), on.getNoteNumber(),
                                     on.getVelocity());
                });
            open.pop_front();
        }
    }

    forEachListener(
        [&](Listener& l)
        {
            l.midiMetaParsed(tempos, signatures);
            l.midiStreamFinished();
        });
}
} // namespace kadenzo
