// The device list of the connection flow: its title, body and buttons for
// the connected devices, the rows' placement radios with their guard, the
// kit rows' configuration line, where rows and buttons lead, and "Done".
#include "device_list_fixture.h"
#include "shared_widgets_test_support.h"

#include "models/state/electronic_drum_kit_model.h"
#include "models/state/sensors_model.h"
#include "screens/connection/connection_flow.h"
#include "screens/connection/device_connected_item.h"
#include "screens/connection/device_list_screen.h"
#include "screens/connection/sensor_config_screen.h"
#include "screens/connection/sensor_placement_widget.h"
#include "support/foreign_window_colour.h"
#include "utils/navigation/connection_screen_presenter.h"
#include "utils/styles/theme.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/buttons/pressable_text.h"
#include "widgets/connection/device_activity_animations.h"
#include "widgets/page/page_scaffold.h"
#include "widgets/page/styled_label.h"

#include <QLineEdit>
#include <QScrollArea>

namespace kadenzo::test
{
namespace
{

// Each pair is a name and an id, as connectDevices takes them. Its reports give every device the
// same battery, firmware and other details, so only these two values can tell a stick, a set and a
// kit apart.
const std::pair<QString, QString> kStick{QStringLiteral("VX1 Stick"), QStringLiteral("u-stick")};
const std::pair<QString, QString> kSet{QStringLiteral("VX2:AB12"), QStringLiteral("u-set")};
const std::pair<QString, QString> kKit{QStringLiteral("Drumbox Z9"), QStringLiteral("u-kit")};

class DeviceListTest : public DeviceListFixture
{
protected:
    // The page gets the fixture's ticker and clock, so time in these tests moves with advance()
    // and not with the machine's clock.
    DeviceListScreen* openList()
    {
        auto* page = new DeviceListScreen(models, screens, &navigator, &ticker, &clock);
        open(page);
        return page;
    }
    static QString leftItem(const DeviceListScreen& page)
    {
        // A missing item reads as an empty text, which is why an empty `left` in the cases below
        // stands for no button.
        PressableText* item = page.scaffold()->leftItem();
        return item ? item->text() : QString();
    }
    static QString rightItem(const DeviceListScreen& page)
    {
        PressableText* item = page.scaffold()->rightItem();
        return item ? item->text() : QString();
    }
};

TEST_F(DeviceListTest, TitleBodyAndButtonsFollowTheConnectedDevices)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<QString, QString>> devices;
        QString title;
        bool searching;
        bool hub;
        int rows;
        QString left; // empty: none
        bool done;
        QString picture;
    };
    // No devices give the searching picture, and sticks and kits give one row each with "Done". A
    // set changes the whole page to the hub: with three devices connected the title is "My
    // Devices" instead of a count, there are no rows, and "Close" on the left replaces "Done".
    const Case cases[] = {
        {"nothing", {}, "0 Devices", true, false, 0, {}, true, {}},
        {"one kit", {kKit}, "1 Device", false, false, 1, {}, true, {}},
        {"a sensor and a kit", {kStick, kKit}, "2 Devices", false, false, 2, {}, true, "device_list_rows"},
        {"a set among others",
         {kStick, kSet, kKit},
         "My Devices",
         false,
         true,
         0,
         "Close",
         false,
         "device_list_hub"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        connectDevices(c.devices);
        // Drops what the report itself sent, so that the next check counts only the calls made by
        // opening the page.
        takeCalls();
        DeviceListScreen* page = openList();
        EXPECT_EQ(calls({"requestSensors"}), std::vector<std::string>{"requestSensors()"});
        EXPECT_EQ(page->title(), c.title);
        auto* searching = page->findChild<NoSensorsAnimationWidget*>();
        EXPECT_EQ(searching != nullptr, c.searching);
        // Without devices the picture stands without its text.
        EXPECT_EQ(page->findChild<StyledLabel*>(QStringLiteral("searchingTitle")), nullptr);
        EXPECT_EQ(page->findChild<QWidget*>(QStringLiteral("Volantix2ConfigScreen")) != nullptr, c.hub);
        EXPECT_EQ(page->showsHub(), c.hub);
        EXPECT_EQ(page->rows().size(), c.rows);
        EXPECT_EQ(leftItem(*page), c.left);
        EXPECT_EQ(rightItem(*page), QStringLiteral("All Devices"));
        EXPECT_EQ(page->doneButton() != nullptr, c.done);
        if (c.done)
        {
            EXPECT_EQ(page->doneButton()->title(), QStringLiteral("Done"));
        }
        if (!c.picture.isEmpty())
        {
            screenshot(c.picture);
        }
        // A later report rebuilds the page: only the rows' requests stay once.
        connectDevices(c.devices);
        EXPECT_TRUE(calls({"requestSensors"}).empty());
        // The cases share one fixture, so each one takes its page away before the next opens its
        // own.
        navigator.popToFirst();
        ASSERT_TRUE(flushEvents());
    }
}

TEST_F(DeviceListTest, AnotherDeviceJoiningKeepsTheRowsAndTheirGuard)
{
    connectDevices({kStick});
    DeviceListScreen* page = openList();
    // value(0) gives null for an empty list where at(0) would be out of range, so the assertion
    // below can report a missing row.
    DeviceConnectedItem* stick = page->rows().value(0);
    ASSERT_NE(stick, nullptr);
    stick->changedSensorPlacement(SensorPlacement::foot);
    // The kit is reported ahead of the stick, so the stick's row has to move from index 0 to index
    // 1. Comparing the pointer below shows that the same widget moved and was not built anew,
    // which is what lets its tap guard outlive the report.
    connectDevices({kKit, kStick});
    ASSERT_EQ(page->rows().size(), 2);
    EXPECT_EQ(page->title(), QStringLiteral("2 Devices"));
    EXPECT_EQ(page->rows().at(0)->sensorId(), kKit.second);
    EXPECT_EQ(page->rows().at(1), stick);
    // Within 2 s of the accepted tap, also across the report.
    takeCalls();
    stick->changedSensorPlacement(SensorPlacement::stick);
    EXPECT_TRUE(calls({"setSensorPlacement"}).empty());
}

TEST_F(DeviceListTest, APlacementTapWithinTwoSecondsOfAnAcceptedOneIsDropped)
{
    connectDevices({kStick});
    DeviceListScreen* page = openList();
    // The radio is looked up again for each use, so no pointer is kept across a change of the
    // rows.
    const auto radio = [page](SensorPlacement placement) { return page->rows().value(0)->radio(placement); };
    takeCalls();
    usageEvents.clear();
    struct Step
    {
        int atMs; // since the first tap
        SensorPlacement tapped;
        bool accepted;
        SensorPlacement shown;
    };
    // The guard counts from the last accepted tap. The tap at 1999 ms is 1 ms too early and is
    // dropped; it does not start the 2 s again, so the one at 2000 ms passes. The tap at 4500 ms
    // comes 2500 ms after that and passes as well.
    const Step steps[] = {
        {0, SensorPlacement::foot, true, SensorPlacement::foot},
        {1999, SensorPlacement::stick, false, SensorPlacement::foot},
        {2000, SensorPlacement::stick, true, SensorPlacement::stick},
        // The selected radio again: accepted, logged and sent again.
        {4500, SensorPlacement::stick, true, SensorPlacement::stick},
    };
    // The selected kit goes to the sensor a while after each accepted tap;
    // it is read from the database on its worker, so it arrives later.
    std::vector<std::string> kitCalls;
    // Taking the calls empties the record, so both kinds are taken together: placements are
    // returned, while kit calls pile up in kitCalls for the checks after the loop. The waits
    // further down call this only for that second effect.
    const auto placementCalls = [&]
    {
        std::vector<std::string> placements;
        for (const std::string& call : calls({"setSensorPlacement", "setupDrumKitWithDevice"}))
        {
            (call.rfind("setSensorPlacement", 0) == 0 ? placements : kitCalls).push_back(call);
        }
        return placements;
    };
    int now = 0;
    int accepted = 0;
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.atMs);
        // The steps give absolute times and the clock takes differences, so it moves by 0, 1999, 1
        // and 2500 ms.
        advance(step.atMs - now);
        now = step.atMs;
        press(radio(step.tapped));
        // The foot goes out as 1 and the stick as 0, so the first tap must send
        // "setSensorPlacement(1, u-stick)".
        const std::string foot = step.tapped == SensorPlacement::foot ? "1" : "0";
        EXPECT_EQ(placementCalls(),
                  step.accepted ? std::vector<std::string>{"setSensorPlacement(" + foot + ", u-stick)"}
                                : std::vector<std::string>{});
        accepted += step.accepted ? 1 : 0;
        // The count follows the accepted taps only, so it stays at 1 after the dropped tap at 1999
        // ms.
        EXPECT_EQ(sensorEvents().size(), accepted);
        EXPECT_TRUE(radio(step.shown)->isSelected());
        EXPECT_FALSE(
            radio(step.shown == SensorPlacement::foot ? SensorPlacement::stick : SensorPlacement::foot)
                ->isSelected());
        // The model has to agree with the radios after a dropped tap too: at 1999 ms both still
        // say foot.
        EXPECT_EQ(models.get<SensorsModel>()->getSensor(kStick.second)->placement, step.shown);
    }
    EXPECT_EQ(sensorEvents(), QStringList(3, QStringLiteral("sensor_placement_changed")));
    // The taps at 0 and 2000 ms have sent theirs; the one at 4500 ms sends at 5000 ms.
    advance(499);
    ASSERT_TRUE(waitFor(
        [&]
        {
            placementCalls();
            return kitCalls.size() >= 2;
        }));
    EXPECT_EQ(kitCalls.size(), 2u);
    advance(1);
    ASSERT_TRUE(waitFor(
        [&]
        {
            placementCalls();
            return kitCalls.size() >= 3;
        }));
    for (const std::string& call : kitCalls)
    {
        EXPECT_EQ(call.rfind("setupDrumKitWithDevice([", 0), 0u) << call;
        // The last 9 characters are " u-stick)" with the space and the bracket, so the kit must be
        // addressed to the tapped sensor. The kit's contents in between are left unchecked.
        EXPECT_EQ(call.substr(call.size() - 9), " u-stick)") << call;
    }
}

