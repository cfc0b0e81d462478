// The start-up as the program runs it: the guide or the shell, the error
// page, the model scopes.
#include "shell_fixture.h"

#include "course_services.h"
#include "kadenzo_app.h"
#include "models/provider/model_registry.h"
#include "models/state/activity_model.h"
#include "models/state/course_model.h"
#include "models/state/drum_kit_model.h"
#include "models/state/notes_model.h"
#include "models/state/user_model.h"
#include "screens/main_layout.h"
#include "screens/tab_bar/tab_bar_widget.h"
#include "services/analytics/analytics_controller.h"
#include "services/analytics/analytics_value_text.h"
#include "services/api/backend_services.h"
#include "services/api/user_api_service.h"
#include "services/database/database_handler.h"
#include "services/database/sql_connection.h"
#include "services/database/sql_worker.h"
#include "services/storage/memory_credential_store.h"
#include "services/storage/preferences.h"
#include "utils/context/app_context.h"
#include "utils/context/model_scope.h"
#include "utils/images/asset_image_service.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/canvas/scaled_canvas.h"
#include "widgets/feedback/kadenzo_toast.h"
#include "widgets/navigation/navigator.h"
#include "widgets/navigation/overlay_layer.h"
#include "widgets/page/asset_image_view.h"
#include "widgets/page/slim_scroll_bar.h"

#include "test_http_server.h"

#include <QAbstractScrollArea>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTest>

#include <stdexcept>
#include <vector>

namespace kadenzo::test
{
namespace
{

// Adds what a test needs to start the app more than once: a stop, and an edit of the database
// between two starts. The files stay in the fixture's folder, so the second start finds what the
// first one left.
class StartUpTest : public ShellFixture
{
protected:
    // Stops the started app as the program does when it quits.
    void stop()
    {
        app->shutdown();
        // The canvas is reached through the app, so it has to be deleted before the app is reset.
        delete app->canvas();
        app.reset();
    }

    // Starts the app once, so that its database is made and seeded, stops
    // it, and runs `statements` on the database it leaves.
    void startThenEditDatabase(const std::vector<const char*>& statements)
    {
        // A failed ASSERT leaves only this helper, not the test that called it, so callers wrap
        // the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(start());
        // Copied now because stop() destroys the app that knows the path.
        const QString path = app->database().filePath();
        stop();
        // Opened only after the stop, so the edits do not run beside the app's own use of the
        // file.
        SqlConnection connection;
        connection.open(path.toStdString());
        for (const char* statement : statements)
        {
            connection.execute(statement);
        }
    }
};

// Presses the widget named `name` on the page now on top of the root navigator.
bool pressOnTop(KadenzoApp* root, const QString& name)
{
    // Gives false, with nothing pressed, while the widget is absent, hidden or covered. That lets
    // waitFor repeat the call during a page change; true means one press and one release were
    // sent.
    QWidget* page = root->navigator()->currentPage();
    QWidget* target = page ? page->findChild<QWidget*>(name) : nullptr;
    if (!target || !target->isVisible())
    {
        return false;
    }
    // A press reaches only what is not covered there (an overlay, a mask).
    const auto reachable = [page, target](QPoint point)
    {
        // childAt gives the topmost child at that point of the page. A child inside the target
        // counts as the target; an overlay lying above it does not, and neither does a point with
        // no child.
        QWidget* hit = page->childAt(target->mapTo(page, point));
        return hit == target || target->isAncestorOf(hit);
    };
    if (auto* button = qobject_cast<KadenzoButton*>(target))
    {
        // The box of the button need not fill its widget, so the centre of the box is pressed
        // rather than the centre of the widget.
        const QPoint centre = button->boxRect().center();
        if (!reachable(centre))
        {
            return false;
        }
        QTest::mousePress(button, Qt::LeftButton, {}, centre);
        QTest::mouseRelease(button, Qt::LeftButton, {}, centre);
        return true;
    }
    if (!reachable(target->rect().center()))
    {
        return false;
    }
    QTest::mousePress(target, Qt::LeftButton, {}, target->rect().center());
    QTest::mouseRelease(target, Qt::LeftButton, {}, target->rect().center());
    return true;
}

bool topIs(KadenzoApp* root, const QString& className)
{
    // Compares the object name, which the screens set to their class name; with no page on the
    // navigator the answer is false.
    QWidget* page = root->navigator()->currentPage();
    return page && page->objectName() == className;
}

TEST_F(StartUpTest, AGuestWalksTheGuideWithoutADeviceToTheShell)
{
    QStringList events;
    observeUsageEvents(
        [&events](const QString& name, const AnalyticsParameters& parameters)
        {
            // Usage events from outside the guide are dropped, so the list compared at the end
            // holds the guide's own.
            if (!name.startsWith(QLatin1String("ob_")))
            {
                return;
            }
            QStringList values;
            for (const auto& [key, value] : parameters)
            {
                // The duration is a measured time that differs from run to run, so a fixed d
                // stands in for its value and only its presence is checked.
                values << key + QLatin1Char('=') +
                              (key == QLatin1String("duration") ? QStringLiteral("d")
                                                                : analyticsValueText(value));
            }
            // An event without parameters is its bare name, such as ob_started; with them it reads
            // like ob_connect_button_tapped type=Touch Screen.
            events << (values.isEmpty() ? name : name + QLatin1Char(' ') + values.join(QLatin1Char(',')));
        });
    // With false as the second argument the start leads to the guide, not straight to the shell.
    ASSERT_TRUE(start(QSize(1000, 800), false));
    KadenzoApp* root = app->app();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->home()->objectName(), QStringLiteral("OnboardingScreen"));
    EXPECT_EQ(root->mainLayout(), nullptr); // no shell, so no device ticks
    EXPECT_EQ(app->preferences().getString(QStringLiteral("version")), QStringLiteral("1.8.3"));
    EXPECT_EQ(app->preferences().getBool(QStringLiteral("sheetMusicEnabled")), false);
    ASSERT_TRUE(waitFor([root] { return topIs(root, QStringLiteral("IntroScreen")); }));
    screenshot(QStringLiteral("onboarding_intro"));

