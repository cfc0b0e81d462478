/*
 * Builds the device models for a test over a temporary database, in-memory credentials, a manual
 * clock and a loopback server, and binds them to the bridge. One constructor puts a logging kit
 * model over the fake library; the other registers the app's kit model and a logging notes model
 * over a real library and waits for it to be ready. Either way the special models are registered
 * first, provideModels() adds the rest and installs the binding, and the bridge starts last. The
 * model factories capture the fixture and read its members when they run, so they depend on that
 * order. Kit calls and played notes land in one shared log.
 */
#include "device_fixture.h"
#include "fake_call_text.h"
#include "models/provider/interop_model_binding.h"

#include "models/responses/tokens.h"
#include "models/state/assignment_model.h"
#include "models/state/audio_model.h"
#include "models/state/bluetooth_devices_model.h"
#include "models/state/electronic_drum_kit_model.h"
#include "models/state/firmware_model.h"
#include "models/state/notes_model.h"
#include "models/state/onboarding_model.h"
#include "models/state/permission_model.h"
#include "models/state/position_model.h"
#include "models/state/sensors_model.h"
#include "models/state/user_model.h"
#include "models/state/volume_model.h"
#include "services/database/sql_connection.h"
#include "support/loopback_api.h"

#include <QRegularExpression>
#include <QTest>

