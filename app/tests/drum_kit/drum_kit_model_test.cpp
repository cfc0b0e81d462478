// The drum kit model on the seeded kits (0 Standard, 1 Groove, 2 Rock,
// 3 Metal, 4 Jazz): choosing and loading a kit, the loading state, the
// playing switches and the second-generation sensor settings.
#include "drum_kit_fixture.h"

#include "support/wait.h"

#include <QDeadlineTimer>

#include <algorithm>

namespace kadenzo::test
{
namespace
{

using Selection = DrumKitSelection;

class DrumKitModelTest : public DrumKitFixture
{
protected:
    // The layout the library gets for the kit with `id`.
    std::string layoutOfKit(int id)
    {
        // The service finds the kit through the preference, so the id is put there for the
        // reading. An earlier choice is put back only after the result has arrived, so tests can
        // still check the preference afterwards.
        const std::optional<int> before = preferences.getInt(QStringLiteral("selectedDrumKit"));
        preferences.setInt(QStringLiteral("selectedDrumKit"), id);
        const QString layout = await(drumKits.getSelectedDrumKit());
        if (before)
        {
            preferences.setInt(QStringLiteral("selectedDrumKit"), *before);
        }
        return layout.toStdString();
    }
};

// Ids count from 1 and positions from 0 on the seeded kits, so the kit with id 3 is expected at
// position 2.
struct SelectedKitCase
{
    const char* label;
    std::optional<int> preference;
    std::optional<User> user;
    std::int64_t id;
    int position;
};

class SelectedKitTest : public DrumKitModelTest, public testing::WithParamInterface<SelectedKitCase>
{
};

TEST_P(SelectedKitTest, CreatePicksTheKitAndPointsTheSelectedIndexAtIt)
{
    if (GetParam().preference)
    {
        // The preference and the user row have to be in place before createModel(), because the
        // model picks its kit while it is being created.
        preferences.setInt(QStringLiteral("selectedDrumKit"), *GetParam().preference);
    }
    userRow = GetParam().user;
    DrumKitModel& kit = createModel();

    EXPECT_EQ(kit.drumKits().size(), 5u);
    EXPECT_EQ(kit.selectedDrumKitId(), GetParam().id);
    EXPECT_EQ(kit.selectedIndex(), GetParam().position);
    EXPECT_EQ(kit.selection(), Selection::loaded);
}

// A signed-in user's kit 4 wins over the stored 3. A user without a kit gets the first one, not
// the stored one: the preference counts for guests only.
INSTANTIATE_TEST_SUITE_P(
    Rules, SelectedKitTest,
    testing::Values(SelectedKitCase{"guestWithoutPreference", std::nullopt, std::nullopt, 1, 0},
                    SelectedKitCase{"guestPreference", 3, std::nullopt, 3, 2},
                    SelectedKitCase{"userKitBeatsPreference", 3, userWith(true, 4), 4, 3},
                    SelectedKitCase{"userWithoutKitTakesTheFirst", 3, userWith(true, {}), 1, 0}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(DrumKitModelTest, CreateReadsThePadsAndTellsTheHostAboutFingerDrumming)
{
    // Stored before the model is built, as the test is about what creation reads and then reports
    // to the host.
    preferences.setBool(QStringLiteral("drumPadsEnabled"), true);
    DrumKitModel& kit = createModel();

    EXPECT_TRUE(kit.fingerDrummingEnabled());
    EXPECT_FALSE(kit.drumKitItems().empty());
    // Stops the test when there is no call, since front() on an empty list is undefined.
    ASSERT_FALSE(host.calls().isEmpty());
    EXPECT_EQ(host.calls().front().method, QStringLiteral("toggleFingerDrumming"));
    EXPECT_EQ(host.calls().front().arguments.toMap().value("enabled"), QVariant(true));
    EXPECT_EQ(kit.keyboardId(), 0);
}

TEST_F(DrumKitModelTest, AGuestChoiceIsStoredAndLoadsTheSamplesBeforeTheLayout)
{
    DrumKitModel& kit = createModel();
    // Remembers where the calls of creation end, so the checks below see only those of the choice.
    const std::size_t first = fake.calls().size();

    selectKit(2);

    // The chosen position 2 is stored as the id 3.
    EXPECT_EQ(preferences.getInt(QStringLiteral("selectedDrumKit")), 3);
    EXPECT_EQ(fake.callNames(first), (std::vector<std::string>{"loadInstruments", "setupDrumKit"}));
    EXPECT_EQ(textsOf("setupDrumKit", first), std::vector<std::string>{layoutOfKit(3)});
    // The fake library reports no progress by itself, so the kit stays in loading until a test
    // calls drumKitLoaded().
    EXPECT_EQ(kit.selection(), Selection::loading);
    EXPECT_EQ(kit.selectedDrumKitId(), 3);
    const auto changed = eventsNamed(QStringLiteral("drum_preset_changed"));
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed.front().parameters,
              (AnalyticsParameters{{"to", QStringLiteral("Rock")}, {"from", QStringLiteral("Standard")}}));
}

TEST_F(DrumKitModelTest, OfTwoAnimatedSwitchesWithinTheWaitOnlyTheLaterKitLoads)
{
    DrumKitModel& kit = createModel();
    const std::size_t first = fake.calls().size();

    QFuture<void> groove = kit.loadSelectedDrumKit(1, &userModel, nullptr, nullptr, true);
    // The index follows the choice at once, while samples and layout wait for the clock.
    EXPECT_EQ(kit.selectedIndex(), 1);
    EXPECT_EQ(kit.selection(), Selection::preLoading);
    clock.advance(100);
    QFuture<void> metal = kit.loadSelectedDrumKit(3, &userModel, nullptr, nullptr, true);
    // The clock now stands 300 after Groove's switch but only 200 after Metal's. The next step
    // brings Metal to 300 too, so each switch gets its full time and Groove would load here if it
    // had not been replaced.
    clock.advance(200);
    clock.advance(100);
    // The replaced switch has to end its future as well, or this would wait in vain.
    finish(groove);
    finish(metal);
    waitFor([&kit]() { return kit.selectedDrumKitId() == 4; });

    EXPECT_EQ(preferences.getInt(QStringLiteral("selectedDrumKit")), 4);
    const auto layouts = textsOf("setupDrumKit", first);
    ASSERT_FALSE(layouts.empty());
    // How often the layout goes out is left open; what matters is that each one sent is Metal's
    // and none is Groove's.
    for (const std::string& layout : layouts)
    {
        EXPECT_EQ(layout, layoutOfKit(4));
    }
    EXPECT_EQ(kit.selectedDrumKitId(), 4);
}

TEST_F(DrumKitModelTest, AnEarlierKitsLateEndDoesNotStopTheChosenKitFromLoading)
{
    DrumKitModel& kit = createModel();
    // Leaves Groove in loading: its samples were requested, but their end has not been reported
    // yet.
    selectKit(1);
    const std::size_t first = fake.calls().size();

    QFuture<void> rock = kit.loadSelectedDrumKit(2, &userModel, nullptr, nullptr, true);
    clock.advance(100);
    kit.drumKitLoaded(1.0); // Groove's samples are done
    settle();
    // Groove's end arrives while Rock is still waiting for its turn. Taken for Rock's, it would
    // end the loading before Rock's samples were even requested.
    EXPECT_EQ(kit.selection(), Selection::preLoading);
    clock.advance(200);
    finish(rock);
    waitFor([&kit]() { return kit.selectedDrumKitId() == 3; });

    // Exactly one layout goes out, so the late report neither stops Rock's loading nor starts it
    // twice.
    EXPECT_EQ(textsOf("setupDrumKit", first), std::vector<std::string>{layoutOfKit(3)});
    EXPECT_EQ(kit.selection(), Selection::loading);
    // Only this report, which comes after Rock's layout was sent, belongs to Rock and ends its
    // loading.
    kit.drumKitLoaded(1.0);
    settle();
    EXPECT_EQ(kit.selection(), Selection::loaded);
    EXPECT_EQ(kit.selectedIndex(), 2);
}

TEST_F(DrumKitModelTest, AKitWhoseSamplesAreAllInBeforeItsLayoutIsReadEndsItsLoading)
{
    DrumKitModel& kit = createModel();
    const std::size_t first = fake.calls().size();
    // Looks only at calls from `first` on, because creating the model may have sent samples
    // already.
    const auto samplesSent = [&]
    {
        const std::vector<std::string> names = fake.callNames(first);
        return std::find(names.begin(), names.end(), "loadInstruments") != names.end();
    };

    QFuture<void> metal = kit.loadSelectedDrumKit(3, &userModel, nullptr, nullptr, false);
    // One turn at a time, so that the library answers right after the
    // samples went out, while the layout is still being read.
    QDeadlineTimer deadline(20000);
    // settle() would run on until the layout was read too, and the moment under test would be
    // over. The deadline of 20 seconds keeps the loop from running forever.
    while (!samplesSent() && !deadline.hasExpired())
    {
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(samplesSent());
    // Makes sure the test has hit the gap: the samples are out, but the kit has not reached
    // loading yet.
    ASSERT_EQ(kit.selection(), Selection::preLoading);
    kit.drumKitLoaded(0.0);
    // The end comes before the kit is in loading. It has to be remembered, because no further
    // report follows that could end the loading later.
    kit.drumKitLoaded(1.0);
    finish(metal);
    waitFor([&kit]() { return kit.selectedDrumKitId() == 4; });
    settle();

    EXPECT_EQ(kit.selection(), Selection::loaded);
    EXPECT_EQ(kit.selectedIndex(), 3);
    EXPECT_EQ(kit.progress(), 1.0);
}

TEST_F(DrumKitModelTest, ProgressEndsTheLoadingOnlyAtOneAndOneTurnLater)
{
    DrumKitModel& kit = createModel();
    selectKit(4);
    int notifications = 0;
    // Connected after selectKit(), so that the notifications of the selection itself are not
    // counted.
    QObject::connect(&kit, &StateModel::changed, [&notifications]() { ++notifications; });

    kit.drumKitLoaded(0.5);
    EXPECT_EQ(kit.progress(), 0.5);
    settle();
    // Even with the event loop run dry, a progress of 0.5 does not end the loading.
    EXPECT_EQ(kit.selection(), Selection::loading);

    kit.drumKitLoaded(1.0);
    // The end is queued rather than carried out within the call, so the state is unchanged here
    // and turns to loaded in the single event loop turn that follows.
    EXPECT_EQ(kit.selection(), Selection::loading);
    QCoreApplication::processEvents();
    EXPECT_EQ(kit.selection(), Selection::loaded);
    // The total covers both progress reports and the end of the loading.
    EXPECT_EQ(notifications, 4);
}

TEST_F(DrumKitModelTest, APositionOutsideTheKitsIsIgnoredWithOneLogLine)
{
    DrumKitModel& kit = createModel();
    const std::size_t first = fake.calls().size();
    LogCapture kitLog("kadenzo.drumkit");

    // There are five seeded kits, so 9 is past the last position, 4. The future still ends
    // normally, and nothing is sent to the library.
    finish(kit.loadSelectedDrumKit(9, &userModel, nullptr, nullptr, false));

    EXPECT_EQ(fake.calls().size(), first);
    EXPECT_EQ(kitLog.lines().size(), 1);
    EXPECT_EQ(kit.selectedDrumKitId(), 1);
}

// `updates` holds the lines the fixture records for each update: the kit's backend id, whether it
// applies to all kits, and the JSON body.
struct SettingCase
{
    const char* label;
    bool verified;
    QStringList updates;
};

class ApplySettingTest : public DrumKitModelTest, public testing::WithParamInterface<SettingCase>
{
};

TEST_P(ApplySettingTest, OnlyTheSelectedKitTurnsLeftHandedAndItsLayoutIsSentAgain)
{
    userModel.setUser(userWith(GetParam().verified, 1));
    // Both are needed: the services answer whether the user is verified from userModel, but read
    // the user's row from userRow.
    userRow = userModel.user();
    DrumKitModel& kit = createModel();
    const std::size_t first = fake.calls().size();

    // The `false` limits the setting to the selected kit and shows up again as the second word of
    // the recorded update.
    finish(kit.applyDrumKitSetting({{DrumKitSettingType::handedness, true}}, false));

    EXPECT_TRUE(kit.leftHanded());
    for (const DrumKit& other : kit.drumKits())
    {
        EXPECT_EQ(other.leftHanded, other.id == 1 ? 1 : 0) << other.name.toStdString();
    }
    // Reads the kits afresh from the database, as the model's own list could be right without
    // anything having been stored.
    const auto stored = await(drumKits.getDrumKits());
    EXPECT_EQ(stored.front().leftHanded, 1);
    EXPECT_EQ(stored.back().leftHanded, 0);
    // Only the layout goes out again. The samples stay as they are, so there is no
    // loadInstruments.
    EXPECT_EQ(fake.callNames(first), std::vector<std::string>{"setupDrumKit"});
    EXPECT_EQ(kitUpdates, GetParam().updates);
}

// A guest's change stays local and records no update. For a verified user the one switch that was
// set is sent as true and the three untouched ones as null.
INSTANTIATE_TEST_SUITE_P(Users, ApplySettingTest,
                         testing::Values(SettingCase{"guestSendsNothing", false, {}},
                                         SettingCase{"verifiedUserPutsTheSwitches",
                                                     true,
                                                     {"1 false {\"leftHanded\":true,\"useHiHatGesture\":null,"
                                                      "\"useSnareGesture\":null,\"useRideGesture\":null}"}}),
                         [](const auto& info) { return std::string(info.param.label); });

// The program closing its database while a switch is being stored: the
// steps still to come never reach the closed services, and the operation
// ends unfinished.
TEST_F(DrumKitModelTest, AnOperationUnderWayWhenTheDatabaseClosesEndsWithoutReachingIt)
{
    DrumKitModel& kit = createModel();
    const std::size_t first = fake.calls().size();

    QFuture<void> storing = kit.applyDrumKitSetting({{DrumKitSettingType::handedness, true}}, false);
    // No event loop turn has run since the operation began, so the steps that follow the storing
    // are still to come when the services go.
    kit.dropDatabaseServices();
    ASSERT_TRUE(QTest::qWaitFor([&] { return storing.isFinished(); }, 10000));
    // waitForFinished() rethrows the exception held by the future. That is why the line before
    // only waits for the end, without asking for a result.
    EXPECT_THROW(storing.waitForFinished(), UnfinishedOperation);
    // Lets jobs already submitted and their continuations run, so that a layout still under way
    // would show up in the check below.
    drainDatabase();
    EXPECT_TRUE(fake.callNames(first).empty()) << "the layout was read from the closed database";
    // Later operations do nothing.
    EXPECT_NO_THROW(finish(kit.applyDrumKitSetting({{DrumKitSettingType::handedness, false}}, false)));
    EXPECT_TRUE(fake.callNames(first).empty());
}

// `stored` lists preference keys with their values, `sent` the library calls expected in exactly
// that order.
struct SensorSettingsCase
{
    const char* label;
    std::vector<std::pair<const char*, int>> stored;
    std::vector<FakeCall> sent;
};

class SensorSettingsTest : public DrumKitModelTest, public testing::WithParamInterface<SensorSettingsCase>
{
};

TEST_P(SensorSettingsTest, DeviceInformationSendsTheStoredOrDefaultSettings)
{
    for (const auto& [key, value] : GetParam().stored)
    {
        // Written before the model exists, so the values are there whether it reads them at
        // creation or when the settings are sent.
        preferences.setInt(QString::fromUtf8(key), value);
    }
    DrumKitModel& kit = createModel();
    const std::size_t first = fake.calls().size();

    kit.initVolantixPedalSettings();
    kit.initVolantixHapticsSettings();

    const std::vector<FakeCall> sent(fake.calls().begin() + long(first), fake.calls().end());
    // Stops the test on a different number of calls, since the loop uses the same index for both
    // lists.
    ASSERT_EQ(sent.size(), GetParam().sent.size());
    for (std::size_t i = 0; i < sent.size(); ++i)
    {
        EXPECT_EQ(sent[i].name, GetParam().sent[i].name);
        EXPECT_EQ(sent[i].values, GetParam().sent[i].values) << sent[i].name;
    }
}

const FakeCall defaultStyle{"setPedalPlayingStyle",
                            {booleanValue(true), integerValue(68), integerValue(102), integerValue(30)}};
// The second number names the pedal, 3 for the left and 4 for the right; the first is its role, 3
// for hi-hat and 2 for kick.
const FakeCall leftHiHat{"setPedalDrumkitRole", {integerValue(3), integerValue(3)}};
const FakeCall rightKick{"setPedalDrumkitRole", {integerValue(2), integerValue(4)}};

// Without a valid strength no setHaptics call is made: 9 is treated like nothing stored, and the
// playing style 7 falls back to the default. In the last case the stored items 1 on the left and 0
// on the right become the roles 2 and 3, the reverse of the defaults, and the haptics call comes
// last.
INSTANTIATE_TEST_SUITE_P(
    Preferences, SensorSettingsTest,
    testing::Values(SensorSettingsCase{"nothingStored", {}, {defaultStyle, leftHiHat, rightKick}},
                    SensorSettingsCase{"hapticsOutsideItsValuesIsAbsent",
                                       {{"hapticsStrength", 9}, {"pedalPlayingStyle", 7}},
                                       {defaultStyle, leftHiHat, rightKick}},
                    SensorSettingsCase{"storedValues",
                                       {{"hapticsStrength", 2},
                                        {"pedalPlayingStyle", 2},
                                        {"pedalHeelPosition", 0},
                                        {"pedalAssignmentItemLeft", 1},
                                        {"pedalAssignmentItemRight", 0}},
                                       {FakeCall{"setPedalPlayingStyle",
                                                 {booleanValue(false), integerValue(153), integerValue(116),
                                                  integerValue(30)}},
                                        FakeCall{"setPedalDrumkitRole", {integerValue(2), integerValue(3)}},
                                        FakeCall{"setPedalDrumkitRole", {integerValue(3), integerValue(4)}},
                                        FakeCall{"setHaptics", {integerValue(2)}}}}),
    [](const auto& info) { return std::string(info.param.label); });

// The sign-out reset removes every preference and the first-run guide does
// not run again: the user is left finger drumming, as the guide leaves a user
// without a device, unless it was off while a device is there to play.
struct ResetInputCase
{
    const char* label;
    bool onBefore;
    bool deviceConnected;
    // Expected to be on if it was on before or no device is connected. Only "off with a device"
    // stays off.
    bool onAfter;
};

class ResetInputTest : public DrumKitModelTest, public testing::WithParamInterface<ResetInputCase>
{
protected:
    // createModel() calls services() virtually, so the model gets this version with the device
    // answer of the current case.
    DrumKitModel::Services services() override
    {
        DrumKitModel::Services kitServices = DrumKitModelTest::services();
        kitServices.inputDeviceConnected = [] { return GetParam().deviceConnected; };
        return kitServices;
    }
};

TEST_P(ResetInputTest, AfterTheResetAnInputIsOnAndStored)
{
    DrumKitModel& kit = createModel();
    kit.toggleFingerDrummingWithValue(GetParam().onBefore);
    preferences.clear();
    // Lets the host call of the toggle above arrive before the calls are counted, so the
    // difference below belongs to the reset step alone.
    settle();
    const qsizetype before = host.calls().size();

    kit.keepAnInputAfterReset();
    settle();

    EXPECT_EQ(kit.fingerDrummingEnabled(), GetParam().onAfter);
    // The preferences were emptied before, so the value found here was written by
    // keepAnInputAfterReset(), even where the state did not change.
    EXPECT_EQ(preferences.getBool(QStringLiteral("drumPadsEnabled")), GetParam().onAfter);
    // The host is told exactly once, also in the cases where the input stays as it was.
    ASSERT_EQ(host.calls().size(), before + 1);
    EXPECT_EQ(host.calls().back().method, QStringLiteral("toggleFingerDrumming"));
    EXPECT_EQ(host.calls().back().arguments.toMap().value("enabled"), QVariant(GetParam().onAfter));
}

INSTANTIATE_TEST_SUITE_P(Inputs, ResetInputTest,
                         testing::Values(ResetInputCase{"offWithoutDeviceTurnsOn", false, false, true},
                                         ResetInputCase{"onWithoutDeviceStaysOn", true, false, true},
                                         ResetInputCase{"offWithADeviceStaysOff", false, true, false},
                                         ResetInputCase{"onWithADeviceStaysOn", true, true, true}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(DrumKitModelTest, PadNumbersCountDistinctPadsPerRowType)
{
    DrumKitModel& kit = createModel();
    // Several items can share one pad id. The set drops the repeats and sorts the ids, so its
    // second entry is the second distinct pad of the row.
    std::set<std::int64_t> handRow2;
    std::optional<DrumKitItem> firstFoot;
    for (const DrumKitItem& item : kit.drumKitItems())
    {
        if (item.type == QStringLiteral("HandRow2"))
        {
            handRow2.insert(item.id);
        }
        // Keeps the "Foot" item with the smallest id, whatever order the items come in.
        if (item.type == QStringLiteral("Foot") && (!firstFoot || item.id < firstFoot->id))
        {
            firstFoot = item;
        }
    }
    // Two distinct ids are needed, or the iterator taken next would point past the end.
    ASSERT_GE(handRow2.size(), 2u);
    const std::int64_t second = *std::next(handRow2.begin());
    int seen = 0;
    for (const DrumKitItem& item : kit.drumKitItems())
    {
        if (item.id == second)
        {
            // The tens stand for the row type and the units count its pads from 0, so the second
            // "HandRow2" pad is 2 * 10 + 1 = 21. All items sharing that id must get the same
            // number.
            EXPECT_EQ(kit.getPadId(item), 21) << item.name.toStdString();
            ++seen;
        }
    }
    EXPECT_GE(seen, 1);
    ASSERT_TRUE(firstFoot);
    // The first "Foot" pad gets 0: row 0, first pad.
    EXPECT_EQ(kit.getPadId(*firstFoot), 0);
}

} // namespace
} // namespace kadenzo::test
