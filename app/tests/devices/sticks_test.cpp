// Stick positions, counted hits, the pad a stick points at, and the sensor
// buttons' double clicks.
#include "device_fixture.h"

#include "models/handlers/kadenzo_button_handler.h"
#include "models/state/duration_model.h"
#include "models/state/hover_model.h"
#include "models/state/play_along_model.h"
#include "models/state/playback_model.h"
#include "models/state/position_model.h"
#include "models/state/volume_model.h"

#include <QSignalSpy>

#include <cmath>

namespace kadenzo::test
{
namespace
{

constexpr double kPi = 3.141592653589793;

// A mirrored yaw of `degrees` comes from a reported yaw of 2π - radians.
double reportedYaw(double degrees)
{
    // For example, 180 degrees gives 2π - π = π and 90 degrees gives 1.5π, so the tests can speak
    // in mirrored degrees while the model gets radians.
    return 2 * kPi - degrees * kPi / 180.0;
}

// Only three of the six values vary here: x comes first, and the two that decide about a swap sit
// at indexes 3 and 4.
QVariantList hitValues(int x, int second, int sensor)
{
    return {x, 0, 0, second, sensor, 0};
}

TEST(PositionModelHits, TheEventsDecideWhichStickIsLeft)
{
    PositionModel model;
    model.personalisationNote = 38;
    model.setPosition(1, 0, 0, 100);
    model.setPosition(2, 0, 0, 100);
    model.onNoteEvent(hitValues(-100, 1, 1));
    // The check on the size has to stop the test, since the next line indexes into the list.
    ASSERT_EQ(model.hits.size(), 1);
    EXPECT_TRUE(model.hits[0].isLeft);

    // Values 3 and 4 differ: from the next event on, sensor 1 is the right stick.
    model.onNoteEvent(hitValues(-100, 2, 1));
    EXPECT_TRUE(model.sticksSwapped);
    model.onNoteEvent(hitValues(100, 2, 1));
    // With the sticks swapped, the hit at 100 from sensor 1 counts for the right stick, which
    // `false` asks for.
    EXPECT_EQ(model.getAssignmentHits(38, false), 1);
}

TEST(PositionModelHits, PositionModeCountsWithin150OfTheReference)
{
    struct Case
    {
        int note;
        int x;
        bool counted;
        bool notified;
    };
    // The hit at 60 lies 160 from the counted one at -100 and so falls outside the 150. The third
    // case repeats -100 with another note: the position alone does not make a hit count.
    const Case cases[] = {{38, -100, true, true}, {38, 60, false, false}, {43, -100, false, false}};
    for (const Case& c : cases)
    {
        PositionModel model;
        model.personalisationNote = c.note;
        model.setPosition(1, 0, 0, 100);
        // The spy starts after setPosition, so that it sees only what the hit itself reports.
        QSignalSpy changes(&model, &StateModel::changed);
        model.onNoteEvent(hitValues(c.x, 1, 1));
        // Values 3 and 4 are equal in these hits, so there is no swap and sensor 1 stays the left
        // stick, which `true` asks for.
        EXPECT_EQ(model.getAssignmentHits(c.note, true), c.counted ? 1 : 0) << c.x << " " << c.note;
        EXPECT_EQ(changes.count(), c.notified ? 1 : 0) << c.x << " " << c.note;
    }
}

TEST(PositionModelHits, AWrongValueEndsTheHitAfterTheSwap)
{
    PositionModel model;
    model.personalisationNote = 38;
    // The first value is text where a number belongs, while values 3 and 4 (2 and 1) still differ.
    // The swap is settled before the position is read, so it holds although the hit is dropped.
    model.onNoteEvent({QStringLiteral("x"), 0, 0, 2, 1, 0});
    EXPECT_TRUE(model.sticksSwapped);
    EXPECT_TRUE(model.hits.isEmpty());
}

class StickPointingTest : public DeviceFixture
{
protected:
    // Pads: pitch 0 each, yaw as given, notes 38, 48, 51.
    void setupKit(double yawA, double yawB)
    {
        // Each arg() call fills the lowest marker still open, so yawA goes to the pad with note 38
        // and yawB to the one with note 48. Their order in the layout matters, because it decides
        // ties.
        model.setupDrumKit(QStringLiteral(R"([{"type": "Foot", "pitch": 0.0, "yaw": 0.0, "note_normal": 36},
            {"type": "HandRow1", "pitch": 0.0, "yaw": %1, "note_normal": 38},
            {"type": "HandRow1", "pitch": 0.0, "yaw": %2, "note_normal": 48}])")
                               .arg(yawA)
                               .arg(yawB));
    }
    // A rotation with pitch 0 and the given mirrored yaw in degrees, four
    // times so the window holds only it.
    void point(int sensor, double mirroredYawDegrees, HoverModel* hover = nullptr)
    {
        for (int i = 0; i < 4; ++i)
        {
            model.onRotateEvent(sensor, hover, drumKit, reportedYaw(mirroredYawDegrees), 0.0);
        }
    }
    PositionModel model{services()};
};

TEST_F(StickPointingTest, TheNearestPadIsPointedAtAndATieGoesToTheEarlier)
{
    settle();
    setupKit(-10.0, 10.0);
    // The layout has three entries; the "Foot" one is not among the pads a stick can point at.
    ASSERT_EQ(model.kitPads().size(), 2);
    point(1, 180.0); // Y = 0: both pads 10 away
    ASSERT_TRUE(model.pointedPad(1));
    EXPECT_EQ(model.pointedPad(1)->noteNormal, 38);

    // yaw -179 maps to 1 and a stick at 181° reads 1: no distance; yaw 179
    // maps to 359, 358 away, as the difference does not wrap around.
    setupKit(179.0, -179.0);
    point(2, 181.0);
    // The pad of sensor 2 is read at index 0, while that of sensor 1 is read at index 1.
    EXPECT_EQ(model.pointedPad(0)->noteNormal, 48);
}

TEST_F(StickPointingTest, APointedPadIsHoveredAndCountsInPointedPadMode)
{
    settle();
    // The first "HandRow1" pad: pad number 10.
    drumKit->items = {DrumKitItem{QStringLiteral("Snare"), QStringLiteral("HandRow1"), 4, 0, 0, 38, {}, 0}};
    setupKit(0.0, 90.0);
    model.usePointedPad = true;
    model.personalisationNote = 38;
    log.clear();
    point(1, 180.0, models.get<HoverModel>());
    EXPECT_TRUE(log.contains(QStringLiteral("HoverModel.handleHoverStateChanged('1', 0, 10)")))
        << log.join('\n').toStdString();
    // An x of 999 is far outside the 150 of position mode, so this hit can count only through the
    // pad pointed at.
    model.onNoteEvent(hitValues(999, 1, 1));
    EXPECT_EQ(model.getAssignmentHits(38, true), 1);

    QSignalSpy changes(&model, &StateModel::changed);
    point(1, 90.0); // now the other pad
    // Drops whatever the four rotations reported, so that the count below belongs to the hit
    // alone.
    changes.clear();
    model.onNoteEvent(hitValues(999, 1, 1));
    // The hit on the other pad leaves the count at 1 but is still notified once, whereas an
    // uncounted hit in position mode notifies nobody.
    EXPECT_EQ(model.getAssignmentHits(38, true), 1);
    EXPECT_EQ(changes.count(), 1);
}

TEST_F(StickPointingTest, AFirstRotationReadsTheSelectedKit)
{
    PositionModel fresh; // no layout yet, reads it from the services below
    PositionModel reading(services());
    reading.onRotateEvent(1, nullptr, nullptr, reportedYaw(180.0), 0.0);
    // The first rotation only starts the reading of the kit. The pad appears once the layout has
    // arrived, hence the wait.
    ASSERT_TRUE(waitFor([&reading] { return reading.pointedPad(1).has_value(); }));
    EXPECT_FALSE(reading.kitPads().isEmpty());
    fresh.onRotateEvent(1, nullptr, nullptr, reportedYaw(180.0), 0.0);
    // A model built without services has nowhere to get a layout from: the rotation passes and no
    // pad is set.
    EXPECT_FALSE(fresh.pointedPad(1));
}

class ButtonTest : public DeviceFixture
{
protected:
    ButtonTest() { volume = models.get<VolumeModel>(); }
    // The `false` marks a release. Clicks are made of releases, so two calls in a row form a
    // double click.
    void release(int sensor, int button)
    {
        handler.handleButtonPress(sensor, button, false, &playback, &duration, &playAlong, drumKit, volume);
    }
    // Counts the toggles instead of carrying them out, so no real playback state is needed.
    class CountingPlayback : public PlaybackModel
    {
    public:
        void togglePressed(DurationModel*, PlayAlongModel*) override { ++toggles; }
        int toggles = 0;
    };
    KadenzoButtonHandler handler{clock};
    CountingPlayback playback;
    DurationModel duration;
    RecordingPlayAlongModel playAlong{log};
    VolumeModel* volume = nullptr;
};

TEST_F(ButtonTest, TwoReleasesWithinTheIntervalToggleOnce)
{
    struct Case
    {
        const char* label;
        std::vector<std::pair<int, int>> clicks; // (ms since the last, sensor)
        int toggles;
    };
    // The limit is strict: 499 ms pairs, 500 ms does not. In the third case a pair uses up its
    // clicks, so the release at 200 ms is a first click again and the total stays 1. In the last
    // case the release at 600 ms comes too late for the one at 0 but replaces it, and the one at
    // 1050 ms pairs with it after 450 ms.
    const Case cases[] = {
        {"499 ms", {{0, 1}, {499, 1}}, 1},
        {"500 ms", {{0, 1}, {500, 1}}, 0},
        {"third press starts anew", {{0, 1}, {100, 1}, {100, 1}}, 1},
        {"shared by both sticks", {{0, 1}, {499, 2}}, 1},
        {"newer click keeps its second", {{0, 1}, {600, 1}, {450, 1}}, 1},
    };
    for (const Case& c : cases)
    {
        // A new handler for each case keeps a click left waiting by one case from pairing with the
        // first of the next.
        KadenzoButtonHandler fresh(clock);
        playback.toggles = 0;
        for (const auto& [gap, sensor] : c.clicks)
        {
            advance(gap);
            fresh.handleButtonPress(sensor, 1, false, &playback, &duration, &playAlong, drumKit, volume);
        }
        EXPECT_EQ(playback.toggles, c.toggles) << c.label;
        advance(2000);
    }
}

TEST_F(ButtonTest, PressesOtherButtonsAndMissingModelsDoNothing)
{
    // Each kind of call is made twice with the clock standing still. A single release would do
    // nothing anyway, so only a pair shows that the call is ignored.
    handler.handleButtonPress(1, 1, true, &playback, &duration, &playAlong, drumKit, volume);
    handler.handleButtonPress(1, 1, true, &playback, &duration, &playAlong, drumKit, volume);
    handler.handleButtonPress(1, 1, false, &playback, &duration, &playAlong, drumKit, nullptr);
    handler.handleButtonPress(1, 1, false, &playback, &duration, &playAlong, drumKit, nullptr);
    release(1, 3);
    release(1, 3);
    release(7, 1);
    release(7, 1);
    EXPECT_EQ(playback.toggles, 0);
}

TEST_F(ButtonTest, TheSecondButtonMutesTheMetronome)
{
    // The starting state is read rather than assumed, and the test asks only that the double click
    // inverts it.
    const bool before = volume->isMuted(VolumeType::metronome);
    release(2, 2);
    release(2, 2);
    EXPECT_EQ(volume->isMuted(VolumeType::metronome), !before);
}

TEST_F(ButtonTest, APedalButtonSwapsKickAndHiHat)
{
    drumKit->left = PedalAssignmentItem::kick;
    release(3, 1);
    release(3, 1);
    EXPECT_EQ(drumKit->left, PedalAssignmentItem::hiHat);
    // Moves past the double click interval, so the next two releases count as a pair of their own.
    advance(600);
    release(3, 1);
    release(3, 1);
    EXPECT_EQ(drumKit->left, PedalAssignmentItem::kick);
    advance(600);
    release(4, 1);
    release(4, 1);
    // The log stamps the call with 1200, the sum of the two advances of 600.
    EXPECT_TRUE(log.contains(QStringLiteral("@1200 DrumKitModel.sendPedalAssignment(none, right)")))
        << log.join('\n').toStdString();
}

} // namespace
} // namespace kadenzo::test
