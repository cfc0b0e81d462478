// One account after another in the running program: the program's window
// with the real app module (data/app.so) against a loopback server, on a
// stored verified user's profile whose tokens are in the runner's Secret
// Service, in Berlin time. User A looks at a week on the Activity tab and at
// the You tab's follow counts, then logs out in Settings: the Activity tab
// shows the header over an empty list and asks for nothing, and the You tab
// none of A's counts. User B then logs in on the same page: the Activity tab
// and the You tab show B's statistics and counts, asked for with B's token,
// and nothing of A's. Saves pictures of each step.
#include "glintel_window.h"
#include "running_app.h"
#include "stored_profile.h"
#include "test_http_server.h"
#include "wait_for.h"

#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace kadenzo::host;
using namespace kadenzo::host::test;

namespace
{

const QByteArray kTokenA = "access-secret-account-a";
const QByteArray kTokenB = "access-secret-account-b";

QByteArray tokensOf(const QByteArray& access)
{
    return R"({"accessToken":")" + access +
           R"(","accessTokenExpiration":"2099-01-01T00:00:00.000Z",)"
           R"("refreshToken":"refresh-)" +
           access + R"(","refreshTokenExpiration":"2099-01-01T00:00:00.000Z"})";
}

// A verified user and the profile the You tab shows for it.
QByteArray userOf(int id, const char* name, const char* email)
{
    return QByteArray(R"({"id":)") + QByteArray::number(id) + R"(,"username":")" + name + R"(","name":")" +
           name + R"(","email":")" + email +
           R"(","verified":true,"hasPrivateProfile":false,"timeCreated":"2025-05-04T10:20:30.000Z"})";
}
QByteArray profileOf(int id, const char* name, int followers, int following)
{
    return QByteArray(R"({"userId":")") + QByteArray::number(id) + R"(","username":")" + name +
           R"(","name":")" + name + R"(","me":true,"hasPrivateProfile":false,"followers":)" +
           QByteArray::number(followers) + R"(,"following":)" + QByteArray::number(following) + "}";
}

// Some play on each day asked for, with the given streaks.
QByteArray statistics(int current, int longest)
{
    const QByteArray item = R"({"freePlayTime":900,"coursesTime":600,"timingAccuracy":0.72,)"
                            R"("dynamicConsistencyHands":0.66,"dynamicConsistencyFeet":0.48,)"
                            R"("totalNotes":120,"totalNotesHands":80,"totalNotesFeet":40})";
    QByteArray intervals = item;
    for (int day = 1; day < 7; ++day)
    {
        intervals += "," + item;
    }
    return R"({"overall":)" + item + R"(,"intervals":[)" + intervals + R"(],"streakInfo":{"currentStreak":)" +
           QByteArray::number(current) + R"(,"longestStreak":)" + QByteArray::number(longest) +
           R"(,"weekStreak":[true,false,true,true,null,null,null]}})";
}

// The line edit of a field: the widget itself or the one inside it.
QLineEdit* editIn(QWidget* field)
{
    if (auto* edit = qobject_cast<QLineEdit*>(field))
    {
        return edit;
    }
    return field ? field->findChild<QLineEdit*>() : nullptr;
}

class AnotherAccountTest : public testing::Test
{
protected:
    void SetUp() override
    {
        useProfileFolder(folder.path());
        qputenv("KADENZO_API_BASE_URL", server.Url().toString().toUtf8());
        serveSignedInStart(server);
        server.Route("/security/signout", TestHttpServer::Json("{}"));
        server.Route("/security/signin", TestHttpServer::Json(tokensOf(kTokenB)));
        // Each account's own answers, told apart by the token they carry.
        QObject::connect(
            &server, &TestHttpServer::requestReceived,
            [this](const TestHttpServer::Request& request)
            {
                const bool b = request.headers.value("authentication") == kTokenB;
                if (request.path.startsWith("/tracking/"))
                {
                    server.Route(request.path,
                                 TestHttpServer::Json(b ? statistics(1, 1) : statistics(3, 12)));
                }
                else if (request.path == "/users/self")
                {
                    server.Route(request.path,
                                 TestHttpServer::Json(b ? userOf(2, "Yoko", "yoko@example.org")
                                                        : userOf(1, "Ringo", "ringo@example.org")));
                }
                else if (request.path == "/users/self/profile")
                {
                    server.Route(request.path, TestHttpServer::Json(b ? profileOf(2, "Yoko", 4, 2)
                                                                      : profileOf(1, "Ringo", 77, 55)));
                }
            });
    }
    void TearDown() override
    {
        window.reset();
        forgetTokens();
    }

