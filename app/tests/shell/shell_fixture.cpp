/*
 * Builds a whole running app for each shell test and gives the test helpers to drive it and look
 * at it. The constructor joins two messengers and answers the app's platform calls on the host
 * end, keeping a record of those on one channel. start() then gathers the fixture's fields into an
 * environment, creates the AppStart from it and spins the event loop until the start reports an
 * end. Fields such as the stored tokens, the keychain or the initial link therefore have to be set
 * before start(), while the helpers for pages, models and clicks need a start that succeeded.
 * Teardown removes the canvas first, then the app, and finally drains the deletions still queued.
 */
#include "shell_fixture.h"

#include "kadenzo_app.h"
#include "models/provider/model_registry.h"
#include "models/state/onboarding_model.h"
#include "models/state/sensors_model.h"
#include "services/analytics/analytics_controller.h"
#include "services/analytics/analytics_value_text.h"
#include "services/clock/clock.h"
#include "services/database/database_handler.h"
#include "services/database/sql_connection.h"
#include "services/storage/memory_credential_store.h"
#include "services/storage/profile_credential_store.h"
#include "support/host_file_download.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/canvas/scaled_canvas.h"
#include "widgets/navigation/kadenzo_navigator.h"
#include "widgets/navigation/navigator.h"

#include "glintel/method_channel.h"

#include <QDir>
#include <QFuture>

#include <QTest>
#include <nlohmann/json.hpp>

