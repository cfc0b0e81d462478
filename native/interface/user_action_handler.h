#pragma once

#include "audio/gain_fade.h"
#include "audio/kadenzo_synth.h"
#include "audio/midi_handler.h"
#include "audio/music_handler.h"
#include "audio/output_recorder.h"
#include "audio/sample_loader.h"
#include "devices/drum_kit_configurator.h"
#include "interface/kadenzo_interop_sender.h"
#include "interface/message_thread_timer.h"
#include "interface/output_watch.h"
#include "interface/shared_bytes.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_events/juce_events.h>

#include <array>
#include <functional>
#include <memory>

namespace kadenzo
{
// The central controller: owns the audio engine and the audio device, wires
// the parts together, runs every exported operation on the message thread
// and turns the engine's callbacks into events.
class UserActionHandler : public juce::ChangeListener,
                          public MessageThreadTimer,
                          public MidiHandler::Listener,
                          public MusicHandler::Listener,
                          public KadenzoSynth::Listener
{
public:
    UserActionHandler();
    ~UserActionHandler() override;

    // Kit and instruments
    void setupDrumKit(const juce::String& kit);
    void setupDrumKitWithDevice(const juce::String& kit, const juce::String& sensorId);
    void loadInstruments(const juce::String& instruments);
    void playNote(int note);
    void sendDrumKitAssignment(const juce::String& assignments);
    void sendAssignmentStarted(int note);
    void sendAssignmentStopped();

    // Song
    void sendMidiFile(SharedBytes bytes);
    void sendMusicFiles(SharedBytes vocals, SharedBytes instrumentals, int preview);
    void playSong();
    void pauseSong();
    void stopSong();
    void stopSongWithFadeOut(int factor);
    void startTutorialCrossFade();
    void setSongPosition(double seconds);
    void setSongSection(double start, double length);
    void setPlaybackSpeed(double speed);
    void setVolume(int channel, double level);

    // Devices
    void startBluetoothDiscovery();
    void stopBluetoothDiscovery();
    void connectToWindowsBluetoothSensor(const juce::String& name, const juce::String& identifier);
    void disconnectToWindowsBluetoothSensor(const juce::String& name, const juce::String& identifier);
    void connectToRawBLE();
    void stopRequestingDevices();
    void updateDeviceInformation();
    void sendMessage();

    // Sensor settings
    void setSensorPlacement(int isFoot, const juce::String& sensorId);
    void setHaptics(int level);
    void setPedalPlayingStyle(bool heelUp, int a, int b, int c);
    void setPedalDrumkitRole(int role, int pedal);
    void setAlgorithm(int algorithm);
    void setDrumKitPad(int pad, const std::array<int, 12>& values, bool flag);
    void sendSessionRequest(SharedBytes data);
    void startFota(SharedBytes image, int firmwareType, int version);

    // Audio device, recording and application state
    // Posts "sendAudioOutputDevices" and "sendBufferSizes", or, while no
    // output device is open or the open one plays into none of its
    // connections after every reopen (outside the background),
    // "audioOutputUnavailable"; every change of the device manager, and the
    // output watch finding the output silent or playing again, post the same.
    void requestAudioSettings();
    void selectAudioSetup(int bufferSize, const juce::String& outputDeviceName);
    void prepareRecording();
    void startRecording();
    void stopRecording();
    void applicationMoveToBackground();
    void applicationMoveToForeground();

    // juce::ChangeListener
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;
    // MessageThreadTimer: the discovery scan
    void timerCallback() override;

    // MidiHandler::Listener
    void midiStreamStarted() override;
    void midiStreamFinished() override;
    void midiNoteParsed(int index, double time, double duration, int note, int velocity) override;
    void midiMetaParsed(const TempoList& tempos, const TimeSignatureList& timeSignatures) override;
    void midiSequenceReady(const juce::MidiMessageSequence& sequence) override;

    // MusicHandler::Listener
    void musicTimeUpdated(double position, double length, double sectionStart, double sectionLength) override;
    void midiMessagePlayed(const juce::MidiMessage& message) override;

    // KadenzoSynth::Listener
    void drumKitLoaded(double progress) override;
    void devicesChanged(juce::ReferenceCountedArray<MidiDeviceEntry> devices) override;
    void devicesEmpty() override;
    void hoverStateChanged(MidiDeviceEntry::Ptr entry, int lowByte, int pad) override;
    void noteOn(const juce::String& device, int channel, int note, float velocity, double time) override;
    void controllerChanged(const juce::String& device, int channel, int number, int value,
                           double time) override;
    void logText(const juce::String& text) override;
    void sampleRateChanged(double rate) override;

    // The pause between the announcements of a song's tempo map and its
    // entries, and between the entries and the closing events.
    static constexpr int tempoMapPauseMs = 50;

    KadenzoSynth* getSynth() noexcept { return synth.get(); }
    KadenzoInteropSender* getSender() noexcept { return sender.get(); }
    juce::AudioDeviceManager* getDeviceManager() noexcept { return deviceManager.get(); }
    OutputWatch* getOutputWatch() noexcept { return outputWatch.get(); }
    MusicHandler* getMusicHandler() noexcept { return musicHandler.get(); }
    OutputRecorder* getRecorder() noexcept { return recorder.get(); }
    // The song fades (fade-out, tutorial cross-fade); message thread.
    GainFade& getSongFade() noexcept { return songFade; }

private:
    template <typename Call> void forEachListener(Call&& call)
    {
        for (int i = listeners.size(); --i >= 0;)
            if (i < listeners.size())
                call(*listeners.getUnchecked(i));
    }

    std::unique_ptr<KadenzoSynth> synth;
    std::unique_ptr<KadenzoInteropSender> sender;
    std::unique_ptr<DrumKitConfigurator> kitConfigurator;
    std::unique_ptr<SampleLoader> sampleLoader;
    std::unique_ptr<OutputRecorder> recorder;
    std::unique_ptr<MusicHandler> musicHandler;
    std::unique_ptr<MidiHandler> midiHandler;
    std::unique_ptr<juce::AudioDeviceManager> deviceManager;
    // Reopens an output that opened but plays into none of its connections,
    // and says when it gave up or the output plays again.
    std::unique_ptr<OutputWatch> outputWatch;
    bool tracksRegistered = false;
    bool songStarted = false;
    bool discoveryActive = false;
    juce::Array<UserActionHandlerListener*> listeners;
    double vocalsVolume = 1.0;
    double instrumentalsVolume = 1.0;
    bool inBackground = false;

    // Song playback: the track callbacks on the device, and the fades, during
    // which song operations wait their turn.
    void registerTracks();
    void unregisterTracks();
    bool deferDuringFade(std::function<void()> work);
    void postAudioSettings();
    juce::Array<juce::AudioIODeviceCallback*> registeredTracks;
    GainFade songFade;
};
} // namespace kadenzo
