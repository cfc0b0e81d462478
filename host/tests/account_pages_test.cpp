// The account pages in the running program: the program's window with the
// real app module (data/app.so) against a loopback server, on a fresh
// profile, its tokens going to the runner's Secret Service. The guide's
// "Log In" signs a user in, and "Sign Up" makes a new account confirmed with
// a typed code; either way the guide goes on to its device page. The time
// zone the requests carry is the one the host reports (TZ of the test's
// environment). Saves pictures of the filled pages.
#include "glintel_window.h"

#include "running_app.h"
#include "stored_profile.h"
#include "test_http_server.h"
#include "wait_for.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace kadenzo::host;
using namespace kadenzo::host::test;

namespace
{

const QByteArray kAccessToken = "access-secret-account";

QByteArray user(const char* email)
{
    return QByteArray(R"({"id":3,"username":"jane","name":"Jane Doe","email":")") + email +
           R"(","verified":true,"hasPrivateProfile":false,"timeCreated":"2025-05-04T10:20:30.000Z"})";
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

class AccountPagesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        useProfileFolder(folder.path());
        forgetTokens();
        ASSERT_FALSE(storedTokens().has_value()) << "the Secret Service still holds tokens";
        qputenv("KADENZO_API_BASE_URL", server.Url().toString().toUtf8());
        server.Route("/courses", TestHttpServer::Json("[]"));
        server.Route("/tooltips", TestHttpServer::Json("[]"));
        server.Route("/electronic-drum-kits", TestHttpServer::Json("[]"));
        window = std::make_unique<GlintelWindow>(glintel::Project(QStringLiteral("data")));
        ASSERT_TRUE(window->Create(QStringLiteral("Kadenzo"), QPoint(10, 10), QSize(831, 762)));
    }
    void TearDown() override
    {
        window.reset();
        forgetTokens();
    }

    // Waits for the guide's page `page` and presses its button `button`.
    void press(const char* page, const char* button)
    {
        QWidget* target = nullptr;
        ASSERT_TRUE(WaitFor(
            [&]
            {
                QWidget* shown = visiblePage(window.get(), QLatin1String(page));
                target = shown ? shown->findChild<QWidget*>(QLatin1String(button)) : nullptr;
                return target && target->isVisible();
            },
            20000))
            << "no " << button << " on " << page;
        EXPECT_TRUE(WaitForAnimations(*appRoot(window.get())));
        clickAt(target, target->rect().center());
    }
    // Types `text` into the field named `field` of the shown page `page`.
    void type(const char* page, const char* field, const QString& text)
    {
        QWidget* shown = visiblePage(window.get(), QLatin1String(page));
        ASSERT_NE(shown, nullptr) << page;
        QLineEdit* edit = editIn(shown->findChild<QWidget*>(QLatin1String(field)));
        ASSERT_NE(edit, nullptr) << field;
        QTest::keyClicks(edit, text);
    }
    // The JSON body of the first request for `path`, once it has come.
    QJsonObject firstBody(const QByteArray& path)
    {
        EXPECT_TRUE(WaitFor([&] { return !server.RequestsFor(path).isEmpty(); }, 20000))
            << "no request for " << path.toStdString();
        return server.RequestsFor(path).isEmpty()
                   ? QJsonObject()
                   : QJsonDocument::fromJson(server.RequestsFor(path).first().body).object();
    }
    // The user's data was read with the new token, the tokens are in the
    // Secret Service, and the guide moved on to its device page.
    void expectSignedInAndTheGuideMovedOn()
    {
        ASSERT_TRUE(WaitFor([this] { return !server.RequestsFor("/users/self").isEmpty(); }, 20000))
            << "the user's data was never read";
        EXPECT_EQ(server.RequestsFor("/users/self").first().method, QByteArray("GET"));
        EXPECT_EQ(server.RequestsFor("/users/self").first().headers.value("authentication"), kAccessToken);
        EXPECT_TRUE(WaitFor(
            [this] { return visiblePage(window.get(), QStringLiteral("ConnectDeviceScreen")) != nullptr; },
            20000))
            << "the guide did not move on to its device page";
        const std::optional<QString> tokens = storedTokens();
        ASSERT_TRUE(tokens.has_value()) << "no tokens in the Secret Service";
        EXPECT_TRUE(tokens->contains(QString::fromLatin1(kAccessToken))) << tokens->toStdString();
    }
    static QByteArray tokenAnswer()
    {
        return R"({"refreshToken":"refresh-secret-account","refreshTokenExpiration":"2099-01-01T00:00:00.000Z",)"
               R"("accessToken":")" +
               kAccessToken + R"(","accessTokenExpiration":"2099-01-01T00:00:00.000Z"})";
    }

    QTemporaryDir folder;
    TestHttpServer server;
    std::unique_ptr<GlintelWindow> window;
};

