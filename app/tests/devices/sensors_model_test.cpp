// The connected-device list: reading and classifying reports, display
// names, what a changed device count starts, and the electronic-kit matching.
#include "device_fixture.h"

#include "models/state/assignment_model.h"
#include "models/state/audio_model.h"
#include "models/state/electronic_drum_kit_model.h"
#include "models/state/notes_model.h"
#include "models/state/onboarding_model.h"
#include "models/state/position_model.h"
#include "models/state/sensors_model.h"
#include "models/state/user_model.h"
#include "models/state/volume_model.h"

#include "services/database/sql_connection.h"

#include <QRegularExpression>
#include <QSignalSpy>

#include <nlohmann/json.hpp>

namespace kadenzo::test
{
namespace
{

// The parts of a reported device that the tests vary; report fills in the rest with fixed values.
struct Device
{
    std::string name;
    std::string uuid;
    int battery = 80;
    bool foot = false;
};

// Builds the library's device report: an object with the keys 0, 1, 2 and so on, in list order. It
// has to be an ordered object because a plain nlohmann object sorts its keys as text, which would
// put 10 before 2, and the model keeps the first of two devices with the same id.
QString report(const std::vector<Device>& devices)
{
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    int number = 0;
    for (const Device& d : devices)
    {
        json[std::to_string(number++)] = {
            {"name", d.name},      {"uuid", d.uuid},    {"identifier", "port"}, {"battery", d.battery},
            {"placement", d.foot}, {"firmware", "1.2"}, {"hardware", "B"}};
    }
    return QString::fromStdString(json.dump());
}

TEST(SensorClassification, ByName)
{
    struct Case
    {
        const char* name;
        bool v1;
        bool v2;
        bool kit;
        SensorsType type;
    };
    // VX2 followed by a colon means the second generation, even after a leading space, while VX2
    // Stick without the colon counts as the first. A name that fits both generations is typed as
    // the second. Driver and network ports are no kits, yet electronicDrumKit is also the type
    // left for names that fit no stick.
    const Case cases[] = {
        {" VX2:ABCD", false, true, false, SensorsType::volantix2},
        {"My Volantix", false, true, false, SensorsType::volantix2},
        {"VX2 Stick", true, false, false, SensorsType::volantix1},
        {"VX2:A VX1 B", true, true, false, SensorsType::volantix2},
        {"IAC Driver Bus 1", false, false, false, SensorsType::electronicDrumKit},
        {"Network Session 1", false, false, false, SensorsType::electronicDrumKit},
        {"Drumbox X10", false, false, true, SensorsType::electronicDrumKit},
    };
    for (const Case& c : cases)
    {
        Sensor sensor;
        sensor.name = QString::fromUtf8(c.name);
        EXPECT_EQ(isVolantix1Device(sensor), c.v1) << c.name;
        EXPECT_EQ(isVolantix2Device(sensor), c.v2) << c.name;
        EXPECT_EQ(isElectronicDrumKitDevice(sensor), c.kit) << c.name;
        EXPECT_EQ(sensorsType(sensor), c.type) << c.name;
    }
}

TEST(SensorBattery, PercentOfTheLocale)
{
    Sensor sensor;
    sensor.battery = 57;
    EXPECT_EQ(sensor.getBatteryString(QLocale(QLocale::English)), QStringLiteral("57%"));
    // German puts a no-break space before the percent sign, so the text must come from the locale
    // and not from a fixed pattern.
    EXPECT_EQ(sensor.getBatteryString(QLocale(QLocale::German)), QStringLiteral("57\u00a0%"));
}

// Runs the sensors model together with the models it feeds, against the fake library and the test
// server. A test changes the list through update or cleared, then reads the calls, usage events,
// requests and screens that followed.
class SensorsModelTest : public DeviceFixture
{
protected:
    SensorsModel& sensors() { return *models.get<SensorsModel>(); }
    void update(const std::vector<Device>& devices) { updateText(report(devices)); }
    void updateText(const QString& text)
    {
        // The update finishes asynchronously, so it is awaited first; settle then gives the work
        // it set off time to run.
        await(sensors().deviceUpdated({text}, drumKit, models.get<UserModel>(), models.get<AssignmentModel>(),
                                      models.get<NotesModel>(), models.get<PositionModel>(),
                                      models.get<ElectronicDrumKitModel>(), models.get<VolumeModel>()));
        settle();
    }
    QStringList ids()
    {
        QStringList result;
        for (const Sensor& sensor : sensors().items())
        {
            result.append(sensor.id);
        }
        return result;
    }
    // The electronic-kit connection reports the server got, as JSON.
    std::vector<nlohmann::json> connectReports()
    {
        std::vector<nlohmann::json> result;
        for (const auto& request : server.RequestsFor("/electronic-drum-kits/connect"))
        {
            result.push_back(nlohmann::json::parse(request.body.toStdString()));
        }
        return result;
    }
    void SetUp() override
    {
        TestHttpServer::Response ok;
        ok.body = "{}";
        server.Route("/electronic-drum-kits/connect", ok);
        // The stick model sends the selected kit when it is made.
        models.get<PositionModel>();
        // Takes that first call away, so that tests counting setupDrumKit see only their own. It
        // may come some time after the model is made, hence the wait.
        waitFor([this] { return !takeCalls({"setupDrumKit"}).empty(); });
    }
    // Parameter 0 of these events is the device's name, parameter 1 whether it is a stick: true
    // for VX2:ABCD, false for Drumbox X10.
    QList<UsageEvent> connections() const
    {
        QList<UsageEvent> result;
        for (const UsageEvent& event : usageEvents)
        {
            if (event.name == QLatin1String("device_connected"))
            {
                result.append(event);
            }
        }
        return result;
    }
};

TEST_F(SensorsModelTest, ItemsKeepTheFirstOfARepeatedIdWithoutNotifying)
{
    update({{"Drumbox X10", "u-1", 80}, {"Drumbox X10 copy", "u-1", 40}});
    // Watched from after the update, because the point is that reading the items does not notify,
    // even with a duplicate in the report.
    QSignalSpy changes(&sensors(), &StateModel::changed);
    ASSERT_EQ(sensors().items().size(), 1);
    EXPECT_EQ(sensors().items().first().name, QStringLiteral("Drumbox X10"));
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(sensors().getSensor(QStringLiteral("u-1"))->battery, 80);
}

TEST_F(SensorsModelTest, AnEmptyListReportedAgainDoesNotNotify)
{
    update({{"Drumbox X10", "u-1"}});
    QSignalSpy changes(&sensors(), &StateModel::changed);
    sensors().cleared(nullptr);
    EXPECT_EQ(changes.count(), 1);
    // The library repeats the empty report while nothing is plugged in.
    sensors().cleared(nullptr);
    sensors().cleared(nullptr);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_TRUE(sensors().items().isEmpty());
}

TEST_F(SensorsModelTest, DisplayNamesLiveUnderTheirOwnKeys)
{
    preferences.setString(QStringLiteral("language"), QStringLiteral("de"));
    // Stored before the device is first seen: a name that is already there must survive the report
    // instead of being replaced by the device's own.
    preferences.setString(Sensor::displayNameKey(QStringLiteral("u-2")), QStringLiteral("My kit"));
    // The first device has no uuid and so gets its name as id. The second has the id language: if
    // display names were stored under the bare id, it would overwrite the app's language setting.
    update({{"Drumbox X10", ""}, {"language", "language"}, {"Pads", "u-2"}});

    EXPECT_EQ(ids(), (QStringList{"Drumbox X10", "language", "u-2"}));
    EXPECT_EQ(preferences.getString(QStringLiteral("deviceDisplayName_Drumbox X10")),
              QStringLiteral("Drumbox X10"));
    EXPECT_EQ(preferences.getString(QStringLiteral("language")), QStringLiteral("de"));
    EXPECT_EQ(sensors().getSensor(QStringLiteral("u-2"))->displayName, QStringLiteral("My kit"));

    sensors().getSensor(QStringLiteral("language"))->updateName(QStringLiteral("Studio"));
    EXPECT_EQ(preferences.getString(QStringLiteral("language")), QStringLiteral("de"));
    EXPECT_EQ(preferences.getString(QStringLiteral("deviceDisplayName_language")), QStringLiteral("Studio"));
}

TEST_F(SensorsModelTest, ABatteryChangeNotifiesButMatchesAndSendsNothing)
{
    update({{"Drumbox X10", "u-1", 80}});
    // Runs out the delayed work of the connection: the raw link after 300 ms, the assignment 1 s
    // later and its first zone another 1 s on, 2300 ms together. Calls and log are then emptied,
    // so that what follows belongs to the battery report.
    advance(3000);
    takeCalls();
    log.clear();
    QSignalSpy changes(&sensors(), &StateModel::changed);

    update({{"Drumbox X10", "u-1", 50}});
    // The same time again, so that a delayed call wrongly started by the battery change would show
    // up.
    advance(3000);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(sensors().items().first().battery, 50);
    EXPECT_TRUE(takeCalls().empty());
    EXPECT_TRUE(log.isEmpty()) << log.join('\n').toStdString();
}

TEST_F(SensorsModelTest, AReportThatCannotBeReadChangesNothing)
{
    update({{"Drumbox X10", "u-1"}});
    QSignalSpy changes(&sensors(), &StateModel::changed);
    // From broken text to single bad fields: no JSON, an array, an entry that is a number, a
    // battery given as text, and an entry without identifier. The old list must stay in place each
    // time rather than be emptied.
    const QString cases[] = {
        QStringLiteral("not json"),
        QStringLiteral("[1, 2]"),
        QStringLiteral("{\"0\": 5}"),
        QStringLiteral(
            R"({"0": {"name": "A", "uuid": "a", "identifier": "p", "battery": "80", "placement": false,
                         "firmware": "", "hardware": ""}})"),
        QStringLiteral(R"({"0": {"name": "A", "uuid": "a", "battery": 80, "placement": false,
                         "firmware": "", "hardware": ""}})"),
    };
    for (const QString& text : cases)
    {
        updateText(text);
        EXPECT_EQ(ids(), QStringList{"u-1"}) << text.toStdString();
    }
    // Here the argument is a number instead of text. The report has to be turned down before a
    // model is used, as they are all null.
    await(sensors().deviceUpdated({42}, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(changes.count(), 0);
}

TEST_F(SensorsModelTest, AKitThatComesOrGoesChangesTheAudioSetUpOnce)
{
    AudioModel& audio = *models.get<AudioModel>();
    VolumeModel& volume = *models.get<VolumeModel>();
    // Chosen before the spy is made, so a banner from the choice itself is not counted. With USB
    // audio, a connected kit mutes the app's drums.
    audio.selectEKitPreference(EKitPreference::usbAudio, &volume);
    QSignalSpy banners(&audio, &AudioModel::audioSettingsChangedBanner);

    update({{"Drumbox X10", "u-1"}});
    EXPECT_EQ(banners.count(), 1);
    EXPECT_TRUE(volume.isMuted(VolumeType::drums));
    ASSERT_EQ(connections().size(), 1);
    EXPECT_EQ(connections().first().parameters.at(0).second, QVariant(QStringLiteral("Drumbox X10")));
    EXPECT_EQ(connections().first().parameters.at(1).second, QVariant(false));

    // The second kit is reported as a connection, but a kit was already there, so the audio set-up
    // stays as it is.
    update({{"Drumbox X10", "u-1"}, {"Pads", "u-2"}});
    EXPECT_EQ(banners.count(), 1);
    EXPECT_EQ(connections().size(), 2);

    sensors().cleared(&volume);
    EXPECT_EQ(banners.count(), 2);
    EXPECT_FALSE(volume.isMuted(VolumeType::drums));
    EXPECT_TRUE(sensors().items().isEmpty());

    // Sticks are no electronic kit: they give a connection event, marked true, but neither their
    // coming nor their going brings a banner.
    update({{"VX2:ABCD", "s-1"}});
    EXPECT_EQ(connections().last().parameters.at(1).second, QVariant(true));
    sensors().cleared(&volume);
    EXPECT_EQ(banners.count(), 2);
    // Three updates and two clears make five reports from the library, and at least that many
    // wake-lock reports.
    EXPECT_GE(wakeLockReports, 5);
}

TEST_F(SensorsModelTest, ACountChangeStartsTheRawLinkAndThePadZonesLater)
{
    // Gives the assignment a zone to send, which the last check counts.
    preferences.setInt(AssignmentModel::zoneKey(2, "_midiNote0"), 38);
    update({{"VX2:ABCD", "s-1"}});
    EXPECT_EQ(takeCalls({"setupDrumKit"}).size(), 1u);
    EXPECT_EQ(preferences.getBool(SensorsModel::kDidConnectToDevicesKey), true);

    advance(299);
    EXPECT_TRUE(takeCalls({"connectToRawBLE", "setDrumKitPad"}).empty());
    advance(1);
    EXPECT_EQ(takeCalls({"connectToRawBLE", "setDrumKitPad"}), std::vector<std::string>{"connectToRawBLE()"});
    // loadAssignment 1 s after the raw link; it sends its first zone 1 s later.
    advance(1999);
    EXPECT_TRUE(takeCalls({"setDrumKitPad"}).empty());
    // Now 2300 ms after the report: 300 to the raw link, 1000 to the loading and 1000 to the first
    // zone.
    advance(1);
    EXPECT_EQ(takeCalls({"setDrumKitPad"}).size(), 1u);
}

TEST_F(SensorsModelTest, OwnRowsBeatPresetRowsUnderTheDisplayName)
{
    storeRows(QStringLiteral("Drumbox X10"), QStringLiteral("Acme"), {{1, 38}}, true);
    // The device's own row, which remembers the preset DB-10 it came from. It wins over the preset
    // row stored under the same name, so note 40 is sent and not 38.
    storeRows(QStringLiteral("Drumbox X10"), QStringLiteral("Acme"), {{1, 40}}, false,
              QStringLiteral("DB-10"));
    update({{"Drumbox X10", "u-1"}});

    const auto sent = takeCalls({"sendDrumKitAssignment"});
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].find("\"midi_note\":40"), std::string::npos) << sent[0];
    const auto& match = models.get<ElectronicDrumKitModel>()->matchedKit();
    ASSERT_TRUE(match);
    // The match carries the name of the original preset, and rows with such an origin do not count
    // as the user's own.
    EXPECT_EQ(match->deviceName, QStringLiteral("DB-10"));
    EXPECT_FALSE(match->userDefined);
    EXPECT_EQ(presentedScreens, 0);
    EXPECT_TRUE(log.contains(QStringLiteral("@0 DrumKitModel.loadSelectedDrumKit(0, false)")));
}

