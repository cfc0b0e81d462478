// The preset catalogue, the connection report and the kit-settings upload
// against the loopback server; the Bluetooth MIDI list.
#include "device_fixture.h"

#include "models/database/failed_request.h"
#include "models/responses/error_response.h"
#include "models/state/bluetooth_devices_model.h"
#include "models/state/electronic_drum_kit_model.h"
#include "services/localization/text_lookup.h"

#include "app_localizations.h"

#include <QSignalSpy>

#include <nlohmann/json.hpp>

namespace kadenzo::test
{
namespace
{

// A complete catalogue row with the manufacturer fixed. The cases of faulty rows differ from it in
// one field, so that field alone explains the result.
nlohmann::json row(int id, const char* device, int part, int note)
{
    return {{"id", id},
            {"deviceName", device},
            {"manufacturerName", "Acme"},
            {"assignmentPartId", part},
            {"midiNote", note}};
}

class ElectronicKitTest : public DeviceFixture
{
protected:
    // Sets the reply to the next catalogue request; a test calls it again before each request to
    // change the body.
    void answerCatalogue(const nlohmann::json& body)
    {
        TestHttpServer::Response response;
        response.body = QByteArray::fromStdString(body.dump());
        server.Route("/electronic-drum-kits", response);
    }
    QStringList presetDevices()
    {
        QStringList names;
        for (const DeviceName& name : await(assignments->fetchPresetNames()))
        {
            names.append(name.deviceName);
        }
        // Sorted so that a comparison doesn't depend on the order in which the database returns
        // the names.
        names.sort();
        return names;
    }
    // Waits for the future and turns its failure into a value that a test can examine later. A
    // future that succeeds gives a null pointer.
    std::exception_ptr failureOf(QFuture<void> future)
    {
        try
        {
            await(future);
        }
        catch (...)
        {
            return std::current_exception();
        }
        return {};
    }
};

TEST_F(ElectronicKitTest, OnlyACatalogueOfTwoRowsOrMoreReplacesThePresets)
{
    storeRows(QStringLiteral("Old"), QStringLiteral("Acme"), {{1, 38}}, true);
    struct Case
    {
        const char* label;
        nlohmann::json body;
        QStringList presets;
    };
    // The cases share one database and run in this order. The first four must leave "Old" in
    // place, so each also shows that the one before it did no harm; the case that replaces it has
    // to come last. In the two faulty catalogues the first row is valid, yet "A" must not appear:
    // one bad row rejects the whole reply, not just itself.
    const Case cases[] = {
        {"empty", nlohmann::json::array(), {"Old"}},
        {"one row", nlohmann::json::array({row(1, "One", 1, 38)}), {"Old"}},
        {"missing id",
         nlohmann::json::array({row(1, "A", 1, 38),
                                {{"deviceName", "B"},
                                 {"manufacturerName", "Acme"},
                                 {"assignmentPartId", 1},
                                 {"midiNote", 40}}}),
         {"Old"}},
        {"text note",
         nlohmann::json::array({row(1, "A", 1, 38),
                                []
                                {
                                    auto r = row(2, "B", 1, 40);
                                    // The same note as text instead of a number, so that its type
                                    // is the one thing wrong with the row.
                                    r["midiNote"] = "40";
                                    return r;
                                }()}),
         {"Old"}},
        {"two rows", nlohmann::json::array({row(1, "A", 1, 38), row(2, "B", 0, 36)}), {"A", "B"}},
    };
    for (const Case& c : cases)
    {
        answerCatalogue(c.body);
        // The outcome of the request is dropped on purpose: whether a rejected catalogue also
        // fails the future isn't checked here, just which presets remain.
        failureOf(drumKitApi->getElectronicDrumKits());
        EXPECT_EQ(presetDevices(), c.presets) << c.label;
    }
}

TEST_F(ElectronicKitTest, AMatchIsReportedOnlyWithADeviceName)
{
    TestHttpServer::Response ok;
    server.Route("/electronic-drum-kits/connect", ok);
    // A model of the test's own, outside the registry, so the bridge doesn't change it and the
    // signal count comes from the two calls below.
    ElectronicDrumKitModel model(drumKitApi.get());
    QSignalSpy changes(&model, &StateModel::changed);

    // A match without a MIDI device name: the model changes, but nothing may be sent. That shows
    // below, where a single request is found after both calls.
    model.updateMatch(DeviceName{QStringLiteral("Acme"), QStringLiteral("XY-10")}, std::nullopt);
    EXPECT_EQ(changes.count(), 1);
    // The reverse: no preset but a device name. The earlier match is cleared and the report still
    // goes out.
    model.updateMatch(std::nullopt, QStringLiteral("Kit"));
    EXPECT_EQ(changes.count(), 2);
    EXPECT_FALSE(model.matchedKit());
    ASSERT_TRUE(waitFor([this] { return !server.RequestsFor("/electronic-drum-kits/connect").isEmpty(); }));
    // The wait above ends at the first request. Settling gives a surplus one time to arrive,
    // without which the count of one would prove little.
    settle();
    const auto requests = server.RequestsFor("/electronic-drum-kits/connect");
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].method, "POST");
    // Unknown names are sent as explicit nulls; leaving the keys out would fail this comparison.
    EXPECT_EQ(
        nlohmann::json::parse(requests[0].body.toStdString()),
        (nlohmann::json{{"deviceName", nullptr}, {"manufacturerName", nullptr}, {"midiDeviceName", "Kit"}}));
}