    // Escape on the intro does nothing outside a repeat from the settings.
    QTest::keyClick(root, Qt::Key_Escape);
    EXPECT_TRUE(topIs(root, QStringLiteral("IntroScreen")));

    // Runs in step with the list of pages: pressing entry i must bring up page i. Pressing
    // continueWithoutButton, for instance, leads to ConnectDeviceScreen. The last press has an
    // empty page because it ends the guide.
    const QStringList path{QStringLiteral("continueWithoutButton"), QStringLiteral("noDeviceChoice"),
                           QStringLiteral("primaryButton"),         QStringLiteral("primaryButton"),
                           QStringLiteral("primaryButton"),         QStringLiteral("textButton")};
    const QStringList pages{QStringLiteral("ConnectDeviceScreen"),  QStringLiteral("HeadphonesScreen"),
                            QStringLiteral("FingerDrummingScreen"), QStringLiteral("HowToFingerDrumScreen"),
                            QStringLiteral("ExploreCoursesScreen"), QString()};
    for (int i = 0; i < path.size(); ++i)
    {
        // The press looks only at the page on top, and the loop waits for the new page before
        // going on, so the three primaryButton entries in a row press three different buttons.
        ASSERT_TRUE(waitFor([&] { return pressOnTop(root, path[i]); })) << path[i].toStdString();
        if (!pages[i].isEmpty())
        {
            ASSERT_TRUE(waitFor([&] { return topIs(root, pages[i]); })) << pages[i].toStdString();
            // The count stays at 2, the home and one guide page, because each page takes the place
            // of the one before it instead of piling up.
            EXPECT_EQ(root->navigator()->routeCount(), 2);
        }
        if (pages[i] == QLatin1String("ConnectDeviceScreen"))
        {
            // Once the cross-dissolve is over.
            ASSERT_TRUE(waitFor([root] { return !root->navigator()->currentPage()->graphicsEffect(); }));
            screenshot(QStringLiteral("onboarding_connect"));
        }
    }
    // The main layout was null while the guide was shown, so its appearance marks the end of the
    // guide.
    ASSERT_TRUE(waitFor([root] { return root->mainLayout() != nullptr; }));
    EXPECT_EQ(root->navigator()->routeCount(), 1);
    EXPECT_EQ(app->preferences().getBool(QStringLiteral("tried_onboarding")), true);
    // One joined text checks the order, the number and the parameters of the events together, and
    // a mismatch prints as a single readable difference.
    EXPECT_EQ(
        events.join(QLatin1Char('|')).toStdString(),
        "ob_started|ob_intro_screen_presented|ob_intro_explore_tapped|ob_connect_screen_presented|"
        "ob_connect_button_tapped type=Touch Screen|ob_headphones_screen_presented|"
        "ob_finger_drumming_presented|ob_finger_drumming_continue_tapped|ob_how_to_finger_drum_presented|"
        "ob_how_to_finger_drum_continue_tapped|"
        "ob_finished location=ExploreCoursesScreen,triedTutorial=Yes,duration=d");
    // The observer holds a reference to the local events list, so it is taken off before the test
    // returns.
    observeUsageEvents({});
    screenshot(QStringLiteral("start_up_shell"));
}

TEST_F(StartUpTest, NoKitsWhileTheGuideWasDoneShowsTheGuideAgain)
{
    // Leaves a database that exists but has no kits, which a first start in an empty folder would
    // not produce.
    ASSERT_NO_FATAL_FAILURE(startThenEditDatabase({"DELETE FROM drum_kits"}));
    // Written while no app is running, so that the next start reads it from the file. Had this
    // value survived the start, the guide would count as done.
    Preferences(folder.filePath(QStringLiteral("config/prefs.ini")))
        .setBool(QStringLiteral("tried_onboarding"), true);
    // No kits: the database is seeded again and the preferences cleared.
    ASSERT_TRUE(start(QSize(1000, 800), false));
    ASSERT_NE(app->app(), nullptr);
    EXPECT_EQ(app->app()->home()->objectName(), QStringLiteral("OnboardingScreen"));
}

TEST_F(StartUpTest, TheStoredUserIsTheUserModelsAtTheNextStart)
{
    struct Case
    {
        const char* name;
        const char* row; // the users row stored before the start, if any
        bool signedIn;
        bool started;
    };
    // The third row has the text yes in verified where the second has 1. Such a row must stop the
    // start with the error page; it must not be taken for a guest.
    const Case cases[] = {
        {"guest", nullptr, false, true},
        {"verified user",
         "INSERT INTO users (id, name, email, verified) VALUES (4, 'Ann', 'ann@example.org', 1)", true, true},
        {"unreadable row", "INSERT INTO users (id, name, verified) VALUES (4, 'Ann', 'yes')", false, false},
    };
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.name);
        // Empties the table first, so a row from the case before, or one left by the first start,
        // cannot decide the outcome.
        std::vector<const char*> statements{"DELETE FROM users"};
        if (entry.row)
        {
            statements.push_back(entry.row);
        }
        // Every case starts the app twice: once in here to make the database, and once below to be
        // judged on the edited one.
        ASSERT_NO_FATAL_FAILURE(startThenEditDatabase(statements));
        // Kept as a result, not asserted at once, because one case expects a failure; its message
        // is printed when the outcome is the wrong one.
        const testing::AssertionResult started = start();
        ASSERT_EQ(static_cast<bool>(started), entry.started) << started.message();
        if (!entry.started)
        {
            EXPECT_EQ(app->app(), nullptr);
            // A failed start still has a canvas, with the error page as its root in place of the
            // app.
            ASSERT_NE(app->canvas()->root(), nullptr);
            EXPECT_EQ(app->canvas()->root()->objectName(), QStringLiteral("startErrorPage"));
        }
        else
        {
            ASSERT_NE(app->app(), nullptr);
            const UserModel* user = app->models().get<UserModel>();
            ASSERT_NE(user, nullptr);
            // Has to be an ASSERT: the checks below read the optional, which must hold a user by
            // then.
            ASSERT_EQ(user->user().has_value(), entry.signedIn);
            if (entry.signedIn)
            {
                EXPECT_EQ(user->user()->email, QStringLiteral("ann@example.org"));
                EXPECT_TRUE(user->hasVerifiedUser());
            }
        }
        // Also needed after a failed start, since the next case starts the app again on the same
        // folder.
        stop();
    }
}

