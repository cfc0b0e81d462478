// The launch steps, the connection presenters and the connection button in
// the started app on the fake library: which step a launch takes, which
// screen a connect request opens and where, and how the button follows the
// device list on an injected clock.
#include "shell_fixture.h"

#include "app_screen_factory.h"
#include "kadenzo_app.h"
#include "models/handlers/menu_handler.h"
#include "models/provider/model_registry.h"
#include "models/state/firmware_model.h"
#include "models/state/hover_model.h"
#include "models/state/language_model.h"
#include "models/state/notes_model.h"
#include "models/state/onboarding_model.h"
#include "models/state/permission_model.h"
#include "models/state/sample_model.h"
#include "models/state/sensors_model.h"
#include "models/state/tab_bar_model.h"
#include "models/state/user_model.h"
#include "screens/dialogs/review_dialog.h"
#include "screens/dialogs/survey_dialog.h"
#include "screens/free_play/free_play_screen.h"
#include "screens/main_layout.h"
#include "screens/onboarding/connect_device_screen.h"
#include "screens/tab_bar/tab_bar_widget.h"
#include "services/analytics/analytics_controller.h"
#include "services/async_helpers.h"
#include "services/kadenzo_interop.h"
#include "services/shell/dialog_services.h"
#include "services/storage/preferences.h"
#include "support/manual_clock.h"
#include "test_http_server.h"
#include "url_recorder.h"
#include "utils/context/app_context.h"
#include "utils/navigation/app_launch_dialogs.h"
#include "utils/navigation/connection_screen_presenter.h"
#include "utils/text/localization_utils.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/canvas/scaled_canvas.h"
#include "widgets/connection/connection_button_widget.h"
#include "widgets/dialogs/address_dialog.h"
#include "widgets/dialogs/dialog_card.h"
#include "widgets/dialogs/error_dialog.h"
#include "widgets/drum_kit/drum_kit_loading_widget.h"
#include "widgets/feedback/kadenzo_toast.h"
#include "widgets/navigation/navigator.h"
#include "widgets/page/onboarding_bottom_widget.h"
#include "widgets/page/page_scaffold.h"
#include "widgets/page/styled_label.h"
#include "widgets/tooltip/tooltip_player_dialog.h"

#include <QClipboard>
#include <QDateTime>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTest>

#include <memory>

#include <nlohmann/json.hpp>

namespace kadenzo::test
{
namespace
{

// Starts the app on the fake library, drives it through models, navigators and mouse clicks, and
// checks which page or dialog appears and which library calls were made. Device lists are JSON
// built by report(), where the id follows from the name, so a device keeps its id from one list to
// the next; setDevices() feeds them to the sensors model. startApp() has to run before the
// accessors are used, and the two derived fixtures build on it. Delays under test run on the
// fixture's manual clock and are reached with advance().
QString report(const QStringList& names)
{
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    int number = 0;
    for (const QString& name : names)
    {
        // The keys count up from "0", and the ordered object keeps them as inserted. A plain
        // nlohmann::json sorts keys as text, which would put "10" before "2" and shuffle a longer
        // device list.
        json[std::to_string(number++)] = {{"name", name.toStdString()},
                                          {"uuid", (name + QStringLiteral("-id")).toStdString()},
                                          {"identifier", "port"},
                                          {"battery", 80},
                                          {"placement", false},
                                          {"firmware", "1.2"},
                                          {"hardware", "B"}};
    }
    return QString::fromStdString(json.dump());
}

class LaunchStepsTest : public ShellFixture
{
protected:
    // Assertions in here only leave this helper, not the calling test. That is why callers wrap it
    // in ASSERT_NO_FATAL_FAILURE: otherwise they would go on with an app that never started.
    void startApp(bool connectingDue = false)
    {
        StartupModelFactories factories;
        // The factory runs during start(), when the app and its preferences exist; only `this` is
        // captured, so it may be set up before that.
        factories.onboardingModel = [this, connectingDue]
        { return std::make_unique<OnboardingModel>(app->preferences(), false, connectingDue); };
        appScreens = true;
        ASSERT_TRUE(start(QSize(1000, 800), true, std::move(factories)));
        // Takes effect for what is built from the dialog services after this point. Widgets made
        // during start() have their clock already, so a test that needs those on the manual clock
        // has to set it through beforeRun.
        app->screenServices().dialogs.clock = &clock;
        ASSERT_TRUE(fake.post({QStringLiteral("setupComplete")}));
        // The library's setup event is handled asynchronously; tests that count calls or open
        // connection screens rely on the sender being ready.
        ASSERT_TRUE(waitFor([this] { return app->interop().sender().isReady(); }));
    }

    Navigator* root() const { return app->app()->navigator(); }
    Navigator* left() const { return app->app()->mainLayout()->leftNavigator(); }
    ModelRegistry& models() { return app->models(); }
    SensorsModel& sensors() { return *models().get<SensorsModel>(); }
    void setDevices(const QStringList& names)
    {
        // An empty list goes through cleared() instead of a report without devices.
        if (names.isEmpty())
        {
            sensors().cleared(nullptr);
        }
        else
        {
            sensors().deviceUpdated({report(names)}, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                    nullptr);
        }
        // Waits for the number of items, not for their names. Going from two devices to one is
        // seen here, and so is going to none.
        ASSERT_TRUE(waitFor([&] { return sensors().items().size() == names.size(); }));
    }
    QString topScreen(Navigator* navigator) const
    {
        QWidget* page = navigator->currentPage();
        return page ? page->objectName() : QString();
    }
    // Presses the close control of the connection page on top of `navigator`.
    void pressBack(Navigator* navigator)
    {
        // The control is looked up inside the current page only, so a close control elsewhere in
        // the window is not pressed by mistake.
        QWidget* page = navigator->currentPage();
        ASSERT_NE(page, nullptr);
        auto* close = page->findChild<TopBarIconButton*>(QStringLiteral("topBarClose"));
        ASSERT_NE(close, nullptr) << "no close control on " << topScreen(navigator).toStdString();
        ASSERT_TRUE(close->isVisible());
        QTest::mouseClick(close, Qt::LeftButton, {}, close->rect().center());
    }
    // Counts over the whole recorded history of the fake. Callers therefore take a number before
    // the action and compare the difference.
    int calls(const std::string& name) const
    {
        int count = 0;
        for (const std::string& call : fake.callNames())
        {
            count += call == name ? 1 : 0;
        }
        return count;
    }

