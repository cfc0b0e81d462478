#include "services/kadenzo_interop_receiver.h"

#include "models/handlers/kadenzo_button_handler.h"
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
#include "models/state/user_model.h"
#include "models/state/volume_model.h"
#include "services/interop_log.h"
#include "services/kadenzo_interop_sender.h"
#include "services/native_event_arguments.h"
#include "services/report_list.h"

#include <QFuture>
#include <QHash>

namespace kadenzo
{

KadenzoInteropReceiver::KadenzoInteropReceiver(ModelRegistry& models, MenuHandler& menuHandler,
                                               KadenzoButtonHandler& buttonHandler, QObject* parent)
    : QObject(parent), m_models(models), m_menuHandler(menuHandler), m_buttonHandler(buttonHandler)
{
}

KadenzoInteropReceiver::~KadenzoInteropReceiver() = default;

void KadenzoInteropReceiver::setSongModels(PlayAlongModel* playAlong, DurationModel* duration,
                                           PlaybackModel* playback)
{
    m_playAlongModel = playAlong;
    m_durationModel = duration;
    m_playbackModel = playback;
}

void KadenzoInteropReceiver::resetSongModels()
{
    m_playAlongModel = nullptr;
    m_durationModel = nullptr;
    m_playbackModel = nullptr;
}

const QHash<QString, KadenzoInteropReceiver::Action>& KadenzoInteropReceiver::actions()
{
    using R = KadenzoInteropReceiver;
    static const QHash<QString, Action> table{
        {QStringLiteral("handleAvailableMidiDevicesUpdated"), &R::midiDevicesUpdated},
        {QStringLiteral("handleAvailableMidiDevicesEmpty"), &R::midiDevicesEmpty},
        {QStringLiteral("handleDevicesEmpty"), &R::midiDevicesEmpty},
        {QStringLiteral("windowsDeviceListUpdated"), &R::bluetoothDeviceListUpdated},
        {QStringLiteral("windowsDeviceEmpty"), &R::bluetoothDeviceEmpty},
        {QStringLiteral("handleNoteOn"), &R::noteOn},
        {QStringLiteral("handleHoverStateChanged"), &R::hoverStateChanged},
        {QStringLiteral("handleDrumkitLoaded"), &R::drumKitLoaded},
        {QStringLiteral("sendMessage"), &R::ignored},
        {QStringLiteral("startSendingMidi"), &R::startSendingMidi},
        {QStringLiteral("addMidiData"), &R::addMidiData},
        {QStringLiteral("sentAllMidi"), &R::sentAllMidi},
        {QStringLiteral("startSendingTimeSignatures"), &R::startSendingTimeSignatures},
        {QStringLiteral("addedTimeSignature"), &R::addedTimeSignature},
        {QStringLiteral("timeSignaturesSent"), &R::timeSignaturesSent},
        {QStringLiteral("startSendingTempos"), &R::startSendingTempos},
        {QStringLiteral("addedTempo"), &R::addedTempo},
        {QStringLiteral("temposSent"), &R::temposSent},
        {QStringLiteral("musicTimeUpdated"), &R::musicTimeUpdated},
        {QStringLiteral("onDeviceInformation"), &R::deviceInformation},
        {QStringLiteral("onSessionValidation"), &R::sessionValidation},
        {QStringLiteral("fotaProgress"), &R::fotaProgress},
        {QStringLiteral("fotaResult"), &R::fotaResult},
        {QStringLiteral("onRotateEvent"), &R::rotateEvent},
        {QStringLiteral("onMoveEvent"), &R::moveEvent},
        {QStringLiteral("onButtonEvent"), &R::buttonEvent},
        {QStringLiteral("onHitEvent"), &R::hitEvent},
        {QStringLiteral("setupComplete"), &R::setupComplete},
        {QStringLiteral("sendBufferSizes"), &R::bufferSizes},
        {QStringLiteral("sendAudioOutputDevices"), &R::audioOutputDevices},
        {QStringLiteral("audioOutputUnavailable"), &R::audioOutputUnavailable},
    };
    return table;
}

void KadenzoInteropReceiver::handleNativeMessage(const QVariant& message)
{
    if (message.typeId() != QMetaType::QVariantList)
    {
        return;
    }
    QVariantList values = message.toList();
    if (values.isEmpty() || values.first().typeId() != QMetaType::QString)
    {
        qCWarning(lcInterop) << "native event without a name ignored";
        return;
    }
    const QString name = values.takeFirst().toString();
    const Action action = actions().value(name, nullptr);
    if (!action)
    {
        return; // among them "onHandshakeDone"
    }
    try
    {
        (this->*action)(NativeEventArguments(std::move(values)));
    }
    catch (const NativeEventValueError& error)
    {
        qCWarning(lcInterop) << "native event" << name << "dropped:" << error.what();
    }
}

void KadenzoInteropReceiver::midiDevicesUpdated(const NativeEventArguments& arguments)
{
    const QVariantList list = arguments.values();
    // One at a time: each update waits for database and preference work.
    m_taskQueue.enqueue(
        [this, list]() -> QFuture<void>
        {
            auto* sensors = m_models.find<SensorsModel>();
            if (!sensors)
            {
                return QtFuture::makeReadyFuture();
            }
            auto* drumKit = m_models.find<DrumKitModel>();
            auto* user = m_models.find<UserModel>();
            auto* assignment = m_models.find<AssignmentModel>();
            auto* notes = m_models.find<NotesModel>();
            auto* position = m_models.find<PositionModel>();
            auto* electronicDrumKit = m_models.find<ElectronicDrumKitModel>();
            auto* volume = m_models.find<VolumeModel>();
            return sensors->deviceUpdated(list, drumKit, user, assignment, notes, position, electronicDrumKit,
                                          volume);
        });
}

void KadenzoInteropReceiver::midiDevicesEmpty(const NativeEventArguments&)
{
    // Behind the report in progress: a report still waiting for the
    // database would otherwise list the unplugged devices again.
    m_taskQueue.enqueue(
        [this]() -> QFuture<void>
        {
            if (auto* sensors = m_models.find<SensorsModel>())
            {
                sensors->cleared(m_models.find<VolumeModel>());
            }
            return QtFuture::makeReadyFuture();
        });
}

void KadenzoInteropReceiver::bluetoothDeviceListUpdated(const NativeEventArguments& arguments)
{
    if (auto* devices = m_models.find<BluetoothDevicesModel>())
    {
        devices->addAll(arguments.values());
    }
}

void KadenzoInteropReceiver::bluetoothDeviceEmpty(const NativeEventArguments& arguments)
{
    if (auto* devices = m_models.find<BluetoothDevicesModel>())
    {
        devices->clearDevices();
    }
    midiDevicesEmpty(arguments);
}

void KadenzoInteropReceiver::noteOn(const NativeEventArguments& arguments)
{
    if (auto* notes = m_models.find<NotesModel>())
    {
        // Every value is read (and checked) before the model hears of the note.
        const QString device = arguments.text(0);
        const int channel = arguments.integer(1);
        const int note = arguments.integer(2);
        const std::optional<double> velocity = arguments.optionalReal(3);
        const double time = arguments.real(4);
        notes->handleNoteOn(device, channel, note, velocity, time);
    }
}

void KadenzoInteropReceiver::hoverStateChanged(const NativeEventArguments& arguments)
{
    if (auto* hover = m_models.find<HoverModel>())
    {
        hover->handleHoverStateChanged(arguments.text(0), arguments.integer(1), arguments.integer(2));
    }
}

void KadenzoInteropReceiver::drumKitLoaded(const NativeEventArguments& arguments)
{
    if (auto* drumKit = m_models.find<DrumKitModel>())
    {
        drumKit->drumKitLoaded(arguments.real(0));
    }
}

void KadenzoInteropReceiver::ignored(const NativeEventArguments&) {}

void KadenzoInteropReceiver::startSendingMidi(const NativeEventArguments&)
{
    if (m_playAlongModel)
    {
        m_playAlongModel->startSendingMidi();
    }
}

void KadenzoInteropReceiver::addMidiData(const NativeEventArguments& arguments)
{
    if (m_playAlongModel)
    {
        m_playAlongModel->addMidiData(arguments.integer(0), arguments.real(1), arguments.real(2),
                                      arguments.integer(3), arguments.integer(4));
    }
}

void KadenzoInteropReceiver::sentAllMidi(const NativeEventArguments&)
{
    if (m_playAlongModel)
    {
        m_playAlongModel->sentAllMidi(m_lastMusicTime);
    }
}

void KadenzoInteropReceiver::startSendingTimeSignatures(const NativeEventArguments&)
{
    if (m_playAlongModel)
    {
        m_playAlongModel->startSendingTimeSignatures();
    }
}

void KadenzoInteropReceiver::addedTimeSignature(const NativeEventArguments& arguments)
{
    if (m_playAlongModel)
    {
        m_playAlongModel->addTimeSignature(arguments.real(0), arguments.integer(1), arguments.integer(2));
    }
}

void KadenzoInteropReceiver::timeSignaturesSent(const NativeEventArguments&)
{
    if (m_playAlongModel)
    {
        m_playAlongModel->notifyListeners();
    }
}

void KadenzoInteropReceiver::startSendingTempos(const NativeEventArguments&)
{
    if (m_playAlongModel)
    {
        m_playAlongModel->startSendingTempos();
    }
}

void KadenzoInteropReceiver::addedTempo(const NativeEventArguments& arguments)
{
    if (m_playAlongModel)
    {
        m_playAlongModel->addTempo(arguments.real(0), arguments.real(1));
    }
}

void KadenzoInteropReceiver::temposSent(const NativeEventArguments&)
{
    if (m_playAlongModel)
    {
        m_playAlongModel->temposSent();
    }
}

void KadenzoInteropReceiver::musicTimeUpdated(const NativeEventArguments& arguments)
{
    // Position, length, section start, section length: passed on as given.
    const QVector<double> values = arguments.reals(0, 4);
    m_lastMusicTime = values.first();
    if (m_playbackModel)
    {
        m_playbackModel->timeUpdated(values);
    }
    if (m_durationModel)
    {
        auto* notes = m_models.find<NotesModel>();
        m_durationModel->timeUpdated(values, notes ? notes->trackingHandler() : nullptr, m_playAlongModel,
                                     m_playbackModel, m_models.find<SensorsModel>(),
                                     m_models.find<CourseModel>());
    }
    if (auto* sample = m_models.find<SampleModel>())
    {
        sample->timeUpdated(values);
    }
}

void KadenzoInteropReceiver::deviceInformation(const NativeEventArguments& arguments)
{
    if (auto* firmware = m_models.find<FirmwareModel>())
    {
        firmware->onDeviceInformation(arguments.values());
    }
}

void KadenzoInteropReceiver::sessionValidation(const NativeEventArguments& arguments)
{
    const auto decoded = QByteArray::fromBase64Encoding(
        arguments.text(0).toLatin1(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
    {
        throw NativeEventValueError("the session records are not Base64");
    }
    if (auto* firmware = m_models.find<FirmwareModel>())
    {
        firmware->onSessionValidation(*decoded);
    }
}

void KadenzoInteropReceiver::fotaProgress(const NativeEventArguments& arguments)
{
    arguments.real(0);
    if (auto* firmware = m_models.find<FirmwareModel>())
    {
        firmware->notifyListeners();
    }
}

void KadenzoInteropReceiver::fotaResult(const NativeEventArguments& arguments)
{
    arguments.integer(0);
    if (auto* firmware = m_models.find<FirmwareModel>())
    {
        firmware->fotaResult();
    }
}

void KadenzoInteropReceiver::rotateEvent(const NativeEventArguments& arguments)
{
    auto* position = m_models.find<PositionModel>();
    if (!position)
    {
        return;
    }
    const int stick = arguments.integer(0);
    const double heading = arguments.real(1);
    const double pitch = arguments.real(2);
    position->onRotateEvent(stick, m_models.find<HoverModel>(), m_models.find<DrumKitModel>(), heading,
                            pitch);
}

void KadenzoInteropReceiver::moveEvent(const NativeEventArguments& arguments)
{
    if (auto* position = m_models.find<PositionModel>())
    {
        position->setPosition(arguments.integer(0), arguments.integer(1), arguments.integer(2),
                              arguments.integer(3));
    }
}

void KadenzoInteropReceiver::buttonEvent(const NativeEventArguments& arguments)
{
    const int sensor = arguments.integer(0);
    const int button = arguments.integer(1);
    const bool pressed = arguments.boolean(2);
    m_buttonHandler.handleButtonPress(sensor, button, pressed, m_playbackModel, m_durationModel,
                                      m_playAlongModel, m_models.find<DrumKitModel>(),
                                      m_models.find<VolumeModel>());
    if (auto* position = m_models.find<PositionModel>())
    {
        position->onButtonEvent(arguments.values());
    }
}

void KadenzoInteropReceiver::hitEvent(const NativeEventArguments& arguments)
{
    if (auto* position = m_models.find<PositionModel>())
    {
        position->onNoteEvent(arguments.values());
    }
}

void KadenzoInteropReceiver::setupComplete(const NativeEventArguments&)
{
    if (m_sender)
    {
        m_sender->setupCompleted();
    }
}

void KadenzoInteropReceiver::bufferSizes(const NativeEventArguments& arguments)
{
    auto* audio = m_models.find<AudioModel>();
    if (!audio)
    {
        return;
    }
    QVector<int> sizes;
    const QStringList pieces = arguments.text(0).split(QLatin1Char(','));
    for (const QString& piece : pieces)
    {
        bool ok = false;
        const int size = piece.toInt(&ok, 10);
        if (!ok)
        {
            throw NativeEventValueError("a buffer size is not a decimal integer");
        }
        sizes.append(size);
    }
    audio->updateBufferSizes(sizes);
}

void KadenzoInteropReceiver::audioOutputDevices(const NativeEventArguments& arguments)
{
    if (auto* audio = m_models.find<AudioModel>())
    {
        audio->updateAudioDevices(splitReportList(arguments.text(0)));
    }
}

void KadenzoInteropReceiver::audioOutputUnavailable(const NativeEventArguments&)
{
    if (auto* audio = m_models.find<AudioModel>())
    {
        audio->outputUnavailable();
    }
}

} // namespace kadenzo
