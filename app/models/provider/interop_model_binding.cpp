/*
 * Routes the signals of the native library's receiver to the app's models and handlers. The
 * constructor makes all the connections once. App-wide models are looked up in the registry when a
 * signal arrives, while the three session models are plain fields that setSongModels() fills and
 * resetSongModels() empties. A signal whose model is absent is therefore dropped or passed on with
 * a null model, and connections need not be remade when a session starts or ends. Device reports
 * alone go through a task queue.
 */
#include "models/provider/interop_model_binding.h"

#include "models/handlers/kadenzo_button_handler.h"
#include "models/handlers/menu_handler.h"
#include "models/provider/model_registry.h"
#include "models/state/assignment_model.h"
#include "models/state/audio_model.h"
#include "models/state/bluetooth_devices_model.h"
#include "models/state/course_model.h"
#include "models/state/drum_kit_model.h"
#include "models/state/electronic_drum_kit_model.h"
#include "models/state/firmware_model.h"
#include "models/state/hover_model.h"
#include "models/state/notes_model.h"
#include "models/state/position_model.h"
#include "models/state/sample_model.h"
#include "models/state/sensors_model.h"
#include "models/state/song_loading_model.h"
#include "models/state/user_model.h"
#include "models/state/volume_model.h"
#include "services/interop_environment.h"
#include "services/kadenzo_interop.h"

#include <QFuture>