TEST_F(SensorsModelTest, LearnedRowsAreTheUsersOwnSetUp)
{
    // Neither a maker nor an original preset is given, which makes the match userDefined and
    // leaves manufacturerName null in the report.
    storeRows(QStringLiteral("Drumbox X10"), std::nullopt, {{1, 38}, {0, 36}}, false);
    update({{"Drumbox X10", "u-1"}});
    const auto& match = models.get<ElectronicDrumKitModel>()->matchedKit();
    ASSERT_TRUE(match);
    EXPECT_TRUE(match->userDefined);
    settle();
    ASSERT_TRUE(waitFor([this] { return connectReports().size() == 1; }));
    EXPECT_EQ(connectReports()[0], (nlohmann::json{{"deviceName", "Drumbox X10"},
                                                   {"manufacturerName", nullptr},
                                                   {"midiDeviceName", "Drumbox X10"}}));
}

TEST_F(SensorsModelTest, TheLongestMatchingPresetIsCopiedForTheDevice)
{
    // A preset name may list several models with a slash between them, and hyphens do not count:
    // XY-10 matches XY10 Drums with four characters, against two for XY. The preset Z/ has an
    // empty part after its slash, which must not win the device.
    storeRows(QStringLiteral("XY"), QStringLiteral("Acme"), {{1, 30}}, true);
    storeRows(QStringLiteral("XY-10/XY-20"), QStringLiteral("Acme"), {{1, 38}, {0, 36}}, true);
    storeRows(QStringLiteral("Z/"), QStringLiteral("Other"), {{1, 31}}, true);
    update({{"XY10 Drums", "XY10 Drums"}});

    // The preset's two rows are now stored as the device's own, with the preset's name kept as
    // their origin.
    const auto own = await(assignments->fetchAssignments(QStringLiteral("XY10 Drums"), false));
    ASSERT_EQ(own.size(), 2u);
    EXPECT_EQ(own[0].originalPresetName, QStringLiteral("XY-10/XY-20"));
    const auto sent = takeCalls({"sendDrumKitAssignment"});
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].find("\"original_preset_name\":\"XY-10/XY-20\""), std::string::npos) << sent[0];
    ASSERT_TRUE(waitFor([this] { return connectReports().size() == 1; }));
    // The server gets the preset's name and maker next to the name under which the device reported
    // itself.
    EXPECT_EQ(connectReports()[0], (nlohmann::json{{"deviceName", "XY-10/XY-20"},
                                                   {"manufacturerName", "Acme"},
                                                   {"midiDeviceName", "XY10 Drums"}}));
    EXPECT_EQ(presentedScreens, 1);
}

