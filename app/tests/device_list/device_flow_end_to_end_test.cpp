// The connection flow on the real native library with its virtual devices
// (kadenzo_library_virtual_devices): a kit offered as a MIDI input is
// connected from the Bluetooth search, the flow switches to the device
// list, the kit's connected page shows once, and "Done" ends the flow.
#include "device_list_fixture.h"
#include "virtual_devices_client.h"

#include "models/state/bluetooth_devices_model.h"
#include "models/state/sensors_model.h"
#include "screens/connection/bluetooth_connection_screen.h"
#include "screens/connection/connection_button.h"
#include "screens/connection/connection_widget.h"
#include "screens/connection/device_connected_item.h"
#include "screens/connection/device_list_screen.h"
#include "screens/onboarding/ekit/electronic_kit_connected_screen.h"
#include "utils/navigation/connection_screen_presenter.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/buttons/pressable_text.h"
#include "widgets/page/onboarding_bottom_widget.h"

namespace kadenzo::test
{
namespace
{

const QString kLibrary = QString::fromUtf8(KADENZO_VIRTUAL_DEVICES_LIBRARY_PATH);
const QString kKit = QStringLiteral("Drumbox Z9");

class DeviceFlowEndToEnd : public DeviceListFixture
{
protected:
    DeviceFlowEndToEnd() : DeviceListFixture(kLibrary), devices(kLibrary) {}

    void SetUp() override
    {
        ASSERT_TRUE(devices.isBound()) << "the library lacks the virtual devices";
        ASSERT_TRUE(devices.installPorts());
        TestHttpServer::Response empty;
        empty.body = "{}";
        server.Route("/electronic-drum-kits/connect", empty);
        // The app's hook: the detected kit's page over everything.
        onDeviceDetected = [this] { deviceDetected.presentScreen(&root, screens); };
    }

    // Waits for `condition` while the fixture's clock runs on.
    bool runUntil(const std::function<bool()>& condition)
    {
        return waitLong(
            [&]
            {
                advance(100);
                return condition();
            });
    }

    VirtualDevicesClient devices;
};

TEST_F(DeviceFlowEndToEnd, AnOfferedKitIsConnectedFromTheSearchAndTheFlowEndsWithDone)
{
    ASSERT_TRUE(devices.addKit(kKit, QStringLiteral("kit-z9")));
    QFuture<bool> flow = ConnectionScreenPresenter(screens).showConnectionScreen(&navigator, false);
    auto* search = topAs<BluetoothConnectionScreen>();
    ASSERT_NE(search, nullptr);

    ConnectionButton* row = nullptr;
    ASSERT_TRUE(runUntil(
        [&]
        {
            for (ConnectionButton* shown : search->content()->rows())
            {
                if (shown->nameText().trimmed() == kKit)
                {
                    row = shown;
                }
            }
            return row != nullptr;
        }))
        << "the kit was not offered";
    EXPECT_EQ(row->stateText(), QStringLiteral("Not Connected"));
    press(row);

    SensorsModel& sensors = *models.get<SensorsModel>();
    ASSERT_TRUE(runUntil([&] { return !sensors.items().isEmpty() && sensors.items().first().name == kKit; }));
    // The flow switched to the list; the kit's connected page shows once, over everything.
    ASSERT_TRUE(runUntil([&] { return topName() == QLatin1String("DeviceListScreen"); }));
    EXPECT_EQ(navigator.routeCount(), 2);
    ASSERT_TRUE(runUntil([&] { return qobject_cast<ElectronicKitConnectedScreen*>(root.currentPage()); }));
    EXPECT_EQ(presentedScreens, 1);
    EXPECT_EQ(root.routeCount(), 2);
    auto* connected = qobject_cast<ElectronicKitConnectedScreen*>(root.currentPage());
    ASSERT_EQ(connected->buttons()->textButton()->text(), QStringLiteral("Close"));
    press(connected->buttons()->textButton());
    ASSERT_TRUE(settleAnimations(root));
    EXPECT_EQ(root.routeCount(), 1);
    auto* list = topAs<DeviceListScreen>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(presentedScreens, 1);
    ASSERT_EQ(list->rows().size(), 1);
    EXPECT_EQ(list->rows().first()->configurationText(), QStringLiteral("Not Configured"));
    EXPECT_EQ(list->title(), QStringLiteral("1 Device"));

    EXPECT_TRUE(models.get<BluetoothDevicesModel>()->connectionScreenShown);
    press(list->doneButton());
    ASSERT_TRUE(waitLong([&] { return flow.isFinished(); }));
    EXPECT_TRUE(flow.result());
    ASSERT_TRUE(settleAnimations(navigator));
    EXPECT_EQ(navigator.routeCount(), 1);
    EXPECT_FALSE(models.get<BluetoothDevicesModel>()->connectionScreenShown);
}

} // namespace
} // namespace kadenzo::test