namespace kadenzo::test
{

namespace
{
// Gives the time stamp of a log entry: the milliseconds from `start` to the clock's present time.
// A clock 1300 ms past the start gives "@1300 ", with the space that parts it from the call.
QString at(const Clock& clock, const QDateTime& start)
{
    return QStringLiteral("@%1 ").arg(start.msecsTo(clock.now()));
}
// Logs each device note and takes it as the current note, as the app does.
class TakingNotesModel : public RecordingNotesModel
{
public:
    using RecordingNotesModel::RecordingNotesModel;
    void handleNoteOn(const QString& device, int channel, int note, std::optional<double> velocity,
                      double time) override
    {
        RecordingNotesModel::handleNoteOn(device, channel, note, velocity, time);
        // The qualified name reaches the base implementation directly, which keeps the notes
        // model's own state up to date. An unqualified call would come back to this override and
        // never end.
        NotesModel::handleNoteOn(device, channel, note, velocity, time);
    }
};
// Zero point of the log's time stamps. They read as elapsed test time for a clock that starts at
// this same instant, so the two have to be changed together.
const QDateTime& clockStart()
{
    static const QDateTime start(QDate(2026, 3, 2), QTime(9, 30), Qt::UTC);
    return start;
}
} // namespace

// Log and clock are references to objects of the fixture, so this model must not outlive them.
// Entries are appended in call order, among those that other recording models write to the same
// list.
void FakeDrumKitModel::write(const QString& call)
{
    m_log.append(at(m_clock, clockStart()) + QStringLiteral("DrumKitModel.") + call);
}

QFuture<void> FakeDrumKitModel::loadSelectedDrumKit(int index, UserModel*, NotesModel*, PositionModel*,
                                                    bool animated)
{
    write(QStringLiteral("loadSelectedDrumKit(%1, %2)").arg(index).arg(animated ? "true" : "false"));
    // No kit is loaded and the models passed in are ignored. The future is already finished, so a
    // caller that waits for it goes on at once.
    return QtFuture::makeReadyFuture();
}

// Logs the call, then keeps the item for its side, so that the pedal getters return what was last
// sent. Kick on the left logs "sendPedalAssignment(kick, left)"; an unset item logs "none" and
// clears that side.
void FakeDrumKitModel::sendPedalAssignment(std::optional<PedalAssignmentItem> item,
                                           PedalAssignmentDirection direction)
{
    const QString role = !item                                ? QStringLiteral("none")
                         : *item == PedalAssignmentItem::kick ? QStringLiteral("kick")
                                                              : QStringLiteral("hiHat");
    write(QStringLiteral("sendPedalAssignment(%1, %2)")
              .arg(role, direction == PedalAssignmentDirection::left ? QStringLiteral("left")
                                                                     : QStringLiteral("right")));
    (direction == PedalAssignmentDirection::left ? left : right) = item;
}

void FakeDrumKitModel::initVolantixHapticsSettings()
{
    write(QStringLiteral("initVolantixHapticsSettings()"));
}

void FakeDrumKitModel::initVolantixPedalSettings()
{
    write(QStringLiteral("initVolantixPedalSettings()"));
}

DeviceFixture::DeviceFixture()
{
    auto kit = std::make_unique<FakeDrumKitModel>(log, clock);
    // The plain pointer has to be taken before ownership moves into the holder below. It lets a
    // test set the kit's items and pedals, and is valid for as long as the registry keeps the
    // model.
    drumKit = kit.get();
    // A lambda that holds a unique_ptr can't be copied, so the pointer sits in a shared holder.
    // The factory can hand the kit over once; a second run would return null.
    auto kitHolder = std::make_shared<std::unique_ptr<FakeDrumKitModel>>(std::move(kit));
    models.provide<DrumKitModel>([kitHolder] { return std::move(*kitHolder); });
    provideModels();
    startReady();
    // Native calls made during start-up count as seen, so the first takeCalls() of a test begins
    // with what the test itself caused.
    m_seenCalls = fake.calls().size();
}

DeviceFixture::DeviceFixture(const QString& libraryPath)
{
    models.provide<DrumKitModel>(
        [this]
        {
            DrumKitModel::Services kitServices;
            kitServices.preferences = &preferences;
            kitServices.clock = &clock;
            kitServices.analytics = &analytics;
            // Looked up at each use, because the bridge doesn't exist yet when this factory is
            // registered and is gone again during teardown. Null tells the kit model that there is
            // no sender.
            kitServices.sender = [this]() -> KadenzoInteropSender*
            { return interop ? &interop->sender() : nullptr; };
            return std::make_unique<DrumKitModel>(kitServices);
        });
    // provideModels() registers a plain NotesModel as well. playedNotes() finds entries only when
    // this logging one is in use, so it has to be registered first.
    models.provide<NotesModel>([this] { return std::make_unique<TakingNotesModel>(log); });
    provideModels();
    start(libraryPath);
    EXPECT_TRUE(interop->isLibraryUsable());
    // The wait runs the event loop, through which the library's ready message can arrive, for up
    // to ten seconds. EXPECT is used since ASSERT returns from the function, which a constructor
    // doesn't allow.
    EXPECT_TRUE(QTest::qWaitFor([this] { return interop->sender().isReady(); }, 10000)) << "no setupComplete";
}

void DeviceFixture::provideModels()
{
    database = std::make_unique<DatabaseHandler>(databaseFolder.path(), preferences, credentials);
    // The schema has to be in place before the services below are used, hence the wait here.
    await(database->setupDatabase());
    assignments = std::make_unique<AssignmentDatabaseService>(*database);
    kits = std::make_unique<DrumKitDatabaseService>(*database, preferences);
    failedRequests = std::make_unique<SyncDatabaseService>(*database);

    offlineUrl = closedPort.url();
    ApiConfiguration configuration = loopbackApiConfiguration(server.Url(), &credentials);
    // Staging stands for "offline": its address is the closed port, so goOffline() merely switches
    // the environment and leaves the loopback server running for the other one.
    configuration.stagingBaseUrl = offlineUrl;
    // The client takes its time from the manual clock, the one signIn() dates its tokens by, so
    // moving the clock can make a token expire.
    configuration.now = [this] { return clock.now(); };
    api = std::make_unique<ApiClient>(configuration);
    drumKitApi = std::make_unique<DrumKitApiService>(*api, *assignments, *failedRequests);
    firmwareApi = std::make_unique<FirmwareApiService>(*api);

    models.provide<OnboardingModel>([this]
                                    { return std::make_unique<OnboardingModel>(preferences, false, false); });
    // This factory and the audio one below use the bridge without a null check, unlike services(),
    // so these models can be built only while the bridge exists.
    models.provide<VolumeModel>(
        [this] { return std::make_unique<VolumeModel>(preferences, interop->sender(), clock); });
    models.provide<AudioModel>(
        [this] { return std::make_unique<AudioModel>(preferences, interop->sender(), clock); });
    models.provide<UserModel>([] { return std::make_unique<UserModel>(); });
    models.provide<NotesModel>([] { return std::make_unique<NotesModel>(); });
    models.provide<HoverModel>([this] { return std::make_unique<RecordingHoverModel>(log); });
    models.provide<BluetoothDevicesModel>([] { return std::make_unique<BluetoothDevicesModel>(); });
    models.provide<PermissionModel>([] { return std::make_unique<PermissionModel>(); });
    models.provide<PositionModel>([this] { return std::make_unique<PositionModel>(services()); });
    models.provide<FirmwareModel>([this] { return std::make_unique<FirmwareModel>(services()); });
    models.provide<AssignmentModel>([this] { return std::make_unique<AssignmentModel>(services()); });
    models.provide<ElectronicDrumKitModel>(
        [this] { return std::make_unique<ElectronicDrumKitModel>(drumKitApi.get()); });
    models.provide<SensorsModel>(
        [this] { return std::make_unique<SensorsModel>(models.get<AudioModel>(), services()); });
    models.setRootUiExists(true);
    InteropModelBinding::install(environment, models, menuHandler, buttonHandler);

    analytics.setEventObserver(
        [this](const QString& name, const AnalyticsParameters& parameters) {
            usageEvents.append(UsageEvent{name, parameters});
        });
}

DeviceFixture::~DeviceFixture()
{
    // The bridge goes first, while the models, database and server it may still reach are alive.
    // Left to the base class it would outlive them, since members of this class are destroyed
    // before those of its base. Settling then lets work already under way finish against live
    // objects.
    interop.reset();
    settle();
}

// The pointers are borrowed from the fixture and the callbacks capture it, so a copy of the result
// is good only for the fixture's lifetime. It must be called after provideModels() has created the
// services, or those pointers are null.
DeviceServices DeviceFixture::services()
{
    DeviceServices s;
    s.preferences = &preferences;
    s.clock = &clock;
    s.sender = [this]() -> KadenzoInteropSender* { return interop ? &interop->sender() : nullptr; };
    s.kits = kits.get();
    s.assignments = assignments.get();
    s.drumKitApi = drumKitApi.get();
    s.firmwareApi = firmwareApi.get();
    s.credentials = &credentials;
    s.models = &models;
    s.analytics = &analytics;
    s.presentDeviceDetected = [this]
    {
        // Counted before the hook runs, so a hook that reads the counter finds its own screen
        // included.
        ++presentedScreens;
        if (onDeviceDetected)
        {
            onDeviceDetected();
        }
    };
    s.updateWakeLock = [this] { ++wakeLockReports; };
    // Reads `texts` at each lookup, so a test may set it after the models have been built.
    s.texts = [this](const QString& key) { return textOf(texts, key); };
    return s;
}

std::vector<std::string> DeviceFixture::takeCalls(const std::vector<std::string>& names)
{
    return takeFakeCallTexts(fake.calls(), m_seenCalls, names);
}

void DeviceFixture::signIn()
{
    // By the fixture's clock the refresh token lasts 30 days and the access token one day. A test
    // that advances less than a day stays signed in without a refresh.
    Tokens tokens{QStringLiteral("refresh-1"), clock.now().addDays(30), QStringLiteral("access-1"),
                  clock.now().addDays(1)};
    credentials.write(CredentialStore::kTokenEntry, tokens.toJsonText(), [](bool) {});
    await(api->getTokenHeaders());
}

void DeviceFixture::goOffline()
{
    api->setEnvironment(Environment::staging);
}

void DeviceFixture::storeRows(const QString& device, const std::optional<QString>& manufacturer,
                              const std::vector<std::pair<int, int>>& partsAndNotes, bool preset,
                              const std::optional<QString>& originalPreset)
{
    const std::string name = device.toStdString();
    const std::optional<std::string> maker =
        manufacturer ? std::optional<std::string>(manufacturer->toStdString()) : std::nullopt;
    const std::optional<std::string> original =
        originalPreset ? std::optional<std::string>(originalPreset->toStdString()) : std::nullopt;
    // The job holds copies of the converted strings and the list, so it needs nothing of the
    // caller's while it runs. Waiting for it means the rows are there on return and a failed
    // insert surfaces here. A missing manufacturer or original preset is stored as NULL, not as
    // empty text. The pairs {11, 40} and {12, 35} give two rows; an empty list gives none.
    await(database->database().submit<void>(
        [name, maker, original, partsAndNotes, preset](SqlConnection& db)
        {
            for (const auto& [part, note] : partsAndNotes)
            {
                db.execute("INSERT INTO assignments (device_name, manufacturer_name, original_preset_name, "
                           "assignment_part_id, midi_note, is_preset) VALUES (?, ?, ?, ?, ?, ?)",
                           {SqlValue(name), maker ? SqlValue(*maker) : SqlValue(std::monostate()),
                            original ? SqlValue(*original) : SqlValue(std::monostate()),
                            SqlValue(std::int64_t(part)), SqlValue(std::int64_t(note)),
                            SqlValue(std::int64_t(preset ? 1 : 0))});
            }
        }));
}

bool DeviceFixture::waitLong(const std::function<bool()>& condition)
{
    return QTest::qWaitFor(condition, 10000);
}

// A failed ASSERT in here leaves this helper, not the test that called it, so the test runs on
// after the failure.
void DeviceFixture::connectOffered(const QString& name)
{
    BluetoothDevicesModel& offered = *models.get<BluetoothDevicesModel>();
    interop->sender().startBluetoothDiscovery();
    BluetoothDevicesModel::DevicePointer device;
    ASSERT_TRUE(waitLong(
        [&]
        {
            for (const auto& item : offered.items())
            {
                // Compares the displayed name, from which the model cuts the Bluetooth suffix; the
                // connection below uses the raw name and id. If several items share the name, the
                // last one is taken.
                if (item->nameInUI() == name)
                {
                    device = item;
                }
            }
            return device != nullptr;
        }))
        << "not offered: " << name.toStdString();
    interop->sender().stopBluetoothDiscovery();
    EXPECT_EQ(device->state, BluetoothDeviceConnectingState::disconnected);
    interop->sender().connectToWindowsBluetoothSensor(device->name, device->id);
    SensorsModel& sensors = *models.get<SensorsModel>();
    ASSERT_TRUE(waitLong(
        [&]
        {
            const auto& items = sensors.items();
            return std::any_of(items.begin(), items.end(), [&](const Sensor& s) { return s.name == name; });
        }))
        << "not listed: " << name.toStdString();
}

QList<int> DeviceFixture::playedNotes() const
{
    // The first number, the channel, is skipped and the second, the note, captured:
    // "NotesModel.handleNoteOn('Kit', 9, 38, ..." gives 38. The anchor leaves out entries that
    // begin with a time stamp, such as the fake kit's.
    static const QRegularExpression line(
        QStringLiteral(R"(^NotesModel\.handleNoteOn\('[^']*', \d+, (\d+),)"));
    QList<int> notes;
    for (const QString& entry : log)
    {
        const auto match = line.match(entry);
        if (match.hasMatch())
        {
            notes.append(match.captured(1).toInt());
        }
    }
    // The whole log is read on each call, so the list grows over a test and isn't reset by reading
    // it.
    return notes;
}

void DeviceFixture::advance(int milliseconds)
{
    clock.advance(milliseconds);
    settle();
}

} // namespace kadenzo::test
