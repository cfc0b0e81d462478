#pragma once

#include "services/interop_sender_item.h"

#include "glintel/method_channel.h"

#include <QByteArray>
#include <QFuture>
#include <QString>
#include <QVariant>

#include <array>
#include <deque>
#include <functional>
#include <optional>

namespace kadenzo
{

class NativeLibrary;

// Sends the app's operations to the native library and its calls to the
// host program (channel "com.kadenzo").
//
// The library accepts operations only after it has posted "setupComplete".
// Until then every operation is kept, with the arguments given at call time,
// and replayed in call order once setupCompleted() runs. When the library
// cannot be used at all (not loaded, an export missing, messaging refused)
// the sender is unavailable and drops every operation.
//
// Texts go to the library as NUL-terminated UTF-8 and byte buffers as
// (pointer, length); the library copies both before the export returns, so
// the sender's copies are released as soon as each call returns.
//
// Host calls are never deferred. Everything runs on the UI thread.
class KadenzoInteropSender
{
public:
    enum class State
    {
        waiting,     // operations are queued until "setupComplete"
        ready,       // operations go straight to the library
        unavailable, // operations are dropped
    };

    static constexpr const char* kChannelName = "com.kadenzo";

    // `messenger` is the app's end of the host messenger (may be null:
    // then host calls fail with "no-host").
    explicit KadenzoInteropSender(glintel::BinaryMessenger* messenger);
    ~KadenzoInteropSender();

    KadenzoInteropSender(const KadenzoInteropSender&) = delete;
    KadenzoInteropSender& operator=(const KadenzoInteropSender&) = delete;

    // Binds every operation of InteropSenderItem by its export name. False,
    // with the first missing export in `missing`, when one is absent; the
    // table is then left empty.
    bool initializeLookupFunctions(const NativeLibrary& library, QString* missing = nullptr);
    // From now on every operation is dropped, and so are the queued ones.
    void makeUnavailable();
    // "setupComplete" arrived: replay the queue in order, then send directly.
    void setupCompleted();

    State state() const { return m_state; }
    bool isReady() const { return m_state == State::ready; }
    int pendingCallCount() const { return int(m_pendingCalls.size()); }
    // How many sample lists have gone to the library: the library reports
    // the loading of the latest one only, so a report that comes after a
    // list went out is that list's.
    int instrumentListsSent() const { return m_instrumentListsSent; }
    int boundFunctionCount() const;
    const glintel::MethodChannel& channel() const { return m_channel; }

    // Native operations.
    void requestSensors();
    void performHandshake();
    void setSensorPlacement(bool foot, const QString& sensorId);
    void setupDrumKit(const QString& kitLayout);
    void setupDrumKitWithDevice(const QString& kitLayout, const QString& sensorId);
    void startBluetoothDiscovery();
    void stopBluetoothDiscovery();
    void playNote(int note);
    void connectToWindowsBluetoothSensor(const QString& name, const QString& identifier);
    void disconnectToWindowsBluetoothSensor(const QString& name, const QString& identifier);
    void loadInstruments(const QString& sampleList);
    void sendDrumKitAssignment(const QString& assignments);
    void sendMidiFile(const QByteArray& file);
    // Without vocals the first track goes as an empty block of length 0.
    void sendMusicFiles(const std::optional<QByteArray>& vocals, const QByteArray& instrumentals,
                        bool preview);
    void playSong();
    void pauseSong();
    void stopSong();
    void setSongPosition(double seconds);
    void setPlaybackSpeed(double speed);
    // Limits playback to the section that starts at `start` and lasts `length`.
    void setSongSection(double start, double length);
    void setVolume(int channel, double level);
    void sendAssignmentStarted(int note);
    void sendAssignmentStopped();
    void updateDeviceInformation();
    void startFota(const QByteArray& image, int firmwareType, int version);
    void connectToRawBLE();
    void setPedalPlayingStyle(bool heelUp, int a, int b, int c);
    void setHaptics(int strength);
    void setAlgorithm(int algorithm);
    void setPedalDrumkitRole(int role, int pedal);
    void setDrumKitPad(const std::array<int, 13>& values, bool flag);
    void selectAudioSetup(int bufferSize, const QString& outputDeviceName);
    void requestAudioSettings();

    // Host calls; a failed call fails its future with a HostCallError.
    QFuture<QString> getTimeZone();
    // The body of `url` fetched with the header "Authentication" set to
    // `authentication` (empty for a guest); a null array when the host
    // answers without bytes.
    QFuture<QByteArray> downloadBinaryFileOnPlatform(const QString& url, const QString& authentication);
    // The same call with a destination: the host writes the body straight
    // into the file `destination` (whose folder exists), at most `maxBytes`
    // of it, and answers true once the whole body is there; false (and no
    // file) for anything else.
    QFuture<bool> downloadFileOnPlatform(const QString& url, const QString& authentication,
                                         const QString& destination, qint64 maxBytes);
    void toggleFingerDrummingOnPlatform(bool enabled);
    void windowsInputFieldFocusChanged(bool enabled);
    QFuture<void> startPracticeMode();
    QFuture<void> startPerformanceMode();
    QFuture<void> stopPlayingSong();
    QFuture<void> pausedSong();
    QFuture<void> resumedSong();
    bool isBluetoothPermissionGranted() const { return true; }
    // Asks the host to open its permission settings ("openAndroidSettingsScreen";
    // the desktop host answers that it has none).
    void openAndroidSettingsScreen();

private:
    // True when the call may go to the library now; otherwise keeps or
    // drops `call` as the state says.
    bool admit(std::function<void()> call);
    void* function(InteropSenderItem item) const { return m_functions[std::size_t(item)]; }
    template <typename... Args> void callNative(InteropSenderItem item, Args... args) const;

    QFuture<QVariant> invokeHost(const QString& method, const QVariant& arguments = QVariant());
    QFuture<void> invokeHostWithoutResult(const QString& method, const QVariant& arguments = QVariant());
    void invokeHostUnwatched(const QString& method, const QVariant& arguments);

    glintel::MethodChannel m_channel;
    bool m_hasMessenger;
    State m_state = State::waiting;
    std::array<void*, kInteropSenderItemCount> m_functions{};
    std::deque<std::function<void()>> m_pendingCalls;
    int m_instrumentListsSent = 0;
};

} // namespace kadenzo
