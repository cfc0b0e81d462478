// The device models through the bridge on the real native library, built
// with in-process virtual MIDI ports: a plain electronic kit and the scripted
// second-generation set (relay 0xA0000001 and two sticks) answer as real
// devices do, and the backend is the loopback server. A device is connected
// the way the connection screen does it: from the offered list.
#include "device_fixture.h"
#include "virtual_devices_client.h"

#include "models/state/electronic_drum_kit_model.h"
#include "models/state/firmware_model.h"
#include "models/state/position_model.h"
#include "models/state/sensors_model.h"

#include <QTest>

#include <nlohmann/json.hpp>

namespace kadenzo::test
{
namespace
{

using Bytes = VirtualDevicesClient::Bytes;

const QString kLibrary = QString::fromUtf8(KADENZO_VIRTUAL_DEVICES_LIBRARY_PATH);

// A set's parameter message: parameter id and four value bytes.
Bytes setParameter(std::uint8_t id, std::uint8_t v0, std::uint8_t v1, std::uint8_t v2, std::uint8_t v3)
{
    return {0x30, 0, 0, 0, id, v0, v1, v2, v3};
}

class DeviceEndToEnd : public DeviceFixture
{
protected:
    DeviceEndToEnd() : DeviceFixture(kLibrary), devices(kLibrary) {}

    void SetUp() override
    {
        ASSERT_TRUE(devices.isBound()) << "the library lacks the virtual devices";
        ASSERT_TRUE(devices.installPorts());
        answer("/electronic-drum-kits/connect", "{}");
        answer("/firmware/updates/public", "{}");
    }

    void answer(const QByteArray& path, const QByteArray& body)
    {
        TestHttpServer::Response response;
        response.body = body;
        server.Route(path, response);
    }

    bool setReceived(const QString& set, const Bytes& payload)
    {
        const auto received = devices.receivedBySet(set, payload.front());
        return std::find(received.begin(), received.end(), payload) != received.end();
    }

