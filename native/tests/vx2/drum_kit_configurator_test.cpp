// Kit layouts to sensor pads: folding of quick repeats, VX2 pad descriptions,
// VX1 pad requests.
#include "devices/drum_kit_configurator.h"
#include "vx2_fixture.h"

#include <cstring>

using namespace kadenzo;
using namespace kadenzo::test;

namespace
{
// Stands for a hand sensor by default and keeps the requests in the order they were added, without
// carrying them out.
class FakeVx1 : public DrumKitConfigurator::Vx1Target
{
public:
    bool foot = false;
    bool confirmed = true;
    int state = 2;
    juce::String id = "01:02";
    std::vector<ConfigRequest::Ptr> requests;

    bool isFoot() const override { return foot; }
    bool isConfirmedVx1() const override { return confirmed; }
    int getState() const override { return state; }
    juce::String getSensorId() const override { return id; }
    void addRequest(ConfigRequest::Ptr request) override { requests.push_back(request); }
};

// With set left null the configurator finds no VX2 set and turns to the sensors; a test points set
// at the fixture's FOTAHandler to choose the other path.
class FakeDevices : public DrumKitConfigurator::Devices
{
public:
    FOTAHandler* set = nullptr;
    std::vector<std::shared_ptr<FakeVx1>> sensors;

    FOTAHandler* lastConfirmedSet() override { return set; }
    std::vector<std::shared_ptr<DrumKitConfigurator::Vx1Target>> entries() override
    {
        return {sensors.begin(), sensors.end()};
    }
};

// Gives the pads consecutive notes, so layoutOf(3) holds 38, 39 and 40, all at pitch 10 and yaw
// 20.
juce::String layoutOf(int pads, int firstNote = 38)
{
    juce::StringArray items;
    for (int i = 0; i < pads; ++i)
        items.add("{\"pitch\": 10, \"yaw\": 20, \"note_normal\": " + juce::String(firstNote + i) + "}");
    return "[" + items.joinIntoString(",") + "]";
}

// The offset counts from behind the two leading bytes, 0x42 and the pad number: offset 20 reads
// bytes 22 to 25. The copy avoids reading a float from an unaligned address.
float floatAt(const Bytes& message, size_t offset)
{
    float value;
    std::memcpy(&value, message.data() + 2 + offset, 4);
    return value;
}

class KitConfigurator : public Vx2Fixture
{
protected:
    void SetUp() override
    {
        Vx2Fixture::SetUp();
        auto owned = std::make_unique<FakeDevices>();
        // The configurator takes ownership below, so this pointer is valid only while the
        // configurator lives.
        devices = owned.get();
        configurator = std::make_unique<DrumKitConfigurator>(scheduler, std::move(owned));
        sensor = std::make_shared<FakeVx1>();
        devices->sensors.push_back(sensor);
    }

    std::vector<ScriptedVx2Set::Sent> pads() const { return set.sentWithId(0x42); }