TEST_F(ElectronicKitTest, TheNameOfAUserSetUpIsTheSameWhateverItHolds)
{
    const auto english = lookupAppLocalizations(QLocale(QLocale::English));
    // Holds `english` by reference, so the localizations must live as long as the lookup is used.
    const TextLookup englishTexts = [&english](const QString& key) { return english->templateText(key); };
    // The third field marks a user's own setup, and then the two names are ignored. The extra
    // parentheses keep the commas inside the braces from splitting the macro's arguments.
    EXPECT_EQ((DeviceName{QStringLiteral("Acme"), QStringLiteral("XY-10"), true}.name(englishTexts)),
              QStringLiteral("User MIDI Setup"));
    EXPECT_EQ((DeviceName{QStringLiteral("Acme"), QStringLiteral("XY-10")}.name(englishTexts)),
              QStringLiteral("Acme XY-10"));
    // Without a manufacturer there is no leading space either.
    EXPECT_EQ((DeviceName{QString(), QStringLiteral("XY-10")}.name(englishTexts)), QStringLiteral("XY-10"));
}

TEST(AssignmentTypes, AStoredPartIdReadsBackAsItsKitPartOrAsNone)
{
    // Every id from -1 to 16; the kit parts' ids and names in the grid's order.
    const std::optional<AssignmentType> none;
    // Indexed by id + 1, since the first entry belongs to id -1: id 11 reads entry 12, the snare.
    // The ids -1 and 16 lie just outside the range in use, and gaps such as 1 and 4 inside it must
    // give none too.
    const std::optional<AssignmentType> expected[] = {none,
                                                      AssignmentType::openHiHat,
                                                      none,
                                                      AssignmentType::hiHatPedal,
                                                      AssignmentType::closedHiHat,
                                                      none,
                                                      AssignmentType::ride,
                                                      none,
                                                      none,
                                                      AssignmentType::crash,
                                                      none,
                                                      none,
                                                      AssignmentType::snare,
                                                      AssignmentType::kick,
                                                      AssignmentType::highTom,
                                                      AssignmentType::lowTom,
                                                      AssignmentType::floorTom,
                                                      none};
    for (int id = -1; id <= 16; ++id)
    {
        EXPECT_EQ(assignmentTypeForPartId(id), expected[id + 1]) << id;
        if (expected[id + 1])
        {
            // The mapping back has to agree, or a part would be stored under one id and read as
            // another.
            EXPECT_EQ(assignmentPartId(*expected[id + 1]), id);
        }
    }

    const auto english = lookupAppLocalizations(QLocale(QLocale::English));
    const TextLookup englishTexts = [&english](const QString& key) { return english->templateText(key); };
    QStringList names;
    for (int index = 0; index < kAssignmentTypeCount; ++index)
    {
        // Walks the enum by its numeric values, so the expected list is in declaration order,
        // starting with the kick, and not in the order of the part ids above. Reordering the enum
        // breaks this check.
        names.append(AssignmentContent::name(AssignmentType(index), englishTexts));
    }
    EXPECT_EQ(names, (QStringList{"Kick", "Snare", "Closed Hi-Hat", "Open Hi-Hat", "Hi-Hat Pedal", "High Tom",
                                  "Low Tom", "Floor Tom", "Crash", "Ride"}));
}

