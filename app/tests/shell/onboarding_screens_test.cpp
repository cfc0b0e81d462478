// The guide's screens in the running app: where it starts, the connect
// page's choices and detection, the headphones page, the closing page.
#include "shell_fixture.h"
#include "support/manual_clock.h"

#include "kadenzo_app.h"
#include "models/provider/model_registry.h"
#include "models/state/course_model.h"
#include "models/state/drum_kit_model.h"
#include "models/state/onboarding_model.h"
#include "models/state/sensors_model.h"
#include "models/state/tab_bar_model.h"
#include "models/state/user_model.h"
#include "screens/account/create_account_screen.h"
#include "screens/account/login_screen.h"
#include "screens/onboarding/connect_device_screen.h"
#include "screens/onboarding/explore_courses_screen.h"
#include "screens/onboarding/headphones_screen.h"
#include "screens/onboarding/onboarding_screen.h"
#include "services/analytics/analytics_controller.h"
#include "services/storage/preferences.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/buttons/pressable_text.h"
#include "widgets/canvas/scaled_canvas.h"
#include "widgets/navigation/kadenzo_navigator.h"
#include "widgets/page/page_scaffold.h"

#include <QTest>

#include <nlohmann/json.hpp>

namespace kadenzo::test
{
namespace
{

// Runs the guide's pages in a started app and checks which page ends up on top, what it offers and
// which usage events it reports. A typical test calls start(), puts the user, preferences or
// devices in place, opens a page and presses its buttons by object name. What a page reads when it
// is created has to be set before open(), while devices() may also come later, as a set arriving
// with the page already up. The event list, the connection flags and the manual clock belong to
// the fixture, so each test begins with fresh ones.
class OnboardingScreensTest : public ShellFixture
{
protected:
    void SetUp() override
    {
        // The list fills up as events are reported, so a test can clear it halfway and look only
        // at what follows.
        recordUsageEvents(QStringLiteral("ob_"), events);
        screens.connectionScreen = [this](QWidget*, bool fromOnboarding)
        {
            // Takes the place of the real connection screen: it notes the flag and answers true
            // with a future that is already finished, so a press on the page's button leaves
            // nothing to wait for.
            connectionScreens << fromOnboarding;
            return QtFuture::makeReadyFuture(true);
        };
    }
    // The recorder set in SetUp() writes to a member of this fixture, so it has to be replaced
    // before the fixture is destroyed.
    void TearDown() override { observeUsageEvents({}); }

    QString textButton()
    {
        // A page without this button gives an empty string and not a crash, so waitFor() can poll
        // the text while the page is still changing.
        auto* text = navigator()->currentPage()->findChild<PressableText*>(QStringLiteral("textButton"));
        return text ? text->text() : QString();
    }