    ManualClock clock;
};

TEST_F(LaunchStepsTest, LaunchTable)
{
    // The survey needs all of its conditions at once. Each value takes one away, and none leaves
    // them complete.
    enum class Drop
    {
        none,
        guest,
        unverified,
        german,
        alreadyShown,
    };
    ASSERT_NO_FATAL_FAILURE(startApp());
    for (Drop drop : {Drop::none, Drop::guest, Drop::unverified, Drop::german, Drop::alreadyShown})
    {
        Preferences& preferences = app->preferences();
        // Both preferences are rewritten in each round because a round changes them. The first one
        // stores survey_shown, and if that stayed, the later rounds would get no survey for that
        // reason instead of the one they test.
        preferences.setBool(QStringLiteral("show_app_update"), true);
        preferences.remove(QStringLiteral("survey_shown"));
        if (drop == Drop::alreadyShown)
        {
            preferences.setBool(QStringLiteral("survey_shown"), true);
        }
        // A guest is an empty optional, not a user with empty fields.
        std::optional<User> user;
        if (drop != Drop::guest)
        {
            user = User{};
            user->id = 7;
            user->verified = drop == Drop::unverified ? 0 : 1;
        }
        models().get<UserModel>()->setUser(user);
        models().get<LanguageModel>()->updateLocale(drop == Drop::german
                                                        ? QLocale(QLocale::German)
                                                        : QLocale(QLocale::English, QLocale::UnitedStates));

        // The steps decide at once: the survey is up, or it is not and never will be.
        app->screens().presentAppLaunchDialogs(root());
        auto* survey = root()->findChild<SurveyDialog*>();
        if (drop == Drop::none)
        {
            // Fatal, because the pointer is used in the next line. The pair of preferences then
            // shows which way the launch went: with the survey, show_app_update is still true; in
            // the other rounds it has been set to false.
            ASSERT_NE(survey, nullptr);
            EXPECT_EQ(survey->flow().type(), SurveyType::brief);
            EXPECT_EQ(preferences.getBool(QStringLiteral("survey_shown")), true);
            EXPECT_EQ(preferences.getBool(QStringLiteral("show_app_update")), true);
            EXPECT_TRUE(settleAnimations(*root()));
            screenshot(QStringLiteral("launch_survey"));
            root()->pop();
            // The dialog object can outlive the pop for a moment. Waiting until it is gone keeps
            // the next round from finding this survey and taking it for its own.
            ASSERT_TRUE(waitFor([this] { return root()->findChild<SurveyDialog*>() == nullptr; }));
        }
        else
        {
            // The number in the message tells the round: 1 is the guest, 2 the unverified user, 3
            // German and 4 the survey already shown.
            EXPECT_EQ(survey, nullptr) << int(drop);
            EXPECT_EQ(preferences.getBool(QStringLiteral("show_app_update")), false) << int(drop);
        }
    }
}

TEST_F(LaunchStepsTest, NoSurveyRightAfterTheFirstRunGuide)
{
    // A run that starts with the guide, for a verified, English-speaking user.
    StartupModelFactories factories;
    // Differs from startApp() in the second argument, which makes this a run that begins with the
    // guide.
    factories.onboardingModel = [this]
    { return std::make_unique<OnboardingModel>(app->preferences(), true, false); };
    appScreens = true;
    ASSERT_TRUE(start(QSize(1000, 800), false, std::move(factories)));
    app->screenServices().dialogs.clock = &clock;
    ASSERT_TRUE(fake.post({QStringLiteral("setupComplete")}));
    ASSERT_TRUE(waitFor([this] { return app->interop().sender().isReady(); }));
    User user;
    user.id = 7;
    user.verified = 1;
    // User and language meet the conditions under which LaunchTable gets its survey, so its
    // absence at the end can only come from the guide.
    models().get<UserModel>()->setUser(user);
    models().get<LanguageModel>()->updateLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    ASSERT_EQ(app->app()->mainLayout(), nullptr) << "the guide is not shown";

    // As the guide's last page ends it: back to the tab shell.
    models().get<OnboardingModel>()->finishOnboarding(QStringLiteral("explore_courses"), true);
    root()->popToFirst();
    ASSERT_TRUE(waitFor([this] { return app->app()->mainLayout() != nullptr; }));
    // The tab shell is looked up anew at each poll, since it may not exist yet when the layout
    // does.
    ASSERT_TRUE(waitFor(
        [this]
        {
            auto* shell = app->app()->mainLayout()->findChild<TabBarWidget*>();
            return shell && shell->isVisible();
        }));
    ASSERT_TRUE(flushEvents()); // the tab shell's steps after its first frame
    // Searches the entire app and not one navigator, so a survey is found wherever it might have
    // been opened.
    EXPECT_EQ(app->app()->findChild<SurveyDialog*>(), nullptr) << "the survey followed the guide";
    // Still to be offered at a later launch.
    EXPECT_FALSE(app->preferences().contains(QStringLiteral("survey_shown")));
}

TEST_F(LaunchStepsTest, FirstTimeUserGetsTheConnectGuide)
{
    app.reset();
    ASSERT_NO_FATAL_FAILURE(startApp(true));
    // The presenter is a temporary that is gone after this statement; the future stays valid and
    // finishes when the page is closed. The root navigator is the one that receives the guide
    // here.
    QFuture<bool> result = ConnectionScreenPresenter(app->screens()).startConnectionFlow(root(), false);
    EXPECT_NE(qobject_cast<ConnectDeviceScreen*>(root()->currentPage()), nullptr);
    EXPECT_FALSE(result.isFinished());
    root()->pop();
    ASSERT_TRUE(waitFor([&] { return result.isFinished(); }));
    EXPECT_TRUE(result.result());
}

TEST_F(LaunchStepsTest, SearchOnTheLeftPaneWithDiscoveryWhileOpen)
{
    ASSERT_NO_FATAL_FAILURE(startApp());
    // Taken before the request because the app may have started a discovery of its own while
    // launching.
    const int before = calls("startBluetoothDiscovery");
    // Although the root navigator is passed, the search is expected on the left pane. Only the
    // guide's variant at the end of this test opens on the navigator it is given.
    QFuture<bool> result = ConnectionScreenPresenter(app->screens()).startConnectionFlow(root(), false);
    EXPECT_EQ(topScreen(left()), QStringLiteral("BluetoothConnectionScreen"));
    EXPECT_EQ(calls("startBluetoothDiscovery"), before + 1);
    const int stopsBefore = calls("stopBluetoothDiscovery");

    // A second request while it is open, and a key without a context.
    QFuture<bool> second = ConnectionScreenPresenter(app->screens()).showConnectionScreen(root(), false);
    QFuture<bool> nowhere = ConnectionScreenPresenter(app->screens()).showConnectionScreen(nullptr, false);
    // Both refused requests finish with false without waiting for the open search to close,
    // whereas the first request is still pending.
    ASSERT_TRUE(waitFor([&] { return second.isFinished() && nowhere.isFinished(); }));
    EXPECT_FALSE(second.result());
    EXPECT_FALSE(nowhere.result());

    // The search's close control ends the flow.
    ASSERT_TRUE(settleAnimations(*root()));
    screenshot(QStringLiteral("launch_connection_search"));
    pressBack(left());
    ASSERT_TRUE(waitFor([&] { return result.isFinished(); }));
    // True stands for a screen that was shown and closed again, in contrast to the false of the
    // refused requests.
    EXPECT_TRUE(result.result());
    EXPECT_EQ(calls("stopBluetoothDiscovery"), stopsBefore + 1);

    // From the guide: on the given navigator.
    QFuture<bool> onboarding =
        ConnectionScreenPresenter(app->screens()).showConnectionScreen(root(), false, true);
    EXPECT_EQ(topScreen(root()), QStringLiteral("BluetoothConnectionScreen"));
    pressBack(root());
    ASSERT_TRUE(waitFor([&] { return onboarding.isFinished(); }));
}

TEST_F(LaunchStepsTest, ConnectedDeviceOpensTheList)
{
    ASSERT_NO_FATAL_FAILURE(startApp());
    // With a device in the list the same call as in the search test leads to the device list
    // instead.
    setDevices({QStringLiteral("TD-17")});
    QFuture<bool> result = ConnectionScreenPresenter(app->screens()).startConnectionFlow(root(), false);
    EXPECT_EQ(topScreen(left()), QStringLiteral("DeviceListScreen"));
    left()->pop();
    ASSERT_TRUE(waitFor([&] { return result.isFinished(); }));
}

TEST_F(LaunchStepsTest, DetectedKitOneScreenAtATime)
{
    ASSERT_NO_FATAL_FAILURE(startApp());
    const int routes = root()->routeCount();
    // Each request pushes or refuses before it returns.
    app->screens().presentDeviceDetected(nullptr);
    app->screens().presentDeviceDetected(nullptr);
    // Two requests add one route: the second is refused while the first screen is up.
    EXPECT_EQ(root()->routeCount(), routes + 1);
    EXPECT_EQ(root()->currentPage()->objectName(), QStringLiteral("ElectronicKitConnectedScreen"));
    root()->pop();
    // The mark has to be cleared by the pop itself, without a turn of the event loop, because the
    // next request follows at once and must be accepted.
    EXPECT_FALSE(dynamic_cast<AppScreenFactory&>(app->screens()).deviceDetected().isShown());
    app->screens().presentDeviceDetected(nullptr);
    EXPECT_EQ(root()->routeCount(), routes + 1);
    root()->pop();
}

TEST_F(LaunchStepsTest, HelpPagesThatNoBrowserOpensAreShownToCopy)
{
    ASSERT_NO_FATAL_FAILURE(startApp());
    // The handler's clock reads this local variable by reference. The last line of the test
    // therefore gives the handler the real time again before the variable goes out of scope.
    qint64 now = 0;
    app->menuHandler().setClock([&now] { return now; });
    struct Case
    {
        const char* command;
        QUrl page;
    };
    const Case cases[] = {
        {"send email", LocalizationUtils::contactPage(QStringLiteral("en"))},
        {"open account", LocalizationUtils::accountLoginPage()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.command);
        // The handler's time becomes 1000 in the first round, 2000 in the second and 3000 for the
        // command with a browser. Without these steps a command could be taken for a repeat of the
        // one before it.
        now += 1000; // past the repeat guard
        const int routes = root()->routeCount();
        // The offscreen platform opens no browser.
        app->menuHandler().handleClick(QString::fromLatin1(c.command), nullptr, nullptr, nullptr, nullptr);
        ASSERT_TRUE(waitFor([&] { return root()->findChild<AddressDialog*>() != nullptr; }));
        auto* dialog = root()->findChild<AddressDialog*>();
        EXPECT_EQ(root()->routeCount(), routes + 1);
        EXPECT_EQ(dialog->addressField()->text(), c.page.toString());
        // Aims at the centre of the button's drawn box, which need not be the centre of the
        // widget.
        QTest::mouseClick(dialog->copyButton(), Qt::LeftButton, {}, dialog->copyButton()->boxRect().center());
        EXPECT_EQ(QGuiApplication::clipboard()->text(), c.page.toString());
        EXPECT_EQ(dialog->copyButton()->title(), QStringLiteral("Address Copied"));
        if (c.page == cases[0].page)
        {
            screenshot(QStringLiteral("help_address_dialog"));
        }
        QTest::mouseClick(dialog->closeButton(), Qt::LeftButton, {},
                          dialog->closeButton()->boxRect().center());
        // The lookup at the start of the next round would otherwise return the dialog that is just
        // closing.
        ASSERT_TRUE(waitFor([&] { return root()->findChild<AddressDialog*>() == nullptr; }));
    }

    // A browser that takes the page: nothing else is shown.
    UrlRecorder browser;
    now += 1000;
    app->menuHandler().handleClick(QStringLiteral("open account"), nullptr, nullptr, nullptr, nullptr);
    ASSERT_EQ(browser.urls, QList<QUrl>{LocalizationUtils::accountLoginPage()});
    // Gives a dialog that was queued behind the opened page the chance to appear before its
    // absence is checked.
    ASSERT_TRUE(flushEvents());
    EXPECT_EQ(root()->findChild<AddressDialog*>(), nullptr);
    app->menuHandler().setClock([] { return QDateTime::currentMSecsSinceEpoch(); });
}

TEST_F(LaunchStepsTest, ALovedReviewOpensTheReviewPageOrShowsItsAddress)
{
    ASSERT_NO_FATAL_FAILURE(startApp());
    QStringList events;
    // The recorder writes into the local list, so the observer is taken off again at the end of
    // the test, before the list is destroyed.
    recordUsageEvents(QStringLiteral("survey_"), events);
    for (const bool browser : {false, true})
    {
        SCOPED_TRACE(browser ? "a browser" : "no browser");
        // The recorder exists only in the round with a browser and goes at the end of that round.
        // In the other round the platform's refusal to open a page takes effect.
        std::optional<UrlRecorder> opened;
        if (browser)
        {
            opened.emplace();
        }
        // Without this the event of the first round would satisfy the check of the second.
        events.clear();
        ASSERT_TRUE(ReviewDialog::show(root(), app->screenServices().dialogs));
        ASSERT_TRUE(waitFor([this] { return root()->findChild<ReviewDialog*>() != nullptr; }));
        auto* review = root()->findChild<ReviewDialog*>();
        review->chooseResponse(ReviewResponse::positive);
        KadenzoButton* main = review->bottomBlock()->primaryButton();
        // The same button serves two steps: this press moves the prompt to its review page, and
        // the next one asks for the page to be opened. The assertion between them makes sure that
        // the second press means what it should.
        QTest::mouseClick(main, Qt::LeftButton, {}, main->boxRect().center());
        ASSERT_EQ(review->page(), ReviewScreenState::review);
        EXPECT_EQ(main->title(), QStringLiteral("Leave a Review on the Google Play"));
        QTest::mouseClick(main, Qt::LeftButton, {}, main->boxRect().center());

        // The prompt closes as after a store page, and reports its end.
        ASSERT_TRUE(waitFor([this] { return root()->findChild<ReviewDialog*>() == nullptr; }))
            << "the prompt stayed";
        EXPECT_TRUE(events.join(QLatin1Char('\n')).contains(QStringLiteral("survey_experience_finished")))
            << events.join(QLatin1Char('\n')).toStdString();
        if (browser)
        {
            EXPECT_EQ(opened->urls, QList<QUrl>{LocalizationUtils::reviewPage()});
            ASSERT_TRUE(flushEvents());
            EXPECT_EQ(root()->findChild<AddressDialog*>(), nullptr);
            continue;
        }
        // The offscreen platform opens no browser: the address, to copy.
        ASSERT_TRUE(waitFor([this] { return root()->findChild<AddressDialog*>() != nullptr; }));
        auto* address = root()->findChild<AddressDialog*>();
        EXPECT_EQ(address->addressField()->text(), LocalizationUtils::reviewPage().toString());
        // The address dialog has to end up above whatever the closing prompt leaves behind; a
        // dialog that merely exists would not be enough.
        EXPECT_TRUE(KadenzoDialog::isShown(address)) << "the address is not on top";
        screenshot(QStringLiteral("review_page_address"));
        QTest::mouseClick(address->closeButton(), Qt::LeftButton, {},
                          address->closeButton()->boxRect().center());
        ASSERT_TRUE(waitFor([this] { return root()->findChild<AddressDialog*>() == nullptr; }));
    }
    observeUsageEvents({});
}

// Most tests here build a button of their own with the manual clock, because startApp() sets that
// clock only after the layout has made its button. button() returns one from the layout for the
// tests that look at the page as a whole.
class ConnectionButtonTest : public LaunchStepsTest
{
protected:
    // Cannot stop the test, since it returns a value. It may return null after recording a
    // failure, so callers assert on the pointer before using it.
    ConnectionButtonWidget* button()
    {
        auto* found = app->app()->mainLayout()->findChild<ConnectionButtonWidget*>();
        EXPECT_NE(found, nullptr);
        return found;
    }
};

TEST_F(ConnectionButtonTest, CollapsesAndReportsALoss)
{
    ASSERT_NO_FATAL_FAILURE(startApp());
    // A button of its own, on this test's clock.
    auto* widget = new ConnectionButtonWidget(models(), clock, app->app()->mainLayout());
    widget->show();
    EXPECT_FALSE(widget->isCollapsed());
    EXPECT_EQ(widget->title(), QStringLiteral("Devices not connected"));
    // Without devices the button stays wide for 10 s from its creation: still open after 9999 ms,
    // shrunk with the next one.
    clock.advance(9999);
    EXPECT_FALSE(widget->isCollapsed());
    clock.advance(1);
    EXPECT_TRUE(widget->isCollapsed());

    // A rise never expands it; only the icon changes.
    setDevices({QStringLiteral("VX2 Stick A"), QStringLiteral("TD-17")});
    EXPECT_TRUE(widget->isCollapsed());
    EXPECT_EQ(widget->iconAsset(), QStringLiteral("assets/images/connection/connected-device.png"));
    EXPECT_EQ(widget->title(), QStringLiteral("Devices Connected"));

    // One of two drops while shrunk: expanded with the loss for 10 s.
    setDevices({QStringLiteral("TD-17")});
    EXPECT_FALSE(widget->isCollapsed());
    EXPECT_EQ(widget->title(), QStringLiteral("Device disconnected"));
    // The second line names what is still connected, as the sensors model words it.
    EXPECT_EQ(widget->secondLine(), sensors().getConnectedString());
    EXPECT_TRUE(settleAnimations(*widget));
    // Saving an image does not create missing folders.
    QDir().mkpath(QString::fromUtf8(KADENZO_SCREENSHOT_DIR));
    widget->grab().save(QString::fromUtf8(KADENZO_SCREENSHOT_DIR "/connection_button_loss.png"));
    // The 10 s count from the loss, not from the creation: 9999 ms leave it open and one more
    // shrinks it and clears the time of the loss.
    clock.advance(9999);
    EXPECT_FALSE(widget->isCollapsed());
    clock.advance(1);
    EXPECT_TRUE(widget->isCollapsed());
    EXPECT_FALSE(widget->lossTime().has_value());
    EXPECT_TRUE(settleAnimations(*widget));
    widget->grab().save(QString::fromUtf8(KADENZO_SCREENSHOT_DIR "/connection_button_collapsed.png"));
}

TEST_F(ConnectionButtonTest, StartsWithDevicesAndShrinksAfterOneSecond)
{
    ASSERT_NO_FATAL_FAILURE(startApp());
    // The devices are set before the button exists, so it starts in the connected state and gets
    // the short delay of 1 s instead of 10 s.
    setDevices({QStringLiteral("VX2 Stick A"), QStringLiteral("TD-17")});
    auto* widget = new ConnectionButtonWidget(models(), clock, app->app()->mainLayout());
    EXPECT_EQ(widget->title(), QStringLiteral("Devices Connected"));
    // A drop while still expanded from the start: no loss text.
    setDevices({QStringLiteral("TD-17")});
    EXPECT_FALSE(widget->lossTime().has_value());
    // The clock has not moved since the button was created, so this is exactly one second. The
    // drop in between has not started a new and longer period.
    clock.advance(1000);
    EXPECT_TRUE(widget->isCollapsed());
}

// The button beside the kit stays through a change of language, and
// writes its texts anew.
TEST_F(ConnectionButtonTest, TheTextsFollowAChangeOfLanguage)
{
    ASSERT_NO_FATAL_FAILURE(startApp());
    auto* widget = new ConnectionButtonWidget(models(), clock, app->app()->mainLayout());
    widget->show();
    ASSERT_EQ(widget->title(), QStringLiteral("Devices not connected"));
    const QLocale before = appContext().locale();
    // A guard without an object: a shared_ptr runs its deleter even for a null pointer, which a
    // unique_ptr would not. The locale is thus restored on each way out, also when an assertion
    // ends the test early.
    const std::shared_ptr<void> restore(nullptr, [before](void*) { appContext().setLocale(before); });
    appContext().setLocale(QLocale(QLocale::Japanese));
    QEvent change(QEvent::LanguageChange);
    // sendEvent() delivers at once and does not take ownership, so the event can live on the stack
    // and the texts can be checked directly afterwards.
    QCoreApplication::sendEvent(widget, &change);
    EXPECT_EQ(widget->title(), QString::fromUtf8("デバイスが接続されていません"));
    QStringList shown;
    // The title alone would not show that the other labels were rewritten, so the texts of all
    // labels inside the button are collected.
    for (const StyledLabel* label : widget->findChildren<StyledLabel*>())
    {
        shown.append(label->text());
    }
    EXPECT_TRUE(shown.contains(QString::fromUtf8("設定"))) << shown.join(QLatin1Char('|')).toStdString();
}

TEST_F(ConnectionButtonTest, TapFlagAndDeviceListOrder)
{
    ASSERT_NO_FATAL_FAILURE(startApp());
    auto* widget = new ConnectionButtonWidget(models(), clock, app->app()->mainLayout());
    // No layout gives this button its size, and the click below is placed relative to its width.
    widget->resize(widget->sizeHint());
    widget->show();
    QList<bool> flags;
    // Replaces the connection flow by a recorder, so no screen opens and a second tap meets the
    // same state as the first.
    widget->setStartFlow([&flags](QWidget*, bool lock) { flags.append(lock); });
    auto* tabBar = models().get<TabBarModel>();
    for (int tab : {0, 2})
    {
        tabBar->changeSelectedTabBar(tab);
        QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(widget->width() - 30, 30));
    }
    // The lock flag follows the selected tab at the time of the tap: tab 0 gives true, tab 2 gives
    // false.
    EXPECT_EQ(flags, (QList<bool>{true, false}));