TEST_F(DeviceListTest, AKitRowFollowsTheMatchedPresetAndShowsNoBatteryOrRadios)
{
    connectDevices({kStick, kKit});
    ElectronicDrumKitModel& eKit = *models.get<ElectronicDrumKitModel>();
    // Clears the match before the page opens, so that the row starts from "Not Configured". The
    // second updateMatch comes while the page is open, and the same row object must change its
    // text.
    eKit.updateMatch(std::nullopt, std::nullopt);
    DeviceListScreen* page = openList();
    ASSERT_EQ(page->rows().size(), 2);
    DeviceConnectedItem* sensor = page->rows().at(0);
    DeviceConnectedItem* kit = page->rows().at(1);
    EXPECT_EQ(sensor->nameText(), QStringLiteral("VX1 Stick"));
    EXPECT_EQ(sensor->batteryText(), QStringLiteral("57%"));
    EXPECT_NE(sensor->radio(SensorPlacement::stick), nullptr);
    EXPECT_EQ(kit->configurationText(), QStringLiteral("Not Configured"));
    // A kit's row has no placement radios, so radio() gives null for it; check for that before
    // pressing one.
    EXPECT_EQ(kit->radio(SensorPlacement::stick), nullptr);
    eKit.updateMatch(DeviceName{QStringLiteral("Acme"), QStringLiteral("K-100"), false}, std::nullopt);
    EXPECT_EQ(kit->configurationText(), QStringLiteral("Configured as Acme K-100"));
    screenshot(QStringLiteral("device_list_sensor_and_kit"));
    // The page's own background shows between the rows, whatever the desktop's window colour.
    EXPECT_EQ(colourUnderForeignWindow(page, sensor->parentWidget(), gapBetween(sensor, kit)),
              Theme::pageBackground);
}

