// The audio output settings: library reports, stored choices and the
// electronic kit's audio set-ups.
#include "audio_fixture.h"

#include "models/provider/interop_model_binding.h"
#include "models/state/audio_model.h"
#include "models/state/volume_model.h"

namespace kadenzo::test
{
namespace
{

using Calls = std::vector<std::string>;

// Runs a volume and an audio model on the fixture's preferences, sender, clock and usage recorder.
// The audio model holds no pointer to the volume model from its constructor, so tests hand
// volume.get() to its kit methods.
class AudioModelTest : public AudioFixture
{
protected:
    // A fresh start on the stored preferences.
    void restart()
    {
        // Both old models go before a new one is built, so two generations never share the clock
        // and the preferences. The preferences themselves stay, which is what makes this a restart
        // and not a reset.
        audio.reset();
        volume.reset();
        volume = std::make_unique<VolumeModel>(preferences, sender(), clock, &analytics);
        audio = std::make_unique<AudioModel>(preferences, sender(), clock);
        // One second lets the models' delayed sends run here: the request for the settings and the
        // second round of volumes. The next two lines drop what was sent and logged, so a test
        // sees its own effects alone.
        clock.advance(1000);
        takeAudioCalls();
        usageEvents.clear();
    }

    void SetUp() override { restart(); }

