/*
 * Builds the audio, MIDI, sample and device parts, connects them, and takes them down again.
 * Parsed MIDI and music time come in as callbacks and go out to the registered listeners, while
 * device, note and hover events go out through the sender or as posted messages. Parts point to
 * each other with raw pointers, so the order of construction and destruction matters. Callbacks
 * that change the music handler take its lock first.
 */
#include "interface/user_action_handler.h"

#include "interface/default_output.h"
#include "interface/event_message.h"
#include "interface/scoped_thread_name.h"

namespace kadenzo
{
UserActionHandler::UserActionHandler()
{
    sender = std::make_unique<KadenzoInteropSender>();
    MidiDeviceHandler::getInstance().setV2Listener(sender.get());

    // Created before the synth, which is handed a plain pointer to it.
    recorder = std::make_unique<OutputRecorder>();

    synth = std::make_unique<KadenzoSynth>();
    synth->addListener(this);
    synth->setRecorder(recorder.get());
    synth->initialise();

    kitConfigurator = std::make_unique<DrumKitConfigurator>();

    sampleLoader = std::make_unique<SampleLoader>(0, SampleCache::defaultFolder());
    sampleLoader->addListener(synth.get());

    musicHandler = std::make_unique<MusicHandler>();
    {
        // Lock order is music handler first, then metronome, as in midiMetaParsed. Taking them the
        // other way round in one place could deadlock.
        const juce::ScopedLock musicLock(musicHandler->getLock());
        musicHandler->addListener(this);
        const juce::ScopedLock metronomeLock(musicHandler->getMetronome().getLock());
        musicHandler->getMetronome().addListener(synth.get());
    }
    // Takes the old tracks off the audio device before they are replaced, so that it does not go
    // on calling them.
    musicHandler->setBeforeTracksReplaced([this] { unregisterTracks(); });

    midiHandler = std::make_unique<MidiHandler>();
    midiHandler->addListener(this);

    listeners.addIfNotAlreadyThere(sender.get());

    // No usable output leaves the controller complete but silent.
    deviceManager = std::make_unique<juce::AudioDeviceManager>();
    {
        const ScopedThreadName driver(driverThreadName);
        openDefaultOutput(*deviceManager);
    }
    deviceManager->addAudioCallback(synth.get());
    deviceManager->addChangeListener(this);
    outputWatch = std::make_unique<OutputWatch>(*deviceManager, [this] { postAudioSettings(); });
    outputWatch->watch();
}

UserActionHandler::~UserActionHandler()
{
    // Stopped first, so no tick arrives while the members are being destroyed.
    stopTimer();
    // The watch holds a reference to the device manager and its callback uses this object, so it
    // goes before both.
    outputWatch.reset();
    if (deviceManager != nullptr)
    {
        // Removed before the device closes, so that closing it does not report back to an object
        // being destroyed.
        deviceManager->removeChangeListener(this);
        deviceManager->removeAudioCallback(synth.get());
        // Once the device is closed it calls neither the synth nor any registered track, so both
        // can be destroyed afterwards.
        deviceManager->closeAudioDevice();
    }
    listeners.clear();
    deviceManager.reset();
    // Goes before the music handler, because the MIDI callbacks of this class use it.
    midiHandler.reset();
    musicHandler.reset();
    recorder.reset();
    sampleLoader.reset();
    kitConfigurator.reset();
    sender.reset();
    // Last, because the sample loader and the metronome were given plain pointers to the synth as
    // their listener.
    synth.reset();
}

void UserActionHandler::timerCallback()
{
    auto& handler = MidiDeviceHandler::getInstance();
    // Only tries the lock: when another thread holds it, this tick is skipped rather than
    // blocking, and a later tick posts the devices.
    const juce::ScopedTryLock tryLock(handler.getDeviceLock());
    if (!tryLock.isLocked())
        return;
    if (discoveryActive && sender != nullptr)
        sender->postBluetoothDevices();
}

void UserActionHandler::midiStreamStarted()
{
    forEachListener([](auto& l) { l.startSendingMidi(); });
}

void UserActionHandler::midiNoteParsed(int index, double time, double duration, int note, int velocity)
{
    forEachListener([&](auto& l) { l.addMidiData(index, time, duration, note, velocity); });
}

void UserActionHandler::midiStreamFinished()
{
    forEachListener([](auto& l) { l.sentAllMidi(); });
}

void UserActionHandler::midiMetaParsed(const TempoList& tempos, const TimeSignatureList& timeSignatures)
{
    if (musicHandler != nullptr)
    {
        // The metronome gets its new map before the listeners hear of it, and both locks are
        // released before the pauses below.
        const juce::ScopedLock musicLock(musicHandler->getLock());
        auto& metronome = musicHandler->getMetronome();
        const juce::ScopedLock metronomeLock(metronome.getLock());
        metronome.setTempoMap(tempos, timeSignatures);
    }

    // Runs on the MIDI loader's thread, so the pauses never hold up the
    // message thread.
    forEachListener(
        [&](auto& l)
        {
            l.startSendingTimeSignatures();
            l.startSendingTempos();
            // Each listener gets both start calls, a pause, the entries, a second pause and both
            // end calls, so two listeners cost four pauses.
            juce::Thread::sleep(tempoMapPauseMs);
            for (const auto& signature : timeSignatures)
                l.addedTimeSignature(signature.time, signature.numerator, signature.denominator);
            for (const auto& tempo : tempos)
                l.addedTempo(tempo.time, tempo.beatsPerMinute);
            juce::Thread::sleep(tempoMapPauseMs);
            l.timeSignaturesSent();
            l.temposSent();
        });
}

void UserActionHandler::midiSequenceReady(const juce::MidiMessageSequence& sequence)
{
    if (musicHandler == nullptr)
        return;
    const juce::ScopedLock musicLock(musicHandler->getLock());
    musicHandler->setMidiSequence(sequence);
}

void UserActionHandler::musicTimeUpdated(double position, double length, double sectionStart,
                                         double sectionLength)
{
    forEachListener([&](auto& l) { l.musicTimeUpdated(position, length, sectionStart, sectionLength); });
}

void UserActionHandler::midiMessagePlayed(const juce::MidiMessage& message)
{
    if (synth == nullptr)
        return;
    // Scales 0 to 127 to the range 0 to 1, so 64 gives about 0.504. A message that is not a note
    // passes 0.
    const auto velocity = message.isNoteOnOrOff() ? message.getVelocity() / 127.0f : 0.0f;
    // Channel -11 keeps song notes apart from those of playNote, which uses -10 and -12.
    synth->noteOn(-11, message.getNoteNumber(), velocity);
}

void UserActionHandler::drumKitLoaded(double progress)
{
    if (sender == nullptr)
        return;
    // The message posts itself; the sender is only checked for being there.
    EventMessage("handleDrumkitLoaded").addDouble(progress).post();
}

void UserActionHandler::devicesChanged(juce::ReferenceCountedArray<MidiDeviceEntry> devices)
{
    if (sender == nullptr)
        return;
    sender->postMidiDevices(devices);
    // The array was passed by value, so this releases only this copy's references.
    devices.clear();
}

void UserActionHandler::devicesEmpty()
{
    if (sender != nullptr)
        sender->postDevicesEmpty();
}

void UserActionHandler::hoverStateChanged(MidiDeviceEntry::Ptr entry, int lowByte, int pad)
{
    if (sender == nullptr || entry == nullptr)
        return;
    const auto sensorId = entry->getSensorId();
    // The event names its device by sensor id alone, so an entry without one is not reported.
    if (sensorId.isEmpty())
        return;
    EventMessage("handleHoverStateChanged")
        .addString(sensorId.toStdString())
        .addInt32(lowByte)
        .addInt32(pad)
        .post();
}

void UserActionHandler::noteOn(const juce::String& device, int channel, int note, float velocity, double time)
{
    if (sender != nullptr)
        sender->postNoteOn(device, channel, note, velocity, time);
}

// Controller moves and log text are dropped here; only notes are passed on.
void UserActionHandler::controllerChanged(const juce::String&, int, int, int, double) {}

void UserActionHandler::logText(const juce::String&) {}

void UserActionHandler::sampleRateChanged(double rate)
{
    if (musicHandler == nullptr)
        return;
    // The same lock as for a new sequence or tempo map, so the rate cannot change halfway through
    // either.
    const juce::ScopedLock musicLock(musicHandler->getLock());
    musicHandler->setSampleRate(rate);
}
} // namespace kadenzo
