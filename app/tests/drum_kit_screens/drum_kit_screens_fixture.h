#pragma once

#include "drum_kit_fixture.h"

#include "services/api/api_client.h"
#include "services/api/drum_kit_api_service.h"
#include "services/database/assignment_database_service.h"
#include "services/database/sync_database_service.h"
#include "test_http_server.h"
#include "widgets/navigation/navigator.h"

#include <memory>
#include <string>
#include <vector>

namespace kadenzo::test
{

// The kit screens on the drum kit fixture: texts in English, the drawn
// assets, a navigator of the left column's size that also stands for the
// root, and the real drum-kit PUT to the loopback backend.
class DrumKitScreensFixture : public DrumKitFixture
{
protected:
    DrumKitScreensFixture();
    ~DrumKitScreensFixture() override;

    DrumKitModel::Services services() override;

    // A verified user (row and model) with stored tokens.
    void signInVerified();
    // The connected devices are these (the library's report).
    void connectDevices(const std::vector<std::string>& names);
    // Moves the manual clock and lets what it started finish.
    void advance(int milliseconds);
    // Shows `first` as the first page of a 375 × 706 navigator.
    Navigator& showInNavigator(QWidget* first);
    void save(QWidget& widget, const QString& name);
    // Clicks the middle of `widget` (or `at` in it).
    static void click(QWidget* widget, std::optional<QPoint> at = std::nullopt);
    SensorsModel& sensors() { return *kitRegistry.get<SensorsModel>(); }
    int changedCount() const;
    std::vector<SeenEvent> eventsNamed(const QString& name) const
    {
        return DrumKitFixture::eventsNamed(name);
    }
    // The kit PUTs the server saw, as "path body".
    QStringList puts() const;
    // The sync point before "nothing more was sent": what the last step
    // posted has run, and a GET of kSyncPath sent after it has been
    // answered, so a request started before it has reached the server.
    bool requestsSettled();
    static constexpr const char* kSyncPath = "/sync-point";

    TestHttpServer server;
    std::unique_ptr<AssignmentDatabaseService> assignments;
    std::unique_ptr<SyncDatabaseService> failedRequests;
    std::unique_ptr<ApiClient> api;
    std::unique_ptr<DrumKitApiService> drumKitApi;
    std::unique_ptr<Navigator> navigator;
};

} // namespace kadenzo::test
