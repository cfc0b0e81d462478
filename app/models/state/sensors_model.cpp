/*
 * Turns the native library's device report into the list of connected sensors and sets off what
 * follows from a change. deviceUpdated reads the whole report before anything is changed; with a
 * new device count it runs the kit matching first, and finishReport then compares the old list
 * with the new one, replaces it and notifies. Work that finishes later holds a QPointer or a
 * weak_ptr, so that it ends quietly when the model has gone. Kit matching and the kits' note
 * assignments are passed on to m_kits.
 */
#include "models/state/sensors_model.h"

#include "models/provider/model_registry.h"
#include "models/state/assignment_model.h"
#include "models/state/audio_model.h"
#include "models/state/drum_kit_model.h"
#include "models/state/electronic_drum_kit_model.h"
#include "models/state/electronic_kit_matcher.h"
#include "models/state/notes_model.h"
#include "models/state/position_model.h"
#include "models/state/sensors_model_report.h"
#include "models/state/user_model.h"
#include "models/state/volume_model.h"
#include "services/analytics/free_play_analytics.h"
#include "services/async_helpers.h"
#include "services/database/drum_kit_database_service.h"
#include "services/devices/sensor_context.h"
#include "services/interop_log.h"
#include "services/kadenzo_interop_sender.h"
#include "services/localization/text_lookup.h"
#include "services/storage/preferences.h"

#include <QPointer>
#include <QSet>

#include <nlohmann/json.hpp>

