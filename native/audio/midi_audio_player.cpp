/*
 * Follows a song clock through one track's note-ons and gives listeners each note whose delayed
 * time the clock has just passed. tick() advances the position by elapsed time and sync() sets it
 * from outside; both hold playerLock and pass the old and new positions to playEvents(), so
 * listeners are called with that lock held.
 */
#include "audio/midi_audio_player.h"

#include <cmath>

namespace kadenzo
{
MidiAudioPlayer::MidiAudioPlayer(const juce::MidiMessageSequence& track, Clock clockMs)
    : clock(std::move(clockMs))
{
    for (const auto* event : track)
        if (event->message.isNoteOn())
            sequence.addEvent(event->message);
    sequence.sort();
}

MidiAudioPlayer::~MidiAudioPlayer()
{
    // The timer thread uses the members through tick(), so it must end before they are destroyed.
    stopTimer();
}

void MidiAudioPlayer::addListener(Listener* listener)
{
    const juce::ScopedLock sl(playerLock);
    listeners.addIfNotAlreadyThere(listener);
}

void MidiAudioPlayer::removeListener(Listener* listener)
{
    const juce::ScopedLock sl(playerLock);
    listeners.removeFirstMatchingValue(listener);
}

double MidiAudioPlayer::getPosition() const
{
    const juce::ScopedLock sl(playerLock);
    return position;
}

void MidiAudioPlayer::tick(double now)
{
    const juce::ScopedLock sl(playerLock);
    if (lastTick == 0.0)
        lastTick = now;
    // A stalled timer advances the clock a little, not by the whole gap.
    if (std::abs(now - lastTick) > stallLimitMs)
        lastTick = now - stallAdvanceMs;

    const auto current = section.read();
    auto newPosition = position + (now - lastTick) / 1000.0 * speed;
    // In a section from 10 to 20 s, 19.93 is past the wrap point of 19.925 and becomes 9.93.
    // Clearing the index lets the notes sound again.
    if (current.looping && newPosition >= current.end - wrapLead)
    {
        lastPlayedIndex = -1;
        newPosition -= current.end - current.start;
    }
    playEvents(newPosition, position, current);
    lastTick = now;
    position = newPosition;
}

void MidiAudioPlayer::sync(double seconds)
{
    sync(seconds, clock());
}

void MidiAudioPlayer::sync(double seconds, double now)
{
    const juce::ScopedLock sl(playerLock);
    if (lastTick != 0.0)
        lastTick = now;
    const auto current = section.read();
    if (current.looping && seconds >= current.end - wrapLead)
    {
        lastPlayedIndex = -1;
        seconds -= current.end - current.start;
    }
    const auto old = position;
    position = seconds;
    // From 12.0, a sync to 12.3 plays the notes between; one to 12.6 plays none.
    if (std::abs(seconds - old) < jumpLimit)
        playEvents(seconds, old, current);
    else
        lastPlayedIndex = -1; // a jump is not played through
}

void MidiAudioPlayer::playEvents(double newPosition, double oldPosition, const Section& current)
{
    if (newPosition < oldPosition - jumpLimit)
        lastPlayedIndex = -1;

    const bool looping = current.looping;
    const double start = current.start, end = current.end;
    for (int i = 0; i < sequence.getNumEvents(); ++i)
    {
        const auto& message = sequence.getEventPointer(i)->message;
        const auto t = message.getTimeStamp() + noteDelay;
        if (t >= newPosition)
            break;
        if (looping && (t < start || t > end))
            continue;
        // After a small step back the clock passes the same times again; the index keeps notes
        // already played from repeating.
        if (t >= oldPosition && i > lastPlayedIndex)
        {
            for (int l = listeners.size(); --l >= 0;)
                if (l < listeners.size())
                    listeners.getUnchecked(l)->midiMessagePlayed(message);
            lastPlayedIndex = i;
        }
    }
}
} // namespace kadenzo