    FakeDevices* devices = nullptr;
    std::shared_ptr<FakeVx1> sensor;
    std::unique_ptr<DrumKitConfigurator> configurator;
};

// The sixteenth description is due at 1500 ms, well within the 2000 ms advanced. All sixteen pads
// are sent whatever the layout's size, so that pads left over from a larger kit are cleared.
TEST_F(KitConfigurator, FivePadsGiveSixteenDescriptionsAHundredMillisecondsApart)
{
    devices->set = &handler->getFota();
    const double start = scheduler.nowMs();
    configurator->setupDrumKit(layoutOf(5), {});
    scheduler.advance(2000);

    const auto sent = pads();
    ASSERT_EQ(sent.size(), 16u);
    for (size_t i = 0; i < sent.size(); ++i)
    {
        EXPECT_DOUBLE_EQ(sent[i].at - start, 100.0 * (double)i);
        ASSERT_EQ(sent[i].bytes.size(), 54u);
        EXPECT_EQ(sent[i].bytes[1], i);
        const bool cleared = i >= 5;
        // Pads 5 to 15 are not in the layout: behind the two leading bytes their descriptions are
        // all zero.
        EXPECT_EQ(cleared, std::all_of(sent[i].bytes.begin() + 2, sent[i].bytes.end(),
                                       [](uint8_t b) { return b == 0; }))
            << i;
    }
    // Pad 0 is note 38: the snare's zone, yaw negated.
    const auto& snare = sent[0].bytes;
    EXPECT_EQ(snare[2], 38);
    EXPECT_EQ(snare[3], 0xFF);
    EXPECT_EQ(snare[6], 1);
    EXPECT_EQ(snare[7], 0);
    EXPECT_EQ(floatAt(snare, 8), -100.0f);
    EXPECT_EQ(floatAt(snare, 16), 100.0f);
    // The layout's yaw of 20 arrives as -20, while its pitch of 10 keeps its sign.
    EXPECT_EQ(floatAt(snare, 20), -20.0f);
    EXPECT_EQ(floatAt(snare, 24), 10.0f);
    EXPECT_EQ(floatAt(snare, 28), 100.0f);
    EXPECT_EQ(floatAt(snare, 40), -20.0f);
    EXPECT_EQ(floatAt(snare, 44), 10.0f);
    EXPECT_TRUE(sensor->requests.empty());
}

TEST_F(KitConfigurator, FootNoteGetsTheFootFlagAndNoZone)
{
    devices->set = &handler->getFota();
    configurator->setupDrumKit("[{\"note_normal\": 44, \"yaw\": 5}]", {});
    scheduler.advance(100);
    const auto pad = pads().at(0).bytes;
    EXPECT_EQ(pad[7], 1);
    // These offsets are the two zone points, three floats apiece. They stay zero for a foot note,
    // yet the yaw at offset 20 is still negated, from 5 to -5.
    for (size_t offset : {8, 12, 16, 28, 32, 36})
        EXPECT_EQ(floatAt(pad, offset), 0.0f) << offset;
    EXPECT_EQ(floatAt(pad, 20), -5.0f);
}

TEST_F(KitConfigurator, MoreThanSixteenPadsAreCapped)
{
    devices->set = &handler->getFota();
    configurator->setupDrumKit(layoutOf(20), {});
    scheduler.advance(3000);
    EXPECT_EQ(pads().size(), 16u);
}

// The calls come at 0, 200 and 500 ms. The first runs at once and has sent its sixteen pads by
// 1500 ms; the delayed run starts at 1800 ms, 1300 ms after the last call. A total of 32 shows
// that the layout with note 41 was never sent.
TEST_F(KitConfigurator, QuickRepeatsFoldIntoOneDelayedRunWithTheNewestLayout)
{
    devices->set = &handler->getFota();
    configurator->setupDrumKit(layoutOf(1, 38), {});
    scheduler.advance(200);
    configurator->setupDrumKit(layoutOf(1, 41), "01:02");
    scheduler.advance(300);
    configurator->setupDrumKit(layoutOf(1, 45), {});
    scheduler.advance(1299);
    EXPECT_EQ(pads().size(), 16u);

    scheduler.advance(1);
    ASSERT_EQ(pads().size(), 17u);
    EXPECT_EQ(pads()[16].bytes[2], 45);
    scheduler.advance(3000);
    EXPECT_EQ(pads().size(), 32u);
}

// No time is advanced, as the requests are added within the call. A hand sensor skips the two Foot
// entries, and the five left take pads 0 to 4 in layout order.
TEST_F(KitConfigurator, VX1HandSensorGetsItsRowsThenRemovalsAndCommit)
{
    configurator->setupDrumKit("[{\"type\":\"HandRow1\",\"note_normal\":38,\"color\":\"FF0000\"},"
                               "{\"type\":\"Foot\"},{\"type\":\"HandRow2\"},{\"type\":\"HandRow1\"},"
                               "{\"type\":\"HandRow1\"},{\"type\":\"Foot\"},{\"type\":\"HandRow2\"}]",
                               {});
    const auto& r = sensor->requests;
    ASSERT_EQ(r.size(), 5u + 11u + 1u);
    // The row type gives the tens and its earlier occurrences the units: the first HandRow1 is 10,
    // the third 12, the second HandRow2 21.
    const int rows[] = {10, 20, 11, 12, 21};
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(r[(size_t)i]->type, ConfigRequest::padConfigSet);
        EXPECT_EQ(r[(size_t)i]->padNumber, i);
        EXPECT_EQ(r[(size_t)i]->rowIndex, rows[i]);
        EXPECT_EQ(r[(size_t)i]->name, juce::String(rows[i]));
    }
    EXPECT_EQ(r[0]->colour, 0xFF0000);
    EXPECT_EQ(r[0]->notes[0], 38);
    // An entry without note_normal gets -1 in its place.
    EXPECT_EQ(r[1]->notes[0], -1);
    // Pads 5 to 15 are removed explicitly, and the commit comes only after the last removal.
    for (size_t i = 5; i < 16; ++i)
    {
        EXPECT_EQ(r[i]->type, ConfigRequest::padRemove);
        EXPECT_EQ(r[i]->padNumber, i);
    }
    EXPECT_EQ(r.back()->type, ConfigRequest::configCommit);
}