    QStringList order;
    QObject::connect(models().get<HoverModel>(), &StateModel::changed,
                     [&order] { order.append(QStringLiteral("hover")); });
    QObject::connect(models().get<NotesModel>(), &StateModel::changed,
                     [&order] { order.append(QStringLiteral("notes")); });
    setDevices({QStringLiteral("TD-17")});
    // Guards the comparison below. Only the first two notifications are fixed, hover before notes;
    // the models may report further changes after them.
    ASSERT_GE(order.size(), 2);
    EXPECT_EQ(order.mid(0, 2), (QStringList{QStringLiteral("hover"), QStringLiteral("notes")}));
}

TEST_F(ConnectionButtonTest, DeniedPermissionShowsTheError)
{
    ASSERT_NO_FATAL_FAILURE(startApp());
    auto* widget = new ConnectionButtonWidget(models(), clock, app->app()->mainLayout());
    widget->show();
    // Despite its name this call is not a question: passing false reports the refusal, and its
    // effect is the dialog awaited next.
    models().get<PermissionModel>()->isPermissionGranted(false);
    // The dialog is accepted on either navigator, since the test is about its appearance and not
    // its place.
    EXPECT_TRUE(
        waitFor([this] { return root()->findChild<ErrorDialog*>() || left()->findChild<ErrorDialog*>(); }))
        << "no error dialog";
}

// An available firmware update of a connected second-generation set is
// marked with an orange dot over the pill's top right corner; without the set
// the dot goes, though the update is still known.
TEST_F(ConnectionButtonTest, AKnownUpdateOfAConnectedSecondGenerationSetShowsTheDot)
{
    TestHttpServer server;
    TestHttpServer::Response offer;
    offer.body = R"({"softDevice": {"version": 8, "releaseNotes": "fixes"}})";
    server.Route("/firmware/updates/public", offer);
    // Reads the old address when it is created, so it has to stand before the line that overwrites
    // the variable. Its destructor restores the address on each way out, and before the server
    // above is destroyed.
    struct BaseUrl
    {
        QByteArray previous = qgetenv("KADENZO_API_BASE_URL");
        ~BaseUrl() { qputenv("KADENZO_API_BASE_URL", previous); }
    } restore;
    // Has to precede startApp(), which starts the app with the address found in the environment.
    qputenv("KADENZO_API_BASE_URL", server.Url().toString().toUtf8());
    ASSERT_NO_FATAL_FAILURE(startApp());
    auto* widget = new ConnectionButtonWidget(models(), clock, app->app()->mainLayout());
    widget->resize(widget->sizeHint());
    widget->show();
    // What the canvas's window shows at the dot's centre: its backing store,
    // painted only where the app repaints.
    const auto dotColour = [this, widget]
    {
        const QRect box = widget->boxRect();
        // The dot sticks out of the box by the overhang on both sides of the corner, so its centre
        // lies overhang minus half its size from the edge. With an overhang of 4 and a size of 12,
        // for example, that is 2 inside the right edge and 2 below the top.
        const QPointF centre(
            box.right() + ConnectionButtonWidget::kDotOverhang - ConnectionButtonWidget::kDotSize / 2.0,
            box.top() - ConnectionButtonWidget::kDotOverhang + ConnectionButtonWidget::kDotSize / 2.0);
        ScaledCanvas* canvas = app->canvas();
        // Goes from the button to the app's scene, from there through the canvas's scaling to its
        // viewport, and then to the window, because the grabbed picture starts at the window's
        // corner.
        const QPoint shown = canvas->mapFromScene(QPointF(widget->mapTo(app->app(), QPoint())) + centre) +
                             canvas->viewport()->mapTo(canvas->window(), QPoint());
        QWidget* window = canvas->window();
        // Grabs the window as it stands. Rendering the widget with grab() would paint it anew and
        // so hide a missing repaint.
        const QImage image = window->screen()->grabWindow(window->winId()).toImage();
        // The picture is in device pixels. At a ratio of 2 the point (100, 20) is read at (200,
        // 40). The name comes back as lower-case #rrggbb, which the compared colour has to match
        // in spelling.
        return image.pixelColor((QPointF(shown) * image.devicePixelRatio()).toPoint()).name().toStdString();
    };
    const std::string orange = "#ff7f00";
    auto* firmware = models().get<FirmwareModel>();
    ASSERT_NE(firmware, nullptr);

    setDevices({QStringLiteral("VX2: Relay")});
    // The set alone is not enough for the dot: this step has the device without an update, and the
    // last step has the update without the device.
    EXPECT_FALSE(widget->showsFirmwareDot()) << "no update known yet";
    EXPECT_NE(dotColour(), orange);

    // The relay's record: the backend offers a newer soft device; the dot
    // is painted without any other change to the button.
    firmware->onDeviceInformation({6, 0x1A2B, 52, 5, 7, 0, 80, 1, 0, 0});
    // The offer arrives through a request to the test's server, so it is not known right after the
    // device information was handed over.
    ASSERT_TRUE(waitFor([firmware] { return firmware->updateAvailable(); }));
    EXPECT_TRUE(widget->showsFirmwareDot());
    // The flag above can be right while the screen still shows the old picture; the colour proves
    // that the change also caused a repaint.
    EXPECT_TRUE(waitFor([&] { return dotColour() == orange; })) << dotColour();

    setDevices({QStringLiteral("TD-17")});
    EXPECT_TRUE(firmware->updateAvailable());
    EXPECT_FALSE(widget->showsFirmwareDot());
    // The dot has to be painted away too, which takes a repaint after the flag has already
    // changed.
    EXPECT_TRUE(waitFor([&] { return dotColour() != orange; }));
}

TEST_F(ConnectionButtonTest, FreePlayShowsTheButton)
{
    ASSERT_NO_FATAL_FAILURE(startApp());
    ConnectionButtonWidget* shown = button();
    ASSERT_NE(shown, nullptr);
    // The button exists before the tab shell is shown, so its visibility is waited for.
    EXPECT_TRUE(waitFor([shown] { return shown->isVisible(); }));
    screenshot(QStringLiteral("free_play_connection_button"));
}

// The kit's title and the connection button share the top of free play: at
// the narrowest window, the usual one and a wide one, widened with its text
// or shrunk to the icon, the button covers no part of the title, and
// neither meets the kit.
TEST_F(ConnectionButtonTest, TheTitleStaysWholeBesideTheButtonAtEveryWindowWidth)
{
    // The layout's own button on this test's clock.
    beforeRun = [this](AppStart& starting) { starting.screenServices().dialogs.clock = &clock; };
    ASSERT_NO_FATAL_FAILURE(startApp());
    ConnectionButtonWidget* shown = button();
    ASSERT_NE(shown, nullptr);
    auto* screen = app->app()->mainLayout()->findChild<FreePlayScreen*>();
    ASSERT_NE(screen, nullptr);
    auto* title = screen->findChild<QLabel*>(QStringLiteral("kitNameTitle"));
    ASSERT_NE(title, nullptr);

    struct Case
    {
        QSize window;
        bool ownRow; // the button below the title rather than beside it
        const char* name;
    };
    // The narrowest window puts the button on a row of its own below the title; the two wider ones
    // keep both side by side. The names become those of the screenshots.
    const Case cases[] = {{{831, 846}, true, "free_play_top_narrowest"},
                          {{1131, 846}, false, "free_play_top_usual"},
                          {{1600, 1000}, false, "free_play_top_wide"}};
    // The widened state has to come first: the button starts wide and shrinks when the clock
    // moves, and nothing here widens it again.
    for (const bool collapsed : {false, true})
    {
        if (collapsed)
        {
            // The clock stands still during the three widened rounds, so these 10 s are the full
            // period since the button was made.
            clock.advance(10000);
            ASSERT_TRUE(shown->isCollapsed());
        }
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << c.name << (collapsed ? " shrunk" : " widened"));
            app->canvas()->resize(c.window);
            // The new size reaches the page through the layout, later than the call to resize().
            // The page gets the window's width less the left column.
            ASSERT_TRUE(
                waitFor([&] { return screen->width() == c.window.width() - FreePlayScreen::kLeftColumn; }));
            ASSERT_TRUE(settleAnimations(*shown));
            ASSERT_TRUE(screen->isVisible() && title->isVisible() && shown->isVisible());
            // The geometry below is worth comparing only once the button has reached its final
            // width.
            ASSERT_EQ(shown->boxWidth(), collapsed ? ConnectionButtonWidget::kCollapsedWidth
                                                   : ConnectionButtonWidget::kExpandedWidth);

            const QRect area = screen->rect();
            // The title's text as the label draws it.
            const QSize text(title->fontMetrics().horizontalAdvance(title->text()),
                             title->fontMetrics().height());
            // From here on the rectangles are in the coordinates of the free play screen, so they
            // can be compared with each other.
            const QRect label(title->mapTo(screen, QPoint(0, 0)), title->size());
            // The label may be wider than its text, and its empty margin may lie under the button.
            // The text's own place is what counts: a text 120 wide, centred in a label 400 wide,
            // starts 140 from the label's left edge.
            const QRect titleRect = QStyle::alignedRect(Qt::LeftToRight, title->alignment(), text, label);
            const QRect box = shown->boxRect().translated(shown->mapTo(screen, QPoint(0, 0)));
            // The whole name on one line, inside the area.
            EXPECT_EQ(screen->title(), QStringLiteral("Standard Kit"));
            EXPECT_FALSE(title->wordWrap());
            // A narrower label would cut the name off, even though the rectangle computed above
            // would still have its full width.
            EXPECT_GE(label.width(), text.width());
            EXPECT_TRUE(area.contains(titleRect)) << titleRect.x() << "," << titleRect.width();
            EXPECT_TRUE(area.contains(box)) << box.x() << "," << box.width();
            EXPECT_FALSE(titleRect.intersects(box))
                << "title " << titleRect.x() << "+" << titleRect.width() << " box " << box.x();
            EXPECT_EQ(box.top() >= titleRect.bottom(), c.ownRow);
            // The title centred while the button leaves room for that.
            const int centred = (area.width() - titleRect.width()) / 2;
            // Only the usual window with the widened button leaves too little room beside a
            // centred title. There the title moves to the left; in the other five combinations it
            // stays in the middle.
            if (c.ownRow || collapsed || c.window.width() >= 1600)
            {
                EXPECT_NEAR(titleRect.x(), centred, 1);
            }
            else
            {
                EXPECT_LT(titleRect.x(), centred);
            }
            // The kit lies below both.
            ASSERT_NE(screen->kitView(), nullptr);
            const QRect kit(screen->kitView()->mapTo(screen, QPoint(0, 0)), screen->kitView()->size());
            // Measured from the whole label and not just from its text. QRect::bottom() is the
            // last row inside a rectangle, so a greater top means that the two share no row.
            EXPECT_GT(kit.top(), label.bottom());
            EXPECT_GT(kit.top(), box.bottom());
            EXPECT_LE(kit.bottom(), area.bottom());
            screenshot(QString::fromLatin1(c.name) + (collapsed ? QStringLiteral("_shrunk") : QString()));
        }
    }
}

