// The second-generation set's guide and device pages on the library's test
// build with virtual devices: the scripted set appears and the guide moves
// on to its calibration clip; its battery page shows what the set reports,
// and the haptics knob's choice reaches the set.
#include "hardware_pages_fixture.h"
#include "shared_widgets_test_support.h"
#include "support/manual_frame_ticker.h"

#include "models/state/drum_kit_model.h"
#include "models/state/firmware_model.h"
#include "models/state/onboarding_model.h"
#include "models/state/sensors_model.h"
#include "screens/connection/volantix_2_battery_screen.h"
#include "screens/connection/volantix_2_haptics_screen.h"
#include "screens/onboarding/connect_device_screen.h"
#include "screens/onboarding/onboarding_video_view.h"
#include "services/clock/animation_controller.h"
#include "widgets/hardware/battery_image.h"
#include "widgets/hardware/haptics_knob.h"
#include "widgets/hardware/haptics_knob_panel.h"

#include <QMediaPlayer>

namespace kadenzo::test
{
namespace
{

const QString kSet = QStringLiteral("VX2:PAGES");
const QString kSetId = QStringLiteral("vx2-pages");

class SensorSetPeersTest : public HardwarePagesEndToEnd
{
protected:
    // Connects the scripted set from the offered list and waits for the
    // records it answers the hello with.
    void connectSet()
    {
        ASSERT_TRUE(devices.addSet(kSet, kSetId));
        connectOffered(kSet);
        FirmwareModel& firmware = *models.get<FirmwareModel>();
        ASSERT_TRUE(waitLong([&] { return firmware.relay() && firmware.stickA() && firmware.stickB(); }));
    }

    // Runs `ms` of frames on the manual ticker and clock, letting the
    // library's answers in between.
    void run(int ms)
    {
        for (int step = 0; step < ms; step += 50)
        {
            ticker.advance(std::min(50, ms - step));
            QCoreApplication::processEvents();
        }
    }

    // The haptics levels the set has been sent, in order.
    std::vector<int> hapticsSent()
    {
        std::vector<int> levels;
        for (const VirtualDevicesClient::Bytes& payload : devices.receivedBySet(kSetId, 0x30))
        {
            if (payload.size() == 9 && payload[4] == 6)
            {
                levels.push_back(payload[8]);
            }
        }
        return levels;
    }

    ManualFrameTicker ticker{clock, 1};
};

TEST_F(SensorSetPeersTest, TheGuideMovesOnWhenTheSetAppearsAndPlaysTheCalibrationClip)
{
    models.get<OnboardingModel>()->setStartedFromSettings(true);
    open(new ConnectDeviceScreen(models, screens));
    const int routes = navigator.routeCount();
    connectSet();
    ASSERT_TRUE(waitForTop(QStringLiteral("HeadphonesScreen")));
    EXPECT_EQ(navigator.routeCount(), routes);
    EXPECT_TRUE(models.get<SensorsModel>()->volantix2Connected());

    pressPrimary();
    ASSERT_TRUE(waitForTop(QStringLiteral("CalibrateSensorsScreen")));
    auto* clip = navigator.currentPage()->findChild<OnboardingVideoView*>();
    ASSERT_NE(clip, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([clip] { return clip->framesShown() > 3; }, 15000));
    EXPECT_EQ(clip->player()->playbackState(), QMediaPlayer::PlayingState);
    screenshot(QStringLiteral("sensor_set_peers_calibration"));
    pressPrimary();
    ASSERT_TRUE(waitForTop(QStringLiteral("HowToPlayScreen")));

    // The battery page pushed there shows the set's own levels: stick A at
    // 90 % and charging, stick B at 55 %, no foot sensors.
    auto* battery = new Volantix2BatteryScreen(models, {}, &ticker, &clock);
    open(battery);
    run(Volantix2BatteryScreen::kOpeningMs);
    ASSERT_EQ(battery->controller().status(), AnimationController::Status::completed);
    run(Volantix2BatteryScreen::kRefreshMs);
    ASSERT_TRUE(waitLong([&] { return battery->glyph(0) && battery->glyph(1); }));
    EXPECT_EQ(battery->glyph(0)->percentageText(), QStringLiteral("90%"));
    EXPECT_TRUE(battery->glyph(0)->charging());
    EXPECT_EQ(battery->glyph(1)->percentageText(), QStringLiteral("55%"));
    EXPECT_FALSE(battery->glyph(1)->charging());
    EXPECT_EQ(battery->glyph(2), nullptr);
    EXPECT_EQ(battery->glyph(3), nullptr);
    screenshot(QStringLiteral("sensor_set_peers_battery"));
}

TEST_F(SensorSetPeersTest, AHapticsChoiceReachesTheSetsWire)
{
    connectSet();
    DrumKitModel& kit = *models.get<DrumKitModel>();
    auto* page = new Volantix2HapticsScreen(models, {}, &ticker);
    open(page);
    run(1700);
    ASSERT_TRUE(page->panelShown());
    const auto tap = [&] { QTest::mousePress(page->panel()->knob(), Qt::LeftButton, {}, QPoint(20, 20)); };

    // No level yet: a tap chooses high; the next ones off, low and medium.
    const std::pair<HapticsType, int> steps[] = {
        {HapticsType::high, 3}, {HapticsType::off, 0}, {HapticsType::low, 1}, {HapticsType::medium, 2}};
    for (const auto& [type, wire] : steps)
    {
        const std::size_t before = hapticsSent().size();
        tap();
        EXPECT_EQ(kit.hapticsType(), type);
        ASSERT_TRUE(waitLong([&] { return hapticsSent().size() > before; })) << wire;
        EXPECT_EQ(hapticsSent().back(), wire);
        run(800);
    }
}

} // namespace
} // namespace kadenzo::test
