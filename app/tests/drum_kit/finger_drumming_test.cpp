// Finger drumming: the keys of each keyboard layout, what a forwarded key
// plays on each kit and hand, and the grid's sizes.
#include "drum_kit_fixture.h"

#include "models/classes/finger_drumming_keyboard.h"
#include "utils/geometry/drum_pad_row_geometry.h"

namespace kadenzo::test
{
namespace
{

// Pairs a Windows keyboard identifier with the sixteen keys expected for it, place 0 first. In the
// row for 1031 the characters run 5 6 7 8 r t z u, so place 6 is z.
struct KeyboardCase
{
    int id;
    // UTF-16 text ending in a null, which is where fromUtf16 stops reading. Some rows hold letters
    // outside ASCII.
    const char16_t* keys;
};

class KeyboardTest : public testing::TestWithParam<KeyboardCase>
{
};

TEST_P(KeyboardTest, TheIdentifierGivesItsRow)
{
    EXPECT_EQ(FingerDrummingKeyboard::convertWindowsKeyboard(GetParam().id),
              QString::fromUtf16(GetParam().keys));
}

// Identifiers 1030 and 0 expect the same row. The rows for 1036 and 61615 hold accented and
// Cyrillic letters, so the comparison also covers keys that take more than one byte in UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Ids, KeyboardTest,
    testing::Values(KeyboardCase{1031, u"5678rtzufghjcvbn"}, KeyboardCase{1030, u"5678rtyufghjcvbn"},
                    KeyboardCase{61442, u"5678pyfguidhjkxb"}, KeyboardCase{0, u"5678rtyufghjcvbn"},
                    KeyboardCase{1036, u"(-è_rtyufghjcvbn"}, KeyboardCase{61615, u"5678ртъуфгхйцжбн"}));

class FingerDrummingTest : public DrumKitFixture
{
protected:
    // The host forwards one key; returns the notes the library played.
    std::vector<long long> press(const QString& key)
    {
        // The fake keeps the calls made since it was set up, so the scan below starts behind those
        // that came before this key. The log is cleared for the same reason: PressTest compares
        // the whole of it.
        const std::size_t first = fake.calls().size();
        log.clear();
        host.invoke(QStringLiteral("keyboardWindows"), QVariantMap{{"value", key}});
        std::vector<long long> notes;
        for (std::size_t i = first; i < fake.calls().size(); ++i)
        {
            if (fake.calls()[i].name == "playNote")
            {
                notes.push_back(fake.calls()[i].values.front().integer);
            }
        }
        return notes;
    }
};

TEST_F(FingerDrummingTest, AGermanKeyboardPutsZOnTheSeventhPadAndIsReported)
{
    DrumKitModel& kit = createModel();
    // Drops whatever creating the model reported, so that the single event expected below belongs
    // to the keyboard change.
    events.clear();

    kit.keyboardChangedWindows(1031);

    EXPECT_EQ(kit.keyboardKeys().size(), 16);
    EXPECT_EQ(kit.keyboardKeys().at(6), QStringLiteral("z"));
    const auto reported = eventsNamed(QStringLiteral("windows_keyboard_updated"));
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported.front().parameters, (AnalyticsParameters{{"keyboard", 1031}}));
}

// A kit, a hand and a key with the notes they must give. An empty list means that the key plays
// nothing.
struct PressCase
{
    const char* label;
    int kitPosition;
    bool leftHanded;
    const char* key;
    std::vector<long long> notes;
};

class PressTest : public FingerDrummingTest, public testing::WithParamInterface<PressCase>
{
};

TEST_P(PressTest, AKeyPlaysThePadAtItsPlace)
{
    DrumKitModel& kit = createModel();
    kit.toggleFingerDrummingWithValue(true);
    // Position 0 is already selected after createModel, so only other kits need selecting.
    if (GetParam().kitPosition != 0)
    {
        selectKit(GetParam().kitPosition);
    }
    if (GetParam().leftHanded)
    {
        // Handedness moves the notes to other keys: on kit 0 the key 5 gives 50 right-handed and
        // 45 left-handed, and n gives 51 and 49.
        finish(kit.applyDrumKitSetting({{DrumKitSettingType::handedness, true}}, false));
    }

    const auto notes = press(QString::fromUtf8(GetParam().key));

    EXPECT_EQ(notes, GetParam().notes);
    if (!notes.empty())
    {
        // Comparing the whole list proves that the notes model heard of the key exactly once, and
        // with the note that the library played.
        EXPECT_EQ(log, QStringList{QStringLiteral("NotesModel.playNoteManually(0, %1)").arg(notes.front())});
    }
    else
    {
        EXPECT_TRUE(log.isEmpty());
    }
}

// On kit 1 the key 5 is silent while g plays, so a known key may have no pad behind it. The text
// 56 plays nothing although 5 alone does: a value must be one key.
INSTANTIATE_TEST_SUITE_P(
    Kits, PressTest,
    testing::Values(PressCase{"standard5", 0, false, "5", {50}}, PressCase{"standardN", 0, false, "n", {51}},
                    PressCase{"leftHanded5", 0, true, "5", {45}},
                    PressCase{"leftHandedN", 0, true, "n", {49}}, PressCase{"groove5", 1, false, "5", {}},
                    PressCase{"grooveG", 1, false, "g", {38}}, PressCase{"notAKey", 0, false, "q", {}},
                    PressCase{"twoCharacters", 0, false, "56", {}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(FingerDrummingTest, WhileFingerDrummingIsOffKeysPlayNothing)
{
    DrumKitModel& kit = createModel();
    kit.toggleFingerDrummingWithValue(false);

    EXPECT_TRUE(press(QStringLiteral("5")).empty());
    EXPECT_EQ(preferences.getBool(QStringLiteral("drumPadsEnabled")), false);
    // Read after the key press, so the call that carries the switched-off state is still the last
    // one and the press added none behind it.
    EXPECT_EQ(host.calls().back().arguments.toMap().value("enabled"), QVariant(false));
}

TEST(DrumPadRowGeometryTest, AThousandByTwelveHundredGivesFullSizePads)
{
    const auto g = DrumPadRowGeometry::compute(1000, 1200);

    EXPECT_EQ(g.base, 158);
    EXPECT_EQ(g.size, 158);
    EXPECT_EQ(g.margin, 8);
    // A slot is the pad with its margin on both sides, 158 + 2 * 8 = 174, and the shift expected
    // below is half of that, 87.
    EXPECT_EQ(g.slot(), 174);
    EXPECT_EQ(g.slotCount, 7);
    EXPECT_EQ(g.blanks, 2);
    EXPECT_EQ(g.side, 252);
    EXPECT_EQ(g.shift(true), 87);
}

TEST(DrumPadRowGeometryTest, TooSmallAWindowDrawsNoPads)
{
    // The first size has a small first side, the second a small second side; one of them must be
    // enough to prevent drawing.
    EXPECT_FALSE(DrumPadRowGeometry::compute(350, 800).drawable());
    EXPECT_FALSE(DrumPadRowGeometry::compute(900, 100).drawable());
}

} // namespace
} // namespace kadenzo::test