TEST_F(ElectronicKitTest, ASettingsUploadWithoutAnswerIsQueuedOnce)
{
    // Signed in before going offline, so that the upload has a token and what it lacks is an
    // answer.
    signIn();
    goOffline();
    const auto error = failureOf(
        drumKitApi->updateDrumKit(12, true, DrumKitUpdateRequest{true, std::nullopt, std::nullopt, false}));
    try
    {
        std::rethrow_exception(error);
    }
    catch (const ErrorResponse& response)
    {
        EXPECT_EQ(response.message, ErrorResponse::kNetworkIssue);
    }
    const auto rows = await(failedRequests->getErrors());
    // The failed upload leaves one row in the queue, even though the caller is told of the failure
    // as well.
    ASSERT_EQ(rows.size(), 1u);
    // The stored address is the path and query without the host, so it isn't tied to the closed
    // port. The query carries the `true` passed above.
    EXPECT_EQ(rows[0].url, QStringLiteral("/drumkits/12/settings?applyToAll=true"));
    EXPECT_EQ(rows[0].type, int(FailedRequestType::updateDrumKit));
}

TEST_F(ElectronicKitTest, ARefusedSettingsUploadFailsWithTheServersMessage)
{
    signIn();
    TestHttpServer::Response refused;
    // Unlike the offline case a reply does arrive. An error status with a readable body has to
    // surface as the server's own message, not as a network issue.
    refused.status = 500;
    refused.body = R"({"message": "kit-unknown", "status": 500, "id": null})";
    server.Route("/drumkits/12/settings?applyToAll=false", refused);
    // A request with nothing set still names its four settings, each as null, as the body check
    // below shows.
    const auto error = failureOf(drumKitApi->updateDrumKit(12, false, DrumKitUpdateRequest{}));
    try
    {
        std::rethrow_exception(error);
    }
    catch (const ErrorResponse& response)
    {
        EXPECT_EQ(response.message, QStringLiteral("kit-unknown"));
    }
    const auto requests = server.RequestsFor("/drumkits/12/settings?applyToAll=false");
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].method, "PUT");
    EXPECT_EQ(nlohmann::json::parse(requests[0].body.toStdString()),
              (nlohmann::json{{"leftHanded", nullptr},
                              {"useHiHatGesture", nullptr},
                              {"useSnareGesture", nullptr},
                              {"useRideGesture", nullptr}}));
    // A refusal is final: an upload the server has answered isn't queued, while one without an
    // answer is.
    EXPECT_TRUE(await(failedRequests->getErrors()).empty());
}

TEST(BluetoothDevices, AScanIsPublishedWhenItsTotalHasArrived)
{
    BluetoothDevicesModel model;
    QSignalSpy changes(&model, &StateModel::changed);
    // The first field is the number of devices in the scan. With one of two here the scan is
    // incomplete, so there is no signal and the total still reads 0.
    model.addAll({2, QStringLiteral("Kit A (Bluetooth MIDI IN)"), QStringLiteral("a"), QString()});
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(model.getTotalBluetoothDevices(), 0);
    // The second of two completes the scan, and both devices are published with a single signal.
    // The "yes" in the last field makes this one connected.
    model.addAll({2, QStringLiteral("Kit B"), QStringLiteral("b"), QStringLiteral("yes")});
    EXPECT_EQ(changes.count(), 1);
    ASSERT_EQ(model.items().size(), 2);
    EXPECT_EQ(model.items()[0]->state, BluetoothDeviceConnectingState::disconnected);
    EXPECT_EQ(model.items()[1]->state, BluetoothDeviceConnectingState::connected);
    // The suffix is cut from the displayed name, but the space before it stays.
    EXPECT_EQ(model.items()[0]->nameInUI(), QStringLiteral("Kit A "));

    // A listed device keeps its object; a vanished one goes.
    const auto b = model.items()[1];
    // Set by hand to a state no scan has reported, so the check below shows that the next scan
    // overwrites it in the same object.
    b->state = BluetoothDeviceConnectingState::connecting;
    // A scan of one is complete at once. It replaces the list, so Kit A, which it lacks, drops
    // out.
    model.addAll({1, QStringLiteral("Kit B"), QStringLiteral("b"), QString()});
    EXPECT_EQ(changes.count(), 2);
    ASSERT_EQ(model.items().size(), 1);
    EXPECT_EQ(model.items()[0].get(), b.get());
    EXPECT_EQ(b->state, BluetoothDeviceConnectingState::disconnected);

    // A total that arrives as text is ignored, even though "1" reads as a number: no signal, and
    // so no new list is announced.
    model.addAll({QStringLiteral("1"), QStringLiteral("Kit C"), QStringLiteral("c"), QString()});
    EXPECT_EQ(changes.count(), 2);
    model.clearDevices();
    EXPECT_EQ(model.getTotalBluetoothDevices(), 0);
}

} // namespace
} // namespace kadenzo::test
