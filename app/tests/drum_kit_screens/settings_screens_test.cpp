// The kit settings: which rows the list offers, the handedness and twist
// gesture pages, and the question on leaving them after a change.
#include "drum_kit_screens_fixture.h"

#include "screens/drum_kit/drum_kit_settings_dialog.h"
#include "screens/drum_kit/drum_kit_settings_screen.h"
#include "screens/drum_kit/handedness_screen.h"
#include "screens/drum_kit/handedness_widget.h"
#include "screens/drum_kit/twist_gesture_row.h"
#include "screens/drum_kit/twist_gesture_screen.h"
#include "services/clock/clock.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/inputs/kadenzo_segmented_control.h"
#include "widgets/inputs/kadenzo_switch.h"
#include "widgets/page/profile_widget.h"
#include "widgets/page/styled_label.h"

#include <QTest>

namespace kadenzo::test
{
namespace
{

// The body sent when only the handedness was changed: the other settings go as null. It is
// compared as text, so the order of the keys counts.
const char* const kLeftHandedBody =
    R"({"leftHanded":true,"useHiHatGesture":null,"useSnareGesture":null,"useRideGesture":null})";

class SettingsScreensTest : public DrumKitScreensFixture
{
protected:
    // The settings list as the first page, the page `T` pushed over it.
    template <typename T> T& open()
    {
        // Creates the model before the pages that look it up. A test that needs a signed-in user
        // calls signInVerified() before this.
        createModel();
        auto* list = new DrumKitSettingsScreen(kitRegistry, clock);
        showInNavigator(list);
        auto* page = new T(kitRegistry, clock);
        // The list stays below the page, so a route count of 1 later means that the page, and any
        // question over it, has closed.
        navigator->push(page, {false});
        settle();
        return *page;
    }
    DrumKitSettingsDialog* dialog() const
    {
        // Null when the page in front isn't the question, so tests use this to see whether it was
        // asked.
        return qobject_cast<DrumKitSettingsDialog*>(navigator->currentPage());
    }
    void chooseHandedness(HandednessScreen& page, int index)
    {
        KadenzoSegmentedControl* control = page.handednessWidget()->control();
        // Segment 0 is left-handed, segment 1 right-handed.
        click(control, control->segmentRect(index).center().toPoint());
    }
    void turn(TwistGestureScreen& page, int row)
    {
        click(page.row(row)->toggle());
        settle();
    }
    std::vector<std::int64_t> leftHandedFlags() const
    {
        std::vector<std::int64_t> flags;
        // The cast is needed only because model() isn't const; the kits are just read. The flags
        // come in the order of the kits, so the first belongs to the kit selected at the start.
        for (const DrumKit& kit : const_cast<SettingsScreensTest*>(this)->model().drumKits())
        {
            flags.push_back(kit.leftHanded);
        }
        return flags;
    }
    void routeKitPuts(int status)
    {
        TestHttpServer::Response response;
        response.status = status;
        response.body = "{}";
        // The query is part of the route, so both forms of the request need their own entry. Only
        // kit 1 is answered, and a status such as 500 makes both forms fail.
        for (const char* query : {"false", "true"})
        {
            server.Route(QByteArray("/drumkits/1/settings?applyToAll=") + query, response);
        }
    }
};

// A set of connected devices and whether the twist gesture row must then be offered. The label
// names both the test and its screenshot.
struct ConnectionCase
{
    const char* label;
    std::vector<std::string> devices;
    bool twistRow;
};

class SettingsListTest : public SettingsScreensTest, public testing::WithParamInterface<ConnectionCase>
{
};

TEST_P(SettingsListTest, OffersTheTwistGestureOnlyWithFirstGenerationSensors)
{
    createModel();
    auto* list = new DrumKitSettingsScreen(kitRegistry, clock);
    showInNavigator(list);
    // Connected after the list is on screen, so the row has to follow a device report and not just
    // the state at construction.
    connectDevices(GetParam().devices);
    EXPECT_FALSE(list->handednessRow()->isHidden());
    EXPECT_EQ(!list->twistGestureRow()->isHidden(), GetParam().twistRow);
    save(*navigator, QStringLiteral("drum_kit_settings_") + QLatin1String(GetParam().label));
}

// An electronic kit and second-generation sensors hide the row just as having no device does.
INSTANTIATE_TEST_SUITE_P(Connections, SettingsListTest,
                         testing::Values(ConnectionCase{"nothing", {}, false},
                                         ConnectionCase{"electronicKit", {"Drumbox X10"}, false},
                                         ConnectionCase{"secondGeneration", {"VX2:AB12", "VX2:CD34"}, false},
                                         ConnectionCase{"firstGeneration", {"VX1 Left", "VX1 Right"}, true}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(SettingsScreensTest, TheRowsShowTheHandednessAndOpenTheirPages)
{
    createModel();
    auto* list = new DrumKitSettingsScreen(kitRegistry, clock);
    showInNavigator(list);
    // One first-generation sensor is enough for the twist row, which is clicked further down.
    connectDevices({"VX1 Left"});
    auto* value = qobject_cast<StyledLabel*>(list->handednessRow()->trailing());
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->text(), QStringLiteral("Right-handed"));
    finish(model().applyDrumKitSetting({{DrumKitSettingType::handedness, true}}, false));
    // Read from the label fetched before the change, so the row must rewrite its text in place and
    // not build a new label.
    EXPECT_EQ(value->text(), QStringLiteral("Left-handed"));

    click(list->twistGestureRow());
    EXPECT_NE(qobject_cast<TwistGestureScreen*>(navigator->currentPage()), nullptr);
    // Back to the list without a question, as nothing was changed on the page.
    navigator->handleBack();
    click(list->handednessRow());
    EXPECT_NE(qobject_cast<HandednessScreen*>(navigator->currentPage()), nullptr);
}

TEST_F(SettingsScreensTest, TwoHandednessTapsWithin500MsApplyOnce)
{
    HandednessScreen& page = open<HandednessScreen>();
    save(*navigator, QStringLiteral("drum_kit_handedness"));
    // The library gets a new layout for each applied change, so this count shows whether a tap
    // took effect.
    const std::size_t layouts = textsOf("setupDrumKit").size();
    chooseHandedness(page, 0);
    settle();
    // The change is applied asynchronously; the page marks itself changed only after that.
    ASSERT_TRUE(waitFor([&page] { return page.changed(); }));
    EXPECT_TRUE(model().leftHanded());
    EXPECT_EQ(page.handednessWidget()->control()->selectedIndex(), 0);

    // Still inside the 500 ms that the first tap opened: the second one is dropped, and the one
    // layout sent since the start is the first tap's.
    advance(499);
    chooseHandedness(page, 1);
    settle();
    EXPECT_TRUE(model().leftHanded());
    EXPECT_EQ(textsOf("setupDrumKit").size(), layouts + 1);

    // At exactly 500 ms a tap counts again. The dropped tap isn't made up for, so the test has to
    // tap once more.
    advance(1);
    chooseHandedness(page, 1);
    ASSERT_TRUE(waitFor([this] { return !model().leftHanded(); }));
    save(*navigator, QStringLiteral("drum_kit_handedness_right"));
}

TEST_F(SettingsScreensTest, AVerifiedUsersChangeGoesToTheServerAndApplyToAllToEveryKit)
{
    signInVerified();
    routeKitPuts(200);
    HandednessScreen& page = open<HandednessScreen>();
    chooseHandedness(page, 0);
    ASSERT_TRUE(waitFor([&page] { return page.changed(); }));
    // The choice itself is sent at once and for this kit alone; the question on leaving decides
    // only about the others.
    EXPECT_EQ(puts(),
              QStringList{QStringLiteral("/drumkits/1/settings?applyToAll=false ") + kLeftHandedBody});

    navigator->handleBack();
    ASSERT_NE(dialog(), nullptr);
    // Once it has faded in.
    ASSERT_TRUE(waitFor([this] { return !dialog()->parentWidget()->graphicsEffect(); }));
    save(*navigator, QStringLiteral("drum_kit_settings_dialog"));
    click(dialog()->applyToAllButton());
    ASSERT_TRUE(waitFor([this] { return puts().size() == 2; }));
    EXPECT_EQ(puts().at(1), QStringLiteral("/drumkits/1/settings?applyToAll=true ") + kLeftHandedBody);
    // The server's answer holds no kits, so the flags of the other four were set on this side.
    EXPECT_EQ(leftHandedFlags(), (std::vector<std::int64_t>{1, 1, 1, 1, 1}));
    const auto events = eventsNamed(QStringLiteral("handedness_changed"));
    // One event for two requests: the change is reported when the question is answered, together
    // with that answer, and not when the segment is tapped.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].parameters, (AnalyticsParameters{{QStringLiteral("to"), QStringLiteral("left")},
                                                         {QStringLiteral("apply_to_all"), true}}));
    // Lets the question and the page behind it finish closing before the routes are counted.
    settle();
    EXPECT_EQ(navigator->routeCount(), 1);
}

