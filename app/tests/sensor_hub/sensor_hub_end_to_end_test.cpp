// The foot sensor page on the library's test build with virtual devices,
// through the bridge: the scripted second-generation set (relay application
// 0x010203) answers as a real set does, so the page shows its pedal block,
// and the page's choices reach the set's wire as its pedal-style and
// pedal-role parameters.
#include "device_fixture.h"
#include "shared_widgets_test_support.h"
#include "virtual_devices_client.h"

#include "models/state/firmware_model.h"
#include "models/state/sensors_model.h"
#include "screens/connection/volantix_2_foot_screen.h"
#include "services/kadenzo_interop_sender.h"
#include "support/context_models.h"
#include "utils/context/app_context.h"
#include "widgets/hardware/heel_position_row.h"
#include "widgets/hardware/pedal_assignment_row.h"
#include "widgets/hardware/pedal_playing_style_row.h"
#include "widgets/hardware/pedal_playing_style_widget.h"
#include "widgets/hardware/pedal_radio_choice.h"
#include "widgets/navigation/kadenzo_navigator.h"

#include <QLabel>
#include <QTest>

namespace kadenzo::test
{
namespace
{

using Bytes = VirtualDevicesClient::Bytes;

const QString kLibrary = QString::fromUtf8(KADENZO_VIRTUAL_DEVICES_LIBRARY_PATH);

Bytes parameter(std::uint8_t id, std::uint8_t v0, std::uint8_t v1, std::uint8_t v2, std::uint8_t v3)
{
    return {0x30, 0, 0, 0, id, v0, v1, v2, v3};
}

void click(QWidget* widget)
{
    ASSERT_NE(widget, nullptr);
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

class SensorHubEndToEnd : public DeviceFixture
{
protected:
    SensorHubEndToEnd()
        : DeviceFixture(kLibrary), devices(kLibrary), navigator(new QLabel(QStringLiteral("Devices")))
    {
    }

    void SetUp() override
    {
        ASSERT_TRUE(devices.isBound()) << "the library lacks the virtual devices";
        ASSERT_TRUE(devices.installPorts());
        TestHttpServer::Response answer;
        answer.body = "{}";
        server.Route("/firmware/updates/public", answer);
        appContext().sender = [this]() -> KadenzoInteropSender* { return &interop->sender(); };
        texts = [](const QString& key) { return appContext().localizations()->templateText(key); };
        showAt(navigator, QSize(900, 900));
    }
    void TearDown() override { appContext().sender = {}; }

    int count(const QString& set, const Bytes& payload)
    {
        const auto received = devices.receivedBySet(set, payload.front());
        return int(std::count(received.begin(), received.end(), payload));
    }

    VirtualDevicesClient devices;
    // The fixture's models are the context's while it lives.
    ContextModels contextModels{models};
    Navigator navigator;
};

TEST_F(SensorHubEndToEnd, TheScriptedSetsRelayShowsThePedalBlockAndItsChoicesReachTheSet)
{
    // Stored before the set connects: soft with the heel down, the right
    // pedal on the kick.
    preferences.setInt(QStringLiteral("pedalPlayingStyle"), 0);
    preferences.setInt(QStringLiteral("pedalHeelPosition"), 0);
    preferences.setInt(QStringLiteral("hapticsStrength"), 2);
    const QString set = QStringLiteral("vx2-hub");
    ASSERT_TRUE(devices.addSet(QStringLiteral("VX2:HUB"), set));
    connectOffered(QStringLiteral("VX2:HUB"));
    FirmwareModel& firmware = *models.get<FirmwareModel>();
    ASSERT_TRUE(waitLong([&] { return firmware.relay() && firmware.stickA() && firmware.stickB(); }));
    EXPECT_EQ(firmware.relayAppVersion(), QStringLiteral("10203"));
    EXPECT_TRUE(firmware.supportsPedalAssignments());
    // The set's haptics once its records are in, its pedal settings as
    // stored 49 ms later.
    ASSERT_TRUE(waitLong([&] { return count(set, parameter(6, 0, 0, 0, 2)) >= 1; }));
    advance(49);
    ASSERT_TRUE(waitLong([&] { return count(set, parameter(15, 0, 0, 2, 4)) >= 1; }));
    ASSERT_TRUE(waitLong([&] { return count(set, parameter(8, 0, 66, 34, 30)) >= 1; }));

    auto* page = new Volantix2FootScreen(models);
    PushOptions options;
    options.showModal = true;
    options.animated = false;
    ASSERT_TRUE(KadenzoNavigator::push(&navigator, page, options));
    ASSERT_TRUE(waitLong([&] { return page->panelShown(); }));
    ASSERT_NE(page->assignmentRow(PedalAssignmentDirection::right), nullptr);

    // Heel up, then medium: the heel-up flag with 68, 102, 30.
    click(page->heelRow()->choice(PedalHeelPosition::up));
    click(page->styleRow()->card(PedalPlayingStyle::medium));
    EXPECT_TRUE(waitLong([&] { return count(set, parameter(8, 1, 68, 102, 30)) >= 1; }));
    // The right pedal on the hi-hat: role 3 for pedal 4.
    click(page->assignmentRow(PedalAssignmentDirection::right)->choice(PedalAssignmentItem::hiHat));
    EXPECT_TRUE(waitLong([&] { return count(set, parameter(15, 0, 0, 3, 4)) >= 1; }));
}

} // namespace
} // namespace kadenzo::test
