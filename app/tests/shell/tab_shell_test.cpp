// The tab shell: tab screens, deep links, tracking across the lifecycle,
// the tab-bar tooltips.
#include "shell_fixture.h"

#include "app_screen_factory.h"
#include "kadenzo_app.h"
#include "models/handlers/menu_handler.h"
#include "models/provider/model_registry.h"
#include "models/state/activity_model.h"
#include "models/state/course_model.h"
#include "models/state/notes_model.h"
#include "models/state/onboarding_model.h"
#include "models/state/tab_bar_model.h"
#include "screens/courses/course_detail_screen.h"
#include "screens/courses/courses_screen.h"
#include "screens/main_layout.h"
#include "screens/tab_bar/tab_bar_widget.h"
#include "services/analytics/activity_tracking_handler.h"
#include "services/analytics/analytics_controller.h"
#include "services/analytics/analytics_value_text.h"
#include "services/kadenzo_interop.h"
#include "services/shell/device_timer.h"
#include "support/placeholder_screen.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/canvas/scaled_canvas.h"
#include "widgets/navigation/navigator.h"
#include "widgets/tutorial/tutorial_dialog.h"

#include "glintel/method_channel.h"
#include "support/course_answers.h"
#include "support/manual_clock.h"
#include "support/test_course_content.h"
#include "test_http_server.h"

#include <QPointer>
#include <QTest>
#include <QWindow>