TEST_F(SettingsScreensTest, OnlyThisDrumKitReportsAndSendsNothingMore)
{
    signInVerified();
    routeKitPuts(200);
    HandednessScreen& page = open<HandednessScreen>();
    chooseHandedness(page, 0);
    ASSERT_TRUE(waitFor([&page] { return page.changed(); }));
    navigator->handleBack();
    ASSERT_NE(dialog(), nullptr);
    click(dialog()->onlyThisKitButton());
    ASSERT_TRUE(waitFor([this] { return puts().size() == 1; }));
    // The count was already 1 before the answer, so an extra request might still be on its way.
    // The sync point lets it arrive before the count is checked again.
    ASSERT_TRUE(requestsSettled());
    EXPECT_EQ(puts().size(), 1);
    // Only the first kit has the new value, as the answer left the others alone.
    EXPECT_EQ(leftHandedFlags(), (std::vector<std::int64_t>{1, 0, 0, 0, 0}));
    const auto events = eventsNamed(QStringLiteral("handedness_changed"));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].parameters, (AnalyticsParameters{{QStringLiteral("to"), QStringLiteral("left")},
                                                         {QStringLiteral("apply_to_all"), false}}));
    EXPECT_EQ(navigator->routeCount(), 1);
}

TEST_F(SettingsScreensTest, AFailedPutAsksNothingButTheKitKeepsTheChange)
{
    signInVerified();
    routeKitPuts(500);
    HandednessScreen& page = open<HandednessScreen>();
    chooseHandedness(page, 0);
    // page.changed() can't be waited for here because it stays false, so the test waits for the
    // request to reach the server.
    ASSERT_TRUE(waitFor([this] { return puts().size() == 1; }));
    ASSERT_TRUE(requestsSettled()); // the failure has come back and been handled
    // The page counts a change only when the update has succeeded, while the model has already
    // taken the new value. The two differ on purpose in this test.
    EXPECT_FALSE(page.changed());
    EXPECT_TRUE(model().leftHanded());

    // With no counted change the page closes straight away, and without an answer there is no
    // event either.
    navigator->handleBack();
    EXPECT_EQ(navigator->routeCount(), 1);
    EXPECT_TRUE(eventsNamed(QStringLiteral("handedness_changed")).empty());
}

