// The bridge on the real native library, playing into the paced JACK sink of
// the test runner: the operations queued before "setupComplete" are replayed,
// the library's events come back through the receive port, and a snare is
// heard on the library's own output ports.
#include "bridge_fixture.h"
#include "jack_capture.h"
#include "jack_server.h"
#include "snare_samples.h"

#include "models/state/audio_model.h"
#include "utils/text/audio_settings_labels.h"

#include <QTest>

namespace kadenzo::test
{
namespace
{

class LoadingDrumKitModel : public DrumKitModel
{
public:
    void drumKitLoaded(double value) override { loaded = value; }
    double loaded = 0.0;
};

class BridgeEndToEnd : public BridgeFixture
{
};

TEST_F(BridgeEndToEnd, QueuedKitAndPadHitAreReplayedAndTheSnareIsHeard)
{
    JackCapture capture;
    ASSERT_TRUE(capture.isOpen()) << missingJackServerMessage();
    ModelRegistry kitRegistry;
    kitRegistry.provide<DrumKitModel>([]() { return std::make_unique<LoadingDrumKitModel>(); });
    kitRegistry.setRootUiExists(true);
    auto& drumKit = static_cast<LoadingDrumKitModel&>(*kitRegistry.get<DrumKitModel>());
    InteropModelBinding::install(environment, kitRegistry, menuHandler, buttonHandler);
    const QString samples = snareSampleList();
    environment.selectedLibrarySounds = [samples]() { return QtFuture::makeReadyFuture(samples); };

    const std::set<std::string> otherClients = capture.outputClients();
    KadenzoInterop& bridge = start(QString::fromUtf8(KADENZO_LIBRARY_PATH));
    ASSERT_TRUE(bridge.isLibraryUsable());
    bridge.sender().playNote(38); // queued behind the start requests' loadInstruments
    EXPECT_EQ(bridge.sender().pendingCallCount(), 2);

    ASSERT_TRUE(QTest::qWaitFor([&]() { return bridge.sender().isReady(); }, 10000)) << "no setupComplete";
    EXPECT_EQ(bridge.sender().pendingCallCount(), 0);
    // The replayed loadInstruments loads the kit; its progress comes back as events.
    ASSERT_TRUE(QTest::qWaitFor([&]() { return drumKit.loaded >= 1.0; }, 10000)) << "the kit did not load";

    ASSERT_TRUE(QTest::qWaitFor([&]() { return capture.connectNewOutputs(otherClients) > 0; }, 5000))
        << "the library opened no JACK output";
    // The library loads samples on its own thread, so the replayed note came
    // before the snare's samples and could not sound; once the kit is loaded
    // a hit on the same path does. Wait for a quiet stretch first.
    const std::size_t quietPeriods = std::size_t(0.2 / capture.periodSeconds());
    ASSERT_TRUE(QTest::qWaitFor(
        [&]()
        {
            const std::size_t now = capture.periods();
            return now > quietPeriods && peakOver(capture, now - quietPeriods, quietPeriods) < 0.01f;
        },
        3000))
        << "the output does not fall silent";
    const std::size_t hitAt = capture.periods();
    bridge.sender().playNote(38);

    // The onset within 0.2 s of output, then the attack and decay after it.
    const double period = capture.periodSeconds();
    const std::size_t fiftyMs = std::size_t(0.05 / period) + 1;
    ASSERT_TRUE(waitForPeriods(capture, hitAt + periodsIn(capture, 0.2)));
    const auto onset = onsetAfter(capture, hitAt, 0.01f);
    ASSERT_TRUE(onset.has_value()) << "no sound after playNote(38)";
    EXPECT_LT(double(*onset - hitAt) * period, 0.2);
    ASSERT_TRUE(waitForPeriods(capture, *onset + 7 * fiftyMs));
    const float attack = peakOver(capture, *onset, fiftyMs);
    EXPECT_GT(attack, 0.05f);
    EXPECT_LT(peakOver(capture, *onset + 6 * fiftyMs, fiftyMs), attack * 0.5f) << "no snare decay";
}

TEST_F(BridgeEndToEnd, TheAudioModelLearnsTheOutputInUseAndForgetsWhatIsNotOffered)
{
    JackCapture capture;
    ASSERT_TRUE(capture.isOpen()) << missingJackServerMessage();
    preferences.setInt(AudioModel::kBufferSizeKey, 256);
    preferences.setString(AudioModel::kAudioOutputDeviceKey, QStringLiteral("No Such Output"));
    ModelRegistry audioRegistry;
    audioRegistry.provide<AudioModel>(
        [this]() { return std::make_unique<AudioModel>(preferences, interop->sender(), clock); });
    audioRegistry.setRootUiExists(true);
    InteropModelBinding::install(environment, audioRegistry, menuHandler, buttonHandler);

    KadenzoInterop& bridge = start(QString::fromUtf8(KADENZO_LIBRARY_PATH));
    ASSERT_TRUE(bridge.isLibraryUsable());
    AudioModel& audio = *audioRegistry.get<AudioModel>();
    clock.advance(1000); // the model asks for the settings
    ASSERT_TRUE(QTest::qWaitFor([&]() { return audio.bufferSize().has_value(); }, 10000))
        << "no settings came";

    const auto period = int(capture.periodSeconds() * 44100.0 + 0.5);
    ASSERT_TRUE(audio.audioDevice().has_value());
    EXPECT_FALSE(audio.audioDevice()->isEmpty());
    EXPECT_TRUE(audio.audioDevices().contains(*audio.audioDevice()));
    EXPECT_EQ(audio.bufferSize(), period);
    const auto samples = [](int count) { return QString::number(count) + QStringLiteral(" Samples"); };
    EXPECT_EQ(bufferSizeItemLabel(*audio.bufferSize(), samples, QStringLiteral("Default")),
              QStringLiteral("128 Samples (2.9 ms) "));
    EXPECT_FALSE(preferences.contains(AudioModel::kBufferSizeKey));
    EXPECT_FALSE(preferences.contains(AudioModel::kAudioOutputDeviceKey));
    interop.reset();
}

} // namespace
} // namespace kadenzo::test