namespace kadenzo::test
{
namespace
{

// A Qt message handler is a plain function and cannot capture, so the messages go to a global
// list. It outlives each test, which is why the tests clear it before they listen.
QStringList g_messages;

void captureMessage(QtMsgType, const QMessageLogContext&, const QString& message)
{
    g_messages.append(message);
}

// Stands in for the real tracking: it writes start and end to a log in the order of the calls and
// opens no sessions.
class RecordingTracking : public ActivityTrackingHandler
{
public:
    void startFreePlayTracking() override { log << QStringLiteral("start"); }
    QFuture<QList<TrackingSessionResponse>> endActivityTracking(QList<NoteHit>*, SensorsState*, CourseState*,
                                                                std::optional<ChapterLevel>,
                                                                const std::optional<Chapter>&) override
    {
        log << QStringLiteral("end");
        // Already finished and empty, so a caller waiting for the end of the tracking goes on at
        // once.
        return QtFuture::makeReadyFuture(QList<TrackingSessionResponse>());
    }
    QStringList log;
};

// A notes model owning a recording tracker, reached as `tracking`.
class TrackedNotesModel : public NotesModel
{
public:
    // The base class is built first and owns the handler, so it can be asked for here. The cast
    // holds because the handler passed in is a RecordingTracking.
    TrackedNotesModel()
        : NotesModel(std::make_unique<RecordingTracking>()),
          tracking(static_cast<RecordingTracking&>(*trackingHandler()))
    {
    }
    RecordingTracking& tracking;
};

class TabShellTest : public ShellFixture
{
protected:
    TabBarModel* tabs() { return app->models().get<TabBarModel>(); }
    // Goes through the main layout without a check, so it may be called only while the shell is
    // shown, not during the guide or after a failed start.
    TabBarWidget* shell() { return app->app()->mainLayout()->tabBar(); }
    void sendLink(const QString& link)
    {
        // Sends linkReceived over the host's messenger, so the link reaches the app on the channel
        // it listens to and not by a direct call.
        glintel::MethodChannel(&hostMessenger, QStringLiteral("kadenzo/deep_links"))
            .invokeMethod(QStringLiteral("linkReceived"), link);
    }
};

TEST_F(TabShellTest, OnlyTheSelectedTabsScreenExists)
{
    ASSERT_TRUE(start());
    // A QPointer turns null when its widget is destroyed. The check right after the tab change
    // therefore shows that the old screen is gone at once, not merely hidden.
    QPointer<QWidget> home = shell()->currentScreen();
    ASSERT_TRUE(home);
    EXPECT_EQ(home->objectName(), QStringLiteral("DrumKitGridScreen"));
    tabs()->changeSelectedTabBar(2);
    EXPECT_FALSE(home);
    EXPECT_EQ(shell()->currentScreen()->objectName(), QStringLiteral("ActivityScreen"));
    screenshot(QStringLiteral("tab_shell_activity"));
}

TEST_F(TabShellTest, TheHomeTabShowsTheKitChoiceScreenTheModuleBuilds)
{
    ModelRegistry* registry = nullptr;
    // Has to be set before start(), because the home tab is selected first and its screen is built
    // during the start.
    screens.drumKitGridScreen = [&registry](ModelRegistry& models, QWidget* parent) -> QWidget*
    {
        registry = &models;
        auto* screen = new QWidget(parent);
        screen->setObjectName(QStringLiteral("builtHome"));
        return screen;
    };
    ASSERT_TRUE(start());
    ASSERT_NE(shell()->currentScreen(), nullptr);
    EXPECT_EQ(shell()->currentScreen()->objectName(), QStringLiteral("builtHome"));
    ASSERT_NE(registry, nullptr);
    // The same object, not just the same type: the builder is given a registry that leads to the
    // app's own models.
    EXPECT_EQ(registry->get<TabBarModel>(), tabs());
    tabs()->changeSelectedTabBar(1);
    EXPECT_EQ(shell()->currentScreen()->objectName(), QStringLiteral("CoursesScreen"));
}

TEST_F(TabShellTest, TheActivityTabShowsTheScreenTheModuleBuildsOnTheShellsModels)
{
    ModelRegistry* registry = nullptr;
    int built = 0;
    screens.activityScreen = [&](ModelRegistry& models, QWidget* parent) -> QWidget*
    {
        registry = &models;
        ++built;
        auto* screen = new QWidget(parent);
        screen->setObjectName(QStringLiteral("builtActivity"));
        return screen;
    };
    ASSERT_TRUE(start());
    // The start selects the home tab, so the activity screen must not have been built yet.
    EXPECT_EQ(built, 0);
    tabs()->changeSelectedTabBar(2);
    ASSERT_NE(shell()->currentScreen(), nullptr);
    EXPECT_EQ(shell()->currentScreen()->objectName(), QStringLiteral("builtActivity"));
    ASSERT_NE(registry, nullptr);
    EXPECT_NE(registry->get<ActivityModel>(), nullptr) << "the main layout's shared statistics";
    // Every visit is a new screen: only the selected tab's exists.
    tabs()->changeSelectedTabBar(0);
    tabs()->changeSelectedTabBar(2);
    // One for the first visit and one for the return after tab 0; a screen kept between visits
    // would leave the count at 1.
    EXPECT_EQ(built, 2);
}

TEST_F(TabShellTest, TicksAskForSensorsAfterTheGuideAndOnlyForDiscoveryInAReplay)
{
    ASSERT_TRUE(start());
    ASSERT_NE(shell()->deviceTimer(), nullptr);
    EXPECT_EQ(shell()->deviceTimer()->timer().interval(), 500);
    EXPECT_TRUE(shell()->deviceTimer()->timer().isActive());
    ASSERT_TRUE(fake.post({QStringLiteral("setupComplete")}));
    ASSERT_TRUE(waitFor([this] { return app->builtInterop() && app->interop().sender().isReady(); }));
    // Filters the calls made since `first` down to the three a tick can cause, keeping their
    // order, so that other native calls in between do not disturb the comparison.
    auto deviceCalls = [this](std::size_t first)
    {
        std::vector<std::string> names;
        for (const std::string& name : fake.callNames(first))
        {
            if (name == "performHandshake" || name == "requestSensors" || name == "startBluetoothDiscovery")
            {
                names.push_back(name);
            }
        }
        return names;
    };
    // Taken again before each tick, so that a comparison sees only what came after it.
    std::size_t before = fake.calls().size();
    // Called by hand, so the test does not depend on when the 500 ms timer next fires.
    shell()->deviceTimer()->tick();
    EXPECT_EQ(deviceCalls(before),
              (std::vector<std::string>{"performHandshake", "requestSensors", "startBluetoothDiscovery"}));
    // Stands for the guide being repeated from the settings. The handshake and the sensor request
    // must then drop out, and only the discovery remains.
    app->models().get<OnboardingModel>()->setStartedFromSettings(true);
    before = fake.calls().size();
    shell()->deviceTimer()->tick();
    EXPECT_EQ(deviceCalls(before), std::vector<std::string>{"startBluetoothDiscovery"});
}

TEST_F(TabShellTest, PreferencesWithoutASessionSelectsTheProfileTabAndPushesTheSettings)
{
    screens.settingsScreen = [](ModelRegistry&) -> QWidget*
    { return new PlaceholderScreen(QStringLiteral("SettingsScreen")); };
    ASSERT_TRUE(start());
    // The four null arguments mean that no session is open, which is the case this test is about.
    app->menuHandler().handleClick(QStringLiteral("preferences"), nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(tabs()->selectedIndex(), 3);
    Navigator* left = app->app()->mainLayout()->leftNavigator();
    // The first route of the left navigator and the settings page pushed on top of it.
    EXPECT_EQ(left->routeCount(), 2);
    EXPECT_EQ(left->currentPage()->objectName(), QStringLiteral("SettingsScreen"));
    screenshot(QStringLiteral("tab_shell_settings"));
}

TEST_F(TabShellTest, TheStartLinkAndLaterLinksSelectTheirTabs)
{
    // Set before the start, which asks for it. The tab changes only once the answer is in, hence
    // the wait below.
    initialLink = QStringLiteral("kadenzo://pages/activity");
    ASSERT_TRUE(start());
    EXPECT_TRUE(waitFor([this] { return tabs()->selectedIndex() == 2; }));
    // The host part is page here and pages in the other links; both forms must select the tab.
    sendLink(QStringLiteral("kadenzo://page/profile"));
    EXPECT_TRUE(waitFor([this] { return tabs()->selectedIndex() == 3; }));
    // Sent directly before the next link without a wait. The two are handled in order, so the
    // selection ends on courses, tab 1, and not on home.
    sendLink(QStringLiteral("kadenzo://pages/home"));
    sendLink(QStringLiteral("kadenzo://pages/courses"));
    EXPECT_TRUE(waitFor([this] { return tabs()->selectedIndex() == 1; }));
}

TEST_F(TabShellTest, AFailingStartLinkIsLoggedAndLaterLinksStillArrive)
{
    // Answers each call on the deep-link channel with an error, so the start's request for its
    // link fails. It has to be in place before start().
    glintel::MethodChannel(&hostMessenger, QStringLiteral("kadenzo/deep_links"))
        .setMethodCallHandler([](const glintel::MethodCall&, std::unique_ptr<glintel::MethodResult> result)
                              { result->error(QStringLiteral("broken"), QStringLiteral("no link")); });
    // The list is shared by the tests, so an old message could otherwise satisfy the wait.
    g_messages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(&captureMessage);
    ASSERT_TRUE(start());
    EXPECT_TRUE(waitFor(
        [] {
            return g_messages.join(QLatin1Char('\n'))
                .contains(QStringLiteral("Deep link initial setup error: "));
        }));
    // Put back before the later link is sent, so the rest of the test logs as usual.
    qInstallMessageHandler(previous);
    sendLink(QStringLiteral("kadenzo://pages/activity"));
    // The failed request must not keep the app from listening for later links.
    EXPECT_TRUE(waitFor([this] { return tabs()->selectedIndex() == 2; }));
}

TEST_F(TabShellTest, TheMetalCourseLinkClosesAnOpenDialogFirst)
{
    QStringList calls;
    int reads = 0;
    // The start reads the courses through this recorder instead of its own.
    TestCourseContent content;
    content.metalCourse = [&calls]
    {
        calls << QStringLiteral("loadMetalCourse");
        Course metal;
        metal.id = 31;
        return QtFuture::makeReadyFuture(metal);
    };
    content.chapters = [&calls, &reads](const Course& course)
    {
        calls << QStringLiteral("getChapters %1").arg(course.id);
        // The first read finds no chapters, which makes the link fetch the course; the second
        // read, after the fetch, gives two. That is why getChapters 31 stands on both sides of
        // getCourse 31 in the expected calls.
        return QtFuture::makeReadyFuture(++reads == 1 ? QList<Chapter>()
                                                      : QList<Chapter>{Chapter(), Chapter()});
    };
    content.fetchCourse = [&calls](const Course& course)
    {
        calls << QStringLiteral("getCourse %1").arg(course.id);
        return QtFuture::makeReadyFuture();
    };
    content.chaptersHandedOver = [&calls](const QList<Chapter>& chapters)
    { calls << QStringLiteral("updateChapters %1").arg(chapters.size()); };
    // Handed over before the start, which takes its course content from here.
    courseContent = &content;
    screens.coursesScreen = [this](ModelRegistry& models, QWidget* parent) -> QWidget*
    { return new CoursesScreen(models, coursesScreenServices(*app), parent); };
    screens.courseDetailScreen = [this](const Course& course, int, const QString&) -> QWidget*
    { return new CourseDetailScreen(course, {}, std::nullopt, std::nullopt, courseDetailServices(*app)); };
    ASSERT_TRUE(start());
    Navigator* root = app->app()->navigator();
    // A dialog is a route of its own on the root navigator, so the count goes from 1 to 2.
    root->showDialog(new QWidget(), DialogOptions{});
    ASSERT_EQ(root->routeCount(), 2);
    sendLink(QStringLiteral("kadenzo://courses/metal"));
    ASSERT_TRUE(waitFor(
        [root] { return root->currentPage()->objectName() == QStringLiteral("CourseDetailScreen"); }));
    // Still 2: the dialog was closed and the course screen took its place. With the dialog left
    // underneath it would be 3.
    EXPECT_EQ(root->routeCount(), 2);
    EXPECT_EQ(tabs()->selectedIndex(), 1);
    // The whole list is compared, so an extra read or a hand-over before the second read fails as
    // well.
    EXPECT_EQ(calls, (QStringList{QStringLiteral("loadMetalCourse"), QStringLiteral("getChapters 31"),
                                  QStringLiteral("getCourse 31"), QStringLiteral("getChapters 31"),
                                  QStringLiteral("updateChapters 2")}));
}

// The link with the start's own hooks against a loopback server that lists
// course 25 without its chapters: the course is fetched and stored, and its
// chapters reach the course model before the course screen shows. Without
// course 25 the link ends on the selected tab.
TEST_F(TabShellTest, TheMetalCourseLinkOpensTheServersCourseWithItsChapters)
{
    TestHttpServer server;
    const QByteArray previousBaseUrl = qgetenv("KADENZO_API_BASE_URL");
    qputenv("KADENZO_API_BASE_URL", server.Url().toString().toUtf8());
    const auto answerWith = [](const nlohmann::json& value)
    {
        TestHttpServer::Response response;
        response.body = QByteArray::fromStdString(value.dump());
        return response;
    };
    nlohmann::json metal = courseAnswer();
    metal["id"] = 25;
    // Copied before the chapters are added, so the course in the list stays without them and only
    // the answer for the single course carries both.
    nlohmann::json withChapters = metal;
    nlohmann::json second = chapterAnswer(nlohmann::json::array());
    second["id"] = 18;
    second["level"] = 2;
    withChapters["chapters"] = nlohmann::json::array({chapterAnswer(nlohmann::json::array()), second});
    // The list lacks course 25 at first, so the first link has nothing to open.
    server.Route("/courses", answerWith(nlohmann::json::array({courseAnswer()})));
    server.Route("/courses/25", answerWith(withChapters));
    server.Route("/tooltips", answerWith(nlohmann::json::array()));
    screens.coursesScreen = [this](ModelRegistry& models, QWidget* parent) -> QWidget*
    { return new CoursesScreen(models, coursesScreenServices(*app), parent); };
    screens.courseDetailScreen = [this](const Course& course, int, const QString&) -> QWidget*
    { return new CourseDetailScreen(course, {}, std::nullopt, std::nullopt, courseDetailServices(*app)); };
    ASSERT_TRUE(start());
    // The start has taken the server's address by now; the requests of the two links still go
    // there.
    qputenv("KADENZO_API_BASE_URL", previousBaseUrl);
    Navigator* root = app->app()->navigator();
    const auto courseShown = [root]
    { return root->currentPage()->objectName() == QStringLiteral("CourseDetailScreen"); };

    g_messages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(&captureMessage);
    sendLink(QStringLiteral("kadenzo://courses/metal"));
    // Kept in a variable so that the message handler is put back before anything is checked.
    const bool failed = waitFor(
        [] { return g_messages.join(QLatin1Char('\n')).contains(QStringLiteral("could not be opened")); });
    qInstallMessageHandler(previous);
    EXPECT_TRUE(failed);
    EXPECT_EQ(tabs()->selectedIndex(), 1);
    EXPECT_FALSE(courseShown());
    // The course was not in the list, so it must not be asked for by its id either.
    EXPECT_TRUE(server.RequestsFor("/courses/25").isEmpty());

    // Replaces the earlier route. The second link can succeed only if the list is asked for again
    // and not remembered from the first try.
    server.Route("/courses", answerWith(nlohmann::json::array({courseAnswer(), metal})));
    // The first link left tab 1 selected; moving away makes the later check prove that the second
    // link selected it.
    tabs()->changeSelectedTabBar(0);
    sendLink(QStringLiteral("kadenzo://courses/metal"));
    ASSERT_TRUE(waitFor(courseShown));
    EXPECT_EQ(tabs()->selectedIndex(), 1);
    // Exactly one request: the chapters that come with the fetched course are enough, and the
    // screen does not ask for them again.
    EXPECT_EQ(server.RequestsFor("/courses/25").size(), 1);
    auto* page = qobject_cast<CourseDetailScreen*>(root->currentPage());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->course().id, 25);
    // The rows are filled after the screen is shown, so they are waited for.
    EXPECT_TRUE(waitFor([page] { return page->rows().size() == 2; }));
    const QList<std::shared_ptr<Chapter>>& chapters = app->models().get<CourseModel>()->chapters();
    ASSERT_EQ(chapters.size(), 2);
    EXPECT_EQ(chapters[0]->id, 17);
    EXPECT_EQ(chapters[1]->id, 18);
    EXPECT_EQ(chapters[0]->courseId, 25);
}

TEST_F(TabShellTest, MinimisingEndsTrackingAndRestoringStartsItAgain)
{
    TrackedNotesModel* notes = nullptr;
    // The first provider of a type wins: this one comes before the app's.
    beforeRun = [&notes](AppStart& starting)
    {
        starting.models().provide<NotesModel>(
            [&notes]() -> std::unique_ptr<NotesModel>
            {
                auto model = std::make_unique<TrackedNotesModel>();
                // The registry gets the ownership; this pointer is used only while the app is
                // alive.
                notes = model.get();
                return model;
            });
    };
    ASSERT_TRUE(start());
    ASSERT_NE(notes, nullptr);
    // Reaching the shell starts the tracking once, so the log must hold this one entry before the
    // window is touched.
    EXPECT_EQ(notes->tracking.log, QStringList{QStringLiteral("start")});
    QWindow* window = app->canvas()->windowHandle();
    ASSERT_NE(window, nullptr);
    // The change of the window state arrives through the event loop, so each step waits for the
    // log to grow by one before the next begins.
    window->showMinimized();
    EXPECT_TRUE(waitFor([notes] { return notes->tracking.log.size() == 2; }));
    window->showNormal();
    EXPECT_TRUE(waitFor([notes] { return notes->tracking.log.size() == 3; }));
    // Comparing the whole log also rules out an end or a start reported twice.
    EXPECT_EQ(notes->tracking.log,
              (QStringList{QStringLiteral("start"), QStringLiteral("end"), QStringLiteral("start")}));
}

TEST_F(TabShellTest, TheTooltipStepReportsItsEventsAroundA300MillisecondPause)
{
    QStringList events;
    observeUsageEvents(
        [&events](const QString& name, const AnalyticsParameters& parameters)
        {
            // The start reports the keyboard layout too; only the tooltips count here.
            if (!name.startsWith(QLatin1String("tooltip_")))
            {
                return;
            }
            QStringList values;
            for (const auto& [key, value] : parameters)
            {
                values << analyticsValueText(value);
            }
            // The space is added even when there are no values, so tooltip_tab_bar_presented is
            // expected below with a space at its end.
            events << name + QLatin1Char(' ') + values.join(QLatin1Char(','));
        });
    // The tour's steps and the pause between them are timed on this clock,
    // which stands still: each lasts 0 seconds however long the machine
    // takes to show it, and the second page waits until it is moved.
    static ManualClock tourClock; // outlives the started app
    shellClock = &tourClock;
    ASSERT_TRUE(start(QSize(1000, 800), false));
    // As the guide's closing page does: end it, then back to the first route.
    app->models().get<OnboardingModel>()->finishOnboarding(QStringLiteral("ExploreCoursesScreen"), true);
    app->app()->navigator()->popToFirst();
    // Each page of the tour as it shows, closed with its button.
    QStringList pages;
    // Turns null when the dialog is destroyed, which is how the loop sees that a page has closed.
    QPointer<TutorialDialog> dialog;
    const auto pageShown = [this, &dialog]
    {
        for (auto* shown : app->app()->findChildren<TutorialDialog*>())
        {
            // The property marks the pages of this tour; without it the variant is invalid, so
            // another tutorial dialog is not mistaken for one.
            if (shown->property("bottomTutorialPage").isValid())
            {
                dialog = shown;
            }
        }
        return dialog != nullptr;
    };
    for (int page = 0; page < 2; ++page)
    {
        if (page == 1)
        {
            // The second page follows the first after 300 ms.
            tourClock.advance(std::chrono::milliseconds(299));
            // Lets everything due run. With 299 of the 300 ms passed the page must still be
            // missing; the one further millisecond brings it up.
            ASSERT_TRUE(flushEvents());
            EXPECT_FALSE(pageShown());
            tourClock.advance(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(waitFor(pageShown));
        pages << dialog->property("bottomTutorialPage").toString();
        QTest::mouseClick(dialog->button(), Qt::LeftButton, {}, dialog->button()->boxRect().center());
        // The old dialog has to be gone before the next round, or pageShown would still find it
        // and take it for the second page.
        ASSERT_TRUE(waitFor([&dialog] { return dialog == nullptr; }));
    }
    ASSERT_TRUE(waitFor([&events] { return events.size() == 4; }));
    EXPECT_EQ(events, (QStringList{QStringLiteral("tooltip_tab_bar_presented "),
                                   QStringLiteral("tooltip_tab_bar_next_tapped 0,courses"),
                                   QStringLiteral("tooltip_tab_bar_next_tapped 0,activity"),
                                   QStringLiteral("tooltip_tab_bar_finished 0")}));
    EXPECT_EQ(pages, (QStringList{QStringLiteral("exploreCourses"), QStringLiteral("exploreActivity")}));
    // The observer refers to the local list and has to go before it does.
    observeUsageEvents({});
}

} // namespace
} // namespace kadenzo::test
