/*
 * Reconciles the output device and buffer size that the library reports with the stored choices,
 * and keeps the latency and the e-kit preference. Reports enter through updateAudioDevices and
 * updateBufferSizes; their first entry is what is in use, the rest is what is offered. A set-up
 * needs both a device and a size, so a choice made while the other is missing is only recorded.
 * When a kit connects, the drums may be silenced through VolumeModel, and the copy kept here
 * brings their level back later.
 */
#include "models/state/audio_model.h"

#include "models/state/volume_model.h"
#include "services/clock/clock.h"
#include "services/kadenzo_interop_sender.h"
#include "services/storage/preferences.h"

#include <algorithm>

namespace kadenzo
{

const QString AudioModel::kSelectedAudioPreferenceKey = QStringLiteral("selectedAudioPreference");
const QString AudioModel::kAudioOutputDeviceKey = QStringLiteral("audioOutputDevice");
const QString AudioModel::kAudioOutputDevicePreferenceKey = QStringLiteral("audioOutputDevicePreference");
const QString AudioModel::kBufferSizeKey = QStringLiteral("bufferSize");
const QString AudioModel::kLatencyDelayKey = QStringLiteral("latencyDelay");
const QString AudioModel::kSavedDrumsVolumeKey = QStringLiteral("ekitSavedDrumsVolume");
const QString AudioModel::kSavedDrumsMutedKey = QStringLiteral("ekitSavedDrumsMuted");

AudioModel::AudioModel(Preferences& preferences, KadenzoInteropSender& sender, Clock& clock, QObject* parent)
    : StateModel(parent), m_preferences(preferences), m_sender(sender)
{
    readPreferences();
    m_settingsRequest =
        clock.singleShot(std::chrono::milliseconds(1000), [this] { m_sender.requestAudioSettings(); });
}

AudioModel::~AudioModel() = default;

void AudioModel::cancelPendingRequest()
{
    m_settingsRequest.reset();
}

void AudioModel::readPreferences()
{
    const int preference = m_preferences.getInt(kSelectedAudioPreferenceKey).value_or(0);
    m_selectedPreference = preference >= 0 && preference < kEKitPreferenceCount
                               ? EKitPreference(preference)
                               : EKitPreference::defaultSetting;

    const auto drumsVolume = m_preferences.getDouble(kSavedDrumsVolumeKey);
    // Three sources in order: the copy saved by this model, the level stored under VolumeModel's
    // key, then 0.5.
    m_drumsVolume = drumsVolume
                        ? *drumsVolume
                        : m_preferences.getDouble(VolumeModel::levelKey(VolumeType::drums)).value_or(0.5);
    const auto drumsMuted = m_preferences.getBool(kSavedDrumsMutedKey);
    m_drumsMuted = drumsMuted
                       ? *drumsMuted
                       : m_preferences.getBool(VolumeModel::mutedKey(VolumeType::drums)).value_or(false);

    m_latencyDelay = qBound(0, m_preferences.getInt(kLatencyDelayKey).value_or(kDefaultLatencyDelay),
                            kMaximumLatencyDelay);
}

void AudioModel::updateAudioDevices(const QStringList& devices)
{
    // An empty item is a device type without outputs; an empty first item
    // means that no device is in use.
    if (std::all_of(devices.begin(), devices.end(), [](const QString& name) { return name.isEmpty(); }))
    {
        // An empty list ends here too, as all_of holds for it, so first() below has an item to
        // read.
        return;
    }
    setHasOutput(true);
    const QString& inUse = devices.first();
    m_reportedDevice = inUse.isEmpty() ? std::nullopt : std::optional<QString>(inUse);
    m_audioDevice = m_reportedDevice;

    QStringList offered;
    for (qsizetype i = 1; i < devices.size(); ++i)
    {
        // A report of "A", "A", "", "B" means that A is in use and offers A and B; a device listed
        // under two types is offered once.
        if (!devices[i].isEmpty() && !offered.contains(devices[i]))
        {
            offered.append(devices[i]);
        }
    }

    // The device of the kit set-up, read when a kit connects, goes before the general choice. One
    // that is no longer offered is forgotten, and the general choice then has to wait for the next
    // report.
    if (m_preferredOutputDevice && m_preferredOutputDevice != m_audioDevice)
    {
        if (offered.contains(*m_preferredOutputDevice))
        {
            applyStoredDevice(*m_preferredOutputDevice);
        }
        else
        {
            m_preferences.remove(kAudioOutputDevicePreferenceKey);
            m_preferredOutputDevice.reset();
        }
    }
    else
    {
        const auto stored = m_preferences.getString(kAudioOutputDeviceKey);
        if (stored && stored != m_audioDevice)
        {
            if (offered.contains(*stored))
            {
                applyStoredDevice(*stored);
            }
            else
            {
                m_preferences.remove(kAudioOutputDeviceKey);
            }
        }
    }

    m_audioDevices = offered;
    notifyListeners();
}

void AudioModel::outputUnavailable()
{
    if (setHasOutput(false))
    {
        notifyListeners();
    }
}

// Tells whether the state changed, so outputUnavailable stays silent when the output was gone
// already.
bool AudioModel::setHasOutput(bool hasOutput)
{
    if (m_hasOutput == hasOutput)
    {
        return false;
    }
    m_hasOutput = hasOutput;
    emit outputAvailabilityChanged(hasOutput);
    return true;
}

void AudioModel::applyStoredDevice(const QString& name)
{
    // One try per device: if the library goes on reporting another one, each report would
    // otherwise ask for the same device again.
    if (m_triedDevices.contains(name))
    {
        return;
    }
    selectAudioOutputDevice(name);
}

void AudioModel::updateBufferSizes(const QVector<int>& sizes)
{
    if (sizes.isEmpty())
    {
        return;
    }
    const bool firstReport = !m_sizesReported;
    m_sizesReported = true;
    m_bufferSize = sizes.first();
    const QVector<int> offered = sizes.mid(1);

    bool sent = false;
    const auto stored = m_preferences.getInt(kBufferSizeKey);
    // With a report of 256, 128, 256, 512 and 512 stored, 512 is selected; a stored 1024 is not
    // offered and is removed.
    if (stored && stored != m_bufferSize)
    {
        if (offered.contains(*stored))
        {
            selectBufferSize(*stored);
            // Mirrors the test in selectBufferSize: a set-up sent there already names the device,
            // so the branch below must not send another.
            sent = m_audioDevice.has_value();
        }
        else
        {
            m_preferences.remove(kBufferSizeKey);
        }
    }
    // A stored device applied before any size was known has only reached
    // this model so far; the library still plays through the one it reported.
    if (firstReport && !sent && m_audioDevice && m_audioDevice != m_reportedDevice)
    {
        m_sender.selectAudioSetup(*m_bufferSize, *m_audioDevice);
    }

    m_bufferSizes = offered;
    notifyListeners();
}

void AudioModel::selectAudioOutputDevice(const QString& name)
{
    m_triedDevices.insert(name);
    m_audioDevice = name;
    m_preferences.setString(kAudioOutputDeviceKey, name);
    if (m_selectedPreference != EKitPreference::defaultSetting)
    {
        // Kept apart from the general choice, so that drumKitConnected can bring back the device
        // used with a kit.
        m_preferences.setString(kAudioOutputDevicePreferenceKey, name);
    }
    // Without a size neither the set-up nor the notification goes out here; updateAudioDevices
    // notifies by itself, and the first updateBufferSizes can still send the device.
    if (m_bufferSize)
    {
        m_sender.selectAudioSetup(*m_bufferSize, name);
        notifyListeners();
    }
}

void AudioModel::selectBufferSize(int size)
{
    m_bufferSize = size;
    m_preferences.setInt(kBufferSizeKey, size);
    if (m_audioDevice)
    {
        m_sender.selectAudioSetup(size, *m_audioDevice);
        notifyListeners();
    }
}

void AudioModel::updateLatencyDelay(int milliseconds)
{
    m_latencyDelay = qBound(0, milliseconds, kMaximumLatencyDelay);
    m_preferences.setInt(kLatencyDelayKey, m_latencyDelay);
    notifyListeners();
}

void AudioModel::saveDrums(const VolumeModel& volume)
{
    m_drumsVolume = volume.level(VolumeType::drums);
    m_drumsMuted = volume.isMuted(VolumeType::drums);
    m_preferences.setDouble(kSavedDrumsVolumeKey, m_drumsVolume);
    m_preferences.setBool(kSavedDrumsMutedKey, m_drumsMuted);
}

void AudioModel::restoreDrums(VolumeModel& volume)
{
    volume.updateVolume(VolumeType::drums, m_drumsVolume);
    volume.muteVolume(VolumeType::drums, m_drumsMuted);
}

void AudioModel::selectEKitPreference(EKitPreference preference, VolumeModel* volume)
{
    const EKitPreference old = m_selectedPreference;
    if (volume)
    {
        // A change away from the app's own sound saves the drums first. A change between two
        // settings for which usesDrumModuleSound holds neither saves nor restores, so the saved
        // copy still has the app's level.
        if (!usesDrumModuleSound(old) && preference != old)
        {
            saveDrums(*volume);
        }
        else if (usesDrumModuleSound(old) && !usesDrumModuleSound(preference))
        {
            // Back to the app's own drum sound, over a cable or Bluetooth.
            restoreDrums(*volume);
        }
    }
    m_selectedPreference = preference;
    m_preferences.setInt(kSelectedAudioPreferenceKey, int(preference));
    notifyListeners();
}

void AudioModel::drumKitConnected(VolumeModel* volume)
{
    if (m_selectedPreference == EKitPreference::defaultSetting)
    {
        return;
    }
    emit audioSettingsChangedBanner();
    // Takes effect at the next updateAudioDevices, which compares it with the reported device.
    m_preferredOutputDevice = m_preferences.getString(kAudioOutputDevicePreferenceKey);
    if (m_preferredOutputDevice)
    {
        // Each connection may try the set-up's device once.
        m_triedDevices.remove(*m_preferredOutputDevice);
    }
    if (m_selectedPreference != EKitPreference::defaultBluetooth && volume)
    {
        // The saved copy is not touched, so a drum level of 0.7 saved earlier comes back in
        // drumKitDisconnected after this 0.0.
        volume->updateVolume(VolumeType::drums, 0.0);
        volume->muteVolume(VolumeType::drums, true);
    }
}

void AudioModel::drumKitDisconnected(VolumeModel* volume)
{
    if (m_selectedPreference == EKitPreference::defaultSetting)
    {
        return;
    }
    emit audioSettingsChangedBanner();
    // The same test as on connecting, so the drums are restored for the same preferences that
    // silence them.
    if (m_selectedPreference != EKitPreference::defaultBluetooth && volume)
    {
        restoreDrums(*volume);
    }
}

} // namespace kadenzo
