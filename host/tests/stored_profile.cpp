/*
 * Prepares, inspects and clears the profile of a signed-in user, and finds, clicks and photographs
 * widgets in the program's window. useProfileFolder comes first: the database, preferences and
 * profile id are located through QStandardPaths, which follows the variables it sets. The tokens
 * live in the Secret Service and not in that folder, so they outlast it until forgetTokens removes
 * them.
 */
#include "stored_profile.h"

#include "running_app.h"
#include "wait_for.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <qt6keychain/keychain.h>

namespace kadenzo::host::test
{

namespace
{

const QString kService = QStringLiteral("Kadenzo");
// The plain entry name, under which storeTokens writes. A profile's own entry adds '@' and the
// profile's id.
const QString kTokenKey = QStringLiteral("tokenString");

// Runs a Secret Service job of the app's keychain entry `key` to its end.
bool runKeychainJob(QKeychain::Job& job, const QString& key = kTokenKey)
{
    bool done = false;
    QObject::connect(&job, &QKeychain::Job::finished, [&done] { done = true; });
    // The jobs live on the callers' stacks and their error and text are read after the end, so
    // they must not delete themselves.
    job.setAutoDelete(false);
    job.setKey(key);
    job.start();
    return WaitFor([&done] { return done; }, 20000) && job.error() == QKeychain::NoError;
}

// The name of the profile's own token entry; none before the app made the
// profile's id.
std::optional<QString> profileTokenKey()
{
    QFile id(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
             QStringLiteral("/profile-id"));
    if (!id.open(QIODevice::ReadOnly))
    {
        return std::nullopt;
    }
    // An id file holding "ab12" and a newline gives "tokenString@ab12".
    return kTokenKey + QLatin1Char('@') + QString::fromLatin1(id.readAll()).trimmed();
}

} // namespace

void useProfileFolder(const QString& base)
{
    for (const char* variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"})
    {
        const QString path = base + QLatin1Char('/') + QString::fromLatin1(variable);
        QDir().mkpath(path);
        // Processes started later inherit these, so they work on the same profile.
        qputenv(variable, path.toUtf8());
    }
}

QString preferencesPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) +
           QStringLiteral("/preferences.ini");
}

// The same user as the row that the storing program inserts (id 1, ringo); a change to one needs
// the same change in the other.
QByteArray verifiedUser()
{
    return R"({"id":1,"username":"ringo","name":"Ringo","email":"ringo@example.org",)"
           R"("verified":true,"hasPrivateProfile":false,"timeCreated":"2025-05-04T10:20:30.000Z"})";
}

void serveSignedInStart(TestHttpServer& server)
{
    server.Route("/users/self", TestHttpServer::Json(verifiedUser()));
    server.Route("/courses", TestHttpServer::Json("[]"));
    server.Route("/tooltips", TestHttpServer::Json("[]"));
    server.Route("/electronic-drum-kits", TestHttpServer::Json("[]"));
}

testing::AssertionResult storeSignedInUser(const QList<QPair<QString, QString>>& preferences)
{
    QProcess store;
    store.start(QStringLiteral(KADENZO_STORE_USER_PATH),
                {QStandardPaths::writableLocation(QStandardPaths::AppDataLocation), preferencesPath()});
    // Also false if the program could not be started at all.
    if (!store.waitForFinished(30000))
    {
        return testing::AssertionFailure() << "storing the user did not end";
    }
    if (store.exitCode() != 0)
    {
        return testing::AssertionFailure()
               << "storing the user failed: " << store.readAllStandardError().toStdString();
    }
    // Opened only after the child has ended, because the database set-up in it clears the
    // preferences; values written earlier would be lost.
    QSettings stored(preferencesPath(), QSettings::IniFormat);
    for (const auto& [key, value] : preferences)
    {
        stored.setValue(key, value);
    }
    stored.sync();
    return testing::AssertionSuccess();
}