TEST_F(StartUpTest, AFailingFactoryShowsTheErrorPageAndKeepsRunning)
{
    StartupModelFactories factories;
    // Throws when the start asks for the user model. The exception must not leave start(), which
    // reports false instead, and the canvas then shows the error page.
    factories.userModel = []() -> std::unique_ptr<UserModel> { throw std::runtime_error("no user table"); };
    EXPECT_FALSE(start(QSize(1000, 800), true, factories));
    EXPECT_EQ(app->app(), nullptr);
    ASSERT_NE(app->canvas()->root(), nullptr);
    EXPECT_EQ(app->canvas()->root()->objectName(), QStringLiteral("startErrorPage"));
    screenshot(QStringLiteral("start_up_error"));
}

// The start's context is the one reached while the start lives, with its
// models, its canvas and its pictures, which the shown shell draws into; the
// context installed before comes back when it goes, its pictures untouched.
TEST_F(StartUpTest, TheStartsContextIsReachedWhileItLives)
{
    // Kept by reference because the address is what counts: the same object must be the installed
    // one again after the stop.
    AppContext& before = appContext();
    const qsizetype keptBefore = before.images->bytesUsed();
    ASSERT_TRUE(start());
    AppContext& context = appContext();
    // An ASSERT, since every check after it would look at the old context if the start had not
    // installed its own.
    ASSERT_NE(&context, &before);
    EXPECT_EQ(context.models, &app->models());
    EXPECT_EQ(context.canvas, app->canvas());
    ASSERT_NE(context.images, nullptr);
    ASSERT_NE(context.drumHeadLayers, nullptr);
    ASSERT_NE(context.networkImages, nullptr);
    // Two separate picture stores are what keep the byte count of the earlier context unchanged at
    // the end.
    EXPECT_NE(context.images, before.images);
    // Pictures arrive after the start has returned, so this waits for the first bytes. It must
    // come before stop(), after which the start's context is no longer used.
    EXPECT_TRUE(waitFor([&] { return context.images->bytesUsed() > 0; }));
    stop();
    EXPECT_EQ(&appContext(), &before);
    EXPECT_EQ(before.images->bytesUsed(), keptBefore);
}