// An object instead of an array counts as an empty layout, not as an error: the chosen sensor gets
// sixteen removals and the commit, 17 requests in all.
TEST_F(KitConfigurator, SensorIdPicksOneVX1SensorAndNotALayoutIsNoPads)
{
    auto other = std::make_shared<FakeVx1>();
    other->id = "03:04";
    devices->sensors.push_back(other);
    configurator->setupDrumKit("{\"not\": \"an array\"}", "03:04");
    EXPECT_TRUE(sensor->requests.empty());
    ASSERT_EQ(other->requests.size(), 17u);
    EXPECT_EQ(other->requests[0]->type, ConfigRequest::padRemove);
}

// The sensor is still listed here, so its empty request list shows that it was passed over in
// favour of the set.
TEST_F(KitConfigurator, VX2SetWinsOverVX1Sensors)
{
    devices->set = &handler->getFota();
    configurator->setupDrumKit(layoutOf(3), {});
    scheduler.advance(2000);
    EXPECT_EQ(pads().size(), 16u);
    EXPECT_TRUE(sensor->requests.empty());
}

TEST(PadOperation, TableGivesYawAndPitchForPadsTwoToSeven)
{
    // The values from index 3 on are all different, so one taken from the wrong place shows: index
    // 4 must arrive as pointA[0], index 9 as pointB[2].
    const std::array<int, 12> values{36, 37, 38, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const std::pair<int, int> expected[] = {{0, 0},  {0, 0},    {50, 15},   {-50, 50}, {50, 65},
                                            {0, 45}, {-50, 45}, {-50, -25}, {0, 0},    {0, 0}};
    for (int pad = 0; pad < 10; ++pad)
    {
        const auto v = DrumPadValues::forPadOperation(pad, values, true);
        EXPECT_EQ(v.yaw, (float)expected[pad].first) << pad;
        EXPECT_EQ(v.pitch, (float)expected[pad].second) << pad;
    }
    const auto v = DrumPadValues::forPadOperation(7, values, true);
    EXPECT_EQ(v.normalNote, 36);
    EXPECT_EQ(v.furtherByte, 4);
    EXPECT_EQ(v.pointA[0], 5.0f);
    EXPECT_EQ(v.pointB[2], 10.0f);
    EXPECT_EQ(v.furtherValue, 11.0f);
    EXPECT_EQ(drum_t::build(v).footPad, 1);
}

using SetParameters = Vx2Fixture;

// Behind 0x30 and three zeros come the parameter's number and four value bytes. The first three
// messages leave at once; the fourth must wait exactly 100 ms, which the counts at 99 and 100 ms
// pin down.
TEST_F(SetParameters, HapticsPedalStyleAndRoleBytes)
{
    auto& fota = handler->getFota();
    const double start = scheduler.nowMs();
    fota.sendParameter(6, 0, 0, 0, 2);
    fota.setPedalPlayingStyle(true, 1, 2, 3);
    fota.setPedalDrumkitRole(4, 1);
    scheduler.advance(99);
    auto sent = set.sentWithId(0x30);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].bytes, (Bytes{0x30, 0, 0, 0, 6, 0, 0, 0, 2}));
    EXPECT_EQ(sent[1].bytes, (Bytes{0x30, 0, 0, 0, 8, 1, 1, 2, 3}));
    EXPECT_EQ(sent[2].bytes, (Bytes{0x30, 0, 0, 0, 15, 0, 0, 4, 1}));

    scheduler.advance(1);
    sent = set.sentWithId(0x30);
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[3].bytes, (Bytes{0x30, 0, 0, 0, 7, 0, 0, 0, 1}));
    EXPECT_DOUBLE_EQ(sent[3].at - start, 100);
}

// The scheduler outlives the handler, so the follow-up pending for 100 ms comes due after its
// owner is destroyed. It must then do nothing; the one message counted is the immediate one.
TEST_F(SetParameters, DelayedFollowUpIsDroppedOnceTheSetIsGone)
{
    handler->getFota().setPedalPlayingStyle(false, 0, 0, 0);
    handler.reset();
    scheduler.advance(200);
    EXPECT_EQ(set.sentWithId(0x30).size(), 1u);
}
} // namespace
