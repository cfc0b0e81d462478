// The start-up as the program runs it: the guide or the shell, the error
// page, the model scopes.
#include "shell_fixture.h"

#include "kadenzo_app.h"
#include "models/provider/model_registry.h"
#include "models/state/activity_model.h"
#include "models/state/user_model.h"
#include "screens/main_layout.h"
#include "screens/tab_bar/tab_bar_widget.h"
#include "services/database/database_handler.h"
#include "services/database/sql_connection.h"
#include "services/storage/preferences.h"
#include "utils/model_scope.h"
#include "widgets/scaled_canvas.h"

#include <QPushButton>
#include <QTest>

#include <stdexcept>

namespace kadenzo::test
{
namespace
{

using StartUpTest = ShellFixture;

TEST_F(StartUpTest, AFreshProfileShowsTheGuideWhoseButtonShowsTheShell)
{
    start(QSize(1000, 800), false);
    KadenzoApp* root = app->app();
    ASSERT_NE(root, nullptr);
    ASSERT_NE(root->home(), nullptr);
    EXPECT_EQ(root->home()->objectName(), QStringLiteral("OnboardingScreen"));
    EXPECT_EQ(root->mainLayout(), nullptr); // no shell, so no device ticks
    EXPECT_EQ(app->preferences().getString(QStringLiteral("version")), QStringLiteral("1.8.3"));
    screenshot(QStringLiteral("start_up_guide"));

    auto* button = root->home()->findChild<QPushButton*>(QStringLiteral("placeholderAction"));
    ASSERT_NE(button, nullptr);
    button->click();
    ASSERT_TRUE(waitFor([root] { return root->mainLayout() != nullptr; }));
    EXPECT_EQ(app->preferences().getBool(QStringLiteral("tried_onboarding")), true);
    QTest::qWait(20);
    screenshot(QStringLiteral("start_up_shell"));
}

TEST_F(StartUpTest, NoKitsWhileTheGuideWasDoneShowsTheGuideAgain)
{
    start();
    const QString path = app->database().filePath();
    app->shutdown();
    delete app->canvas();
    app.reset();
    {
        SqlConnection connection;
        connection.open(path.toStdString());
        connection.execute("DELETE FROM drum_kits");
    }
    Preferences(folder.filePath(QStringLiteral("config/prefs.ini")))
        .setBool(QStringLiteral("tried_onboarding"), true);
    // No kits: the database is seeded again and the preferences cleared.
    start(QSize(1000, 800), false);
    ASSERT_NE(app->app(), nullptr);
    EXPECT_EQ(app->app()->home()->objectName(), QStringLiteral("OnboardingScreen"));
}

TEST_F(StartUpTest, AFailingFactoryShowsTheErrorPageAndKeepsRunning)
{
    StartupModelFactories factories;
    factories.userModel = []() -> std::unique_ptr<UserModel> { throw std::runtime_error("no user table"); };
    start(QSize(1000, 800), true, factories);
    EXPECT_EQ(app->app(), nullptr);
    ASSERT_NE(app->canvas()->root(), nullptr);
    EXPECT_EQ(app->canvas()->root()->objectName(), QStringLiteral("startErrorPage"));
    screenshot(QStringLiteral("start_up_error"));
}

TEST_F(StartUpTest, ActivityModelExistsOnlyUnderTheMainLayout)
{
    start();
    MainLayout* layout = app->app()->mainLayout();
    ASSERT_NE(layout, nullptr);
    EXPECT_NE(ModelScope::modelsFor(layout->tabBar()).get<ActivityModel>(), nullptr);
    EXPECT_EQ(ModelScope::modelsFor(app->app()).get<ActivityModel>(), nullptr);
    EXPECT_EQ(app->models().get<ActivityModel>(), nullptr);
}

TEST_F(StartUpTest, AWriteQueuedJustBeforeQuitIsInTheFile)
{
    start();
    const QString path = app->database().filePath();
    app->database().database().submit(std::function<void(SqlConnection&)>(
        [](SqlConnection& connection) { connection.execute("CREATE TABLE quit_marker (id INTEGER)"); }));
    app->shutdown();
    SqlConnection check;
    check.open(path.toStdString());
    EXPECT_EQ(check.query("SELECT name FROM sqlite_master WHERE name = 'quit_marker'").size(), 1u);
}

} // namespace
} // namespace kadenzo::test