    std::unique_ptr<VolumeModel> volume;
    std::unique_ptr<AudioModel> audio;
};

TEST_F(AudioModelTest, AsksForTheSettingsOneSecondAfterCreation)
{
    // A second model beside the one from SetUp, whose request already went out in restart(). The
    // single call seen below is therefore this model's.
    AudioModel model(preferences, sender(), clock);
    // 999 ms and then 1 ms pin the delay to exactly 1000 ms; a request that came early or late
    // would fail one of the two checks.
    clock.advance(999);
    EXPECT_EQ(takeAudioCalls(), Calls{});
    clock.advance(1);
    EXPECT_EQ(takeAudioCalls(), Calls{"requestAudioSettings()"});
    // Nothing is stored, so these are the defaults: a delay of 20 and the app's own sound.
    EXPECT_EQ(model.latencyDelay(), 20);
    EXPECT_EQ(model.selectedPreference(), EKitPreference::defaultSetting);
}

// The program shuts down within the first second: the sender has gone with
// the library, and the request must not reach it.
TEST_F(AudioModelTest, ACancelledRequestIsNeverSent)
{
    AudioModel model(preferences, sender(), clock);
    model.cancelPendingRequest();
    // Twice the delay has passed, so a request that was merely postponed would show up as well.
    clock.advance(2000);
    EXPECT_EQ(takeAudioCalls(), Calls{});
}

TEST_F(AudioModelTest, AnEmptyReportChangesNothingAndNotifiesNobody)
{
    QSignalSpy changed(audio.get(), &StateModel::changed);
    audio->updateAudioDevices({});
    audio->updateAudioDevices({QString()}); // the split of an empty text
    audio->updateBufferSizes({});
    EXPECT_EQ(changed.count(), 0);
    EXPECT_FALSE(audio->audioDevice());
    EXPECT_FALSE(audio->bufferSize());
    EXPECT_EQ(takeAudioCalls(), Calls{});
}

TEST_F(AudioModelTest, NoOutputLastsUntilTheNextDeviceReport)
{
    QSignalSpy availability(audio.get(), &AudioModel::outputAvailabilityChanged);
    QSignalSpy changed(audio.get(), &StateModel::changed);
    EXPECT_TRUE(audio->hasOutput());
    audio->outputUnavailable();
    audio->outputUnavailable(); // reported again: no second change
    EXPECT_FALSE(audio->hasOutput());
    // Sizes say nothing about an open output, so they count as a change of the model but leave the
    // availability as it was.
    audio->updateBufferSizes({256, 128, 256}); // not a device report
    EXPECT_FALSE(audio->hasOutput());
    audio->updateAudioDevices({"A", "A"});
    EXPECT_TRUE(audio->hasOutput());
    // Two signals for three calls about the output: the repeated loss is swallowed, and the
    // arguments below show that the signal carries the new state.
    ASSERT_EQ(availability.count(), 2);
    EXPECT_EQ(availability.at(0).at(0), QVariant(false));
    EXPECT_EQ(availability.at(1).at(0), QVariant(true));
    EXPECT_EQ(changed.count(), 3); // no output, the sizes, the devices
}

TEST_F(AudioModelTest, DevicesAreOfferedOnceAtTheirFirstPlaceWithoutEmptyItems)
{
    QSignalSpy changed(audio.get(), &StateModel::changed);
    // The first item names the device in use, the rest is the offer. So "A" is in use, and of B,
    // "", A, C, B the empty item and the second B drop out, which leaves B, A, C in the order of
    // the report.
    audio->updateAudioDevices({"A", "B", "", "A", "C", "B"});
    EXPECT_EQ(audio->audioDevice(), QStringLiteral("A"));
    EXPECT_EQ(audio->audioDevices(), (QStringList{"B", "A", "C"}));
    EXPECT_EQ(changed.count(), 1);

    // An empty first item: no device in use.
    audio->updateAudioDevices({"", "A"});
    EXPECT_FALSE(audio->audioDevice());
    EXPECT_EQ(audio->audioDevices(), QStringList{"A"});
}

TEST_F(AudioModelTest, AStoredBufferSizeIsAppliedWhenOfferedAndForgottenOtherwise)
{
    // Written after the model was built: it looks the key up when the sizes arrive, not just in
    // its constructor.
    preferences.setInt(AudioModel::kBufferSizeKey, 256);
    audio->updateAudioDevices({"A", "A"});
    // The first item, 512, is the size in use; the others are offered in rising order, once each.
    // The stored 256 is among them, so it replaces 512 and goes to the library together with
    // device "A".
    audio->updateBufferSizes({512, 128, 256, 512});
    EXPECT_EQ(audio->bufferSize(), 256);
    EXPECT_EQ(audio->bufferSizes(), (QVector<int>{128, 256, 512}));
    EXPECT_EQ(takeAudioCalls(), Calls{"selectAudioSetup(256, A)"});

    preferences.setInt(AudioModel::kBufferSizeKey, 1024);
    // 1024 is not among 128, 256 and 512, so its key is removed and the reported 512 stands. The
    // library already uses that size, so nothing is sent.
    audio->updateBufferSizes({512, 128, 256, 512});
    EXPECT_EQ(audio->bufferSize(), 512);
    EXPECT_FALSE(preferences.contains(AudioModel::kBufferSizeKey));
    EXPECT_EQ(takeAudioCalls(), Calls{});

    // A stored value of the wrong type counts as absent.
    preferences.setString(AudioModel::kBufferSizeKey, QStringLiteral("big"));
    // The text "big" is not taken as a number, and the reported 512 stays as with no stored
    // choice.
    audio->updateBufferSizes({512, 128, 256});
    EXPECT_EQ(audio->bufferSize(), 512);
    EXPECT_EQ(takeAudioCalls(), Calls{});
}

TEST_F(AudioModelTest, ADeviceChosenWithNoKnownSizeIsStoredButNeitherSentNorNotified)
{
    QSignalSpy changed(audio.get(), &StateModel::changed);
    // The library takes size and device in one call, and no size is known yet. The choice
    // therefore waits in the preferences, and with no visible change there is nothing to notify
    // about.
    audio->selectAudioOutputDevice(QStringLiteral("B"));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(takeAudioCalls(), Calls{});
    EXPECT_EQ(preferences.getString(AudioModel::kAudioOutputDeviceKey), QStringLiteral("B"));

    // The next size choice takes it along.
    audio->selectBufferSize(128);
    EXPECT_EQ(takeAudioCalls(), Calls{"selectAudioSetup(128, B)"});
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(AudioModelTest, AStoredDeviceReachesTheLibraryOnceWhenTheSizesArrive)
{
    preferences.setString(AudioModel::kAudioOutputDeviceKey, QStringLiteral("B"));
    restart();

    // "A" is in use, but the stored "B" is listed, so the model shows "B" already. The send has to
    // wait for a size, since selectAudioSetup carries both.
    audio->updateAudioDevices({"A", "A", "B"});
    EXPECT_EQ(audio->audioDevice(), QStringLiteral("B"));
    EXPECT_EQ(takeAudioCalls(), Calls{});
    audio->updateBufferSizes({512, 128, 256, 512});
    EXPECT_EQ(takeAudioCalls(), Calls{"selectAudioSetup(512, B)"});

    // "B" cannot be opened: the library falls back to "A" and reports again.
    audio->updateAudioDevices({"A", "A", "B"});
    // The same reports again draw no second request. If they did, a device that cannot be opened
    // would keep model and library answering each other without end, so the model accepts "A"
    // here.
    audio->updateBufferSizes({512, 128, 256, 512});
    EXPECT_EQ(takeAudioCalls(), Calls{});
    EXPECT_EQ(audio->audioDevice(), QStringLiteral("A"));

    // The user's own choice is always sent.
    audio->selectAudioOutputDevice(QStringLiteral("B"));
    // The failed attempt above does not block a choice made by hand, and the known size 512 goes
    // with it.
    EXPECT_EQ(takeAudioCalls(), Calls{"selectAudioSetup(512, B)"});
}

TEST_F(AudioModelTest, AStoredDeviceThatIsNoLongerListedIsForgotten)
{
    preferences.setString(AudioModel::kAudioOutputDeviceKey, QStringLiteral("Gone"));
    // "Gone" is in neither place of the report, so the key is dropped and the device in use is
    // shown. Sending it would ask the library for a device it does not have.
    audio->updateAudioDevices({"A", "A", "B"});
    audio->updateBufferSizes({512, 512});
    EXPECT_FALSE(preferences.contains(AudioModel::kAudioOutputDeviceKey));
    EXPECT_EQ(audio->audioDevice(), QStringLiteral("A"));
    EXPECT_EQ(takeAudioCalls(), Calls{});
}

TEST_F(AudioModelTest, ADeviceNameWithACommaSurvivesTheRoundTrip)
{
    // A registry whose audio model is the real one, fed by the bridge.
    ModelRegistry real;
    // The lambda builds the model on the fixture's preferences, sender and clock, so what the
    // bridge delivers meets the same stored choices the test sets.
    real.provide<AudioModel>([this]() { return std::make_unique<AudioModel>(preferences, sender(), clock); });
    real.setRootUiExists(true);
    InteropModelBinding::install(environment, real, menuHandler, buttonHandler);
    startReady();
    takeAudioCalls();
    const QString name = QStringLiteral("HDA Intel PCH, ALC257 Analog \\ 1");
    preferences.setString(AudioModel::kAudioOutputDeviceKey, name);

    // On the wire a comma parts the items and a backslash escapes a comma or a backslash. The last
    // item holds one backslash before its comma and two before " 1", and decodes to exactly
    // `name`.
    post({"sendAudioOutputDevices", "Out A,Out A,HDA Intel PCH\\, ALC257 Analog \\\\ 1"});
    // The sizes come second because the stored device goes out once a size is known: 512, the
    // first item, is sent with it.
    post({"sendBufferSizes", "512,256,512"});

    AudioModel* model = real.get<AudioModel>();
    EXPECT_EQ(model->audioDevices(), (QStringList{"Out A", name}));
    EXPECT_EQ(model->audioDevice(), name);
    // The call carries the decoded name, with a plain comma and one backslash; the escapes belong
    // to the report alone.
    EXPECT_EQ(takeAudioCalls(), Calls{"selectAudioSetup(512, " + name.toStdString() + ")"});
    EXPECT_EQ(preferences.getString(AudioModel::kAudioOutputDeviceKey), name);
    // `real` is a local and would die before the fixture's own members. The bridge that feeds it
    // goes first, so it is never left with a registry that is gone.
    interop.reset();
}

TEST_F(AudioModelTest, LatencyDelayIsStoredAndKeptInItsRangeButNotSent)
{
    QSignalSpy changed(audio.get(), &StateModel::changed);
    audio->updateLatencyDelay(35);
    EXPECT_EQ(audio->latencyDelay(), 35);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(takeAudioCalls(), Calls{});

    // The delay is stored as text and kept within 0 to 100: "250" becomes 100 and "-4" becomes 0.
    // Text that is no number gives the default of 20, not 0.
    const std::vector<std::pair<QString, int>> stored{{"35", 35}, {"250", 100}, {"-4", 0}, {"soon", 20}};
    for (const auto& [text, expected] : stored)
    {
        preferences.setString(AudioModel::kLatencyDelayKey, text);
        // A new model for each case, because the value is read on creation.
        EXPECT_EQ(AudioModel(preferences, sender(), clock).latencyDelay(), expected) << text.toStdString();
    }
}

// Drum-module set-ups.

TEST_F(AudioModelTest, LeavingTheAppSoundSavesTheDrumsAndComingBackRestoresThem)
{
    volume->updateVolume(VolumeType::drums, 0.3);
    // Leaving the app's own sound copies the drums' level and mute to keys of their own, which the
    // later muting of the channel does not touch.
    audio->selectEKitPreference(EKitPreference::usbAudio, volume.get());
    EXPECT_EQ(preferences.getDouble(AudioModel::kSavedDrumsVolumeKey), 0.3);
    EXPECT_EQ(preferences.getBool(AudioModel::kSavedDrumsMutedKey), false);
    // The choice is stored as a number, 2 for usbAudio. Reordering the set-ups would turn a choice
    // that is already stored into another one.
    EXPECT_EQ(preferences.getInt(AudioModel::kSelectedAudioPreferenceKey), 2);

    // The drums fall silent when the kit connects, not when the set-up is chosen: from here the
    // module makes the sound.
    audio->drumKitConnected(volume.get());
    EXPECT_EQ(volume->level(VolumeType::drums), 0.0);
    EXPECT_TRUE(volume->isMuted(VolumeType::drums));
    takeAudioCalls();

    // Between two drum-module set-ups no volume changes.
    audio->selectEKitPreference(EKitPreference::audioCable, volume.get());
    // Neither switch may save the drums again: they are at 0 and muted by now, and saving that
    // would overwrite the 0.3 that has to come back below.
    audio->selectEKitPreference(EKitPreference::bluetoothModule, volume.get());
    EXPECT_EQ(takeAudioCalls(), Calls{});

    audio->selectEKitPreference(EKitPreference::defaultSetting, volume.get());
    EXPECT_EQ(volume->level(VolumeType::drums), 0.3);
    EXPECT_FALSE(volume->isMuted(VolumeType::drums));
    // The level goes first, still muted, then the mute.
    EXPECT_EQ(takeAudioCalls(), (Calls{"setVolume(3, 0)", "setVolume(3, 0.6)"}));
}

TEST_F(AudioModelTest, BackToTheAppSoundOverBluetoothAlsoRestoresTheDrums)
{
    volume->updateVolume(VolumeType::drums, 0.45);
    audio->selectEKitPreference(EKitPreference::audioCable, volume.get());
    audio->drumKitConnected(volume.get());
    // defaultBluetooth counts as the app's own sound like defaultSetting, so choosing it ends the
    // silence of the drum-module set-up.
    audio->selectEKitPreference(EKitPreference::defaultBluetooth, volume.get());
    EXPECT_EQ(volume->level(VolumeType::drums), 0.45);
    EXPECT_FALSE(volume->isMuted(VolumeType::drums));
}

// One set-up and what a connecting kit does under it: `banners` counts the banners of one
// connection, `calls` lists what the library then gets.
struct ConnectCase
{
    // Becomes part of the test's name, so it must be unique and made of letters, digits and
    // underscores.
    const char* label;
    EKitPreference preference;
    int banners;
    Calls calls;
};

class KitConnectTest : public AudioModelTest, public testing::WithParamInterface<ConnectCase>
{
};

TEST_P(KitConnectTest, AConnectingKitChangesWhatItsSetUpSays)
{
    // Chosen before the spy exists, and its calls are dropped on the next line, so the counts
    // below belong to the connection alone.
    audio->selectEKitPreference(GetParam().preference, volume.get());
    takeAudioCalls();
    QSignalSpy banners(audio.get(), &AudioModel::audioSettingsChangedBanner);
    audio->drumKitConnected(volume.get());
    EXPECT_EQ(banners.count(), GetParam().banners);
    EXPECT_EQ(takeAudioCalls(), GetParam().calls);
    // The program's own level change is a usage event too.
    EXPECT_EQ(usageEvents.size(), GetParam().calls.empty() ? 0 : 1);

    // Without a volume model only the banner remains.
    audio->drumKitDisconnected(nullptr);
    // The spy still counts from the connection, so the disconnection adds the same number of
    // banners again: none for defaultSetting, a second one for the others.
    EXPECT_EQ(banners.count(), 2 * GetParam().banners);
    EXPECT_EQ(takeAudioCalls(), Calls{});
}

// The app's own sound over Bluetooth shows the banner but leaves the drums alone. The module
// set-ups also set the level to 0 and then mute, and both steps reach the library as 0.
INSTANTIATE_TEST_SUITE_P(
    SetUps, KitConnectTest,
    testing::Values(
        ConnectCase{"defaultSetting", EKitPreference::defaultSetting, 0, {}},
        ConnectCase{"defaultBluetooth", EKitPreference::defaultBluetooth, 1, {}},
        ConnectCase{"usbAudio", EKitPreference::usbAudio, 1, {"setVolume(3, 0)", "setVolume(3, 0)"}},
        ConnectCase{"audioCable", EKitPreference::audioCable, 1, {"setVolume(3, 0)", "setVolume(3, 0)"}}),
    [](const testing::TestParamInfo<ConnectCase>& info) { return std::string(info.param.label); });

TEST_F(AudioModelTest, AfterARestartDuringADrumModuleSetUpTheSavedDrumsComeBack)
{
    volume->updateVolume(VolumeType::drums, 0.3);
    audio->selectEKitPreference(EKitPreference::usbAudio, volume.get());
    audio->drumKitConnected(volume.get());

    restart(); // the drums' own keys now hold 0 and muted
    EXPECT_EQ(volume->level(VolumeType::drums), 0.0);
    // The audio model reads the keys saved on leaving the app's sound, so it still knows 0.3
    // although the volume model has started at 0 and muted.
    EXPECT_EQ(audio->drumsVolume(), 0.3);

    // Disconnecting brings the saved drums back with the set-up still chosen, since without the
    // module the app has to sound again.
    audio->drumKitDisconnected(volume.get());
    EXPECT_EQ(volume->level(VolumeType::drums), 0.3);
    EXPECT_FALSE(volume->isMuted(VolumeType::drums));
    // The level goes first, still muted, then the mute.
    EXPECT_EQ(takeAudioCalls(), (Calls{"setVolume(3, 0)", "setVolume(3, 0.6)"}));
}

TEST_F(AudioModelTest, WithoutSavedKeysTheDrumsChannelsOwnKeysAreTheFallBack)
{
    // These keys belong to the volume model. The audio model falls back on them as long as no
    // saved pair of its own exists.
    preferences.setDouble(QStringLiteral("drumsVolume"), 0.2);
    preferences.setBool(QStringLiteral("drumsMuted"), true);
    restart();
    EXPECT_EQ(audio->drumsVolume(), 0.2);
    EXPECT_TRUE(audio->drumsMuted());
}

TEST_F(AudioModelTest, TheDrumModulesDeviceIsStoredAndAppliedWhenTheKitConnects)
{
    audio->updateAudioDevices({"A", "A", "Module"});
    audio->updateBufferSizes({256, 256});
    audio->selectEKitPreference(EKitPreference::usbAudio, volume.get());
    // With a drum-module set-up chosen, the device is also stored as that set-up's preference,
    // under a separate key.
    audio->selectAudioOutputDevice(QStringLiteral("Module"));
    EXPECT_EQ(preferences.getString(AudioModel::kAudioOutputDevicePreferenceKey), QStringLiteral("Module"));
    takeAudioCalls();

    // The library went back to "A" (the module was unplugged); the kit
    // connects and the library reports the module again.
    audio->updateAudioDevices({"A", "A", "Module"});
    // The connection makes the stored module the preferred device, and the next device report is
    // answered with it.
    audio->drumKitConnected(volume.get());
    EXPECT_EQ(audio->preferredOutputDevice(), QStringLiteral("Module"));
    // Drops the calls so far, among them the muting of the drums, so that the device request
    // stands alone below.
    takeAudioCalls();
    audio->updateAudioDevices({"A", "A", "Module"});
    // The size is still known from the first report, 256, so this time the request need not wait
    // for the sizes.
    EXPECT_EQ(takeAudioCalls(), Calls{"selectAudioSetup(256, Module)"});

    // Not listed any more: forgotten.
    audio->updateAudioDevices({"A", "A"});
    EXPECT_FALSE(preferences.contains(AudioModel::kAudioOutputDevicePreferenceKey));
    EXPECT_FALSE(audio->preferredOutputDevice());
}

} // namespace
} // namespace kadenzo::test