namespace kadenzo
{

// The receiver becomes the QObject parent, so it deletes the binding with itself, and of() can
// find the binding among its children.
InteropModelBinding::InteropModelBinding(KadenzoInterop& interop, ModelRegistry& models,
                                         MenuHandler& menuHandler, KadenzoButtonHandler& buttonHandler)
    : QObject(&interop.receiver()), m_interop(interop), m_models(models), m_menuHandler(menuHandler),
      m_buttonHandler(buttonHandler)
{
    connectDevices();
    connectSong();
    connectHostCalls();
}

InteropModelBinding::~InteropModelBinding() = default;

void InteropModelBinding::install(InteropEnvironment& environment, ModelRegistry& models,
                                  MenuHandler& menuHandler, KadenzoButtonHandler& buttonHandler)
{
    // The hook keeps references, so the registry and both handlers must outlive its last call. The
    // new binding is not stored here because its parent owns it.
    environment.connectModels = [&models, &menuHandler, &buttonHandler](KadenzoInterop& interop)
    { new InteropModelBinding(interop, models, menuHandler, buttonHandler); };
}

// Null when no binding was made for this interop. Only direct children are searched, so objects
// nested deeper under the receiver do not count.
InteropModelBinding* InteropModelBinding::of(KadenzoInterop& interop)
{
    return interop.receiver().findChild<InteropModelBinding*>(QString(), Qt::FindDirectChildrenOnly);
}

// Connects nothing: the slots read these fields when a signal arrives, so a new session takes
// effect from the next signal on.
void InteropModelBinding::setSongModels(PlayAlongModel* playAlong, DurationModel* duration,
                                        PlaybackModel* playback)
{
    m_playAlongModel = playAlong;
    m_durationModel = duration;
    m_playbackModel = playback;
}

// From here on the stream signals do nothing, and the button and menu handlers are passed null
// session models.
void InteropModelBinding::resetSongModels()
{
    m_playAlongModel = nullptr;
    m_durationModel = nullptr;
    m_playbackModel = nullptr;
}

// Calls `method` of the registry's model of its class with the signal's
// values; nothing without the model.
template <typename Model, typename... Values>
void InteropModelBinding::toModel(void (KadenzoInteropReceiver::*signal)(Values...),
                                  void (Model::*method)(Values...))
{
    // `Values` is deduced from both arguments, so signal and method must have exactly the same
    // parameter types; a method that differs needs its own lambda. With `this` as context, Qt
    // drops the connection when the binding is destroyed.
    connect(&m_interop.receiver(), signal, this,
            [this, method](Values... values)
            { withModel<Model>([&](Model& model) { (model.*method)(values...); }); });
}

// Calls `method` of the session's model with the signal's values; nothing
// while no session is attached.
template <typename Method, typename... Values>
void InteropModelBinding::toPlayAlong(void (KadenzoInteropReceiver::*signal)(Values...), Method method)
{
    // `Method` is deduced apart from the signal's types, unlike in toModel(), so the values may
    // convert implicitly and the method may be one inherited from a base class.
    connect(&m_interop.receiver(), signal, this,
            [this, method](Values... values)
            {
                if (m_playAlongModel)
                {
                    (m_playAlongModel.data()->*method)(values...);
                }
            });
}

// Runs the action before returning, which is what lets toModel() capture the signal's values by
// reference.
template <typename Model, typename Action> void InteropModelBinding::withModel(Action action)
{
    if (auto* model = m_models.find<Model>())
    {
        action(*model);
    }
}

void InteropModelBinding::connectDevices()
{
    KadenzoInteropReceiver* receiver = &m_interop.receiver();
    connect(receiver, &KadenzoInteropReceiver::midiDevicesUpdated, this,
            [this](const QVariantList& list)
            {
                // One at a time: each update waits for database and preference work.
                m_taskQueue.enqueue(
                    [this, list]() -> QFuture<void>
                    {
                        // Looked up when the task runs, not when the signal came, since models may
                        // change while the task waits. The list is copied into the task for the
                        // same reason.
                        auto* sensors = m_models.find<SensorsModel>();
                        if (!sensors)
                        {
                            return QtFuture::makeReadyFuture();
                        }
                        // Only the sensors model is required; the other models are passed on even
                        // when null.
                        auto* drumKit = m_models.find<DrumKitModel>();
                        auto* user = m_models.find<UserModel>();
                        auto* assignment = m_models.find<AssignmentModel>();
                        auto* notes = m_models.find<NotesModel>();
                        auto* position = m_models.find<PositionModel>();
                        auto* electronicDrumKit = m_models.find<ElectronicDrumKitModel>();
                        auto* volume = m_models.find<VolumeModel>();
                        // The model's own future is returned because the queue can learn only from
                        // it when this update has ended.
                        return sensors->deviceUpdated(list, drumKit, user, assignment, notes, position,
                                                      electronicDrumKit, volume);
                    });
            });
    connect(receiver, &KadenzoInteropReceiver::midiDevicesEmpty, this,
            [this]()
            {
                // Behind the report in progress: a report still waiting for the
                // database would otherwise list the unplugged devices again.
                m_taskQueue.enqueue(
                    [this]() -> QFuture<void>
                    {
                        // Looked up only when the queue reaches this task, so it acts on the
                        // sensors model present after the earlier reports.
                        if (auto* sensors = m_models.find<SensorsModel>())
                        {
                            sensors->cleared(m_models.find<VolumeModel>());
                        }
                        return QtFuture::makeReadyFuture();
                    });
            });
    toModel(&KadenzoInteropReceiver::bluetoothDevicesUpdated, &BluetoothDevicesModel::addAll);
    toModel(&KadenzoInteropReceiver::bluetoothDevicesEmpty, &BluetoothDevicesModel::clearDevices);
    toModel(&KadenzoInteropReceiver::noteOn, &NotesModel::handleNoteOn);
    toModel(&KadenzoInteropReceiver::hoverStateChanged, &HoverModel::handleHoverStateChanged);
    toModel(&KadenzoInteropReceiver::drumKitLoaded, &DrumKitModel::drumKitLoaded);
    toModel(&KadenzoInteropReceiver::deviceInformation, &FirmwareModel::onDeviceInformation);
    toModel(&KadenzoInteropReceiver::sessionValidation, &FirmwareModel::onSessionValidation);
    // The progress and the result themselves are not kept.
    connect(receiver, &KadenzoInteropReceiver::firmwareProgress, this,
            [this]()
            { withModel<FirmwareModel>([](FirmwareModel& firmware) { firmware.notifyListeners(); }); });
    connect(receiver, &KadenzoInteropReceiver::firmwareResult, this,
            [this]() { withModel<FirmwareModel>([](FirmwareModel& firmware) { firmware.fotaResult(); }); });
    // Needs its own lambda: the model takes the hover and drum kit models besides the signal's
    // values, which toModel() cannot supply.
    connect(receiver, &KadenzoInteropReceiver::stickRotated, this,
            [this](int sensor, double yaw, double pitch)
            {
                if (auto* position = m_models.find<PositionModel>())
                {
                    position->onRotateEvent(sensor, m_models.find<HoverModel>(),
                                            m_models.find<DrumKitModel>(), yaw, pitch);
                }
            });
    toModel(&KadenzoInteropReceiver::stickMoved, &PositionModel::setPosition);
    connect(receiver, &KadenzoInteropReceiver::sensorButton, this,
            [this](int sensor, int button, bool pressed, const QVariantList& values)
            {
                // The handler is called whether or not a session is attached or the position model
                // exists, so its model arguments can be null.
                m_buttonHandler.handleButtonPress(sensor, button, pressed, m_playbackModel, m_durationModel,
                                                  m_playAlongModel, m_models.find<DrumKitModel>(),
                                                  m_models.find<VolumeModel>());
                if (auto* position = m_models.find<PositionModel>())
                {
                    // Gets only the signal's list of values; sensor, button and pressed state go
                    // to the handler above.
                    position->onButtonEvent(values);
                }
            });
    toModel(&KadenzoInteropReceiver::sensorHit, &PositionModel::onNoteEvent);
    toModel(&KadenzoInteropReceiver::bufferSizesReported, &AudioModel::updateBufferSizes);
    toModel(&KadenzoInteropReceiver::audioOutputDevicesReported, &AudioModel::updateAudioDevices);
    toModel(&KadenzoInteropReceiver::audioOutputUnavailable, &AudioModel::outputUnavailable);
}

// Notes, time signatures and tempos each arrive as a start, single items and an end, and each step
// is handed straight to the session's model. Without a session the whole stream is skipped and not
// kept for a later one, so the models must be set before the song is streamed.
void InteropModelBinding::connectSong()
{
    KadenzoInteropReceiver* receiver = &m_interop.receiver();
    toPlayAlong(&KadenzoInteropReceiver::midiStreamStarted, &PlayAlongModel::startSendingMidi);
    toPlayAlong(&KadenzoInteropReceiver::midiDataAdded, &PlayAlongModel::addMidiData);
    toPlayAlong(&KadenzoInteropReceiver::midiStreamEnded, &PlayAlongModel::sentAllMidi);
    toPlayAlong(&KadenzoInteropReceiver::timeSignaturesStarted, &PlayAlongModel::startSendingTimeSignatures);
    toPlayAlong(&KadenzoInteropReceiver::timeSignatureAdded, &PlayAlongModel::addTimeSignature);
    // Signatures have no closing step of their own: the end of their stream only notifies the
    // listeners.
    toPlayAlong(&KadenzoInteropReceiver::timeSignaturesEnded, &PlayAlongModel::notifyListeners);
    toPlayAlong(&KadenzoInteropReceiver::temposStarted, &PlayAlongModel::startSendingTempos);
    toPlayAlong(&KadenzoInteropReceiver::tempoAdded, &PlayAlongModel::addTempo);
    toPlayAlong(&KadenzoInteropReceiver::temposEnded, &PlayAlongModel::temposSent);
    connect(receiver, &KadenzoInteropReceiver::musicTimeUpdated, this,
            [this](const QVector<double>& times)
            {
                // The playback model takes the times first, so the duration model, which is handed
                // the playback model, runs after it has seen the same times.
                if (m_playbackModel)
                {
                    m_playbackModel->timeUpdated(times);
                }
                if (m_durationModel)
                {
                    // Without a notes model the duration model still gets the times, with a null
                    // tracking handler.
                    auto* notes = m_models.find<NotesModel>();
                    m_durationModel->timeUpdated(times, notes ? notes->trackingHandler() : nullptr,
                                                 m_playAlongModel, m_playbackModel,
                                                 m_models.find<SensorsModel>(), m_models.find<CourseModel>());
                }
                // Does not depend on a session: the sample model follows the times even when no
                // song models are set.
                if (auto* sample = m_models.find<SampleModel>())
                {
                    sample->timeUpdated(times);
                }
            });
}

void InteropModelBinding::connectHostCalls()
{
    KadenzoInteropReceiver* receiver = &m_interop.receiver();
    connect(receiver, &KadenzoInteropReceiver::menuCommand, this,
            [this](const QString& command)
            {
                // Menu commands arrive with or without a session, so the handler may be given null
                // for each of these models.
                m_menuHandler.handleClick(command, m_playAlongModel, m_playbackModel,
                                          m_models.find<VolumeModel>(), m_durationModel);
            });
    connect(receiver, &KadenzoInteropReceiver::keyPressed, this,
            [this](const QString& key)
            {
                auto* drumKit = m_models.find<DrumKitModel>();
                // Keys play notes only while a drum kit model exists and has finger drumming
                // switched on; otherwise they are ignored here.
                if (!drumKit || !drumKit->fingerDrummingEnabled())
                {
                    return;
                }
                // Empty for a key that has no pad, which must be ruled out before the pad is
                // dereferenced below.
                const FingerDrummingPad pad = drumKit->padForKey(key);
                if (!pad)
                {
                    return;
                }
                auto* notes = m_models.find<NotesModel>();
                // The key is recorded before its note is played. Without a notes model the
                // recording is skipped, yet the note is still played.
                if (notes)
                {
                    notes->pressedKeys().insert(key);
                }
                playNoteByHand(&m_interop.sender(), notes, 0, generalMidiNote(*pad));
            });
    toModel(&KadenzoInteropReceiver::keyboardLayoutChanged, &DrumKitModel::keyboardChangedWindows);
    connect(receiver, &KadenzoInteropReceiver::downloadProgress, this,
            [this](double fraction)
            {
                // Asked before find(), so a report that comes before the loading model has been
                // created is dropped.
                if (!m_models.isCreated<SongLoadingModel>())
                {
                    return;
                }
                if (auto* loading = m_models.find<SongLoadingModel>())
                {
                    loading->updateDownloadProgress(fraction);
                }
            });
}

// Lets callers that hold only the interop attach a session. Does nothing when the interop has no
// binding, so the models are then not remembered for a binding made later.
void setSongModels(KadenzoInterop& interop, PlayAlongModel* playAlong, DurationModel* duration,
                   PlaybackModel* playback)
{
    if (auto* binding = InteropModelBinding::of(interop))
    {
        binding->setSongModels(playAlong, duration, playback);
    }
}

// The counterpart of setSongModels() for the end of a session; harmless to repeat, since it only
// sets the fields to null.
void resetSongModels(KadenzoInterop& interop)
{
    if (auto* binding = InteropModelBinding::of(interop))
    {
        binding->resetSongModels();
    }
}

} // namespace kadenzo
