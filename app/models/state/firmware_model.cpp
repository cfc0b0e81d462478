/*
 * Collects the records of a connected set slot by slot, asks the backend which firmware it offers
 * for them, and hands over an image when the set asks for one. onDeviceInformation fills the slots
 * and, once a relay is known, queries the offers and stores each differing version as a pending
 * entry in the preferences. onSessionValidation later starts the download, and nextUpdate picks
 * from those entries the kind the image is sent as. resetFota drops the entries again and also
 * runs during construction. Backend answers arrive later, in callbacks that check the model still
 * exists before using it.
 */
#include "models/state/firmware_model.h"

#include "models/provider/model_registry.h"
#include "models/responses/error_response.h"
#include "models/state/drum_kit_model.h"
#include "services/analytics/account_analytics.h"
#include "services/api/firmware_api_service.h"
#include "services/async_helpers.h"
#include "services/clock/clock.h"
#include "services/devices/delayed_calls.h"
#include "services/interop_log.h"
#include "services/kadenzo_interop_sender.h"
#include "services/native_event_arguments.h"
#include "services/storage/credential_store.h"
#include "services/storage/preferences.h"

#include <QPointer>

#include <algorithm>

namespace kadenzo
{

const QString FirmwareModel::kFirmwareTokenEntry = QStringLiteral("firmware_token");

namespace
{
// In the order the pending updates are stored.
constexpr std::array<FirmwareType, 5> kStoreOrder{FirmwareType::sensorApp, FirmwareType::sensorBoot,
                                                  FirmwareType::relayApp, FirmwareType::relayBoot,
                                                  FirmwareType::relaySoftDevice};
// In the order an image download serves them.
constexpr std::array<FirmwareType, 5> kUpdateOrder{FirmwareType::relayApp, FirmwareType::relayBoot,
                                                   FirmwareType::relaySoftDevice, FirmwareType::sensorApp,
                                                   FirmwareType::sensorBoot};

// Versions are shown in hexadecimal without a prefix, so 51 reads "33". The question mark stands
// for a role that no recorded device fills.
QString hexVersion(const std::optional<int>& version)
{
    return version ? QString::number(*version, 16) : QStringLiteral("?");
}
} // namespace

// m_delayed takes its clock from m_services, not from the moved-from parameter, so m_services has
// to stay declared before it in the class. Both must exist before the body runs, because resetFota
// schedules a call on m_delayed.
FirmwareModel::FirmwareModel(DeviceServices services)
    : m_services(std::move(services)),
      m_delayed(std::make_unique<DelayedCalls>(clockOrSystem(m_services.clock)))
{
    resetFota(true);
    bool pending = false;
    if (m_services.preferences)
    {
        for (FirmwareType type : kStoreOrder)
        {
            pending = pending || m_services.preferences->contains(pendingKey(type));
        }
    }
    m_updateAvailable = pending;
    notifyListeners();
}

// Defined here because the header only forward-declares DelayedCalls, and the unique_ptr needs the
// complete type to delete it.
FirmwareModel::~FirmwareModel() = default;

// These names are the storage format of the pending updates. The writer, nextUpdate and resetFota
// all go through this method, so a renamed key would leave an entry under the old name that none
// of them finds.
QString FirmwareModel::pendingKey(FirmwareType type)
{
    switch (type)
    {
    case FirmwareType::sensorApp:
        return QStringLiteral("updateSensorAppVersion");
    case FirmwareType::sensorBoot:
        return QStringLiteral("updateSensorBootVersion");
    case FirmwareType::relayApp:
        return QStringLiteral("updateRelayAppVersion");
    case FirmwareType::relayBoot:
        return QStringLiteral("updateRelayBootVersion");
    case FirmwareType::relaySoftDevice:
        return QStringLiteral("updateSoftDeviceVersion");
    }
    return QString();
}

// The stored entries and the flag are cleared together so that they agree. Listeners are not told
// here; a caller that needs them to know has to notify them itself.
void FirmwareModel::resetFota(bool includingDevices)
{
    if (m_services.preferences)
    {
        for (FirmwareType type : kStoreOrder)
        {
            m_services.preferences->remove(pendingKey(type));
        }
    }
    m_updateAvailable = false;
    // After a failed download the records are kept, so the version getters still have devices to
    // report on.
    if (includingDevices)
    {
        m_devices.fill(std::nullopt);
    }
    if (m_services.sender)
    {
        // The getter is copied and called when the delay ends, so the callback uses whichever
        // sender is current by then, or none, and needs nothing from this model.
        auto sender = m_services.sender;
        m_delayed->after(std::chrono::milliseconds(kResetReportDelayMs),
                         [sender]
                         {
                             if (KadenzoInteropSender* current = sender())
                             {
                                 current->updateDeviceInformation();
                             }
                         });
    }
}

// Searches in slot order, so if two records claim the same role the lower slot wins.
std::optional<Volantix2Device> FirmwareModel::firstWithRole(Volantix2SensorType role) const
{
    for (const auto& slot : m_devices)
    {
        if (slot && slot->type == role)
        {
            return slot;
        }
    }
    return std::nullopt;
}

std::optional<Volantix2Device> FirmwareModel::relay() const
{
    return firstWithRole(Volantix2SensorType::roleRelay);
}

std::optional<Volantix2Device> FirmwareModel::stickA() const
{
    return firstWithRole(Volantix2SensorType::roleStickA);
}

std::optional<Volantix2Device> FirmwareModel::stickB() const
{
    return firstWithRole(Volantix2SensorType::roleStickB);
}

std::optional<Volantix2Device> FirmwareModel::leftPedal() const
{
    return firstWithRole(Volantix2SensorType::roleLeftPedal);
}

std::optional<Volantix2Device> FirmwareModel::rightPedal() const
{
    return firstWithRole(Volantix2SensorType::roleRightPedal);
}

namespace
{
// Lowest version among the selected devices, which makes one lagging device decide for its group:
// sensors at 52, 50 and 52 give 50, shown as "32". With no matching slot the result stays empty
// instead of becoming 0.
template <typename Pick, typename Select>
std::optional<int> smallest(const std::array<std::optional<Volantix2Device>, 5>& devices, Select select,
                            Pick pick)
{
    std::optional<int> result;
    for (const auto& slot : devices)
    {
        if (slot && select(*slot))
        {
            const int value = pick(*slot);
            result = result ? std::min(*result, value) : value;
        }
    }
    return result;
}

bool isRelay(const Volantix2Device& d)
{
    return d.type == Volantix2SensorType::roleRelay;
}
bool isNotRelay(const Volantix2Device& d)
{
    return d.type != Volantix2SensorType::roleRelay;
}
int app(const Volantix2Device& d)
{
    return d.appVersion;
}
int boot(const Volantix2Device& d)
{
    return d.bootVersion;
}
} // namespace

QString FirmwareModel::relayAppVersion() const
{
    return hexVersion(smallest(m_devices, isRelay, app));
}

QString FirmwareModel::relayBootVersion() const
{
    return hexVersion(smallest(m_devices, isRelay, boot));
}

QString FirmwareModel::sensorAppVersion() const
{
    return hexVersion(smallest(m_devices, isNotRelay, app));
}

QString FirmwareModel::sensorBootVersion() const
{
    return hexVersion(smallest(m_devices, isNotRelay, boot));
}

// Version 52 is the first that qualifies; 51, shown as "33", does not. Without a relay the
// fallback of 0 makes the answer false.
bool FirmwareModel::supportsPedalAssignments() const
{
    return smallest(m_devices, isRelay, app).value_or(0) > 51;
}

int FirmwareModel::filledSlots() const
{
    return int(
        std::count_if(m_devices.begin(), m_devices.end(), [](const auto& s) { return s.has_value(); }));
}

// Takes one record per call. All ten values are read before a slot is touched, so a value that
// cannot be read leaves the earlier records as they were.
void FirmwareModel::onDeviceInformation(const QVariantList& values)
{
    int recordCount = 0;
    try
    {
        const NativeEventArguments arguments(values);
        std::array<qint64, 10> v{};
        for (int i = 0; i < 10; ++i)
        {
            v[i] = arguments.integer64(i);
        }
        const qint64 index = v[8];
        // Index 0 opens a new set, so the slots of the previous one are emptied. This comes before
        // the range check, which means a first record with an unknown role still ends the old set.
        if (index == 0)
        {
            m_devices.fill(std::nullopt);
        }
        // The role is cast to an enumeration and the index addresses the array below, so both are
        // limited first: roles 0 to 6, slots 0 to 4.
        if (v[0] < 0 || v[0] > 6 || index < 0 || index >= kSlotCount)
        {
            qCWarning(lcInterop) << "device record of an unknown role or slot dropped";
            return;
        }
        Volantix2Device device;
        device.type = Volantix2SensorType(v[0]);
        device.id = v[1];
        device.appVersion = int(v[2]);
        device.bootVersion = int(v[3]);
        device.softDevVersion = int(v[4]);
        // Only the value 1 counts as charging; other numbers read as not charging.
        device.charging = v[5] == 1;
        device.battery = int(v[6]);
        device.order = int(v[9]);
        m_devices[index] = device;
        recordCount = int(v[7]);
    }
    catch (const NativeEventValueError& error)
    {
        qCWarning(lcInterop) << "device record dropped:" << error.what();
        return;
    }

    // The offer query is built around a relay, so records that come in before one is known are
    // only stored. From then on, each accepted record starts a query of its own.
    const std::optional<Volantix2Device> relayDevice = relay();
    if (!relayDevice || !m_services.firmwareApi)
    {
        return;
    }
    // The devices are copied into the request, and the answer is compared with these copies even
    // if newer records have replaced the slots meanwhile. The initialisers go by position, so they
    // must follow the order of the request's members.
    FirmwareUpdateRequest request{*relayDevice, rightPedal(), leftPedal(), stickA(), stickB()};
    QPointer<FirmwareModel> self(this);
    whenFinished(
        this, m_services.firmwareApi->getFirmwareUpdates(request),
        [self, request, recordCount](FirmwareUpdateResponse offer)
        {
            if (!self)
            {
                return;
            }
            // Decided against the versions the query was made with.
            const Volantix2Device& r = request.relay;
            std::array<std::optional<Volantix2Device>, 4> sensors{request.stickA, request.stickB,
                                                                  request.leftPedal, request.rightPedal};
            // True as soon as one present sensor differs; empty slots are passed over. With sticks
            // at 50 and 52 and an offer of 52, the first stick is enough to make the update
            // pending.
            const auto anySensor = [&sensors](auto differs)
            {
                return std::any_of(sensors.begin(), sensors.end(),
                                   [&differs](const auto& s) { return s && differs(*s); });
            };
            // The tests ask for a difference, not for a higher number, so an offer below the
            // installed version becomes pending as well.
            std::vector<std::pair<FirmwareType, int>> updates;
            if (offer.sensorApp &&
                anySensor([&](const Volantix2Device& s) { return s.appVersion != offer.sensorApp->version; }))
            {
                updates.emplace_back(FirmwareType::sensorApp, offer.sensorApp->version);
            }
            if (offer.sensorBoot && anySensor([&](const Volantix2Device& s)
                                              { return s.bootVersion != offer.sensorBoot->version; }))
            {
                updates.emplace_back(FirmwareType::sensorBoot, offer.sensorBoot->version);
            }
            if (offer.relayApp && offer.relayApp->version != r.appVersion)
            {
                updates.emplace_back(FirmwareType::relayApp, offer.relayApp->version);
            }
            if (offer.relayBoot && offer.relayBoot->version != r.bootVersion)
            {
                updates.emplace_back(FirmwareType::relayBoot, offer.relayBoot->version);
            }
            if (offer.softDevice && offer.softDevice->version != r.softDevVersion)
            {
                updates.emplace_back(FirmwareType::relaySoftDevice, offer.softDevice->version);
            }
            if (self->m_services.preferences)
            {
                for (const auto& [type, version] : updates)
                {
                    self->m_services.preferences->setInt(pendingKey(type), version);
                }
            }
            // The flag has to be set before setUpCompleteSet, which is where listeners are told
            // about it.
            self->m_updateAvailable = !updates.empty();
            self->setUpCompleteSet(recordCount);
        },
        [self, recordCount](std::exception_ptr)
        {
            qCWarning(lcInterop) << "the firmware updates could not be read";
            // The records stand without an offer: they are shown and a
            // complete set is set up all the same.
            if (self)
            {
                self->setUpCompleteSet(recordCount);
            }
        });
}

// Runs after each answer, or failure, of the offer query and goes on only when the slots hold as
// many records as the set announced. With four announced and three stored it returns, and with the
// fourth stored it proceeds. The slots are counted at this moment, not when the query was sent.
void FirmwareModel::setUpCompleteSet(int recordCount)
{
    if (recordCount != filledSlots())
    {
        return;
    }
    ModelRegistry* models = m_services.models;
    if (DrumKitModel* kit = models ? models->find<DrumKitModel>() : nullptr)
    {
        // The kit belongs to the registry's side and may be gone when the delay ends, hence the
        // guarded pointer. The haptics go out at once and the pedal settings follow 49 ms later.
        QPointer<DrumKitModel> kitModel(kit);
        kit->initVolantixHapticsSettings();
        m_delayed->after(std::chrono::milliseconds(kPedalSettingsDelayMs),
                         [kitModel]
                         {
                             if (kitModel)
                             {
                                 kitModel->initVolantixPedalSettings();
                             }
                         });
    }
    notifyListeners();
}

// Takes the first kind in kUpdateOrder that has a stored version, so the relay's images come
// before the sensors'. With sensorApp and relayBoot both pending, relayBoot is returned.
std::optional<FirmwareType> FirmwareModel::nextUpdate() const
{
    if (!m_services.preferences)
    {
        return std::nullopt;
    }
    for (FirmwareType type : kUpdateOrder)
    {
        if (m_services.preferences->getInt(pendingKey(type)))
        {
            return type;
        }
    }
    return std::nullopt;
}

// Listeners are told even when no download follows. Without a credential store, an API service or
// a non-empty token, the request ends quietly.
void FirmwareModel::onSessionValidation(const QByteArray& records)
{
    notifyListeners();
    if (!m_services.credentials || !m_services.firmwareApi)
    {
        return;
    }
    QPointer<FirmwareModel> self(this);
    m_services.credentials->read(kFirmwareTokenEntry,
                                 [self, records](std::optional<QString> token)
                                 {
                                     if (self && token && !token->isEmpty())
                                     {
                                         self->startDownload(records, *token);
                                     }
                                 });
}

void FirmwareModel::startDownload(const QByteArray& records, const QString& token)
{
    QPointer<FirmwareModel> self(this);
    // The raw records travel as Base64 text. That is plain ASCII, so the Latin-1 conversion loses
    // nothing.
    const FirmwareRequest request{token, QString::fromLatin1(records.toBase64())};
    whenFinished(
        this,
        m_services.firmwareApi->downloadFirmware(request,
                                                 [self](double)
                                                 {
                                                     // The progress value itself is not kept; a step
                                                     // merely triggers a refresh of the listeners.
                                                     if (self)
                                                     {
                                                         self->notifyListeners();
                                                     }
                                                 }),
        [self](QByteArray image)
        {
            if (!self)
            {
                return;
            }
            // The sensors take nothing shorter, nor longer than the download allows.
            if (image.size() < kMinImageBytes || image.size() > FirmwareApiService::kMaxImageBytes)
            {
                // The pending entries stay in place here, so the set can ask again.
                qCWarning(lcInterop) << "firmware image of" << image.size() << "bytes not sent";
                return;
            }
            // The kind is chosen once the image is there. If resetFota ran during the download,
            // nothing is pending any more and the image is dropped.
            const std::optional<FirmwareType> type = self->nextUpdate();
            if (!type)
            {
                return;
            }
            // A kind was returned, so nextUpdate has already found the preferences present.
            const std::optional<int> version = self->m_services.preferences->getInt(pendingKey(*type));
            if (!version)
            {
                return;
            }
            self->notifyListeners();
            if (KadenzoInteropSender* sender = self->m_services.currentSender())
            {
                // The kind crosses to the native side as its enumeration number, so reordering
                // FirmwareType would change what is sent.
                sender->startFota(image, int(*type), *version);
            }
        },
        [self](std::exception_ptr error)
        {
            if (!self)
            {
                return;
            }
            try
            {
                // The failure comes as an exception_ptr, and rethrowing it lets the catch clauses
                // sort it by type.
                std::rethrow_exception(error);
            }
            catch (const ErrorResponse& response)
            {
                if (response.message == ErrorResponse::kNetworkIssue)
                {
                    self->m_errorType = UpdateErrorType::serverOffline;
                }
                else
                {
                    self->m_errorType = UpdateErrorType::requestSupport;
                    self->m_errorCode = 1;
                }
                if (AnalyticsController* analytics = self->m_services.analytics)
                {
                    // Both branches above have set the error type, so it can be dereferenced here.
                    AccountAnalytics::sendUpdateErrors(updateErrorTypeName(*self->m_errorType),
                                                       self->m_errorCode, *analytics);
                }
                self->notifyListeners();
                // The offer is dropped after a reported failure, and the set is asked for its
                // records again after the delay, which can make updates pending anew.
                self->resetFota(false);
            }
            catch (...)
            {
                // Other kinds of failure are only logged: no error type is set, and the pending
                // entries remain for another attempt. Catching everything also keeps the exception
                // inside this callback.
                qCWarning(lcInterop) << "the firmware image could not be fetched";
            }
        });
}

// Reports the finish and refreshes listeners; the pending entries and the device records are left
// alone.
void FirmwareModel::fotaResult()
{
    if (m_services.analytics)
    {
        AccountAnalytics::sendUpdateFinished(*m_services.analytics);
    }
    notifyListeners();
}

} // namespace kadenzo