TEST_F(SensorsModelTest, AmongEquallyLongMatchesTheFirstPresetWins)
{
    // Both names contain XY10, so neither match is longer, and the order of storing decides.
    storeRows(QStringLiteral("AB-1/XY10"), QStringLiteral("Acme"), {{1, 30}}, true);
    storeRows(QStringLiteral("XY10/CD-2"), QStringLiteral("Acme"), {{1, 31}}, true);
    update({{"XY10 Drums", "XY10"}});
    EXPECT_EQ(models.get<ElectronicDrumKitModel>()->matchedKit()->deviceName, QStringLiteral("AB-1/XY10"));
}

TEST_F(SensorsModelTest, TheDetectedScreenShowsOncePerDeviceAndNeverDuringTheGuide)
{
    update({{"Drumbox X10", "u-1"}});
    EXPECT_EQ(presentedScreens, 1);
    EXPECT_FALSE(models.get<ElectronicDrumKitModel>()->matchedKit());
    // A device that goes and comes back still counts as shown, since the mark is a preference
    // under its id and not part of the list.
    sensors().cleared(nullptr);
    update({{"Drumbox X10", "u-1"}});
    EXPECT_EQ(presentedScreens, 1);

    // With the guide started, the screen is held back and the device is not marked as shown, so
    // this connection does not use up its one showing.
    models.get<OnboardingModel>()->setStartedFromSettings(true);
    sensors().cleared(nullptr);
    update({{"Pads", "u-2"}});
    EXPECT_EQ(presentedScreens, 1);
    EXPECT_FALSE(preferences.getBool(SensorsModel::kShownDrumKitPrefix + QStringLiteral("u-2")));
}

