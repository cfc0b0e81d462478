// The playback volumes: what reaches the native library, what is stored and
// what is reported.
#include "audio_fixture.h"

#include "models/state/volume_model.h"

namespace kadenzo::test
{
namespace
{

using Calls = std::vector<std::string>;

class VolumeModelTest : public AudioFixture
{
protected:
    // Builds a model and drops the calls its constructor makes. The second round comes one second
    // later, so it stays out of the way as long as the test does not advance the clock.
    std::unique_ptr<VolumeModel> create()
    {
        auto model = std::make_unique<VolumeModel>(preferences, sender(), clock, &analytics);
        takeAudioCalls();
        return model;
    }
};

TEST_F(VolumeModelTest, WithNothingStoredAllChannelsAreSentTwiceOneSecondApart)
{
    VolumeModel model(preferences, sender(), clock);
    // Channel and value in the order sent: metronome 2, drums 3, the drum guide 4, then 1 and 0
    // for the two tracks. The value is twice the level, so the default 0.5 goes out as 1; the
    // guide is muted and goes out as 0.
    const Calls all{"setVolume(2, 1)", "setVolume(3, 1)", "setVolume(4, 0)", "setVolume(1, 1)",
                    "setVolume(0, 1)"};
    EXPECT_EQ(takeAudioCalls(), all);
    clock.advance(999);
    EXPECT_EQ(takeAudioCalls(), Calls{});
    clock.advance(1);
    EXPECT_EQ(takeAudioCalls(), all);
    // The repeat happens once; it is not a periodic send.
    clock.advance(5000);
    EXPECT_EQ(takeAudioCalls(), Calls{});

    // The mute hides the level from the library but does not replace it: 0.25 is kept for the
    // moment the guide is unmuted.
    EXPECT_EQ(model.level(VolumeType::drumsPlayback), 0.25);
    EXPECT_TRUE(model.isMuted(VolumeType::drumsPlayback));
    EXPECT_EQ(model.level(VolumeType::vocalTrack), 0.5);
    EXPECT_FALSE(model.isMuted(VolumeType::vocalTrack));
    EXPECT_TRUE(usageEvents.isEmpty());
}

TEST_F(VolumeModelTest, StoredLevelsAndMutesAreRestoredAndAValueOfTheWrongTypeCountsAsAbsent)
{
    preferences.setDouble(QStringLiteral("metronomeVolume"), 0.3);
    preferences.setBool(QStringLiteral("drumsMuted"), true);
    preferences.setBool(QStringLiteral("drumsPlaybackMuted"), false);
    preferences.setString(QStringLiteral("vocalsVolume"), QStringLiteral("loud"));
    preferences.setInt(QStringLiteral("instrumentalsMuted"), 1);

    VolumeModel model(preferences, sender(), clock);
    // 0.3 goes out as 0.6, the muted drums as 0, and the unmuted guide's 0.25 as 0.5. The text for
    // the vocals and the integer for the instrumentals' mute are ignored, so both tracks go out at
    // their default of 1.
    EXPECT_EQ(takeAudioCalls(), (Calls{"setVolume(2, 0.6)", "setVolume(3, 0)", "setVolume(4, 0.5)",
                                       "setVolume(1, 1)", "setVolume(0, 1)"}));
    EXPECT_EQ(model.level(VolumeType::drums), 0.5);
    EXPECT_FALSE(model.isMuted(VolumeType::instrumentalTrack));
    EXPECT_EQ(model.level(VolumeType::vocalTrack), 0.5);
}

TEST_F(VolumeModelTest, MutingKeepsTheLevelAndUnmutingSendsTwiceIt)
{
    auto model = create();
    QSignalSpy changed(model.get(), &StateModel::changed);

    model->updateVolume(VolumeType::drums, 0.35);
    model->muteVolume(VolumeType::drums, true);
    EXPECT_EQ(model->level(VolumeType::drums), 0.35);
    model->updateVolume(VolumeType::drums, 0.4); // muted: still silent
    model->muteVolume(VolumeType::drums, false);
    model->updateVolume(VolumeType::metronome, 0.0); // level 0, not muted
    EXPECT_FALSE(model->isMuted(VolumeType::metronome));

    // 0.35 doubled is 0.7. The level set while muted sends another 0, and the unmute then sends
    // the new level, 0.8, not the one from before the mute.
    EXPECT_EQ(takeAudioCalls(), (Calls{"setVolume(3, 0.7)", "setVolume(3, 0)", "setVolume(3, 0)",
                                       "setVolume(3, 0.8)", "setVolume(2, 0)"}));
    // The change under mute counts too: the library hears nothing new, but a view has a new level
    // to show.
    EXPECT_EQ(changed.count(), 5);

    // Stored at once: the next start reads them.
    VolumeModel next(preferences, sender(), clock);
    EXPECT_EQ(next.level(VolumeType::drums), 0.4);
    EXPECT_FALSE(next.isMuted(VolumeType::drums));
    EXPECT_EQ(next.level(VolumeType::metronome), 0.0);
}

TEST_F(VolumeModelTest, EveryLevelChangeLogsItsChannelsUsageEventAndMutesLogNone)
{
    auto model = create();
    const std::vector<std::pair<VolumeType, QString>> channels{
        {VolumeType::vocalTrack, "vocal_volume_changed"},
        {VolumeType::instrumentalTrack, "instrumental_volume_changed"},
        {VolumeType::metronome, "metronome_volume_changed"},
        {VolumeType::drums, "drum_volume_changed"},
        {VolumeType::drumsPlayback, "drum_playback_volume_changed"},
    };
    for (const auto& [channel, event] : channels)
    {
        usageEvents.clear();
        model->updateVolume(channel, 0.2);
        model->muteVolume(channel, true);
        model->muteVolume(channel, false);
        // One event for three steps. Clearing the list at the top of the loop keeps the channels
        // apart.
        EXPECT_EQ(usageEvents, QStringList{event});
        EXPECT_EQ(preferences.getDouble(VolumeModel::levelKey(channel)), 0.2);
        EXPECT_EQ(preferences.getBool(VolumeModel::mutedKey(channel)), false);
    }
}

} // namespace
} // namespace kadenzo::test