    QWidget* shown(const QString& name) const { return shownInApp(window.get(), name); }
    bool showsText(const QString& text) const { return test::showsText(appRoot(window.get()), text); }
    // What the visible widgets carry, for failure messages.
    QStringList visibleTexts() const
    {
        QStringList texts;
        QWidget* root = appRoot(window.get());
        for (QWidget* widget : root ? root->findChildren<QWidget*>() : QList<QWidget*>())
        {
            if (widget->isVisible() && !widget->accessibleName().isEmpty())
            {
                texts.append(widget->accessibleName());
            }
        }
        return texts;
    }
    // The requests so far, one line each with the token carried, for failure messages.
    std::string requestLines() const
    {
        QByteArray lines;
        for (const TestHttpServer::Request& request : server.Requests())
        {
            lines +=
                request.method + " " + request.path + " " + request.headers.value("authentication") + "\n";
        }
        return lines.toStdString();
    }
    // Waits for the visible widget `name` and clicks it at `at` (its centre
    // when null). The widget is looked up again once the animations ended: a
    // page rebuilt meanwhile (the start's reload of the user) replaces it.
    void click(const QString& name, std::optional<QPoint> at = std::nullopt)
    {
        QWidget* target = nullptr;
        ASSERT_TRUE(WaitFor([&] { return shown(name) != nullptr; }, 20000)) << "no " << name.toStdString();
        EXPECT_TRUE(WaitForAnimations(*appRoot(window.get())));
        ASSERT_TRUE(WaitFor([&] { return (target = shown(name)) != nullptr; }, 20000))
            << "no " << name.toStdString();
        clickAt(target, at.value_or(target->rect().center()));
    }
    // The tab bar's item `index` of four.
    void tab(int index)
    {
        QWidget* bar = waitForTabBar(window.get());
        ASSERT_NE(bar, nullptr) << "no tab bar";
        EXPECT_TRUE(WaitForAnimations(*appRoot(window.get())));
        clickTab(bar, index);
    }
    // The statistics requests so far, with the token each carried.
    QList<QByteArray> trackingTokens() const
    {
        QList<QByteArray> tokens;
        for (const TestHttpServer::Request& request : server.Requests())
        {
            if (request.path.startsWith("/tracking/"))
            {
                tokens.append(request.headers.value("authentication"));
            }
        }
        return tokens;
    }
    QTemporaryDir folder;
    TestHttpServer server;
    std::unique_ptr<GlintelWindow> window;
};