TEST_F(SensorsModelTest, RemovingTheOwnRowsLeavesTheLibraryWithNone)
{
    update({{"Drumbox X10", "u-1"}});
    await(sensors().insertAssignments({{AssignmentType::snare, {38, 40}}},
                                      models.get<ElectronicDrumKitModel>()));
    EXPECT_TRUE(models.get<ElectronicDrumKitModel>()->matchedKit()->userDefined);
    takeCalls();

    await(sensors().removeAssignments(models.get<ElectronicDrumKitModel>()));
    const auto sent = takeCalls({"sendDrumKitAssignment"});
    ASSERT_FALSE(sent.empty());
    // An explicit empty list has to go last, as simply sending nothing would leave the library
    // with the rows from before.
    EXPECT_EQ(sent.back(), "sendDrumKitAssignment([])");
    EXPECT_TRUE(await(assignments->fetchAssignments(QStringLiteral("Drumbox X10"), false)).empty());
}

TEST_F(SensorsModelTest, ResendingSendsTheFirstKitsStoredRowsWithoutANewMatchReport)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<int, int>> presetRows; // stored as presets under the display name
        std::vector<std::pair<int, int>> ownRows;    // the device's own
        std::vector<int> sentNotes;
    };
    // The order of choice is the device's own rows, then presets under its display name, then
    // nothing. In the last case one call still goes out, with an empty list.
    const Case cases[] = {
        {"own rows win", {{12, 35}}, {{12, 60}, {11, 61}}, {60, 61}},
        {"else the preset rows", {{12, 35}}, {}, {35}},
        {"else none", {}, {}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        update({{"Drumbox X10", "u-1"}});
        // Each connection reports itself once, without waiting for the answer:
        // this one's report must be in before the resend is counted.
        const int connections = int(&c - cases) + 1;
        // The server keeps its requests from case to case, so the expected totals are 1, 2 and 3.
        ASSERT_TRUE(waitFor([&] { return int(connectReports().size()) == connections; }));
        // Rows are stored only after the device has connected, so the connection cannot have sent
        // them and the notes below must come from the resend.
        if (!c.presetRows.empty())
        {
            storeRows(QStringLiteral("Drumbox X10"), QStringLiteral("Acme"), c.presetRows, true);
        }
        if (!c.ownRows.empty())
        {
            storeRows(QStringLiteral("Drumbox X10"), std::nullopt, c.ownRows, false);
        }
        QSignalSpy matches(models.get<ElectronicDrumKitModel>(), &StateModel::changed);
        const int reports = int(connectReports().size());
        takeCalls();

        await(sensors().resendAssignments());
        settle();
        const auto sent = takeCalls({"sendDrumKitAssignment"});
        ASSERT_EQ(sent.size(), 1u);
        std::vector<int> notes;
        static const QRegularExpression note(QStringLiteral(R"("midi_note":(\d+))"));
        for (const auto& match : note.globalMatch(QString::fromStdString(sent.front())))
        {
            notes.push_back(match.captured(1).toInt());
        }
        EXPECT_EQ(notes, c.sentNotes);
        EXPECT_EQ(matches.count(), 0);
        EXPECT_EQ(int(connectReports().size()), reports);

        // Leaves no device and no rows behind: own rows of the first case would otherwise win in
        // the second, and the presets would be sent in the third, which expects none.
        sensors().cleared(nullptr);
        await(assignments->removeAssignments(QStringLiteral("Drumbox X10")));
        await(database->database().submit<void>(
            [](SqlConnection& db) { db.execute("DELETE FROM assignments WHERE is_preset = 1"); }));
    }
}

TEST_F(SensorsModelTest, AnUnplugDuringAWaitingReportEndsWithAnEmptyList)
{
    // Gives the report a preset to find and copy, so that it has database work to wait for when
    // the empty report comes in.
    storeRows(QStringLiteral("XY-10/XY-20"), QStringLiteral("Acme"), {{1, 38}}, true);
    ASSERT_TRUE(
        fake.post({QStringLiteral("handleAvailableMidiDevicesUpdated"), report({{"XY10 Drums", "XY10"}})}));
    // Posted without waiting for the first report to finish, so that the two can overlap.
    ASSERT_TRUE(fake.post({QStringLiteral("handleAvailableMidiDevicesEmpty")}));
    // Both end with a wake-lock report, whichever runs last.
    ASSERT_TRUE(waitFor([this] { return wakeLockReports == 2; }));
    // Leaves time for late work of the first report, which must not put the device back into the
    // list.
    settle();
    EXPECT_TRUE(sensors().items().isEmpty());
}

} // namespace
} // namespace kadenzo::test