    // An entry is the event's name, followed after a space by its parameters if it has some, as in
    // "ob_connected_calibrate_tapped amount=1,duration=0".
    QStringList events;
    // Gets one entry for each opening of the connection screen, so its length also tells how often
    // the screen was asked for.
    QList<bool> connectionScreens;
    ManualClock clock;
};

TEST_F(OnboardingScreensTest, AVerifiedUserStartsAtTheConnectPageOthersAtTheIntro)
{
    ASSERT_TRUE(start());
    struct Case
    {
        std::optional<std::int64_t> verified; // none: a guest
        const char* first;
    };
    // (A guest starts at the intro too: the guest walk of the start-up tests.)
    for (const Case& c : {Case{1, "ConnectDeviceScreen"}, Case{0, "IntroScreen"}})
    {
        std::optional<User> user;
        if (c.verified)
        {
            user = User();
            user->verified = *c.verified;
        }
        // The user has to be in the model before the guide opens, since the guide picks its first
        // page from it: verified 1 leads to the connect page, 0 to the intro.
        models().get<UserModel>()->setUser(user);
        // Drops the previous round's events, so that index 0 below is this guide's first one.
        // value(0) gives an empty string for an empty list, which fails the comparison without
        // stopping the program.
        events.clear();
        open(new OnboardingScreen(models(), screens, &app->drumKitApi()));
        ASSERT_TRUE(waitFor([&] { return top() == QLatin1String(c.first); })) << c.first;
        EXPECT_EQ(events.value(0), QStringLiteral("ob_started"));
        navigator()->popToFirst();
    }
}

// The intro's account buttons open the sign-in and sign-up pages, whose
// Cancel leads back to the intro.
TEST_F(OnboardingScreensTest, TheIntrosAccountButtonsOpenTheAccountPagesWhoseCancelLeadsBack)
{
    // The lambdas use app only when the guide calls them, so they can be set here, ahead of
    // start().
    screens.loginScreen = [this]() -> QWidget* { return new LoginScreen(app->screenServices().account); };
    screens.accountScreen = [this]() -> QWidget*
    { return new CreateAccountScreen(app->screenServices().account); };
    ASSERT_TRUE(start());
    models().get<UserModel>()->setUser(std::nullopt);
    open(new OnboardingScreen(models(), screens, &app->drumKitApi()));
    ASSERT_TRUE(waitFor([&] { return top() == QLatin1String("IntroScreen"); }));
    struct Case
    {
        const char* button;
        const char* page;
        const char* picture;
    };
    // Both rows run on the same guide: the first must end on the intro again, or the second would
    // not find its button.
    for (const Case& c : {Case{"logInButton", "LoginScreen", "onboarding_log_in"},
                          Case{"signUpButton", "CreateAccountScreen", "onboarding_create_account"}})
    {
        SCOPED_TRACE(c.page);
        pressNamed(QLatin1String(c.button));
        ASSERT_TRUE(waitFor([&] { return top() == QLatin1String(c.page); }));
        // top() can name the new page while it is still moving in. Waiting for the end puts Cancel
        // at its final place for the click and gives a picture of the finished page.
        ASSERT_TRUE(settleAnimations(*navigator()));
        auto* scaffold = navigator()->currentPage()->findChild<PageScaffold*>();
        ASSERT_NE(scaffold, nullptr);
        PressableText* cancel = scaffold->rightItem();
        ASSERT_NE(cancel, nullptr);
        EXPECT_TRUE(cancel->isVisible());
        screenshot(QLatin1String(c.picture));
        QTest::mouseClick(cancel, Qt::LeftButton, {}, cancel->rect().center());
        ASSERT_TRUE(waitFor([&] { return top() == QLatin1String("IntroScreen"); }));
    }
}

// The guide's screen fills in the key while it is being created, so the result can be read right
// after open(). A stored true survives, and only a missing key becomes false.
TEST_F(OnboardingScreensTest, TheSheetMusicKeyIsWrittenOnlyWhenAbsent)
{
    ASSERT_TRUE(start());
    Preferences& preferences = app->preferences();
    preferences.setBool(OnboardingModel::kSheetMusicEnabledKey, true);
    open(new OnboardingScreen(models(), screens, &app->drumKitApi()));
    EXPECT_EQ(preferences.getBool(OnboardingModel::kSheetMusicEnabledKey), true);
    navigator()->popToFirst();
    preferences.remove(OnboardingModel::kSheetMusicEnabledKey);
    open(new OnboardingScreen(models(), screens, &app->drumKitApi()));
    EXPECT_EQ(preferences.getBool(OnboardingModel::kSheetMusicEnabledKey), false);
}

TEST_F(OnboardingScreensTest, AnElectronicKitPresentAtCreationOpensItsConnectedPage)
{
    ASSERT_TRUE(start());
    models().get<OnboardingModel>()->setStartedFromSettings(true);
    // Reported before the page exists, so the page finds the kit on its first look and not through
    // a later change.
    devices({QStringLiteral("Drumbox X10")});
    open(new ConnectDeviceScreen(models(), screens));
    ASSERT_TRUE(waitFor([&] { return top() == QLatin1String("ElectronicKitConnectedScreen"); }));
    // The first route and the connected page make two: the connected page took the connect page's
    // place and was not stacked on it.
    EXPECT_EQ(navigator()->routeCount(), 2);
    EXPECT_TRUE(events.contains(QStringLiteral("ob_connected_e_kit_presented duration=0")));
    EXPECT_FALSE(models().get<OnboardingModel>()->connectionHelpDue());
}

TEST_F(OnboardingScreensTest, ASecondGenerationSetArrivingOpensTheHeadphonesPageOnce)
{
    ASSERT_TRUE(start());
    models().get<OnboardingModel>()->setStartedFromSettings(true);
    // Opened with no device reported, so that the set below counts as an arrival.
    open(new ConnectDeviceScreen(models(), screens));
    ASSERT_TRUE(flushEvents()); // the page's first look at the devices
    EXPECT_EQ(top(), QStringLiteral("ConnectDeviceScreen"));
    devices({QStringLiteral("VX2:AB12")});
    // More reports while the pages dissolve into each other.
    devices({QStringLiteral("VX2:AB12"), QStringLiteral("VX2:CD34")});
    // The set goes from one sensor to two and back to one while the connect page is already
    // leaving. Each of these reports could open another headphones page if the connect page still
    // acted on them.
    devices({QStringLiteral("VX2:AB12")});
    ASSERT_TRUE(waitFor([&] { return top() == QLatin1String("HeadphonesScreen"); }));
    // Every report was handled before devices() returned; once the dissolve
    // is over and what it posted is delivered, a second page would be there.
    ASSERT_TRUE(settleAnimations(*navigator()));
    // The route count would show a second page on the stack; the search for children below also
    // finds one that was built but is not a route.
    EXPECT_EQ(navigator()->routeCount(), 2);
    EXPECT_EQ(navigator()->findChildren<HeadphonesScreen*>().size(), 1);
    // On from the headphones to the second-generation calibration.
    pressNamed(QStringLiteral("primaryButton"));
    EXPECT_TRUE(waitFor([&] { return top() == QLatin1String("CalibrateSensorsScreen"); }));
}

TEST_F(OnboardingScreensTest, FirstGenerationSensorsOfferMoreSensorsBelowFour)
{
    ASSERT_TRUE(start());
    // With this flag set the primary button reads "Calibrate". The test outside the guide leaves
    // it unset and gets "Continue" for the same generation of sensors.
    models().get<OnboardingModel>()->setStartedFromSettings(true);
    open(new ConnectDeviceScreen(models(), screens));
    devices({QStringLiteral("VX1 A"), QStringLiteral("VX1 B"), QStringLiteral("VX1 C")});
    ASSERT_TRUE(waitFor([&] { return textButton() == QLatin1String("Add More Sensors"); }));
    auto* page = qobject_cast<ConnectDeviceScreen*>(navigator()->currentPage());
    ASSERT_NE(page, nullptr);
    EXPECT_NE(page->findChild<KadenzoButton*>(QStringLiteral("primaryButton")), nullptr);
    EXPECT_EQ(page->findChild<KadenzoButton*>(QStringLiteral("primaryButton"))->title(),
              QStringLiteral("Calibrate"));
    pressNamed(QStringLiteral("textButton"));
    EXPECT_TRUE(events.contains(QStringLiteral("ob_connected_add_more_tapped")));
    // The first press has left its event in the list, and the check after the second press needs a
    // list without it.
    events.clear();
    devices(
        {QStringLiteral("VX1 A"), QStringLiteral("VX1 B"), QStringLiteral("VX1 C"), QStringLiteral("VX1 D")});
    // The fourth sensor completes the set: the same button now has another text and no longer
    // reports the add-more event, yet it still opens the connection screen, hence two entries in
    // connectionScreens.
    ASSERT_TRUE(waitFor([&] { return textButton() == QLatin1String("Back to Connect Devices"); }));
    pressNamed(QStringLiteral("textButton"));
    EXPECT_FALSE(events.contains(QStringLiteral("ob_connected_add_more_tapped")));
    EXPECT_EQ(connectionScreens, (QList<bool>{true, true}));
    screenshot(QStringLiteral("onboarding_connect_sensors"));
}

TEST_F(OnboardingScreensTest, DeviceDescriptions)
{
    ASSERT_TRUE(start());
    struct Case
    {
        std::optional<SensorsType> kind;
        int count;
        const char* text;
    };
    // The count matters only for the first generation, where 1 gives the singular and 3 the
    // plural. Two second-generation sensors count as one device, and no kind at all gives an empty
    // text.
    for (const Case& c :
         {Case{SensorsType::volantix1, 1, "1 sensor connected."},
          Case{SensorsType::volantix1, 3, "3 sensors connected."},
          Case{SensorsType::volantix2, 2, "Your device is now connected."},
          Case{SensorsType::electronicDrumKit, 1, "Your electronic drum kit is now ready to use."},
          Case{{}, 0, ""}})
    {
        EXPECT_EQ(ConnectDeviceScreen::description(c.kind, c.count).toStdString(), c.text);
    }
}

TEST_F(OnboardingScreensTest, OutsideTheGuideNoDeviceAndThePrimaryButtonGoBackToTheFirstRoute)
{
    // The reported duration counts whole seconds on the onboarding model's
    // clock, which stands still here however slowly the machine runs.
    StartupModelFactories factories;
    // The lambda runs when the model is built, so it relies on app and its preferences and
    // analytics being there by then.
    factories.onboardingModel = [this]
    { return std::make_unique<OnboardingModel>(app->preferences(), false, false, clock, &app->analytics()); };
    ASSERT_TRUE(start(QSize(1000, 800), true, factories));
    open(new ConnectDeviceScreen(models(), screens));
    ASSERT_TRUE(flushEvents());
    pressNamed(QStringLiteral("noDeviceChoice"));
    EXPECT_EQ(navigator()->routeCount(), 1);
    EXPECT_TRUE(events.contains(QStringLiteral("ob_connect_button_tapped type=Touch Screen")));

    // The device is reported before the second page is created, so the page opens in its connected
    // state with one sensor, the amount=1 of the event below.
    devices({QStringLiteral("VX1 A")});
    open(new ConnectDeviceScreen(models(), screens));
    ASSERT_TRUE(flushEvents());
    EXPECT_EQ(navigator()->currentPage()->findChild<KadenzoButton*>(QStringLiteral("primaryButton"))->title(),
              QStringLiteral("Continue"));
    pressNamed(QStringLiteral("primaryButton"));
    EXPECT_EQ(navigator()->routeCount(), 1);
    // The event has the same name whether the button reads "Calibrate" or "Continue".
    EXPECT_TRUE(events.contains(QStringLiteral("ob_connected_calibrate_tapped amount=1,duration=0")));
}

TEST_F(OnboardingScreensTest, EscapeOnTheConnectPageGoesBackOnlyForARepeatFromTheSettings)
{
    ASSERT_TRUE(start());
    open(new ConnectDeviceScreen(models(), screens));
    QTest::keyClick(app->app(), Qt::Key_Escape);
    EXPECT_EQ(top(), QStringLiteral("ConnectDeviceScreen"));
    // The page stays open while the key is written, so the second Escape works only because the
    // page reads the preference at the key press and not at its creation.
    app->preferences().setBool(OnboardingModel::kTutorialFromMoreKey, true);
    QTest::keyClick(app->app(), Qt::Key_Escape);
    EXPECT_EQ(navigator()->routeCount(), 1);
}

TEST_F(OnboardingScreensTest, HeadphonesContinueFollowsTheDevices)
{
    ASSERT_TRUE(start());
    struct Case
    {
        QStringList devices;
        const char* next;
    };
    // Only a second-generation set goes on to calibration. An electronic kit or first-generation
    // sensors skip it for the courses, and with no device the guide turns to finger drumming.
    for (const Case& c :
         {Case{{QStringLiteral("VX2:AB12")}, "CalibrateSensorsScreen"},
          Case{{QStringLiteral("Drumbox X10")}, "ExploreCoursesScreen"},
          Case{{QStringLiteral("VX1 A")}, "ExploreCoursesScreen"}, Case{{}, "FingerDrummingScreen"}})
    {
        // Each call replaces the whole list of devices, so the empty last row also removes the
        // sensor of the row before.
        devices(c.devices);
        open(new HeadphonesScreen(models(), screens));
        ASSERT_TRUE(flushEvents());
        pressNamed(QStringLiteral("primaryButton"));
        EXPECT_TRUE(waitFor([&] { return top() == QLatin1String(c.next); })) << c.next;
        navigator()->popToFirst();
    }
}

TEST_F(OnboardingScreensTest, TheClosingPageAsksForTheGettingStartedCourse)
{
    ASSERT_TRUE(start());
    Preferences& preferences = app->preferences();
    preferences.setBool(OnboardingModel::kSheetMusicEnabledKey, true);
    auto* courses = models().get<CourseModel>();
    // The model and the stored preference both start as true. The button must turn off only the
    // value in memory, so the two differ afterwards and the user's stored choice is kept.
    courses->setSheetMusicEnabledInMemory(true);
    open(new ExploreCoursesScreen(models(), false));
    screenshot(QStringLiteral("onboarding_explore_courses"));
    pressNamed(QStringLiteral("primaryButton"));
    auto* tabs = models().get<TabBarModel>();
    EXPECT_TRUE(tabs->openGettingStartedCourse);
    EXPECT_FALSE(tabs->openAbsoluteBeginnersCourse);
    EXPECT_EQ(tabs->selectedIndex(), 1);
    EXPECT_FALSE(courses->sheetMusicEnabled());
    EXPECT_EQ(preferences.getBool(OnboardingModel::kSheetMusicEnabledKey), true);
    EXPECT_EQ(navigator()->routeCount(), 1);
    // The exact entry is tried first. If the duration has moved past 0, the start of the last
    // event is compared instead, which leaves the parameters after the location open.
    EXPECT_TRUE(events.contains(QStringLiteral(
                    "ob_finished location=ExploreCoursesScreen,triedTutorial=Yes,duration=0")) ||
                events.last().startsWith(QStringLiteral("ob_finished location=ExploreCoursesScreen")));
}

} // namespace
} // namespace kadenzo::test