    VirtualDevicesClient devices;
};

TEST_F(DeviceEndToEnd, AKitIsMatchedToItsPresetWhoseRowsTheLibraryPlaysBy)
{
    // The preset's snare is the kit's note 40, its kick note 35.
    storeRows(QStringLiteral("XY-10/XY-20"), QStringLiteral("Acme"), {{11, 40}, {12, 35}}, true);
    ASSERT_TRUE(devices.addKit(QStringLiteral("XY10 Drums"), QStringLiteral("kit-xy10")));
    connectOffered(QStringLiteral("XY10 Drums"));

    SensorsModel& sensors = *models.get<SensorsModel>();
    ASSERT_EQ(sensors.items().size(), 1);
    EXPECT_TRUE(isElectronicDrumKitDevice(sensors.items().first()));
    EXPECT_TRUE(sensors.electronicDrumKitConnected());

    ElectronicDrumKitModel& kit = *models.get<ElectronicDrumKitModel>();
    ASSERT_TRUE(waitLong([&] { return kit.matchedKit().has_value(); }));
    EXPECT_EQ(kit.matchedKit()->deviceName, QStringLiteral("XY-10/XY-20"));
    EXPECT_EQ(await(assignments->fetchAssignments(QStringLiteral("XY10 Drums"), false)).size(), 2u);
    ASSERT_TRUE(waitLong([&] { return !server.RequestsFor("/electronic-drum-kits/connect").isEmpty(); }));
    EXPECT_EQ(
        nlohmann::json::parse(server.RequestsFor("/electronic-drum-kits/connect").first().body.toStdString()),
        (nlohmann::json{
            {"deviceName", "XY-10/XY-20"}, {"manufacturerName", "Acme"}, {"midiDeviceName", "XY10 Drums"}}));

    // Kit notes come back as the app's snare and kick; others as they are.
    const std::pair<int, int> cases[] = {{40, 38}, {35, 36}, {47, 47}};
    QList<int> expected;
    for (const auto& [kitNote, played] : cases)
    {
        ASSERT_TRUE(devices.hitKit(QStringLiteral("kit-xy10"), kitNote, 100));
        expected.append(played);
        ASSERT_TRUE(waitLong([&] { return playedNotes().size() == expected.size(); })) << kitNote;
    }
    EXPECT_EQ(playedNotes(), expected);
}

TEST_F(DeviceEndToEnd, ASetsRecordsSettingsAndHitsTravelBetweenItAndTheModels)
{
    preferences.setInt(QStringLiteral("hapticsStrength"), 2);
    FirmwareModel& firmware = *models.get<FirmwareModel>();
    PositionModel& position = *models.get<PositionModel>();
    position.personalisationNote = 38; // the snare
    const QString set = QStringLiteral("vx2-e2e");
    ASSERT_TRUE(devices.addSet(QStringLiteral("VX2:E2E"), set));
    connectOffered(QStringLiteral("VX2:E2E"));
    EXPECT_TRUE(models.get<SensorsModel>()->volantix2Connected());

    // The records the set answered the hello with.
    ASSERT_TRUE(waitLong([&] { return firmware.relay() && firmware.stickA() && firmware.stickB(); }));
    EXPECT_EQ(firmware.relay()->id, 0xA0000001);
    EXPECT_EQ(firmware.relay()->softDevVersion, 0x0700);
    EXPECT_EQ(firmware.stickA()->id, 0xB0000002);
    EXPECT_EQ(firmware.stickA()->battery, 90);
    EXPECT_TRUE(firmware.stickA()->charging);
    EXPECT_EQ(firmware.relayAppVersion(), QStringLiteral("10203"));
    ASSERT_TRUE(waitLong([&] { return server.RequestsFor("/firmware/updates/public").size() == 3; }));
    const auto query =
        nlohmann::json::parse(server.RequestsFor("/firmware/updates/public").last().body.toStdString());
    EXPECT_EQ(query["relay"]["id"], "a0000001");
    EXPECT_EQ(query["stickB"]["id"], "b0000003");
    EXPECT_TRUE(query["leftPedal"].is_null());

    // Haptics once all three records are in, the pedals 49 ms later.
    ASSERT_TRUE(waitLong([&] { return setReceived(set, setParameter(6, 0, 0, 0, 2)); }));
    EXPECT_FALSE(setReceived(set, setParameter(15, 0, 0, 3, 3)));
    advance(49);
    ASSERT_TRUE(waitLong([&] { return setReceived(set, setParameter(15, 0, 0, 2, 4)); }));
    EXPECT_TRUE(setReceived(set, setParameter(15, 0, 0, 3, 3)));

    // Orientation is the set's last subscription; its acknowledgement has
    // gone back once the set has it.
    ASSERT_TRUE(waitLong([&] { return !devices.receivedBySet(set, '1').empty(); }));
    const Bytes level{0xFF, 0xFF, 0x00, 0x80, 0x00, 0x80, 0x00, 0x80};
    Bytes stream{'2', 0};
    for (int stick = 0; stick < 2; ++stick)
    {
        stream.insert(stream.end(), level.begin(), level.end());
        stream.insert(stream.end(), {0, 0, 10}); // acceleration 0, 0, 100
    }
    ASSERT_TRUE(devices.sendFromSet(set, stream));
    ASSERT_TRUE(waitLong([&] { return position.lastMove(1)[2] == 100.0f; }));

    // Stick 1's hits: at x -100 on the snare, at x 60 beside it.
    const Bytes onSnare{'4', 1, 0xF6, 0, 0, 1, 0};
    const Bytes beside{'4', 1, 6, 0, 0, 1, 0};
    for (const Bytes& hit : {onSnare, beside, onSnare})
    {
        ASSERT_TRUE(devices.sendFromSet(set, hit));
    }
    ASSERT_TRUE(waitLong([&] { return position.getAssignmentHits(38, true) == 2; }));
    EXPECT_EQ(position.hits.size(), 2);
    EXPECT_FALSE(position.sticksSwapped);
}

TEST_F(DeviceEndToEnd, AnOfferedSoftDeviceImageReachesTheSetAsImageKindSeven)
{
    credentials.write(FirmwareModel::kFirmwareTokenEntry, QStringLiteral("tok-e2e"), [](bool) {});
    answer("/firmware/updates/public", R"({"softDevice": {"version": 8, "releaseNotes": "fixes"}})");
    QByteArray image;
    for (int i = 0; i < 37; ++i)
    {
        image.append(char(i * 7));
    }
    answer("/firmware", image);
    FirmwareModel& firmware = *models.get<FirmwareModel>();
    const QString set = QStringLiteral("vx2-fota");
    ASSERT_TRUE(devices.addSet(QStringLiteral("VX2:FOTA"), set));
    connectOffered(QStringLiteral("VX2:FOTA"));
    ASSERT_TRUE(waitLong([&] { return firmware.updateAvailable(); }));
    EXPECT_EQ(preferences.getInt(QStringLiteral("updateSoftDeviceVersion")), 8);

    // The set hands over two session records.
    Bytes records{0x22};
    for (int i = 0; i < 32; ++i)
    {
        records.push_back(std::uint8_t(0x40 + i));
    }
    ASSERT_TRUE(devices.sendFromSet(set, records));
    ASSERT_TRUE(waitLong([&] { return !server.RequestsFor("/firmware").isEmpty(); }));
    const QByteArray data(reinterpret_cast<const char*>(records.data()) + 1, int(records.size()) - 1);
    EXPECT_EQ(nlohmann::json::parse(server.RequestsFor("/firmware").first().body.toStdString()),
              (nlohmann::json{{"token", "tok-e2e"}, {"data", data.toBase64().toStdString()}}));

    ASSERT_TRUE(waitLong(
        [&]
        {
            devices.advanceSet(set);
            return devices.receivedBySet(set, 0xF4).size() >= 2;
        }));
    const auto firmwareMessages = devices.receivedBySet(set, 0xF4);
    const Bytes& header = firmwareMessages[0];
    ASSERT_GE(header.size(), 3u);
    EXPECT_EQ(header[1], 0x10);
    EXPECT_EQ(header[2], 7) << "image kind";
    Bytes packet{0xF4, 0x20, 0, 0, 0, 0};
    packet.insert(packet.end(), image.begin(), image.end());
    EXPECT_EQ(firmwareMessages[1], packet);

    // The set confirms the image; the app reports the finished update.
    ASSERT_TRUE(waitLong(
        [&]
        {
            devices.advanceSet(set);
            return std::any_of(usageEvents.begin(), usageEvents.end(),
                               [](const UsageEvent& e)
                               { return e.name == QLatin1String("update_finished"); });
        }));
}

} // namespace
} // namespace kadenzo::test