TEST_F(AccountPagesTest, TheGuidesLogInSignsInWithTheTrimmedAddress)
{
    server.Route("/security/signin", TestHttpServer::Json(tokenAnswer()));
    server.Route("/users/self", TestHttpServer::Json(user("jane@example.com")));

    press("IntroScreen", "logInButton");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(WaitFor(
        [this] { return visiblePage(window.get(), QStringLiteral("LoginScreen")) != nullptr; }, 20000));
    type("LoginScreen", "emailField", QStringLiteral(" jane@example.com "));
    type("LoginScreen", "passwordField", QStringLiteral("secret-words"));
    ASSERT_FALSE(HasFatalFailure());
    saveScreenshot(window.get(), QStringLiteral("host_sign_in.png"));
    press("LoginScreen", "logInButton");
    ASSERT_FALSE(HasFatalFailure());

    const QJsonObject sent = firstBody("/security/signin");
    EXPECT_EQ(sent.value(QStringLiteral("email")).toString(), QStringLiteral("jane@example.com"));
    EXPECT_EQ(sent.value(QStringLiteral("password")).toString(), QStringLiteral("secret-words"));
    EXPECT_EQ(sent.value(QStringLiteral("platform")).toString(), QStringLiteral("windows"));
    EXPECT_EQ(sent.value(QStringLiteral("timeZone")).toString(), QString::fromUtf8(qgetenv("TZ")));
    EXPECT_FALSE(server.RequestsFor("/security/signin").first().headers.contains("authentication"));
    expectSignedInAndTheGuideMovedOn();
    saveScreenshot(window.get(), QStringLiteral("host_sign_in_done.png"));
}

TEST_F(AccountPagesTest, TheGuidesSignUpConfirmsATypedCode)
{
    server.Route("/security/register",
                 TestHttpServer::Json(R"({"email":"ann@example.org","verified":false})"));
    server.Route("/security/verify-email-step1", TestHttpServer::Json(R"({"vid":"vid-1"})"));
    server.Route("/security/verify-email-step2", TestHttpServer::Json(tokenAnswer()));
    server.Route("/users/self", TestHttpServer::Json(user("ann@example.org")));

    press("IntroScreen", "signUpButton");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(WaitFor(
        [this] { return visiblePage(window.get(), QStringLiteral("CreateAccountScreen")) != nullptr; },
        20000));
    type("CreateAccountScreen", "nameField", QStringLiteral("Ann Lee"));
    type("CreateAccountScreen", "emailField", QStringLiteral("ann@example.org"));
    type("CreateAccountScreen", "passwordField", QStringLiteral("secret-words"));
    ASSERT_FALSE(HasFatalFailure());
    QWidget* page = visiblePage(window.get(), QStringLiteral("CreateAccountScreen"));
    QWidget* consent = page->findChild<QWidget*>(QStringLiteral("consentRow"));
    QWidget* box = page->findChild<QWidget*>(QStringLiteral("consentBox"));
    ASSERT_NE(consent, nullptr);
    ASSERT_NE(box, nullptr);
    clickAt(consent, box->geometry().center());
    saveScreenshot(window.get(), QStringLiteral("host_sign_up.png"));
    press("CreateAccountScreen", "createAccountButton");
    ASSERT_FALSE(HasFatalFailure());

    const QJsonObject registered = firstBody("/security/register");
    EXPECT_EQ(registered.value(QStringLiteral("email")).toString(), QStringLiteral("ann@example.org"));
    EXPECT_EQ(registered.value(QStringLiteral("name")).toString(), QStringLiteral("Ann Lee"));

    // The code page asks for a code; the user types one, box by box.
    QWidget* code = nullptr;
    ASSERT_TRUE(WaitFor(
        [&]
        {
            code = visiblePage(window.get(), QStringLiteral("CreateAccountVerifyScreen"));
            return code && !server.RequestsFor("/security/verify-email-step1").isEmpty();
        },
        20000))
        << "no code page";
    EXPECT_TRUE(WaitForAnimations(*appRoot(window.get())));
    const QString digits = QStringLiteral("423456");
    for (int position = 1; position <= digits.size(); ++position)
    {
        QLineEdit* box = editIn(code->findChild<QWidget*>(QStringLiteral("codeBox%1").arg(position)));
        ASSERT_NE(box, nullptr) << "box " << position;
        if (position == digits.size())
        {
            saveScreenshot(window.get(), QStringLiteral("host_sign_up_code.png"));
        }
        QTest::keyClicks(box, digits.mid(position - 1, 1));
    }
    const QJsonObject verified = firstBody("/security/verify-email-step2");
    EXPECT_EQ(verified.value(QStringLiteral("vid")).toString(), QStringLiteral("vid-1"));
    EXPECT_EQ(verified.value(QStringLiteral("code")).toString(), digits);
    EXPECT_EQ(verified.value(QStringLiteral("timeZone")).toString(), QString::fromUtf8(qgetenv("TZ")));
    // The two optional profile steps, place and picture, each put off.
    press("CommunityUpdateScreen3", "textButton");
    ASSERT_FALSE(HasFatalFailure());
    press("CommunityUpdateScreen4", "textButton");
    ASSERT_FALSE(HasFatalFailure());
    expectSignedInAndTheGuideMovedOn();
    EXPECT_EQ(visiblePage(window.get(), QStringLiteral("CreateAccountScreen")), nullptr);
}

} // namespace
