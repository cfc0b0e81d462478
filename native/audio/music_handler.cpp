/*
 * Runs a song's two backing tracks, its MIDI drums and its metronome as one transport. Track bytes
 * queued by addMusic() become players in run(), wait in `loaded`, and are installed by
 * handleAsyncUpdate(); the transport methods then act on whichever players exist, as either track
 * and the MIDI player may be absent. `lock` guards the two queues, the job count and the player
 * pointers, while the slow building of players goes on outside it. Where the metronome's own lock
 * is needed too, it is taken second, and that order has to hold to avoid a deadlock.
 */
#include "audio/music_handler.h"

#include "audio/mp3_track_reader.h"

#include <optional>

namespace kadenzo
{
MusicHandler::MusicHandler() : juce::Thread("musicLoader") {}

MusicHandler::~MusicHandler()
{
    // The loader goes first, as it could otherwise push a result and trigger another update after
    // the cancel below. stopThread() also wakes a loader resting in wait(-1).
    stopThread(4000);
    cancelPendingUpdate();
    stopTimer();
    const juce::ScopedLock sl(lock);
    midiPlayer.reset();
    loaded.clear();
    instrumentals.reset();
    vocals.reset();
}

void MusicHandler::addListener(Listener* listener)
{
    listeners.addIfNotAlreadyThere(listener);
}

void MusicHandler::setMidiSequence(const juce::MidiMessageSequence& sequence)
{
    auto player = std::make_unique<MidiAudioPlayer>(sequence);
    player->addListener(this);
    midiPlayer = std::move(player);
}

// The rate is stored as well as passed on, since makePlayer() gives it to tracks loaded later.
void MusicHandler::setSampleRate(double rate)
{
    outputRate = rate;
    for (auto* player : {instrumentals.get(), vocals.get()})
        if (player != nullptr)
            player->setOutputRate(rate);
}

// The pointers lead into the players themselves, so they go stale once a swap or stop() destroys
// those players.
std::vector<juce::AudioIODeviceCallback*> MusicHandler::getAudioCallbacks()
{
    std::vector<juce::AudioIODeviceCallback*> result;
    for (auto* player : {instrumentals.get(), vocals.get()})
        if (player != nullptr)
            result.push_back(&player->getSourcePlayer());
    return result;
}

void MusicHandler::addMusic(SharedBytes vocalsBytes, SharedBytes instrumentalsBytes, int previewFlag)
{
    {
        const juce::ScopedLock sl(lock);
        preview = previewFlag == 1;
        jobs.push_back({std::move(vocalsBytes), std::move(instrumentalsBytes)});
        // Counts the job until handleAsyncUpdate() has installed its players, not just until run()
        // has taken it from the queue; waitUntilLoaded() relies on that.
        ++jobsInFlight;
    }
    // The loader rests between jobs rather than ending: one that had just
    // found nothing to do and was on its way out would still count as
    // running here, and the job would wait for the next one sent.
    startThread();
    notify();
}

// Null stands for no track: missing or empty bytes, or a file that does not open or has no
// samples. The null is still handed on, so the swap leaves that slot empty rather than keeping the
// previous song's track.
std::unique_ptr<KadenzoAudioPlayer> MusicHandler::makePlayer(const SharedBytes& bytes, bool loop) const
{
    if (bytes == nullptr || bytes->empty())
        return nullptr;
    // The reader reads the library's own copy, which the player keeps alive;
    // it starts at the first sample that was encoded, as the song's beats do.
    std::unique_ptr<juce::AudioFormatReader> reader = Mp3TrackReader::open(bytes->data(), bytes->size());
    if (reader == nullptr || reader->lengthInSamples <= 0)
        return nullptr;

    // A seek later finds every frame at once: without this index, the first
    // seek past frames not yet seen would scan them all where it happens.
    TrackReadAhead::buildFrameIndex(*reader);
    auto player = std::make_unique<KadenzoAudioPlayer>(std::move(reader), 2, outputRate, bytes);
    player->setLooping(loop);
    // Handed over ready to play from the start.
    player->waitUntilBuffered(bufferTimeoutMs);
    return player;
}

void MusicHandler::run()
{
    while (!threadShouldExit())
    {
        std::optional<Job> job;
        bool loop = false;
        {
            // Held just to take the job: each of the two players may wait up to bufferTimeoutMs
            // for its first audio, and the transport must not stall for that.
            const juce::ScopedLock sl(lock);
            if (!jobs.empty())
            {
                job = std::move(jobs.front());
                jobs.pop_front();
                loop = preview;
            }
        }
        if (!job)
        {
            // A notify() that came since the check is kept for this wait.
            wait(-1);
            continue;
        }
        Loaded result;
        result.instrumentals = makePlayer(job->instrumentals, loop);
        result.vocals = makePlayer(job->vocals, loop);
        {
            const juce::ScopedLock sl(lock);
            loaded.push_back(std::move(result));
        }
        triggerAsyncUpdate();
    }
}

void MusicHandler::handleAsyncUpdate()
{
    // Triggers that arrive before this callback runs are merged into one, so a single call has to
    // empty the whole queue.
    for (;;)
    {
        Loaded next;
        {
            const juce::ScopedLock sl(lock);
            if (loaded.empty())
                break;
            next = std::move(loaded.front());
            loaded.pop_front();
        }
        // The current players leave the audio device before they go.
        if (beforeTracksReplaced)
            beforeTracksReplaced();

        // Takes the old players out under the lock, so that they can be destroyed below once it is
        // released.
        Loaded old;
        {
            const juce::ScopedLock sl(lock);
            // The metronome listens to the instrumentals for its position, so it moves from the
            // old player to the new one within the same locked step.
            if (instrumentals != nullptr)
                instrumentals->removePositionListener(&metronome);
            old.instrumentals = std::move(instrumentals);
            old.vocals = std::move(vocals);
            instrumentals = std::move(next.instrumentals);
            vocals = std::move(next.vocals);
            if (instrumentals != nullptr)
                instrumentals->addPositionListener(&metronome);
            --jobsInFlight;
        }
        old = {};
        updateMusicTime();
    }
}

// True means the players are installed, not merely built. The swap needs the message thread, so
// blocking that thread here with a job outstanding runs into the timeout.
bool MusicHandler::waitUntilLoaded(int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
    while (juce::Time::getMillisecondCounterHiRes() < end)
    {
        {
            const juce::ScopedLock sl(lock);
            if (jobsInFlight == 0)
                return true;
        }
        juce::Thread::sleep(2);
    }
    return false;
}

void MusicHandler::play()
{
    {
        const juce::ScopedLock sl(lock);
        {
            // Running before the track's first block, which settles the
            // block after it and so places the first clicks.
            const juce::ScopedLock ml(metronome.getLock());
            if (instrumentals != nullptr)
                metronome.setSongLength(instrumentals->getLengthSeconds());
            metronome.buildClicks();
            metronome.start();
        }
        for (auto* player : {vocals.get(), instrumentals.get()})
            if (player != nullptr)
            {
                player->setRatioFromSpeed(player->getSpeed());
                player->setPlaying(true);
            }
        if (midiPlayer != nullptr)
            midiPlayer->start();
        startTimer(musicTimePeriodMs);
    }
    // Outside the scope above, so play() itself no longer holds the lock while listeners are told
    // the position.
    updateMusicTime();
}

void MusicHandler::pause()
{
    const juce::ScopedLock sl(lock);
    for (auto* player : {vocals.get(), instrumentals.get()})
        if (player != nullptr)
            player->setPlaying(false);
    {
        const juce::ScopedLock ml(metronome.getLock());
        metronome.stop();
    }
    if (midiPlayer != nullptr)
        midiPlayer->stop();
    stopTimer();
}

// Unlike pause(), this destroys the tracks and the MIDI player, so a later play() runs no track
// until new ones have been loaded.
void MusicHandler::stop()
{
    const juce::ScopedLock sl(lock);
    for (auto* player : {vocals.get(), instrumentals.get()})
        if (player != nullptr)
        {
            player->setPlaying(false);
            player->flush();
        }
    {
        const juce::ScopedLock ml(metronome.getLock());
        metronome.reset();
    }
    stopTimer();
    if (instrumentals != nullptr)
        instrumentals->removePositionListener(&metronome);
    instrumentals.reset();
    vocals.reset();
    if (midiPlayer != nullptr)
        midiPlayer->removeListener(this);
    midiPlayer.reset();
}

void MusicHandler::setPosition(double seconds)
{
    {
        const juce::ScopedLock sl(lock);
        // Each track converts with its own source rate, so files of different rates land on the
        // same moment: 1.5 s is sample 66150 at 44100 Hz and 72000 at 48000 Hz.
        for (auto* player : {vocals.get(), instrumentals.get()})
            if (player != nullptr)
                player->setNextReadPosition((juce::int64)(seconds * player->getSourceRate()));
        // The metronome follows the track there by itself.
        if (midiPlayer != nullptr)
            midiPlayer->sync(seconds);
    }
    updateMusicTime();
}

void MusicHandler::setSection(double start, double length)
{
    {
        const juce::ScopedLock sl(lock);
        // Only a start and a length that are both zero clear the section; start 0 with length 8 is
        // a real one. The MIDI player takes an end instead of a length, so start 4 and length 8
        // reach it as 4 to 12.
        const bool set = start != 0.0 || length != 0.0;
        for (auto* player : {vocals.get(), instrumentals.get()})
            if (player != nullptr)
            {
                if (set)
                    player->setSection(start, length);
                else
                    player->clearSection();
            }
        if (midiPlayer != nullptr)
            midiPlayer->setSection(set ? MidiAudioPlayer::Section{start, start + length, true}
                                       : MidiAudioPlayer::Section{});
    }
    updateMusicTime();
}

void MusicHandler::setSpeed(double speed)
{
    // The loader thread may replace the MIDI player, so this holds the lock too.
    const juce::ScopedLock sl(lock);
    // The metronome follows the instrumentals' speed by itself.
    for (auto* player : {vocals.get(), instrumentals.get()})
        if (player != nullptr)
            player->setSpeed(speed);
    if (midiPlayer != nullptr)
        midiPlayer->setSpeed(speed);
}

void MusicHandler::setTrackGain(int track, double level)
{
    const juce::ScopedLock sl(lock);
    auto* player = track == 0 ? vocals.get() : track == 1 ? instrumentals.get() : nullptr;
    if (player != nullptr)
        player->setGain(level);
}

// The instrumentals are the clock: without them nothing is reported or synced. Values are copied
// under the lock and listeners called after it.
void MusicHandler::updateMusicTime()
{
    double time = 0, duration = 0, sectionStart = 0, sectionLength = 0;
    {
        const juce::ScopedLock sl(lock);
        if (instrumentals == nullptr || listeners.isEmpty())
            return;
        time = instrumentals->getPositionSeconds();
        duration = instrumentals->getLengthSeconds();
        sectionStart = instrumentals->getSectionStart();
        sectionLength = instrumentals->getSectionLength();
        if (midiPlayer != nullptr)
            midiPlayer->sync(time);
    }
    // Counting down and checking the index again lets a callback shrink the list without a read
    // past its end.
    for (int i = listeners.size(); --i >= 0;)
        if (i < listeners.size())
            listeners.getUnchecked(i)->musicTimeUpdated(juce::jmin(time, duration), duration, sectionStart,
                                                        sectionLength);
    // Compares the unclamped time, after the listeners have had their last report with the
    // position held to the track's length.
    if (time >= duration)
        stopTimer();
}

void MusicHandler::midiMessagePlayed(const juce::MidiMessage& message)
{
    for (int i = listeners.size(); --i >= 0;)
        if (i < listeners.size())
        {
            const juce::MidiMessage copy(message);
            listeners.getUnchecked(i)->midiMessagePlayed(copy);
        }
}
} // namespace kadenzo