TEST_F(SettingsScreensTest, AGuestIsAskedTooAndApplyToAllStaysOnThisComputer)
{
    // Nobody is signed in, so no request is made; the page still counts the change and asks.
    HandednessScreen& page = open<HandednessScreen>();
    chooseHandedness(page, 0);
    ASSERT_TRUE(waitFor([&page] { return page.changed(); }));
    navigator->handleBack();
    ASSERT_NE(dialog(), nullptr);
    click(dialog()->applyToAllButton());
    ASSERT_TRUE(waitFor([this] { return leftHandedFlags() == std::vector<std::int64_t>{1, 1, 1, 1, 1}; }));
    ASSERT_TRUE(requestsSettled());
    // ASSERT guards the index on the next line. The single request is the sync GET itself, so
    // neither the choice nor the answer was sent.
    ASSERT_EQ(server.Requests().size(), 1) << "only the sync point reached the server";
    EXPECT_EQ(server.Requests()[0].path, QByteArray(kSyncPath));
    EXPECT_EQ(eventsNamed(QStringLiteral("handedness_changed")).size(), 1u);
}

TEST_F(SettingsScreensTest, EscapeOnTheQuestionDoesNothingButTheSetupPageCloses)
{
    HandednessScreen& page = open<HandednessScreen>();
    chooseHandedness(page, 0);
    ASSERT_TRUE(waitFor([&page] { return page.changed(); }));
    navigator->handleBack();
    ASSERT_NE(dialog(), nullptr);
    // This second step back falls on the question. It closes the question and the page together
    // but gives no answer: the change stays on one kit and nothing is reported.
    navigator->handleBack();
    settle();
    EXPECT_EQ(navigator->routeCount(), 1);
    EXPECT_EQ(leftHandedFlags(), (std::vector<std::int64_t>{1, 0, 0, 0, 0}));
    EXPECT_TRUE(eventsNamed(QStringLiteral("handedness_changed")).empty());
}

