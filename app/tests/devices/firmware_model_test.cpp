// Second-generation firmware: device records, the backend's offers as
// pending updates, the image download and its hand-over to the library.
#include "device_fixture.h"

#include "models/state/firmware_model.h"

#include <QSignalSpy>

#include <nlohmann/json.hpp>

namespace kadenzo::test
{
namespace
{

// The ten values of one device record, in the order onDeviceInformation takes them. In these tests
// role 1 fills stick A, 2 stick B and 6 the relay. The battery is fixed at 80, and index fills
// both of the last two places.
QVariantList record(int role, qint64 id, int app, int boot, int soft, int count, int index)
{
    return {role, id, app, boot, soft, 0, 80, count, index, index};
}

class FirmwareModelTest : public DeviceFixture
{
protected:
    // Starts each test with an empty offer on both paths, so a query succeeds and leaves nothing
    // pending until a test routes another answer.
    FirmwareModelTest() { answerOffer(nlohmann::json::object()); }
    void answerOffer(const nlohmann::json& offer)
    {
        TestHttpServer::Response response;
        response.body = QByteArray::fromStdString(offer.dump());
        // The signed-out query goes to the public path and the signed-in one to the other, so both
        // get the same answer.
        server.Route("/firmware/updates/public", response);
        server.Route("/firmware/updates", response);
    }
    // Feeds a record and lets its backend query finish.
    void feed(FirmwareModel& model, const QVariantList& values)
    {
        // Counted before the record goes in, because the query starts from it and an earlier
        // request must not end the wait.
        const auto before = server.Requests().size();
        model.onDeviceInformation(values);
        // Without a relay no query is sent, so a wait here would have nothing to end it.
        if (model.relay())
        {
            waitFor([this, before] { return server.Requests().size() > before; });
        }
        // The wait above ends once the request has reached the server; the answer still has to
        // come back and be applied to the model.
        settle();
        settle();
    }
    void storeToken()
    {
        credentials.write(FirmwareModel::kFirmwareTokenEntry, QStringLiteral("tok-1"), [](bool) {});
    }
    void answerImage(const QByteArray& image, int status = 200)
    {
        TestHttpServer::Response response;
        response.status = status;
        response.body = image;
        server.Route("/firmware", response);
    }
    std::vector<FakeCall> fotaCalls()
    {
        std::vector<FakeCall> result;
        for (const FakeCall& call : fake.calls())
        {
            if (call.name == "startFota")
            {
                result.push_back(call);
            }
        }
        return result;
    }
};

TEST_F(FirmwareModelTest, CreationForgetsPendingUpdatesAndAsksForRecordsLater)
{
    for (FirmwareType type : {FirmwareType::sensorApp, FirmwareType::sensorBoot, FirmwareType::relayApp,
                              FirmwareType::relayBoot, FirmwareType::relaySoftDevice})
    {
        // Written before the model exists, since its creation is what clears these entries.
        // Pending updates that a test wants to keep must be set afterwards.
        preferences.setInt(FirmwareModel::pendingKey(type), 9);
    }
    FirmwareModel model(services());
    EXPECT_FALSE(model.updateAvailable());
    EXPECT_FALSE(model.nextUpdate());
    EXPECT_FALSE(preferences.contains(QStringLiteral("updateSoftDeviceVersion")));
    takeCalls();
    // The request is due 5000 ms after creation: nothing at 4999, exactly one call a millisecond
    // later.
    advance(4999);
    EXPECT_TRUE(takeCalls({"updateDeviceInformation"}).empty());
    advance(1);
    EXPECT_EQ(takeCalls({"updateDeviceInformation"}), std::vector<std::string>{"updateDeviceInformation()"});
}

TEST_F(FirmwareModelTest, ASetIsQueriedPerRecordAndSetUpAfterItsLastRecord)
{
    FirmwareModel model(services());
    log.clear();
    // Index 1 arrives with no relay known, so no query goes out for it.
    feed(model, record(1, 0x10, 40, 4, 0, 3, 1));
    EXPECT_TRUE(server.Requests().isEmpty());
    feed(model, record(6, 0x1A2B, 52, 5, 7, 3, 0));
    // Record index 0 empties the slots first: only the relay is left.
    EXPECT_FALSE(model.stickA());
    feed(model, record(1, 0x10, 40, 4, 0, 3, 1));
    EXPECT_TRUE(log.isEmpty()) << log.join('\n').toStdString();
    feed(model, record(2, 0x11, 41, 4, 0, 3, 2));
    // Four records came in but only three queries went out, as the first record had no relay yet.
    ASSERT_EQ(server.RequestsFor("/firmware/updates/public").size(), 3);
    // The last body describes the whole set, not just the newest record. Ids become eight
    // lower-case hex digits, so 0x1A2B is sent as 00001a2b, versions stay numbers, and an empty
    // slot is null.
    const auto body = nlohmann::json::parse(server.Requests().last().body.toStdString());
    EXPECT_EQ(body["relay"], (nlohmann::json{{"id", "00001a2b"},
                                             {"app", {{"version", 52}}},
                                             {"boot", {{"version", 5}}},
                                             {"softDevice", {{"version", 7}}}}));
    EXPECT_EQ(body["stickB"]["id"], "00000011");
    EXPECT_TRUE(body["leftPedal"].is_null());
    // Answers apply in arrival order, so the second record's answer may
    // already see all three slots filled: the set-up then runs once more.
    ASSERT_TRUE(waitFor([this] { return !log.isEmpty(); }));
    EXPECT_EQ(log.first(), QStringLiteral("@0 DrumKitModel.initVolantixHapticsSettings()"));
    EXPECT_FALSE(log.join('\n').contains(QStringLiteral("Pedal")));
    // Pedal settings follow the haptics by 49 ms: still absent at 48, logged at 49.
    advance(48);
    EXPECT_FALSE(log.join('\n').contains(QStringLiteral("Pedal")));
    advance(1);
    EXPECT_TRUE(log.contains(QStringLiteral("@49 DrumKitModel.initVolantixPedalSettings()")));

    signIn();
    // Signing in moves the query to the other path, where the repeated record adds one request.
    feed(model, record(2, 0x11, 41, 4, 0, 3, 2));
    EXPECT_EQ(server.RequestsFor("/firmware/updates").size(), 1);
}

// Offline, or with the backend failing, the records still reach the pages
// that show them (the battery page) and a complete set is still set up.
TEST_F(FirmwareModelTest, AFailedQueryStillShowsAndSetsUpACompleteSet)
{
    TestHttpServer::Response failure;
    failure.status = 503;
    server.Route("/firmware/updates/public", failure);
    FirmwareModel model(services());
    QSignalSpy changed(&model, &StateModel::changed);
    log.clear();
    feed(model, record(6, 0x1A2B, 52, 5, 7, 2, 0));
    feed(model, record(1, 0x10, 40, 4, 0, 2, 1));
    ASSERT_TRUE(waitFor([&changed] { return !changed.isEmpty(); }));
    ASSERT_TRUE(model.stickA());
    EXPECT_EQ(model.stickA()->battery, 80);
    EXPECT_FALSE(model.updateAvailable());
    ASSERT_TRUE(waitFor([this] { return !log.isEmpty(); }));
    EXPECT_EQ(log.first(), QStringLiteral("@0 DrumKitModel.initVolantixHapticsSettings()"));
}

TEST_F(FirmwareModelTest, OffersBecomePendingUpdates)
{
    FirmwareModel model(services());
    // Offers are compared with the versions in the records. Soft device 8 differs from the relay's
    // 7 and becomes pending at once, while boot loader 4 has to wait for a stick.
    answerOffer({{"softDevice", {{"version", 8}, {"releaseNotes", "fixes"}}},
                 {"sensorBoot", {{"version", 4}, {"releaseNotes", ""}}},
                 {"relayApp", nullptr}});
    feed(model, record(6, 1, 52, 5, 7, 3, 0));
    ASSERT_TRUE(waitFor([&model] { return model.updateAvailable(); }));
    EXPECT_EQ(preferences.getInt(QStringLiteral("updateSoftDeviceVersion")), 8);
    EXPECT_FALSE(preferences.contains(QStringLiteral("updateSensorBootVersion"))); // no sensor yet

    // Stick A already runs boot loader 4, the offered version, so nothing is pending for the
    // sensors.
    feed(model, record(1, 2, 40, 4, 0, 3, 1));
    EXPECT_FALSE(preferences.contains(QStringLiteral("updateSensorBootVersion")));
    feed(model, record(2, 3, 40, 3, 0, 3, 2)); // one stick's boot loader differs
    ASSERT_TRUE(waitFor([this] { return preferences.contains(QStringLiteral("updateSensorBootVersion")); }));
    EXPECT_EQ(preferences.getInt(QStringLiteral("updateSensorBootVersion")), 4);
}

TEST_F(FirmwareModelTest, RecordsOfUnknownRoleOrSlotAreDropped)
{
    FirmwareModel model(services());
    model.onDeviceInformation(record(1, 2, 40, 4, 0, 3, 1));
    // Role 7 fills no slot, yet its index 0 still opens a new set and empties the slots, which is
    // why the stick from the record before is gone.
    model.onDeviceInformation(record(7, 2, 40, 4, 0, 3, 0));
    EXPECT_FALSE(model.stickA());
    // Index 5 lies outside a set of 3, and in the next record a text stands where a number
    // belongs. Both are dropped, so stick A stays empty.
    model.onDeviceInformation(record(1, 2, 40, 4, 0, 3, 5));
    model.onDeviceInformation({1, 2, 40, 4, 0, 0, 80, 3, QStringLiteral("1"), 0});
    EXPECT_FALSE(model.stickA());
    EXPECT_EQ(model.relayAppVersion(), QStringLiteral("?"));
}

TEST_F(FirmwareModelTest, VersionTextsAndPedalSupportFollowTheRelay)
{
    struct Case
    {
        int app;
        bool pedals;
    };
    // Pedal assignments begin with relay app version 52; 51 is the last one without them.
    for (const Case& c : {Case{51, false}, Case{52, true}})
    {
        FirmwareModel model;
        model.onDeviceInformation(record(6, 1, c.app, 0x0a, 0, 9, 0));
        EXPECT_EQ(model.supportsPedalAssignments(), c.pedals) << c.app;
    }
    FirmwareModel model;
    EXPECT_FALSE(model.supportsPedalAssignments());
    // Versions are shown as lower-case hex without padding, so 0x0a reads a. With no stick known,
    // the sensor version is a question mark.
    model.onDeviceInformation(record(6, 1, 0x1f, 0x0a, 0, 9, 0));
    EXPECT_EQ(model.relayAppVersion(), QStringLiteral("1f"));
    EXPECT_EQ(model.relayBootVersion(), QStringLiteral("a"));
    EXPECT_EQ(model.sensorAppVersion(), QStringLiteral("?"));
}

TEST_F(FirmwareModelTest, TheMostUrgentImageIsHandedToTheLibrary)
{
    FirmwareModel model(services());
    // Set after creation, which would have cleared both entries. The relay's boot loader goes
    // before the sensor app, so the call below carries version 6 and not 41.
    preferences.setInt(FirmwareModel::pendingKey(FirmwareType::sensorApp), 41);
    preferences.setInt(FirmwareModel::pendingKey(FirmwareType::relayBoot), 6);
    storeToken();
    const QByteArray image("\x01\x02\x03\x04\x05\x06\x07\x08\x09", 9);
    answerImage(image);
    // The length is given because the first byte is zero and would end a C string. The bytes 00 ff
    // reach the server as base64: the bit groups 0, 15 and 60 give A, P and 8, then one padding
    // sign.
    model.onSessionValidation(QByteArray("\x00\xff", 2));
    ASSERT_TRUE(waitFor([this] { return !fotaCalls().empty(); }));
    const FakeCall call = fotaCalls().front();
    EXPECT_EQ(call.values.at(0), bytesValue(image.toStdString()));
    EXPECT_EQ(call.values.at(2), integerValue(6));
    EXPECT_EQ(call.values.at(3), integerValue(6));
    const auto request = server.RequestsFor("/firmware").front();
    EXPECT_EQ(nlohmann::json::parse(request.body.toStdString()),
              (nlohmann::json{{"token", "tok-1"}, {"data", "AP8="}}));
}

TEST_F(FirmwareModelTest, WithoutTokenOrWithAShortImageNothingIsSent)
{
    FirmwareModel model(services());
    preferences.setInt(FirmwareModel::pendingKey(FirmwareType::relayApp), 60);
    QSignalSpy changes(&model, &StateModel::changed);
    // An update is pending but no token is stored: the model notifies once and sends no request.
    model.onSessionValidation(QByteArray("ab"));
    settle();
    EXPECT_EQ(changes.count(), 1);
    EXPECT_TRUE(server.RequestsFor("/firmware").isEmpty());

    storeToken();
    // Five bytes are too short for an image, while the nine of the test before are accepted. The
    // download itself still takes place, so the check comes after its answer has had time to
    // arrive.
    answerImage(QByteArray("12345"));
    model.onSessionValidation(QByteArray("ab"));
    ASSERT_TRUE(waitFor([this] { return !server.RequestsFor("/firmware").isEmpty(); }));
    settle();
    settle();
    EXPECT_TRUE(fotaCalls().empty());
}

TEST_F(FirmwareModelTest, AFailedDownloadIsReportedAndForgetsThePendingUpdates)
{
    FirmwareModel model(services());
    storeToken();
    preferences.setInt(FirmwareModel::pendingKey(FirmwareType::relayApp), 60);
    answerImage(R"({"message": "session-invalid", "status": 400, "id": null})", 400);
    model.onSessionValidation(QByteArray("ab"));
    ASSERT_TRUE(waitFor([&model] { return model.errorType().has_value(); }));
    EXPECT_EQ(model.errorType(), UpdateErrorType::requestSupport);
    EXPECT_EQ(model.errorCode(), 1);
    EXPECT_FALSE(model.nextUpdate());
    ASSERT_FALSE(usageEvents.isEmpty());
    EXPECT_EQ(usageEvents.last().name, QStringLiteral("update_errors"));
    EXPECT_EQ(usageEvents.last().parameters.at(0).second, QVariant(QStringLiteral("requestSupport")));

    goOffline();
    model.onSessionValidation(QByteArray("ab"));
    // An error is already set from the first attempt, so the wait must look for the new type;
    // has_value alone would end it at once.
    ASSERT_TRUE(waitFor([&model] { return model.errorType() == UpdateErrorType::serverOffline; }));
    EXPECT_EQ(model.errorCode(), 1);
}

} // namespace
} // namespace kadenzo::test