// A song that cannot start says so with the song's icon, not the network's.
TEST_F(StartUpTest, TheSongStartToastShowsTheSongIcon)
{
    ASSERT_TRUE(start());
    const PlayAlongPresenter::Dependencies& loading = app->courses().sessionLoading();
    // The hook is a callable that may be empty, so it is tested before the call below.
    ASSERT_TRUE(loading.showToast);
    // Calls the hook the start has wired in directly, so no song has to fail to get the toast.
    loading.showToast(navigator(), QStringLiteral("Could not start song, please try again"));
    const QList<KadenzoToastWidget*> toasts = navigator()->overlay()->findChildren<KadenzoToastWidget*>();
    ASSERT_EQ(toasts.size(), 1);
    // The cast gives null when the icon is some other kind of widget, which the next check turns
    // into a failure before the path is read.
    auto* icon = qobject_cast<AssetImageView*>(toasts[0]->icon());
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->assetPath(), QString::fromLatin1(KadenzoToast::kSongIssueAsset));
    screenshot(QStringLiteral("start_up_song_toast"));
}

// The started app's scroll bars, on every page, are the slim bar: its width
// and no arrow buttons.
TEST_F(StartUpTest, TheAppsScrollBarsAreSlim)
{
    ASSERT_TRUE(start());
    // A page that does nothing about its bars.
    auto* page = new QScrollArea();
    page->setObjectName(QStringLiteral("plainScrollPage"));
    page->setWidget(new QWidget());
    // Larger than the view in both directions, so the scroll area shows both of its bars.
    page->widget()->setMinimumSize(3000, 3000);
    open(page);
    // The sizes read below are right only after the layout has settled.
    ASSERT_TRUE(settleCanvas());
    ASSERT_TRUE(page->verticalScrollBar()->isVisible());
    EXPECT_EQ(page->verticalScrollBar()->width(), kSlimScrollBarExtent);
    EXPECT_EQ(page->horizontalScrollBar()->height(), kSlimScrollBarExtent);
    screenshot(QStringLiteral("start_up_scroll_bars"));
    QWidget* root = app->canvas()->root();
    ASSERT_NE(root, nullptr);
    // The search goes through the whole tree, so it also finds bars on pages that are not visible
    // now.
    const QList<QScrollBar*> bars = root->findChildren<QScrollBar*>();
    ASSERT_FALSE(bars.isEmpty());
    for (QScrollBar* bar : bars)
    {
        // A bar that has never been shown may not have been polished yet, and its size hint could
        // then miss the app's style.
        bar->ensurePolished();
        QWidget* area = bar;
        // Climbs to the enclosing scroll area only to name it in a failure message; a bar outside
        // any scroll area ends with null.
        while (area && !qobject_cast<QAbstractScrollArea*>(area))
        {
            area = area->parentWidget();
        }
        SCOPED_TRACE(area ? area->metaObject()->className() : "no scroll area");
        const QSize hint = bar->sizeHint();
        // The thickness of a vertical bar is its width, and that of a horizontal bar its height.
        EXPECT_EQ(bar->orientation() == Qt::Vertical ? hint.width() : hint.height(), kSlimScrollBarExtent);
        // Built by hand so that hidden or unsized bars are judged alike, each as if 200 long. The
        // range to 100 with a page step of 20 leaves something to scroll, so the arrows are not
        // absent merely for want of a range.
        QStyleOptionSlider option;
        option.initFrom(bar);
        option.rect =
            QRect(QPoint(0, 0), bar->orientation() == Qt::Vertical ? QSize(kSlimScrollBarExtent, 200)
                                                                   : QSize(200, kSlimScrollBarExtent));
        option.orientation = bar->orientation();
        option.maximum = 100;
        option.pageStep = 20;
        option.subControls = QStyle::SC_All;
        for (QStyle::SubControl arrow : {QStyle::SC_ScrollBarAddLine, QStyle::SC_ScrollBarSubLine})
        {
            // An empty rectangle means that the style gives the arrow no room on the bar.
            EXPECT_TRUE(bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, arrow, bar).isEmpty());
        }
    }
}