TEST_F(SettingsScreensTest, TheTopBarsBackControlAsksToo)
{
    HandednessScreen& page = open<HandednessScreen>();
    chooseHandedness(page, 0);
    ASSERT_TRUE(waitFor([&page] { return page.changed(); }));
    // Found by its object name, since the page offers no accessor for it. The click must lead to
    // the same question as navigator->handleBack().
    auto* back = page.findChild<QWidget*>(QStringLiteral("topBarBack"));
    ASSERT_NE(back, nullptr);
    click(back);
    EXPECT_NE(dialog(), nullptr);
}

TEST_F(SettingsScreensTest, TwistOnAndOffKeepsTheLastValueAndLeavingStillAsks)
{
    TwistGestureScreen& page = open<TwistGestureScreen>();
    save(*navigator, QStringLiteral("drum_kit_twist_gesture"));
    // The two rows start with different values, so turning row 0 has to switch the hi-hat gesture
    // on while the snare's is on already.
    EXPECT_FALSE(page.row(0)->value());
    EXPECT_TRUE(page.row(1)->value()); // the seeded kits twist the snare

    turn(page, 0);
    ASSERT_TRUE(waitFor([this] { return model().selectedDrumKit()->useHiHatGesture == 1; }));
    turn(page, 0); // within 500 ms: ignored
    // Holds one entry per setting with its latest value; the ignored tap neither added one nor
    // turned it back.
    EXPECT_EQ(page.changes(), (std::map<DrumKitSettingType, bool>{{DrumKitSettingType::hiHatGesture, true}}));
    advance(500);
    turn(page, 0);
    ASSERT_TRUE(waitFor([this] { return model().selectedDrumKit()->useHiHatGesture == 0; }));
    // The gesture is back at its starting value, but the entry stays with false instead of being
    // removed. That is why leaving still asks.
    EXPECT_EQ(page.changes(),
              (std::map<DrumKitSettingType, bool>{{DrumKitSettingType::hiHatGesture, false}}));

    navigator->handleBack();
    ASSERT_NE(dialog(), nullptr);
    click(dialog()->applyToAllButton());
    settle();
    const auto events = eventsNamed(QStringLiteral("twist_gesture_changed"));
    ASSERT_EQ(events.size(), 1u);
    // The event names the gesture and the answer; it doesn't carry whether the gesture was
    // switched on or off.
    EXPECT_EQ(events[0].parameters,
              (AnalyticsParameters{{QStringLiteral("gesture"), QStringLiteral("use_hi_hat_gesture")},
                                   {QStringLiteral("apply_to_all"), true}}));
    EXPECT_EQ(navigator->routeCount(), 1);
}

TEST_F(SettingsScreensTest, LeavingWithoutAChangeAsksNothing)
{
    open<TwistGestureScreen>();
    navigator->handleBack();
    EXPECT_EQ(navigator->routeCount(), 1);
    // Pushed by hand over the same list, because open() would create the model and the navigator a
    // second time.
    auto* handedness = new HandednessScreen(kitRegistry, clock);
    navigator->push(handedness, {false});
    navigator->handleBack();
    EXPECT_EQ(navigator->routeCount(), 1);
    // Neither page may report when it is left untouched.
    EXPECT_TRUE(eventsNamed(QStringLiteral("handedness_changed")).empty());
    EXPECT_TRUE(eventsNamed(QStringLiteral("twist_gesture_changed")).empty());
}

} // namespace
} // namespace kadenzo::test