TEST_F(AnotherAccountTest, TheNextAccountSeesNothingOfTheLastOnesActivityOrFollowCounts)
{
    ASSERT_EQ(qgetenv("TZ"), QByteArray("Europe/Berlin"));
    ASSERT_TRUE(storeSignedInUser());
    ASSERT_TRUE(storeTokens(kTokenA));
    window = std::make_unique<GlintelWindow>(glintel::Project(QStringLiteral("data")));
    ASSERT_TRUE(window->Create(QStringLiteral("Kadenzo"), QPoint(10, 10), QSize(1131, 846)));

    // A: a week on the Activity tab, then the You tab with its counts.
    tab(2);
    click(QStringLiteral("activityType1"));
    ASSERT_TRUE(WaitFor([this] { return showsText(QStringLiteral("12 days")); }, 20000))
        << "A's week never showed";
    saveScreenshot(window.get(), QStringLiteral("host_account_a_week.png"));
    tab(3);
    ASSERT_TRUE(WaitFor([this] { return showsText(QStringLiteral("77 Followers")); }, 20000))
        << "A's follow counts never showed: " << visibleTexts().join(QStringLiteral(" | ")).toStdString()
        << "; asked: " << requestLines();

    // A logs out in Settings.
    click(QStringLiteral("settingsButton"));
    click(QStringLiteral("logOutRow"), QPoint(100, 32));
    ASSERT_TRUE(WaitFor([this] { return shown(QStringLiteral("joinNowTitle")) != nullptr; }, 20000))
        << "no Join Now! after the sign-out";
    ASSERT_FALSE(server.RequestsFor("/security/signout").isEmpty());
    click(QStringLiteral("topBarClose"));
    ASSERT_TRUE(WaitFor([this] { return shown(QStringLiteral("joinNowTitle")) == nullptr; }, 20000));

    // Signed out: the header over an empty list, nothing asked for, no counts of A.
    const qsizetype asked = trackingTokens().size();
    tab(2);
    ASSERT_TRUE(WaitFor([this] { return shown(QStringLiteral("activityType0")) != nullptr; }, 20000));
    EXPECT_TRUE(WaitForAnimations(*appRoot(window.get())));
    EXPECT_EQ(shown(QStringLiteral("activityStreakWidget")), nullptr)
        << "A's cards stayed after the sign-out";
    EXPECT_FALSE(showsText(QStringLiteral("12 days")));
    EXPECT_EQ(trackingTokens().size(), asked) << "statistics were asked for without a user";
    saveScreenshot(window.get(), QStringLiteral("host_account_signed_out_activity.png"));
    tab(3);
    ASSERT_TRUE(WaitFor([this] { return shown(QStringLiteral("settingsButton")) != nullptr; }, 20000));
    EXPECT_TRUE(WaitForAnimations(*appRoot(window.get())));
    EXPECT_FALSE(showsText(QStringLiteral("77 Followers")));
    EXPECT_FALSE(showsText(QStringLiteral("Ringo")));

    // B logs in from Settings' "Join Now!".
    click(QStringLiteral("settingsButton"));
    ASSERT_TRUE(WaitFor([this] { return shown(QStringLiteral("joinNowTitle")) != nullptr; }, 20000));
    QWidget* logIn = nullptr;
    ASSERT_TRUE(WaitFor(
        [&]
        {
            QWidget* page = visiblePage(window.get(), QStringLiteral("SettingsCallToActionWidget"));
            logIn = page ? page->findChild<QWidget*>(QStringLiteral("logInButton")) : nullptr;
            return logIn && logIn->isVisible();
        },
        20000));
    EXPECT_TRUE(WaitForAnimations(*appRoot(window.get())));
    clickAt(logIn, logIn->rect().center());
    QWidget* login = nullptr;
    ASSERT_TRUE(
        WaitFor([&] { return (login = visiblePage(window.get(), QStringLiteral("LoginScreen"))) != nullptr; },
                20000));
    QLineEdit* email = editIn(login->findChild<QWidget*>(QStringLiteral("emailField")));
    QLineEdit* password = editIn(login->findChild<QWidget*>(QStringLiteral("passwordField")));
    ASSERT_NE(email, nullptr);
    ASSERT_NE(password, nullptr);
    QTest::keyClicks(email, QStringLiteral("yoko@example.org"));
    QTest::keyClicks(password, QStringLiteral("secret-words"));
    QWidget* logInButton = login->findChild<QWidget*>(QStringLiteral("logInButton"));
    ASSERT_NE(logInButton, nullptr);
    EXPECT_TRUE(WaitForAnimations(*appRoot(window.get())));
    clickAt(logInButton, logInButton->rect().center());
    ASSERT_TRUE(WaitFor(
        [this] { return visiblePage(window.get(), QStringLiteral("LoginScreen")) == nullptr; }, 20000))
        << "B's sign-in never finished";
    ASSERT_TRUE(WaitFor([this] { return shown(QStringLiteral("logOutRow")) != nullptr; }, 20000))
        << "Settings does not show B signed in";
    click(QStringLiteral("topBarClose"));
    ASSERT_TRUE(WaitFor([this] { return shown(QStringLiteral("logOutRow")) == nullptr; }, 20000));

    // B: its own counts and statistics, asked for with its token, none of A's.
    ASSERT_TRUE(WaitFor([this] { return showsText(QStringLiteral("4 Followers")); }, 20000))
        << "B's follow counts never showed";
    EXPECT_FALSE(showsText(QStringLiteral("77 Followers")));
    EXPECT_FALSE(showsText(QStringLiteral("55 Following")));
    EXPECT_TRUE(showsText(QStringLiteral("Yoko")));
    saveScreenshot(window.get(), QStringLiteral("host_account_b_profile.png"));
    tab(2);
    ASSERT_TRUE(WaitFor([this] { return showsText(QStringLiteral("1 day")); }, 20000))
        << "B's statistics never showed: " << visibleTexts().join(QStringLiteral(" | ")).toStdString()
        << "; asked: " << requestLines();
    EXPECT_FALSE(showsText(QStringLiteral("12 days")));
    const QList<QByteArray> tokens = trackingTokens();
    ASSERT_GT(tokens.size(), asked);
    for (qsizetype i = asked; i < tokens.size(); ++i)
    {
        EXPECT_EQ(tokens[i], kTokenB) << "request " << i;
    }
    saveScreenshot(window.get(), QStringLiteral("host_account_b_activity.png"));
}

} // namespace