TEST_F(DeviceListTest, ASensorRowOpensItsPageAndAKitRowTheConnectedPage)
{
    connectDevices({kStick, kKit});
    DeviceListScreen* page = openList();
    press(page->rows().at(0));
    ASSERT_TRUE(settleAnimations(navigator));
    auto* sensorPage = topAs<SensorConfigScreen>();
    ASSERT_NE(sensorPage, nullptr);
    EXPECT_EQ(sensorPage->nameField()->text(), QStringLiteral("VX1 Stick"));
    // The page's own background shows in the details' margin, whatever the desktop's window colour.
    auto* details = sensorPage->findChild<QScrollArea*>(QStringLiteral("sensorDetails"));
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(colourUnderForeignWindow(sensorPage, details->widget(), QPoint(4, 4)), Theme::pageBackground);
    navigator.pop();
    ASSERT_TRUE(settleAnimations(navigator));
    // The list stays in the navigator below the sensor's page, so going back must show the same
    // object and not a new list.
    ASSERT_EQ(top(), page);

    press(page->rows().at(1));
    EXPECT_TRUE(deviceDetected.isShown());
    // Over everything: on the root's navigator.
    ASSERT_NE(root.currentPage(), nullptr);
    EXPECT_EQ(root.currentPage()->objectName(), QStringLiteral("ElectronicKitConnectedScreen"));
    // A second tap while it is shown opens nothing more.
    const int routes = root.routeCount();
    screens.presentDeviceDetected(page);
    EXPECT_EQ(root.routeCount(), routes);
    // The connected page lies on the root's navigator, so it is popped there; the left pane still
    // has the list on top.
    root.pop();
    ASSERT_TRUE(settleAnimations(root));
    EXPECT_FALSE(deviceDetected.isShown());
    EXPECT_EQ(top(), page);
}