// Opens the player for one tooltip and keeps the two things it waits for in the test's hands: the
// audio, through the entries of fetches, and the start delay, through the manual clock.
class TooltipPlayerTest : public LaunchStepsTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(startApp());
        // Records the requested id and returns a future that stays open until the test completes
        // the matching entry, so the loading state lasts as long as a test needs it.
        auto fetch = [this](int id)
        {
            fetched.append(id);
            fetches.emplace_back();
            return fetches.back().future();
        };
        ASSERT_TRUE(TooltipPlayerDialog::show(left(), Tooltip{12, QStringLiteral("Paradiddle"), {}}, clock,
                                              fetch, [this] { closed = true; }));
        dialog = left()->findChild<TooltipPlayerDialog*>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(settleAnimations(*left())); // the popup's fade, before it is pressed
    }
    // The click is sent to the dialog at the button's position, not to the button itself, so it
    // takes the dialog's own path for presses.
    void press()
    {
        QWidget* button = dialog->playButton();
        QTest::mouseClick(dialog, Qt::LeftButton, {}, button->geometry().center());
    }
    SampleModel& samples() { return *models().get<SampleModel>(); }
    // The playback calls from `first` on (the device timer's calls left out).
    std::vector<std::string> callsFrom(std::size_t first)
    {
        // Starts at a given index of the history, so that a test can compare exact sequences from
        // the moment it chose.
        std::vector<std::string> names;
        for (const std::string& name : fake.callNames(first))
        {
            if (name == "sendMusicFiles" || name == "setVolume" || name == "playSong" || name == "stopSong")
            {
                names.push_back(name);
            }
        }
        return names;
    }

    QList<int> fetched;
    // One entry per request, in the order of the ids in fetched; the last one belongs to the
    // latest press.
    std::vector<Completer<QByteArray>> fetches;
    TooltipPlayerDialog* dialog = nullptr;
    bool closed = false;
};

