#pragma once

#include "models/state/duration_model.h"
#include "models/state/play_along_model.h"
#include "models/state/playback_model.h"
#include "services/task_queue.h"

#include "glintel/method_call.h"
#include "glintel/method_result.h"

#include <QObject>
#include <QPointer>
#include <QVariant>

#include <memory>
#include <optional>

namespace kadenzo
{

class KadenzoButtonHandler;
class KadenzoInteropSender;
class MenuHandler;
class ModelRegistry;
class NativeEventArguments;

// Hands every native event and every call of the host program to the model
// that handles it, on the UI thread, in arrival order.
//
// Models are found from outside the UI tree (ModelRegistry::find): before
// the root UI exists, and for models the app does not provide, the event or
// the step that needs the model is dropped without a message. The models of
// a running play-along session are attached with setSongModels().
class KadenzoInteropReceiver : public QObject
{
    Q_OBJECT
public:
    KadenzoInteropReceiver(ModelRegistry& models, MenuHandler& menuHandler,
                           KadenzoButtonHandler& buttonHandler, QObject* parent = nullptr);
    ~KadenzoInteropReceiver() override;

    // The sender that "setupComplete" readies and finger drumming plays on.
    void setSender(KadenzoInteropSender* sender) { m_sender = sender; }

    // One native event: a list of the event name and its values. A value of
    // the wrong type ends the handling of that event with a logged error.
    void handleNativeMessage(const QVariant& message);

    // One call of the host program on "com.kadenzo".
    void handlePlatformCalls(const glintel::MethodCall& call, std::unique_ptr<glintel::MethodResult> result);

    void setSongModels(PlayAlongModel* playAlong, DurationModel* duration, PlaybackModel* playback);
    void resetSongModels();

    // The position of the latest "musicTimeUpdated"; kept across sessions.
    std::optional<double> lastMusicTime() const { return m_lastMusicTime; }
    // Serialises the device-list updates.
    TaskQueue& taskQueue() { return m_taskQueue; }

private:
    using Action = void (KadenzoInteropReceiver::*)(const NativeEventArguments&);

    static const QHash<QString, Action>& actions();

    void midiDevicesUpdated(const NativeEventArguments& arguments);
    void midiDevicesEmpty(const NativeEventArguments& arguments);
    void bluetoothDeviceListUpdated(const NativeEventArguments& arguments);
    void bluetoothDeviceEmpty(const NativeEventArguments& arguments);
    void noteOn(const NativeEventArguments& arguments);
    void hoverStateChanged(const NativeEventArguments& arguments);
    void drumKitLoaded(const NativeEventArguments& arguments);
    void ignored(const NativeEventArguments& arguments);
    void startSendingMidi(const NativeEventArguments& arguments);
    void addMidiData(const NativeEventArguments& arguments);
    void sentAllMidi(const NativeEventArguments& arguments);
    void startSendingTimeSignatures(const NativeEventArguments& arguments);
    void addedTimeSignature(const NativeEventArguments& arguments);
    void timeSignaturesSent(const NativeEventArguments& arguments);
    void startSendingTempos(const NativeEventArguments& arguments);
    void addedTempo(const NativeEventArguments& arguments);
    void temposSent(const NativeEventArguments& arguments);
    void musicTimeUpdated(const NativeEventArguments& arguments);
    void deviceInformation(const NativeEventArguments& arguments);
    void sessionValidation(const NativeEventArguments& arguments);
    void fotaProgress(const NativeEventArguments& arguments);
    void fotaResult(const NativeEventArguments& arguments);
    void rotateEvent(const NativeEventArguments& arguments);
    void moveEvent(const NativeEventArguments& arguments);
    void buttonEvent(const NativeEventArguments& arguments);
    void hitEvent(const NativeEventArguments& arguments);
    void setupComplete(const NativeEventArguments& arguments);
    void bufferSizes(const NativeEventArguments& arguments);
    void audioOutputDevices(const NativeEventArguments& arguments);
    void audioOutputUnavailable(const NativeEventArguments& arguments);

    // Host calls; each answers `result`.
    void menuInvoked(const glintel::MethodCall& call, std::shared_ptr<glintel::MethodResult> result);
    void keyboardWindows(const glintel::MethodCall& call, std::shared_ptr<glintel::MethodResult> result);
    void keyboardChangedWindows(const glintel::MethodCall& call,
                                std::shared_ptr<glintel::MethodResult> result);
    // The empty-map answer, one turn of the event loop after the action.
    void fractionCompleted(const glintel::MethodCall& call, std::shared_ptr<glintel::MethodResult> result);
    void answerLater(std::shared_ptr<glintel::MethodResult> result);

    ModelRegistry& m_models;
    MenuHandler& m_menuHandler;
    KadenzoButtonHandler& m_buttonHandler;
    KadenzoInteropSender* m_sender = nullptr;
    std::optional<double> m_lastMusicTime;
    QPointer<PlayAlongModel> m_playAlongModel;
    QPointer<DurationModel> m_durationModel;
    QPointer<PlaybackModel> m_playbackModel;
    TaskQueue m_taskQueue;
};

} // namespace kadenzo
