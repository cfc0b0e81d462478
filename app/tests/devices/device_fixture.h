#pragma once

#include "bridge_fixture.h"
#include "support/closed_port.h"
#include "support/wait.h"
#include "test_http_server.h"

#include "models/state/drum_kit_model.h"
#include "services/analytics/analytics_controller.h"
#include "services/api/api_client.h"
#include "services/api/drum_kit_api_service.h"
#include "services/api/firmware_api_service.h"
#include "services/database/assignment_database_service.h"
#include "services/database/database_handler.h"
#include "services/database/drum_kit_database_service.h"
#include "services/database/sync_database_service.h"
#include "services/devices/device_services.h"
#include "services/storage/memory_credential_store.h"

#include <QTemporaryDir>

#include <functional>

#include <string>
#include <vector>

namespace kadenzo::test
{

// A kit model that writes what the devices ask of it into the log, with
// the time of the fixture's clock ("@1300 DrumKitModel.loadSelectedDrumKit(0, false)").
class FakeDrumKitModel : public DrumKitModel
{
public:
    FakeDrumKitModel(QStringList& log, Clock& clock) : m_log(log), m_clock(clock) {}

    std::vector<DrumKitItem> items;
    std::optional<PedalAssignmentItem> left;
    std::optional<PedalAssignmentItem> right;

    const std::vector<DrumKitItem>& drumKitItems() const override { return items; }
    QFuture<void> loadSelectedDrumKit(int index, UserModel* user, NotesModel* notes, PositionModel* position,
                                      bool animated) override;
    std::optional<PedalAssignmentItem> pedalAssignmentItemLeft() const override { return left; }
    std::optional<PedalAssignmentItem> pedalAssignmentItemRight() const override { return right; }
    void sendPedalAssignment(std::optional<PedalAssignmentItem> item,
                             PedalAssignmentDirection direction) override;
    void initVolantixHapticsSettings() override;
    void initVolantixPedalSettings() override;

private:
    void write(const QString& call);
    QStringList& m_log;
    Clock& m_clock;
};

// The device models on a real registry, bridge (fake library), seeded
// database, preferences, in-memory credentials, manual clock and the
// loopback backend. Usage events, detected-kit screens and wake-lock
// reports are recorded.
class DeviceFixture : public BridgeFixture
{
protected:
    DeviceFixture();
    // On the real library at `libraryPath`, ready ("setupComplete"): the
    // kit model is the app's own (`drumKit` stays null), notes are recorded
    // into `log` and become the notes model's current note.
    explicit DeviceFixture(const QString& libraryPath);
    ~DeviceFixture() override;

    // The services of the device models in this fixture.
    DeviceServices services();
    // Native calls since the last take, as "name(value, value)"; only those
    // named in `names` when it is not empty.
    std::vector<std::string> takeCalls(const std::vector<std::string>& names = {});
    // Signs a user in (tokens stored and read into the token headers).
    void signIn();
    // Points the clients at a port nothing listens on.
    void goOffline();
    // Stores electronic-kit rows: (device, manufacturer, part, note, preset).
    void storeRows(const QString& device, const std::optional<QString>& manufacturer,
                   const std::vector<std::pair<int, int>>& partsAndNotes, bool preset,
                   const std::optional<QString>& originalPreset = std::nullopt);
    // Moves the manual clock and lets what it started finish.
    void advance(int milliseconds);

    // On the real library: its threads and the loopback server take real time.
    static bool waitLong(const std::function<bool()>& condition);
    // Scans the offered devices as the connection screen does and connects
    // the one called `name`; returns once the sensors model lists it.
    void connectOffered(const QString& name);
    // The notes the library reported as played, in order (from `log`).
    QList<int> playedNotes() const;

    QTemporaryDir databaseFolder;
    MemoryCredentialStore credentials;
    std::unique_ptr<DatabaseHandler> database;
    std::unique_ptr<AssignmentDatabaseService> assignments;
    std::unique_ptr<DrumKitDatabaseService> kits;
    std::unique_ptr<SyncDatabaseService> failedRequests;
    TestHttpServer server;
    // A port no server of another test can take: requests to it are refused.
    ClosedPort closedPort;
    QUrl offlineUrl;
    std::unique_ptr<ApiClient> api;
    std::unique_ptr<DrumKitApiService> drumKitApi;
    std::unique_ptr<FirmwareApiService> firmwareApi;

    // What the bridge and the device models look in; root UI exists.
    ModelRegistry models;
    FakeDrumKitModel* drumKit = nullptr;

    struct UsageEvent
    {
        QString name;
        AnalyticsParameters parameters;
    };
    QList<UsageEvent> usageEvents;
    // Where the device models report their usage events.
    AnalyticsController analytics{{}, MeasurementSettings()};
    int presentedScreens = 0;
    // Called after each count of `presentedScreens`, when set: a test of
    // screens opens the detected-kit page through the app's hook.
    std::function<void()> onDeviceDetected;
    int wakeLockReports = 0;
    // The texts the device models read (unset: a key reads as itself).
    TextLookup texts;

private:
    void provideModels();
    std::size_t m_seenCalls = 0;
};

} // namespace kadenzo::test