namespace kadenzo::test
{

namespace
{
// A start's handle on the test's keychain, which outlives the start.
class SharedKeychain : public CredentialStore
{
public:
    explicit SharedKeychain(CredentialStore& keychain) : m_keychain(keychain) {}
    void read(const QString& key, ReadCallback done) override { m_keychain.read(key, std::move(done)); }
    void write(const QString& key, const QString& value, DoneCallback done) override
    {
        m_keychain.write(key, value, std::move(done));
    }
    void remove(const QString& key, DoneCallback done) override { m_keychain.remove(key, std::move(done)); }

private:
    // Borrowed, never owned: destroying the handle with its start leaves the entries in place for
    // the next one.
    CredentialStore& m_keychain;
};
} // namespace

ShellFixture::ShellFixture()
{
    // Set before any app exists, so that paths looked up through the XDG variables land in the
    // temporary folder. The variables belong to the process, and each new fixture points them at
    // its own folder.
    qputenv("XDG_DATA_HOME", folder.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", folder.filePath(QStringLiteral("config")).toUtf8());
    fake.reset();
    glintel::BinaryMessenger::connectPair(&appMessenger, &hostMessenger);
    glintel::MethodChannel(&hostMessenger, QStringLiteral("kadenzo/deep_links"))
        .setMethodCallHandler(
            [this](const glintel::MethodCall& call, std::unique_ptr<glintel::MethodResult> result)
            {
                if (call.method == QLatin1String("getInitialLink"))
                {
                    // The link is read when the app asks, not when the handler is installed, so a
                    // test can set it after construction. An empty link is answered with a null
                    // variant.
                    result->success(initialLink.isEmpty() ? QVariant() : QVariant(initialLink));
                }
            });
    glintel::MethodChannel(&hostMessenger, QStringLiteral("com.kadenzo"))
        .setMethodCallHandler(
            [this](const glintel::MethodCall& call, std::unique_ptr<glintel::MethodResult> result)
            {
                // The outer QVariant keeps method and arguments together as one entry; appending
                // the bare list would splice its two elements into hostCalls. Recording comes
                // before the branch below, so file downloads are listed too.
                hostCalls.append(QVariant(QVariantList{call.method, call.arguments}));
                // Only a download that names a destination goes to the downloader. One without it
                // falls through and is answered with true like the other calls.
                if (call.method == QLatin1String("downloadBinaryFileOnPlatform") &&
                    call.argument(QStringLiteral("destination")).isValid())
                {
                    downloadToFileForHost(downloader, call, std::move(result));
                    // The result has been moved away here, so falling through to the success reply
                    // would use a null pointer.
                    return;
                }
                result->success(true);
            });
}

ShellFixture::~ShellFixture()
{
    if (app)
    {
        // The canvas is reached through the app, so it has to be deleted while the app still
        // exists.
        delete app->canvas();
        app.reset();
    }
    // processEvents() alone does not deliver deleteLater() requests made outside a running event
    // loop, so they are sent explicitly. One deletion can queue another, hence several rounds. The
    // messengers and other members are still alive at this point.
    for (int i = 0; i < 3; ++i)
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

testing::AssertionResult ShellFixture::start(QSize size, bool guideDone, StartupModelFactories factories)
{
    AppStartEnvironment environment;
    environment.messenger = &appMessenger;
    environment.nativePorts = &ports;
    environment.assetsPath = QString::fromUtf8(KADENZO_TEST_ASSET_DIR);
    environment.executable = folder.filePath(QStringLiteral("Kadenzo"));
    environment.programVersion = QStringLiteral("1.8.3+390");
    environment.databaseFolder = folder.filePath(QStringLiteral("databases"));
    environment.preferencesPath = folder.filePath(QStringLiteral("config/prefs.ini"));
    environment.libraryPath = QString::fromUtf8(KADENZO_BRIDGE_FAKE_PATH);
    // With a shared keychain, secrets carry over from one start to the next; the memory store
    // begins empty each time.
    environment.credentials =
        keychain ? std::unique_ptr<CredentialStore>(std::make_unique<SharedKeychain>(*keychain))
                 : std::make_unique<MemoryCredentialStore>();
    // Has to happen before the environment, and the store with it, is moved into AppStart.
    if (storedTokens)
    {
        // Under this profile's name, as the start keeps them.
        const QString profile = ProfileCredentialStore::profileIdOf(environment.databaseFolder);
        environment.credentials->write(
            ProfileCredentialStore::scopedKey(CredentialStore::kTokenEntry, profile), *storedTokens,
            [](bool) {});
    }
    // A factory passed in by the test wins over guideDone.
    if (guideDone && !factories.onboardingModel)
    {
        factories.onboardingModel = [this]
        {
            // Reads `app` when called, so it can only run once the AppStart below is constructed
            // and assigned.
            return std::make_unique<OnboardingModel>(app->preferences(), false, false, systemClock(),
                                                     &app->analytics());
        };
    }
    environment.factories = std::move(factories);
    environment.screens = appScreens ? nullptr : &screens;
    environment.courseContent = courseContent;
    environment.clock = shellClock;
    app = std::make_unique<AppStart>(std::move(environment));
    // Installed before run(), so events of the start itself reach the observer as well.
    app->analytics().setEventObserver(m_usageObserver);
    bool done = false;
    std::optional<QString> failure;
    // Both signals are connected before run(), so an end reported while run() is still executing
    // is not missed.
    QObject::connect(app.get(), &AppStart::started, [&done] { done = true; });
    QObject::connect(app.get(), &AppStart::failed,
                     [&done, &failure](const QString& reason)
                     {
                         done = true;
                         failure = reason;
                     });
    if (beforeRun)
    {
        beforeRun(*app);
    }
    app->canvas()->resize(size);
    app->canvas()->show();
    app->run();
    const bool ended = waitFor([&done] { return done; });
    flushEvents(); // what the start posted on its last step
    // A failure also sets `done`, so this branch means neither signal came in time.
    if (!ended)
    {
        return testing::AssertionFailure() << "the app's start did not end within the wait";
    }
    if (failure)
    {
        return testing::AssertionFailure() << "the app's start failed: " << failure->toStdString();
    }
    return testing::AssertionSuccess();
}

bool ShellFixture::waitFor(const std::function<bool()>& condition)
{
    return QTest::qWaitFor(condition, 5000);
}

bool ShellFixture::settleCanvas() const
{
    // The root is the app's own once started, the error page after a failed start.
    const QWidget* root = app->canvas()->root();
    // The window is waited for only after the root has settled; a missing root is skipped.
    return (!root || settleAnimations(*root)) && settleAnimations(*app->canvas()->window());
}

void ShellFixture::screenshot(const QString& name) const
{
    // A non-fatal check: the picture is still saved when an animation does not end.
    EXPECT_TRUE(settleCanvas()) << name.toStdString();
    QDir().mkpath(QString::fromUtf8(KADENZO_SCREENSHOT_DIR));
    app->canvas()->grab().save(QString::fromUtf8(KADENZO_SCREENSHOT_DIR) + QLatin1Char('/') + name +
                               QStringLiteral(".png"));
}

void ShellFixture::observeUsageEvents(AnalyticsController::EventObserver observer)
{
    // Kept even without an app, because start() hands it to each new AppStart.
    m_usageObserver = std::move(observer);
    if (app)
    {
        app->analytics().setEventObserver(m_usageObserver);
    }
}

void ShellFixture::recordUsageEvents(const QString& prefix, QStringList& events)
{
    // Replaces an observer set earlier. `events` is held by reference, so the list must outlive
    // the observer or the observer must be cleared first.
    observeUsageEvents(
        [prefix, &events](const QString& name, const AnalyticsParameters& parameters)
        {
            if (!name.startsWith(prefix))
            {
                return;
            }
            QStringList values;
            for (const auto& [key, value] : parameters)
            {
                values << key + QLatin1Char('=') + analyticsValueText(value);
            }
            // An event "open" with the values id=4 and kind=a becomes "open id=4,kind=a"; without
            // parameters it is just "open".
            events << (values.isEmpty() ? name : name + QLatin1Char(' ') + values.join(QLatin1Char(',')));
        });
}

ModelRegistry& ShellFixture::models() const
{
    return app->models();
}

Navigator* ShellFixture::navigator() const
{
    return app->app()->navigator();
}

QString ShellFixture::top() const
{
    QWidget* page = navigator()->currentPage();
    return page ? page->objectName() : QString();
}

void ShellFixture::storeSignedInUser()
{
    // A real first start creates the database file, so the SQL below finds its tables.
    ASSERT_TRUE(start());
    // Taken while the app is alive; the rows are written only after it has shut down and gone.
    const QString path = app->database().filePath();
    app->shutdown();
    delete app->canvas();
    app.reset();
    SqlConnection connection;
    connection.open(path.toStdString());
    // Leaves Ann as the only user, and lets the insert with the fixed id 4 succeed when a user is
    // already there.
    connection.execute("DELETE FROM users");
    connection.execute(
        "INSERT INTO users (id, name, email, verified) VALUES (4, 'Ann', 'ann@example.org', 1)");
    // The two literals join into one JSON object. Nothing is stored yet: the next start() writes
    // it to its credential store, under the same profile because the database folder is unchanged.
    storedTokens =
        QStringLiteral(R"({"refreshToken":"refresh-1","refreshTokenExpiration":"2099-01-01T00:00:00.000Z",)"
                       R"("accessToken":"access-1","accessTokenExpiration":"2099-01-01T00:00:00.000Z"})");
}

void ShellFixture::open(QWidget* page) const
{
    PushOptions options;
    options.animated = false;
    KadenzoNavigator::push(navigator(), page, options);
}

void ShellFixture::pressNamed(const QString& name) const
{
    // Searches all descendants of the page, which must exist, but not the page itself.
    QWidget* target = navigator()->currentPage()->findChild<QWidget*>(name);
    ASSERT_NE(target, nullptr) << name.toStdString();
    auto* button = qobject_cast<KadenzoButton*>(target);
    // A button's box need not fill its widget, so the widget's middle could miss it. The point is
    // in the target's own coordinates.
    const QPoint centre = button ? button->boxRect().center() : target->rect().center();
    QTest::mousePress(target, Qt::LeftButton, {}, centre);
    QTest::mouseRelease(target, Qt::LeftButton, {}, centre);
}

void ShellFixture::devices(const QStringList& names) const
{
    // The ordered type keeps the devices in the order of `names`; a sorted object would put key
    // "10" before "2". Starting from object() makes an empty list "{}" instead of "null".
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    int number = 0;
    for (const QString& name : names)
    {
        // The names "L" and "R" become entry "0" with uuid "u-0" and entry "1" with uuid "u-1";
        // the other values are the same for each device.
        json[std::to_string(number)] = {{"name", name.toStdString()},
                                        {"uuid", "u-" + std::to_string(number)},
                                        {"identifier", "port"},
                                        {"battery", 80},
                                        {"placement", false},
                                        {"firmware", "1.2"},
                                        {"hardware", "B"}};
        ++number;
    }
    QFuture<void> done = models().get<SensorsModel>()->deviceUpdated(
        {QString::fromStdString(json.dump())}, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(waitFor([&done] { return done.isFinished(); }));
}

} // namespace kadenzo::test
