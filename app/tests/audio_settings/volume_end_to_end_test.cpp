// The volume page on the real native library, playing into the runner's
// JACK server: a finger-drumming key is silent while the drums are muted on
// the page, and heard once they are unmuted.
#include "bridge_fixture.h"
#include "jack_capture.h"
#include "jack_server.h"
#include "snare_samples.h"

#include "models/provider/model_registry.h"
#include "models/state/volume_model.h"
#include "screens/settings/volume_settings_screen.h"
#include "utils/context/app_context.h"
#include "widgets/audio_settings/volume_row_widget.h"
#include "widgets/audio_settings/volume_settings_widget.h"

#include <QAbstractButton>
#include <QDir>
#include <QTest>

namespace kadenzo::test
{
namespace
{

// One level serves both checks: the output must stay below it before a key press, and the snare is
// looked for against it afterwards.
constexpr float kSilence = 0.01f;

class VolumeEndToEnd : public BridgeFixture
{
protected:
    // Waits for 0.2 s of silence, presses the key and tells whether the
    // snare came within 0.4 s of output.
    bool keyIsHeard(JackCapture& capture)
    {
        // Without this wait, the tail of an earlier hit could be taken for the answer to this key.
        EXPECT_TRUE(QTest::qWaitFor([&] { return quietFor(capture, 0.2, kSilence); }, 3000))
            << "the output does not fall silent";
        // Read before the key goes out, so that no output following the press falls outside the
        // searched window.
        const std::size_t pressedAt = capture.periods();
        host.invoke(QStringLiteral("keyboardWindows"), QVariantMap{{"value", "q"}});
        // The whole 0.4 s must be captured before it is searched; otherwise "not heard" could just
        // mean "not played yet".
        EXPECT_TRUE(waitForPeriods(capture, pressedAt + periodsIn(capture, 0.4)));
        return heardWithin(capture, pressedAt, 0.4, kSilence);
    }
};

TEST_F(VolumeEndToEnd, TheDrumsMutedOnTheVolumePageSilenceAFingerDrummingKey)
{
    JackCapture capture;
    ASSERT_TRUE(capture.isOpen()) << missingJackServerMessage();
    appContext().setLocale(QLocale(QLocale::English));
    appContext().assetsPath = QStringLiteral(KADENZO_TEST_ASSET_DIR);
    ModelRegistry models;
    models.provide<DrumKitModel>(
        [this]
        {
            // This model records its calls in `log`, which is how the test later learns that the
            // kit has loaded.
            auto kit = std::make_unique<RecordingDrumKitModel>(log);
            kit->fingerDrumming = true;
            kit->keys = QStringLiteral("q");
            kit->pads = {ColoredDrumKitItemType::snare};
            return kit;
        });
    // The factory dereferences `interop`, which is null until start(), so the model must not be
    // created before then.
    models.provide<VolumeModel>(
        [this] { return std::make_unique<VolumeModel>(preferences, interop->sender(), clock); });
    models.setRootUiExists(true);
    // Replaces the binding the fixture's constructor installed. It has to come before start(),
    // which builds the bridge from `environment`.
    InteropModelBinding::install(environment, models, menuHandler, buttonHandler);
    const QString samples = snareSampleList();
    environment.selectedLibrarySounds = [samples] { return QtFuture::makeReadyFuture(samples); };

    // Taken before the library starts, so that its ports can be told from those of clients already
    // there.
    const std::set<std::string> otherClients = capture.outputClients();
    KadenzoInterop& bridge = start(QString::fromUtf8(KADENZO_LIBRARY_PATH));
    ASSERT_TRUE(bridge.isLibraryUsable());
    VolumeModel& volume = *models.get<VolumeModel>();
    ASSERT_TRUE(QTest::qWaitFor([&] { return bridge.sender().isReady(); }, 10000)) << "no setupComplete";
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return log.contains(QStringLiteral("DrumKitModel.drumKitLoaded(1)")); }, 10000))
        << "the kit did not load";
    ASSERT_TRUE(QTest::qWaitFor([&] { return capture.connectNewOutputs(otherClients) > 0; }, 5000))
        << "the library opened no JACK output";

    VolumeSettingsScreen screen(volume);
    screen.resize(375, 760);
    screen.show();
    QAbstractButton* drumsMute = screen.panel()->row(VolumeType::drums)->muteButton();

    QTest::mouseClick(drumsMute, Qt::LeftButton);
    // The silence checked next would prove nothing if the click had missed the button.
    ASSERT_TRUE(volume.isMuted(VolumeType::drums));
    EXPECT_FALSE(keyIsHeard(capture)) << "a key sounded with the drums muted";
    QDir().mkpath(QStringLiteral(KADENZO_SCREENSHOT_DIR));
    EXPECT_TRUE(
        screen.grab().save(QStringLiteral(KADENZO_SCREENSHOT_DIR "/volume_settings_drums_muted.png")));

    QTest::mouseClick(drumsMute, Qt::LeftButton);
    ASSERT_FALSE(volume.isMuted(VolumeType::drums));
    // The same key through the same path now sounds, which shows that the earlier silence came
    // from the mute.
    EXPECT_TRUE(keyIsHeard(capture)) << "no snare after the key with the drums unmuted";
    // `models` and `screen` are locals and die before the fixture's members, so the bridge bound
    // to them is ended here first.
    interop.reset();
}

} // namespace
} // namespace kadenzo::test