TEST_F(TooltipPlayerTest, ShortAudioIsRefusedWithTheToast)
{
    press();
    ASSERT_EQ(fetched, QList<int>{12});
    EXPECT_TRUE(samples().loadingId().has_value());
    // 1000 bytes are still refused, while the next test has 1001 accepted, so the two pin the
    // limit from both sides.
    fetches.back().complete(QByteArray(1000, 'x'));
    const auto toastShown = [this]
    {
        for (KadenzoToastWidget* widget : app->app()->findChildren<KadenzoToastWidget*>())
        {
            if (widget->title() == QStringLiteral("Could not download the sample, please try again"))
            {
                return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(waitFor(toastShown));
}

TEST_F(TooltipPlayerTest, PlaysOneSecondAfterHandingOverAndStopsOnPress)
{
    press();
    press(); // while loading: nothing
    // The second press must not ask for the audio again while the first request is open.
    ASSERT_EQ(fetched.size(), 1);
    const std::size_t first = fake.calls().size();
    fetches.back().complete(QByteArray(1001, 'x'));
    // Handing over takes two calls, the file and the volume. Playback is not among them yet, which
    // the exact comparison confirms.
    ASSERT_TRUE(waitFor([&] { return callsFrom(first).size() >= 2; }));
    EXPECT_EQ(callsFrom(first), (std::vector<std::string>{"sendMusicFiles", "setVolume"}));
    // The start runs on the dialog clock, inside advance(), and calls the library directly.
    clock.advance(999);
    // After 999 ms there is still no third call; the next millisecond brings playSong.
    EXPECT_EQ(callsFrom(first).size(), 2u);
    clock.advance(1);
    ASSERT_TRUE(waitFor([&] { return samples().playingId().has_value(); }));
    EXPECT_EQ(callsFrom(first).back(), "playSong");
    EXPECT_TRUE(dialog->playImage().endsWith(QStringLiteral("pause-button.png")));
    screenshot(QStringLiteral("tooltip_player"));

    press();
    // Stopping takes effect inside the press: the model, the library call and the picture are
    // checked without waiting.
    EXPECT_FALSE(samples().playingId().has_value());
    EXPECT_EQ(callsFrom(first).back(), "stopSong");
    EXPECT_TRUE(dialog->playImage().endsWith(QStringLiteral("play-button.png")));
}

TEST_F(TooltipPlayerTest, ClosingLeavesPlaybackRunning)
{
    press();
    const std::size_t first = fake.calls().size();
    fetches.back().complete(QByteArray(4000, 'x'));
    ASSERT_TRUE(waitFor([&] { return callsFrom(first).size() >= 2; })); // handed over, start timer set
    // Closes the dialog in the gap between the hand-over and the start, when nothing is playing
    // yet but the start is already due.
    QTest::mouseClick(dialog->doneButton(), Qt::LeftButton, {}, dialog->doneButton()->boxRect().center());
    ASSERT_TRUE(waitFor([&] { return closed; }));
    // The start belongs to playback and not to the dialog, so it still happens after the dialog
    // has closed.
    clock.advance(1000);
    ASSERT_TRUE(waitFor([&] { return samples().playingId().has_value(); }));
    // Closing must not send a stop, neither before the start nor after it.
    for (const std::string& call : callsFrom(first))
    {
        EXPECT_NE(call, "stopSong");
    }
}

} // namespace
} // namespace kadenzo::test