namespace kadenzo
{

const QString SensorsModel::kDidConnectToDevicesKey = QStringLiteral("didConnectToDevices");
const QString SensorsModel::kShownDrumKitPrefix = QStringLiteral("shown_drum_kit_");

namespace
{

// One member value of a device report; throws on a key of the wrong type.
struct ReadDevice
{
    QString name;
    QString uuid;
    int battery = 0;
    bool foot = false;
    QString firmware;
    QString hardware;
};

// Throws when the key is missing as well as when its value is not a string, and names the key in
// the message that deviceUpdated logs.
QString textOf(const nlohmann::ordered_json& device, const char* key)
{
    const auto it = device.find(key);
    if (it == device.end() || !it->is_string())
    {
        throw std::invalid_argument(std::string("device report: not a text: ") + key);
    }
    return QString::fromStdString(it->get<std::string>());
}

// All members are required. One that is missing or of the wrong type throws, and since
// deviceUpdated catches outside its loop, the whole report is dropped and not just this device.
ReadDevice readDevice(const nlohmann::ordered_json& device)
{
    if (!device.is_object())
    {
        throw std::invalid_argument("device report: a device is not an object");
    }
    ReadDevice read;
    read.name = textOf(device, "name");
    read.uuid = textOf(device, "uuid");
    // Only the check matters here: the key has to hold a text, but its value is not kept.
    textOf(device, "identifier");
    const auto battery = device.find("battery");
    if (battery == device.end() || !battery->is_number_integer())
    {
        throw std::invalid_argument("device report: battery is not an integer");
    }
    read.battery = battery->get<int>();
    const auto placement = device.find("placement");
    if (placement == device.end() || !placement->is_boolean())
    {
        throw std::invalid_argument("device report: placement is not a truth value");
    }
    read.foot = placement->get<bool>();
    read.firmware = textOf(device, "firmware");
    read.hardware = textOf(device, "hardware");
    return read;
}

} // namespace

// m_context is declared before m_kits in the class, so it is already built when the matcher
// receives it. The first callback returns a copy of the list, taken through items() and therefore
// free of repeated ids; the second lets the matcher notify this model's listeners.
SensorsModel::SensorsModel(AudioModel* audio, DeviceServices services)
    : m_audio(audio), m_context(std::make_shared<SensorContext>(std::move(services))),
      m_kits(std::make_unique<ElectronicKitMatcher>(
          m_context, [this]() { return items(); }, [this]() { notifyListeners(); }))
{
}

SensorsModel::~SensorsModel() = default;

// Keeps the first device of each id in the existing order: ids A, B, A become A, B. The list is
// written back only when something was dropped.
const QList<Sensor>& SensorsModel::items()
{
    QSet<QString> seen;
    QList<Sensor> unique;
    for (const Sensor& sensor : std::as_const(m_devices))
    {
        if (!seen.contains(sensor.id))
        {
            seen.insert(sensor.id);
            unique.append(sensor);
        }
    }
    if (unique.size() != m_devices.size())
    {
        m_devices = unique;
    }
    return m_devices;
}

// The pointer leads into m_devices itself, so a change made through it is a change to the model's
// own device. Looping over the non-const list detaches it first, which keeps such a change out of
// copies of the list held elsewhere.
Sensor* SensorsModel::getSensor(const QString& id)
{
    items();
    for (Sensor& sensor : m_devices)
    {
        if (sensor.id == id)
        {
            return &sensor;
        }
    }
    return nullptr;
}

bool SensorsModel::volantix2Connected() const
{
    return std::any_of(m_devices.begin(), m_devices.end(),
                       [](const Sensor& s) { return isVolantix2Device(s); });
}

bool SensorsModel::electronicDrumKitConnected() const
{
    // none_of is true for an empty range, so without the first test having no devices would count
    // as having an electronic kit.
    return !m_devices.isEmpty() && std::none_of(m_devices.begin(), m_devices.end(),
                                                [](const Sensor& s) { return isVolantixDevice(s); });
}

std::optional<SensorsType> SensorsModel::volantixSensors() const
{
    if (m_devices.isEmpty())
    {
        return std::nullopt;
    }
    return sensorsType(m_devices.first());
}

// The order of the tests decides the text: a list with only non-Volantix devices comes first, then
// any Volantix 2 device, and only what is left is described by number. Three remaining devices put
// "3" in place of "{count}".
QString SensorsModel::getConnectedString()
{
    if (electronicDrumKitConnected())
    {
        return textOf(services().texts, QStringLiteral("connectionEkit"));
    }
    if (volantix2Connected())
    {
        return textOf(services().texts, QStringLiteral("connectionVolantix"));
    }
    const int count = int(items().size());
    if (count == 1)
    {
        return textOf(services().texts, QStringLiteral("fallbackOneConnectedDevice"));
    }
    if (count > 1)
    {
        return textOf(services().texts, QStringLiteral("fallbackMultipleConnectedDevices"))
            .replace(QStringLiteral("{count}"), QString::number(count));
    }
    return textOf(services().texts, QStringLiteral("noConnectedDevices"));
}

QFuture<void> SensorsModel::deviceUpdated(const QVariantList& arguments, DrumKitModel* drumKit,
                                          UserModel* user, AssignmentModel* assignment, NotesModel* notes,
                                          PositionModel* position, ElectronicDrumKitModel* electronicDrumKit,
                                          VolumeModel* volume)
{
    auto models = std::make_shared<SensorReportModels>(
        SensorReportModels{drumKit, user, assignment, notes, position, electronicDrumKit, volume});
    QList<Sensor> devices;
    try
    {
        if (arguments.isEmpty() || arguments.first().typeId() != QMetaType::QString)
        {
            throw std::invalid_argument("device report: no text");
        }
        const QByteArray text = arguments.first().toString().toUtf8();
        // The last argument turns parse exceptions off, so broken JSON comes back as a discarded
        // value and is caught by the test below.
        const auto report =
            nlohmann::ordered_json::parse(text.constData(), text.constData() + text.size(), nullptr, false);
        if (report.is_discarded() || !report.is_object())
        {
            throw std::invalid_argument("device report: not a JSON object");
        }
        Preferences* preferences = m_context->services.preferences;
        // The keys of the report are not used. ordered_json keeps the devices in the order they
        // were sent, which matters because volantixSensors and userSetup look at the first one.
        for (const auto& [key, value] : report.items())
        {
            const ReadDevice read = readDevice(value);
            Sensor sensor(m_context);
            sensor.name = read.name;
            // A device without a uuid is known by its name. Two such devices with the same name
            // share an id, and items() then keeps only the first.
            sensor.id = read.uuid.isEmpty() ? read.name : read.uuid;
            sensor.battery = read.battery;
            sensor.firmware = read.firmware;
            sensor.hardware = read.hardware;
            sensor.placement = read.foot ? SensorPlacement::foot : SensorPlacement::stick;
            // The display name is stored under the device id, so a name kept from before wins over
            // the reported one. Without a stored name, or without preferences, it is derived from
            // the reported name.
            const std::optional<QString> stored =
                preferences ? preferences->getString(Sensor::displayNameKey(sensor.id)) : std::nullopt;
            if (stored)
            {
                sensor.displayName = *stored;
            }
            else
            {
                sensor.updateName(sensor.name);
            }
            devices.append(sensor);
        }
    }
    catch (const std::exception& error)
    {
        // The current list stays as it was and listeners are not notified. The future still
        // completes normally, so the caller does not learn of the dropped report except through
        // the log.
        qCWarning(lcInterop) << "device report dropped:" << error.what();
        return QtFuture::makeReadyFuture();
    }

    // Only the number of devices is compared. Swapping one device for another therefore skips the
    // kit matching and the delayed link, but finishReport still sees the new id and sends the
    // selected kit.
    if (devices.size() == m_devices.size())
    {
        return finishReport(devices, models, false);
    }
    const QList<Sensor> kits = electronicKitSensors(devices);
    Completer<void> completer;
    QPointer<SensorsModel> self(this);
    // Runs after the matching whether it worked or failed, so that a kit that cannot be matched
    // does not keep the devices from being shown. Until then m_devices still holds the previous
    // list.
    auto proceed = [self, devices, models, completer]
    {
        if (!self)
        {
            completer.complete();
            return;
        }
        forward(self->finishReport(devices, models, true), completer);
    };
    whenFinished(this, assignElectronicDrumKits(kits, drumKit, user, notes, position, electronicDrumKit),
                 proceed,
                 [proceed](std::exception_ptr)
                 {
                     qCWarning(lcInterop) << "electronic kit matching failed";
                     proceed();
                 });
    return completer.future();
}

QFuture<void> SensorsModel::finishReport(QList<Sensor> devices, std::shared_ptr<SensorReportModels> models,
                                         bool countChanged)
{
    // Collected before m_devices is replaced below, because the tests for new devices compare
    // against the previous list.
    QSet<QString> previousIds;
    QSet<QString> previousNames;
    for (const Sensor& sensor : std::as_const(m_devices))
    {
        previousIds.insert(sensor.id);
        previousNames.insert(sensor.name);
    }

    if (countChanged)
    {
        // Started but not waited for: the new list is shown without waiting for the kits to be
        // loaded.
        selectFirstKits(electronicKitSensors(devices), models);
        std::weak_ptr<SensorContext> weak = m_context;
        // Two waits in a row: the raw link is requested 300 ms after the changed count and the
        // assignment loaded 1000 ms after that, so 1300 ms in all. The sender is looked up when
        // the wait ends, not when it begins. The callback holds the context weakly because the
        // waits belong to that same context, which would otherwise be kept alive by its own timer.
        m_context->delayed.after(std::chrono::milliseconds(kRawLinkDelayMs),
                                 [weak, models]
                                 {
                                     auto context = weak.lock();
                                     if (!context)
                                     {
                                         return;
                                     }
                                     if (KadenzoInteropSender* sender = context->services.currentSender())
                                     {
                                         sender->connectToRawBLE();
                                     }
                                     context->delayed.after(std::chrono::milliseconds(kAssignmentDelayMs),
                                                            [models]
                                                            {
                                                                if (models->assignment)
                                                                {
                                                                    models->assignment->loadAssignment();
                                                                }
                                                            });
                                 });
    }

    // Has to be read before the list is replaced; it limits drumKitConnected to reports that
    // arrive while no device was listed.
    const bool wasEmpty = m_devices.isEmpty();
    for (const Sensor& sensor : std::as_const(devices))
    {
        // New devices are told apart by name here, but by id further down. With A listed before
        // and A and B reported now, only B reaches the audio model and the analytics.
        if (previousNames.contains(sensor.name))
        {
            continue;
        }
        const bool volantix = isVolantixDevice(sensor);
        if (wasEmpty && !volantix && m_audio)
        {
            m_audio->drumKitConnected(models->volume);
        }
        if (AnalyticsController* analytics = services().analytics)
        {
            FreePlayAnalytics::deviceConnected(sensor.name, volantix, *analytics);
        }
    }

    // Replaced before the notification, so that listeners who read items() in answer to it find
    // the new devices.
    m_devices = devices;
    notifyListeners();
    if (m_context->services.updateWakeLock)
    {
        m_context->services.updateWakeLock();
    }

    const bool newDevice =
        std::any_of(devices.begin(), devices.end(),
                    [&previousIds](const Sensor& s) { return !previousIds.contains(s.id); });
    // A repeated report, or one that only lost a device, brings no new id and so does not send the
    // kit again. The preference is written once, the first time a new device is taken over, and is
    // left alone afterwards.
    if (newDevice)
    {
        sendSelectedKit();
        Preferences* preferences = m_context->services.preferences;
        if (preferences && !preferences->getBool(kDidConnectToDevicesKey).value_or(false))
        {
            preferences->setBool(kDidConnectToDevicesKey, true);
        }
    }
    return QtFuture::makeReadyFuture();
}

const DeviceServices& SensorsModel::services() const
{
    return m_context->services;
}

// The layout is read from the database first and the sender looked up only when it has arrived, so
// it goes to whichever sender is current then. A failed read is logged and nothing is sent.
void SensorsModel::sendSelectedKit()
{
    DrumKitDatabaseService* kits = m_context->services.kits;
    if (!kits)
    {
        return;
    }
    std::weak_ptr<SensorContext> weak = m_context;
    whenFinished(
        this, kits->getSelectedDrumKit(),
        [weak](QString layout)
        {
            auto context = weak.lock();
            if (KadenzoInteropSender* sender = context ? context->services.currentSender() : nullptr)
            {
                sender->setupDrumKit(layout);
            }
        },
        [](std::exception_ptr) { qCWarning(lcInterop) << "the selected kit could not be read"; });
}

// Handles one kit per round and calls itself with the rest: for two kits it loads, goes on with
// one, loads again, and ends on the empty list. A missing model ends it at once.
QFuture<void> SensorsModel::selectFirstKits(QList<Sensor> kits, std::shared_ptr<SensorReportModels> models)
{
    if (kits.isEmpty() || !models->drumKit || !models->user || !models->position || !models->notes)
    {
        return QtFuture::makeReadyFuture();
    }
    Completer<void> completer;
    QPointer<SensorsModel> self(this);
    // The default argument lets the same step serve success and failure, so a load that fails does
    // not stop the rounds after it.
    auto next = [self, kits, models, completer](std::exception_ptr = nullptr)
    {
        if (!self)
        {
            completer.complete();
            return;
        }
        forward(self->selectFirstKits(kits.mid(1), models), completer);
    };
    whenFinished(
        this, models->drumKit->loadSelectedDrumKit(0, models->user, models->notes, models->position, false),
        [next] { next(); }, next);
    return completer.future();
}

// The disconnect is reported only if a non-Volantix device was listed, which can be told only
// while the list is still filled; the test therefore comes before the clearing.
void SensorsModel::cleared(VolumeModel* volume)
{
    if (!m_devices.isEmpty() &&
        std::any_of(m_devices.begin(), m_devices.end(),
                    [](const Sensor& s) { return !isVolantixDevice(s); }) &&
        m_audio)
    {
        m_audio->drumKitDisconnected(volume);
    }
    // The library repeats the report while nothing is plugged in: an empty
    // list that stays empty changes nothing to show.
    const bool changed = !m_devices.isEmpty();
    m_devices.clear();
    m_kits->clearUserSetups();
    if (m_context->services.updateWakeLock)
    {
        m_context->services.updateWakeLock();
    }
    if (changed)
    {
        notifyListeners();
    }
}

QFuture<void> SensorsModel::assignElectronicDrumKits(const QList<Sensor>& kits, DrumKitModel* drumKit,
                                                     UserModel* user, NotesModel* notes,
                                                     PositionModel* position,
                                                     ElectronicDrumKitModel* electronicDrumKit)
{
    // The struct is filled by position. The two null slots are the ones where deviceUpdated puts
    // the assignment and volume models, which this call does not receive.
    return m_kits->assignKits(
        kits, std::make_shared<SensorReportModels>(
                  SensorReportModels{drumKit, user, nullptr, notes, position, electronicDrumKit, nullptr}));
}

QFuture<void> SensorsModel::insertAssignments(const AssignmentDatabaseService::LearnedNotes& assignments,
                                              ElectronicDrumKitModel* electronicDrumKit)
{
    return m_kits->insertAssignments(
        assignments, std::make_shared<SensorReportModels>(SensorReportModels{
                         nullptr, nullptr, nullptr, nullptr, nullptr, electronicDrumKit, nullptr}));
}

QFuture<void> SensorsModel::removeAssignments(ElectronicDrumKitModel* electronicDrumKit)
{
    return m_kits->removeAssignments(std::make_shared<SensorReportModels>(
        SensorReportModels{nullptr, nullptr, nullptr, nullptr, nullptr, electronicDrumKit, nullptr}));
}

QFuture<void> SensorsModel::assignMatch(const DeviceName& deviceName)
{
    return m_kits->assignMatch(deviceName);
}

const std::vector<Assignment>& SensorsModel::userSetup() const
{
    // Static, because the function returns a reference and the empty result has to outlive the
    // call.
    static const std::vector<Assignment> none;
    return m_devices.isEmpty() ? none : m_kits->userSetup(m_devices.first().displayName);
}

QFuture<std::vector<DeviceName>> SensorsModel::presetNames() const
{
    return m_kits->presetNames();
}

QFuture<void> SensorsModel::resendAssignments()
{
    return m_kits->resendAssignments();
}

} // namespace kadenzo