testing::AssertionResult storeTokens(const QByteArray& accessToken, const QString& accessExpiration)
{
    QKeychain::WritePasswordJob write(kService);
    // Both %1 take the access token: "abc" also yields the refresh token "refresh-abc". The
    // refresh token stays valid until 2099, so a caller can let the access token alone expire.
    write.setTextData(QStringLiteral(R"({"accessToken":"%1",)"
                                     R"("accessTokenExpiration":"%2",)"
                                     R"("refreshToken":"refresh-%1",)"
                                     R"("refreshTokenExpiration":"2099-01-01T00:00:00.000Z"})")
                          .arg(QString::fromLatin1(accessToken), accessExpiration));
    if (!runKeychainJob(write))
    {
        return testing::AssertionFailure()
               << "the Secret Service took no tokens: " << write.errorString().toStdString();
    }
    return testing::AssertionSuccess();
}

// Reads the profile's own entry only, so tokens that storeTokens just wrote under the plain name
// do not show here. A missing profile id, a failed job and a time-out all give nullopt.
std::optional<QString> storedTokens()
{
    const std::optional<QString> key = profileTokenKey();
    QKeychain::ReadPasswordJob read(kService);
    if (!key || !runKeychainJob(read, *key))
    {
        return std::nullopt;
    }
    return read.textData();
}

void forgetTokens()
{
    // Removes the plain entry and then the profile's own. The results are ignored, since either
    // may be absent.
    QKeychain::DeletePasswordJob forget(kService);
    runKeychainJob(forget);
    if (const std::optional<QString> key = profileTokenKey())
    {
        QKeychain::DeletePasswordJob forgetOwn(kService);
        runKeychainJob(forgetOwn, *key);
    }
}

QWidget* waitForTabBar(QWidget* window)
{
    QWidget* bar = nullptr;
    WaitFor([&] { return (bar = shownInApp(window, QStringLiteral("bottomNavigationBar"))) != nullptr; },
            20000);
    // Null if no bar showed within 20 seconds; callers check it.
    return bar;
}

void clickTab(QWidget* bar, int index)
{
    // The bar holds four equal tabs, counted from 0. In a bar 831 wide each takes 207, so tab 3 is
    // clicked at x = 621 + 103 = 724.
    const int itemWidth = bar->width() / 4;
    clickAt(bar, QPoint(index * itemWidth + itemWidth / 2, bar->height() / 2));
}

QWidget* shownIn(QWidget* parent, const QString& name)
{
    if (!parent)
    {
        return nullptr;
    }
    // Several widgets may share a name. isVisible is also false below a hidden ancestor, so copies
    // on hidden pages are passed over.
    for (QWidget* candidate : parent->findChildren<QWidget*>(name))
    {
        if (candidate->isVisible())
        {
            return candidate;
        }
    }
    return nullptr;
}

QWidget* shownInApp(QWidget* window, const QString& name)
{
    return shownIn(appRoot(window), name);
}

bool showsText(QWidget* parent, const QString& text)
{
    if (!parent)
    {
        return false;
    }
    for (QWidget* child : parent->findChildren<QWidget*>())
    {
        // The whole accessible name must match, not a part of it, and the parent itself is not
        // looked at.
        if (child->isVisible() && child->accessibleName() == text)
        {
            return true;
        }
    }
    return false;
}

void saveScreenshot(QWidget* window, const QString& name)
{
    // Waits for the animations, so the picture does not catch a page in mid-transition; without an
    // app root the window is saved as it is.
    if (QWidget* root = appRoot(window))
    {
        EXPECT_TRUE(WaitForAnimations(*root));
    }
    QDir().mkpath(QStringLiteral(KADENZO_SCREENSHOTS_PATH));
    EXPECT_TRUE(window->grab().save(QStringLiteral(KADENZO_SCREENSHOTS_PATH "/") + name))
        << name.toStdString();
}

} // namespace kadenzo::host::test
