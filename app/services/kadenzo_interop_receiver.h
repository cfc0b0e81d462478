#pragma once

#include "glintel/method_call.h"
#include "glintel/method_result.h"

#include <QByteArray>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <memory>
#include <optional>

namespace kadenzo
{

class KadenzoInteropSender;
class NativeEventArguments;

// Decodes every native event and every call of the host program into one
// typed signal, emitted on the UI thread in arrival order. Whoever keeps the
// app's state connects to the signals; a value of the wrong type ends the
// handling of its event with a logged error, before any signal.
class KadenzoInteropReceiver : public QObject
{
    Q_OBJECT
public:
    explicit KadenzoInteropReceiver(QObject* parent = nullptr);
    ~KadenzoInteropReceiver() override;

    // The sender that "setupComplete" readies.
    void setSender(KadenzoInteropSender* sender) { m_sender = sender; }

    // One native event: a list of the event name and its values.
    void handleNativeMessage(const QVariant& message);

    // One call of the host program on "com.kadenzo".
    void handlePlatformCalls(const glintel::MethodCall& call, std::unique_ptr<glintel::MethodResult> result);

    // The position of the latest "musicTimeUpdated"; kept across sessions.
    std::optional<double> lastMusicTime() const { return m_lastMusicTime; }

signals:
    // Devices and sensors.
    void midiDevicesUpdated(const QVariantList& devices);
    void midiDevicesEmpty();
    void bluetoothDevicesUpdated(const QVariantList& devices);
    void bluetoothDevicesEmpty();
    void noteOn(const QString& device, int channel, int note, std::optional<double> velocity, double time);
    void hoverStateChanged(const QString& device, int value, int pad);
    void drumKitLoaded(double progress);
    void deviceInformation(const QVariantList& values);
    void sessionValidation(const QByteArray& records);
    void firmwareProgress(double fraction);
    void firmwareResult(int result);
    void stickRotated(int sensor, double yaw, double pitch);
    void stickMoved(int sensor, int x, int y, int z);
    // `values`: the event's values as sent (sensor, button, pressed, ...).
    void sensorButton(int sensor, int button, bool pressed, const QVariantList& values);
    void sensorHit(const QVariantList& values);

    // The song the library reads out, in the order it sends it.
    void midiStreamStarted();
    void midiDataAdded(int index, double time, double duration, int note, int velocity);
    // `lastMusicTime`: the position of the latest "musicTimeUpdated".
    void midiStreamEnded(std::optional<double> lastMusicTime);
    void timeSignaturesStarted();
    void timeSignatureAdded(double time, int numerator, int denominator);
    void timeSignaturesEnded();
    void temposStarted();
    void tempoAdded(double time, double beatsPerMinute);
    void temposEnded();
    // Position, length, section start, section length, as given.
    void musicTimeUpdated(const QVector<double>& times);

    // Audio output.
    void bufferSizesReported(const QVector<int>& sizes);
    void audioOutputDevicesReported(const QStringList& devices);
    void audioOutputUnavailable();

    // Host calls.
    void menuCommand(const QString& command);
    void keyPressed(const QString& key);
    void keyboardLayoutChanged(int keyboard);
    void downloadProgress(double fraction);

private:
    using Action = void (KadenzoInteropReceiver::*)(const NativeEventArguments&);

    static const QHash<QString, Action>& actions();

    void decodeMidiDevicesUpdated(const NativeEventArguments& arguments);
    void decodeBluetoothDeviceListUpdated(const NativeEventArguments& arguments);
    void decodeBluetoothDeviceEmpty(const NativeEventArguments& arguments);
    void decodeNoteOn(const NativeEventArguments& arguments);
    void decodeHoverStateChanged(const NativeEventArguments& arguments);
    void decodeDrumKitLoaded(const NativeEventArguments& arguments);
    void ignored(const NativeEventArguments& arguments);
    // An event without values that is passed on as `signal`.
    template <void (KadenzoInteropReceiver::*signal)()> void announce(const NativeEventArguments&)
    {
        emit(this->*signal)();
    }
    void decodeAddMidiData(const NativeEventArguments& arguments);
    void decodeSentAllMidi(const NativeEventArguments& arguments);
    void decodeAddedTimeSignature(const NativeEventArguments& arguments);
    void decodeAddedTempo(const NativeEventArguments& arguments);
    void decodeMusicTimeUpdated(const NativeEventArguments& arguments);
    void decodeDeviceInformation(const NativeEventArguments& arguments);
    void decodeSessionValidation(const NativeEventArguments& arguments);
    void decodeFotaProgress(const NativeEventArguments& arguments);
    void decodeFotaResult(const NativeEventArguments& arguments);
    void decodeRotateEvent(const NativeEventArguments& arguments);
    void decodeMoveEvent(const NativeEventArguments& arguments);
    void decodeButtonEvent(const NativeEventArguments& arguments);
    void decodeHitEvent(const NativeEventArguments& arguments);
    void decodeSetupComplete(const NativeEventArguments& arguments);
    void decodeBufferSizes(const NativeEventArguments& arguments);
    void decodeAudioOutputDevices(const NativeEventArguments& arguments);

    // Host calls; each answers `result`.
    void menuInvoked(const glintel::MethodCall& call, std::shared_ptr<glintel::MethodResult> result);
    void keyboardWindows(const glintel::MethodCall& call, std::shared_ptr<glintel::MethodResult> result);
    void keyboardChangedWindows(const glintel::MethodCall& call,
                                std::shared_ptr<glintel::MethodResult> result);
    void fractionCompleted(const glintel::MethodCall& call, std::shared_ptr<glintel::MethodResult> result);
    // The empty-map answer, one turn of the event loop after the action.
    void answerLater(std::shared_ptr<glintel::MethodResult> result);

    KadenzoInteropSender* m_sender = nullptr;
    std::optional<double> m_lastMusicTime;
};

} // namespace kadenzo
