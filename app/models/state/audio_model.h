#pragma once

#include "models/enums/ekit_preference.h"
#include "models/state/state_model.h"

#include <QSet>
#include <QStringList>
#include <QVector>

#include <memory>
#include <optional>

namespace kadenzo
{

class Clock;
class ClockTimer;
class KadenzoInteropSender;
class Preferences;
class VolumeModel;

// The audio output as the user sees and chooses it: the output device, the
// buffer size, the latency compensation of play-along judging and, for an
// electronic kit, how its sound is set up (`EKitPreference`). Choices are
// stored and sent to the native library (`selectAudioSetup`); the library
// reports the offered devices and sizes, the ones in use first.
//
// One instance lives for the whole run; it asks the library for its audio
// settings one second after creation. UI thread only.
class AudioModel : public StateModel
{
    Q_OBJECT
public:
    static constexpr int kDefaultLatencyDelay = 20;
    static constexpr int kMaximumLatencyDelay = 100;

    AudioModel(Preferences& preferences, KadenzoInteropSender& sender, Clock& clock,
               QObject* parent = nullptr);
    ~AudioModel() override;

    // Drops the settings request still to come: the sender goes with the
    // library when the program shuts down, before the models do.
    void cancelPendingRequest();

    // The device in use, as last reported by the library or chosen by the user.
    const std::optional<QString>& audioDevice() const { return m_audioDevice; }
    // The buffer size in use, in samples.
    const std::optional<int>& bufferSize() const { return m_bufferSize; }
    // The devices that can be chosen, each once, in reported order.
    const QStringList& audioDevices() const { return m_audioDevices; }
    // The buffer sizes that can be chosen, in reported order.
    const QVector<int>& bufferSizes() const { return m_bufferSizes; }
    EKitPreference selectedPreference() const { return m_selectedPreference; }
    // The device of the drum-module set-up, read when a kit connects.
    const std::optional<QString>& preferredOutputDevice() const { return m_preferredOutputDevice; }
    // The drums channel to restore when a drum-module set-up ends.
    double drumsVolume() const { return m_drumsVolume; }
    bool drumsMuted() const { return m_drumsMuted; }
    // Latency compensation of play-along judging, 0..100 ms.
    int latencyDelay() const { return m_latencyDelay; }

    // Library reports: the value in use first, then the offered ones. A
    // device report means that an output is open.
    virtual void updateAudioDevices(const QStringList& devices);
    virtual void updateBufferSizes(const QVector<int>& sizes);
    // The library could open no output device: nothing sounds until one opens.
    void outputUnavailable();
    // False from a report of no output until the next device report.
    bool hasOutput() const { return m_hasOutput; }

    // The user's choices.
    void selectAudioOutputDevice(const QString& name);
    void selectBufferSize(int size);
    void updateLatencyDelay(int milliseconds);
    // `volume` may be null; the drums channel is then left alone.
    void selectEKitPreference(EKitPreference preference, VolumeModel* volume);

    // An electronic kit was the first device to connect / the device list
    // that held one was cleared. `volume` may be null.
    void drumKitConnected(VolumeModel* volume);
    void drumKitDisconnected(VolumeModel* volume);

    // Preference keys.
    static const QString kSelectedAudioPreferenceKey;
    static const QString kAudioOutputDeviceKey;
    static const QString kAudioOutputDevicePreferenceKey;
    static const QString kBufferSizeKey;
    static const QString kLatencyDelayKey;
    // The drums channel saved when a drum-module set-up begins. The channel's
    // own keys hold 0 and muted while such a set-up mutes it, so a restart
    // in between must not take its restore values from there.
    static const QString kSavedDrumsVolumeKey;
    static const QString kSavedDrumsMutedKey;

signals:
    // The kit's audio set-up changed the sound: the shell shows the
    // "Audio Settings Changed" banner where it can.
    void audioSettingsChangedBanner();
    // The library lost or found its output (`hasOutput` changed).
    void outputAvailabilityChanged(bool hasOutput);

private:
    std::unique_ptr<ClockTimer> m_settingsRequest; // the settings request, 1 s after creation
    void readPreferences();
    // Emits the change; true when there was one.
    bool setHasOutput(bool hasOutput);
    // Applies a stored device the library does not use, at most once per
    // name: one that is listed but cannot be opened comes back as a fall-back
    // report and must not be tried again and again.
    void applyStoredDevice(const QString& name);
    void saveDrums(const VolumeModel& volume);
    void restoreDrums(VolumeModel& volume);

    Preferences& m_preferences;
    KadenzoInteropSender& m_sender;

    std::optional<QString> m_audioDevice;
    std::optional<int> m_bufferSize;
    QStringList m_audioDevices;
    QVector<int> m_bufferSizes;
    EKitPreference m_selectedPreference = EKitPreference::defaultSetting;
    std::optional<QString> m_preferredOutputDevice;
    double m_drumsVolume = 0.5;
    bool m_drumsMuted = false;
    int m_latencyDelay = kDefaultLatencyDelay;

    // The device the library last reported in use (none before a report).
    std::optional<QString> m_reportedDevice;
    bool m_sizesReported = false;
    QSet<QString> m_triedDevices; // chosen or applied in this run
    bool m_hasOutput = true;      // until the library says otherwise
};

} // namespace kadenzo