TEST_F(StartUpTest, ActivityModelExistsOnlyUnderTheMainLayout)
{
    ASSERT_TRUE(start());
    MainLayout* layout = app->app()->mainLayout();
    ASSERT_NE(layout, nullptr);
    // The lookup begins at a widget and finds the models of its scope. From the tab bar, inside
    // the main layout, the model is found; from the app widget and in the app's own registry it is
    // null.
    EXPECT_NE(ModelScope::modelsFor(layout->tabBar()).get<ActivityModel>(), nullptr);
    EXPECT_EQ(ModelScope::modelsFor(app->app()).get<ActivityModel>(), nullptr);
    EXPECT_EQ(app->models().get<ActivityModel>(), nullptr);
}

TEST_F(StartUpTest, AWriteQueuedJustBeforeQuitIsInTheFile)
{
    ASSERT_TRUE(start());
    const QString path = app->database().filePath();
    app->database().database().submit(std::function<void(SqlConnection&)>(
        [](SqlConnection& connection) { connection.execute("CREATE TABLE quit_marker (id INTEGER)"); }));
    // Follows the submit with no wait between them, so the write may still be queued here and the
    // shutdown has to run it before closing the database.
    app->shutdown();
    SqlConnection check;
    check.open(path.toStdString());
    // sqlite_master lists the tables of the file, so one row shows that the statement took effect
    // on disk.
    EXPECT_EQ(check.query("SELECT name FROM sqlite_master WHERE name = 'quit_marker'").size(), 1u);
}

// A reload whose answer comes once the program has closed its window (the
// canvas goes, then the start shuts down) while the server was still
// answering: the answer reaches the closed database, which runs nothing of
// it, and the reload ends with that failure, storing nothing.
TEST_F(StartUpTest, AReloadAnsweredAfterTheStopEndsOnTheClosedDatabase)
{
    TestHttpServer server;
    const QByteArray previousBaseUrl = qgetenv("KADENZO_API_BASE_URL");
    qputenv("KADENZO_API_BASE_URL", server.Url().toString().toUtf8());
    TestHttpServer::Response user = TestHttpServer::Json(
        R"({"username":"ringo","name":"Ringo","email":"ringo@example.org","verified":true,)"
        R"("hasPrivateProfile":false,"timeCreated":"2025-05-04T10:20:30.000Z"})");
    // The server takes the request but keeps the answer back until ReleaseHeld, which fixes the
    // moment it arrives.
    user.hold = true;
    server.Route("/users/self", user);
    server.Route("/courses", TestHttpServer::Json("[]"));
    server.Route("/tooltips", TestHttpServer::Json("[]"));
    ASSERT_TRUE(start());
    // Can be restored already: the start has taken the address, and the reload below still reaches
    // this server.
    qputenv("KADENZO_API_BASE_URL", previousBaseUrl);
    const QString path = app->database().filePath();
    app->backend().userApi().setUserReadDelayMs(0);
    ModelRegistry& models = app->models();
    const QFuture<void> reload = app->backend().fetchAllData(
        UserModels{models.get<UserModel>(), models.get<DrumKitModel>(), models.get<NotesModel>()},
        models.get<CourseModel>());
    // The request must have arrived before the app is stopped; otherwise the reload would be cut
    // off before asking, which is a different case from a late answer.
    ASSERT_TRUE(waitFor([&server] { return !server.RequestsFor("/users/self").isEmpty(); }));

    delete app->canvas();
    // Only shut down, not reset: the models are still read below, and the reload still has its
    // objects when the answer comes.
    app->shutdown();
    server.ReleaseHeld();
    ASSERT_TRUE(waitFor([&reload] { return reload.isFinished(); }));
    // The temporary shares the state of the reload, and waitForFinished rethrows the exception
    // stored there. A reload that had ended well would throw nothing and fail the check.
    EXPECT_THROW(QFuture<void>(reload).waitForFinished(), DatabaseClosed);
    EXPECT_FALSE(app->models().get<UserModel>()->user().has_value());
    SqlConnection check;
    check.open(path.toStdString());
    // The answer named a user, so an empty table shows that nothing of it was written.
    EXPECT_TRUE(check.query("SELECT id FROM users").empty());
}

} // namespace
} // namespace kadenzo::test
