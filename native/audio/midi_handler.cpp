#include "audio/midi_handler.h"

#include <cmath>
#include <vector>

namespace kadenzo
{
namespace
{
bool isMeta(const juce::MidiMessage& m, int type)
{
    return m.isMetaEvent() && m.getMetaEventType() == type;
}

// Tempo and time-signature events shorter than their format are skipped,
// also by the tick-to-seconds conversion.
bool isShortMeta(const juce::MidiMessage& m)
{
    return (isMeta(m, 0x51) && m.getMetaEventLength() < 3) || (isMeta(m, 0x58) && m.getMetaEventLength() < 2);
}

void dropShortMetaEvents(juce::MidiFile& file)
{
    for (int t = 0; t < file.getNumTracks(); ++t)
    {
        auto* track = const_cast<juce::MidiMessageSequence*>(file.getTrack(t));
        for (int i = track->getNumEvents(); --i >= 0;)
            if (isShortMeta(track->getEventPointer(i)->message))
                track->deleteEvent(i, false);
    }
}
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
        jobs.pop_front();
    }
}

void MidiHandler::processFile(const SharedBytes& bytes)
{
    forEachListener([](Listener& l) { l.midiStreamStarted(); });

    juce::MidiFile file;
    if (bytes != nullptr && !bytes->empty())
    {
        juce::MemoryInputStream stream(bytes->data(), bytes->size(), false);
        if (file.readFrom(stream, false))
        {
            dropShortMetaEvents(file);
            file.convertTimestampTicksToSeconds();
        }
        else
        {
            file.clear();
        }
    }

    TempoList tempos;
    TimeSignatureList signatures;
    std::vector<const juce::MidiMessage*> pending; // note-ons of the whole file, oldest first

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
                if (isMeta(m, 0x51))
                {
                    const auto micros = (double)((d[0] << 16) | (d[1] << 8) | d[2]);
                    tempos.push_back({time, micros > 0 ? 60.0 / (micros / 1000000.0) : 0.0});
                }
                else if (isMeta(m, 0x58))
                {
                    signatures.push_back({time, (int)d[0], 1 << (d[1] & 0x1F)});
                }
                continue;
            }
            if (m.isNoteOn())
            {
                pending.push_back(&m);
                continue;
            }
            if (!m.isNoteOff(true))
                continue;
            for (auto it = pending.begin(); it != pending.end(); ++it)
            {
                if ((*it)->getNoteNumber() != m.getNoteNumber())
                    continue;
                const auto& on = **it;
                forEachListener(
                    [&](Listener& l) {
                        l.midiNoteParsed(i, on.getTimeStamp(), time - on.getTimeStamp(), on.getNoteNumber(),
                                         on.getVelocity());
                    });
                pending.erase(it);
                break;
            }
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