TEST_F(DeviceListTest, DoneAndCloseSendTheSelectedKitThenCloseTheFlow)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<QString, QString>> devices;
    };
    // The kit alone gives a page with "Done", and the set gives the hub, whose "Close" is the
    // scaffold's left item. The button is chosen below by whether doneButton() exists.
    const Case cases[] = {{"Done", {kKit}}, {"Close", {kSet}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        connectDevices(c.devices);
        // With devices already connected the flow opens on the device list and not on the
        // Bluetooth search.
        QFuture<bool> flow = ConnectionScreenPresenter(screens).showConnectionScreen(&navigator, false);
        ASSERT_TRUE(settleAnimations(navigator));
        auto* page = topAs<DeviceListScreen>();
        ASSERT_NE(page, nullptr);
        takeCalls();
        QWidget* button =
            page->doneButton() ? static_cast<QWidget*>(page->doneButton()) : page->scaffold()->leftItem();
        press(button);
        ASSERT_TRUE(waitFor([&] { return flow.isFinished(); }));
        // The bracket in "setupDrumKit(" matters: without it the prefix would also match
        // setupDrumKitWithDevice, which sends the kit to a single sensor, and could upset the
        // count of two.
        const std::vector<std::string> sent = calls({"setupDrumKit(", "stopBluetoothDiscovery"});
        ASSERT_EQ(sent.size(), 2u);
        // The kit is sent before the page goes, which ends the flow.
        EXPECT_EQ(sent[0].rfind("setupDrumKit([", 0), 0u) << sent[0];
        EXPECT_EQ(sent[1], "stopBluetoothDiscovery()");
        ASSERT_TRUE(settleAnimations(navigator));
        EXPECT_EQ(navigator.routeCount(), 1);
    }
}

TEST_F(DeviceListTest, AllDevicesSwapsInTheBluetoothSearchAndTheFlowGoesOn)
{
    connectDevices({kSet});
    QFuture<bool> flow = ConnectionScreenPresenter(screens).showConnectionScreen(&navigator, false);
    ASSERT_TRUE(settleAnimations(navigator));
    auto* page = topAs<DeviceListScreen>();
    ASSERT_NE(page, nullptr);
    takeCalls();
    press(page->scaffold()->rightItem());
    EXPECT_EQ(navigator.lastTransition().kind, TransitionKind::fade);
    ASSERT_TRUE(settleAnimations(navigator));
    EXPECT_EQ(topName(), QStringLiteral("BluetoothConnectionScreen"));
    // Still two routes: the search took the list's place instead of being pushed on top of it. The
    // flow's future stays open across the swap, and discovery is not stopped.
    EXPECT_EQ(navigator.routeCount(), 2);
    EXPECT_FALSE(flow.isFinished());
    EXPECT_TRUE(calls({"stopBluetoothDiscovery"}).empty());
    // A second request while the flow is open opens nothing.
    QFuture<bool> second = ConnectionScreenPresenter(screens).showConnectionScreen(&navigator, false);
    ASSERT_TRUE(second.isFinished());
    EXPECT_FALSE(second.result());
    // The search is now the flow's only page, so popping it ends the flow, and discovery is
    // stopped exactly once.
    navigator.pop();
    ASSERT_TRUE(waitFor([&] { return flow.isFinished(); }));
    EXPECT_EQ(calls({"stopBluetoothDiscovery"}), std::vector<std::string>{"stopBluetoothDiscovery()"});
}

} // namespace
} // namespace kadenzo::test
