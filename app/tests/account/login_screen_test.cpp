// The sign-in page against the loopback server.
#include "account/account_screen_fixture.h"
#include "screens/account/login_screen.h"
#include "screens/account/verify_account_screen.h"
#include "widgets/account/validation_widget.h"
#include "widgets/buttons/image_button.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/buttons/link_text.h"

#include <QLineEdit>

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

// Signs in through the page's own fields and button and checks what is shown, sent and stored
// afterwards. An accepted sign-in has two stages: the server first answers with tokens, then the
// user's data is read, and the page closes once both have worked. The tests fail one stage or the
// other, and the state left behind differs: a refused password stores nothing, while a failed read
// of the user keeps the sign-in. Routes are set before `press`, which starts the request.
class LoginScreenTest : public AccountScreenFixture
{
protected:
    LoginScreen* page = nullptr;
    void SetUp() override { page = open(new LoginScreen(account)); }
    // `type` adds to the text already there, so this expects empty fields.
    void fill(const QString& email, const QString& password)
    {
        type(page->emailField()->lineEdit(), email);
        type(page->passwordField()->lineEdit(), password);
    }
    void press() { QTest::mouseClick(page->logInButton(), Qt::LeftButton); }
    void answerSignIn()
    {
        m_server.Route("/security/signin", answer(200, QByteArray::fromStdString(tokenAnswer().dump())));
    }
};

TEST_F(LoginScreenTest, AnEmptyFormShowsBothMessagesSendsNothingAndThenChecksWhileTyping)
{
    press();
    ASSERT_TRUE(eventually([this] { return page->passwordField()->errorText().has_value(); }));
    EXPECT_EQ(page->emailField()->errorText(), QStringLiteral("Email can't be empty."));
    EXPECT_EQ(page->passwordField()->errorText(),
              QStringLiteral("Password needs to be 8 characters or more."));
    // The errors come from the page itself, without asking the server.
    EXPECT_EQ(requests("/security/signin"), 0);
    screenshot(QStringLiteral("account_login_empty"));

    // The press has switched the fields to checking as the user types, so the message changes with
    // no further press.
    type(page->emailField()->lineEdit(), QStringLiteral("jane@"));
    EXPECT_EQ(page->emailField()->errorText(),
              QStringLiteral("Email address needs to be in the right format."));
    type(page->emailField()->lineEdit(), QStringLiteral("example.com"));
    EXPECT_EQ(page->emailField()->errorText(), std::nullopt);
}

TEST_F(LoginScreenTest, ASignInSendsTrimmedFieldsOnceClosesThePageAndStoresTheUser)
{
    serveUserData();
    TestHttpServer::Response held = answer(200, QByteArray::fromStdString(tokenAnswer().dump()));
    // With the answer held back, the two further attempts below fall within the running request.
    held.hold = true;
    m_server.Route("/security/signin", held);
    fill(QStringLiteral(" jane@example.com "), QStringLiteral("  secret-words  "));
    press();
    ASSERT_TRUE(eventually([this] { return requests("/security/signin") == 1; }));
    EXPECT_TRUE(page->logInButton()->isLoading());
    EXPECT_FALSE(page->cancelShown());
    press();
    // The Return key is a second way to send the form and has to be blocked like the button.
    QTest::keyClick(page->passwordField()->lineEdit(), Qt::Key_Return);
    EXPECT_TRUE(flushEvents());
    // Still one request after three attempts. The body below also shows that the spaces around the
    // password were cut off, not just those around the address.
    EXPECT_EQ(requests("/security/signin"), 1);
    EXPECT_EQ(
        bodies("/security/signin").value(0),
        R"({"email":"jane@example.com","password":"secret-words","timeZone":"Europe/Berlin","platform":"windows"})");

    // Taken before the answer is released, because a successful sign-in may delete the page.
    QPointer<LoginScreen> watched(page);
    m_server.ReleaseHeld();
    ASSERT_TRUE(eventually([&] { return !watched || navigator.currentPage() != watched; }));
    EXPECT_TRUE(signInStored());
    EXPECT_EQ(count("users"), 1);
    EXPECT_EQ(eventCount(QStringLiteral("logged_in")), 1);
    EXPECT_TRUE(m_userModel.hasVerifiedUser());
}

TEST_F(LoginScreenTest, AWrongPasswordShowsTheBannerAndChangesNothingStored)
{
    m_server.Route("/security/signin", answer(401, errorBody("password-invalid", 401)));
    fill(QStringLiteral("jane@example.com"), QStringLiteral("wrong-password"));
    press();
    ASSERT_TRUE(eventually([this] { return page->banner()->shownValue() == 1.0; }));
    EXPECT_EQ(page->banner()->message()->plainText(),
              QStringLiteral("Incorrect password. Please try again."));
    EXPECT_FALSE(page->isLoading());
    // Cancel is hidden while a request runs and has to come back after the refusal.
    EXPECT_TRUE(page->cancelShown());
    EXPECT_FALSE(signInStored());
    EXPECT_EQ(count("users"), 0);
    EXPECT_EQ(page->emailField()->text(), QStringLiteral("jane@example.com"));
    screenshot(QStringLiteral("account_login_wrong_password"));

    // Its close button hides it.
    QTest::mouseClick(page->banner()->closeButton(), Qt::LeftButton);
    // The state is cleared at once, but the banner takes time to disappear, hence the wait on the
    // next check.
    EXPECT_EQ(page->state(), std::nullopt);
    ASSERT_TRUE(eventually([this] { return page->banner()->shownValue() == 0.0; }));
}

TEST_F(LoginScreenTest, AFailedReloadAfterAnAcceptedSignInKeepsTheSignInAndARetrySucceeds)
{
    serveUserData();
    answerSignIn();
    // A stored setting unrelated to the sign-in shows whether the failure wipes more than it
    // should.
    m_preferences.setString(QStringLiteral("language"), QStringLiteral("de"));
    // Comes after `serveUserData` so that this answer takes the place of the good one for the
    // path.
    m_server.Route("/users/self", answer(500, "Internal Server Error"));
    fill(QStringLiteral("jane@example.com"), QStringLiteral("secret-words"));
    press();
    ASSERT_TRUE(eventually([this] { return page->banner()->shownValue() == 1.0; }));
    EXPECT_EQ(page->banner()->message()->plainText(),
              QStringLiteral("Something went wrong, please try again later"));
    // The tokens were accepted before the read failed, so they are kept even though the page
    // reports an error.
    EXPECT_TRUE(signInStored());
    EXPECT_EQ(m_preferences.getString(QStringLiteral("language")), QStringLiteral("de"));
    EXPECT_EQ(navigator.currentPage(), page);

    // Puts the good answer back. The route for the sign-in is still in place, so the form can
    // simply be sent again.
    serveUserData();
    QPointer<LoginScreen> watched(page);
    press();
    ASSERT_TRUE(eventually([&] { return !watched || navigator.currentPage() != watched; }));
    EXPECT_EQ(count("users"), 1);
}

TEST_F(LoginScreenTest, TheBannersLinkOpensTheCodePageForTheAddressLastTried)
{
    m_server.Route("/security/signin", answer(403, errorBody("email-not-verified", 403)));
    m_server.Route("/security/verify-email-step1", answer(200, R"({"vid":"vid-9"})"));
    fill(QStringLiteral("jane@example.com"), QStringLiteral("secret-words"));
    press();
    ASSERT_TRUE(eventually([this] { return page->banner()->shownValue() == 1.0; }));
    EXPECT_EQ(page->banner()->message()->plainText(),
              QStringLiteral("Email address has not been verified. Please click here to continue"));
    screenshot(QStringLiteral("account_login_not_verified"));

    type(page->emailField()->lineEdit(), QStringLiteral("x"));
    LinkText* message = page->banner()->message();
    QTest::mouseClick(message, Qt::LeftButton, {}, message->spanPoint(1).toPoint());
    settle();
    auto* verify = top<VerifyAccountScreen>();
    ASSERT_NE(verify, nullptr);
    // The code page asks for its `vid` by itself, so the value is there only after the server has
    // answered.
    ASSERT_TRUE(eventually([verify] { return verify->vid().has_value(); }));
    EXPECT_EQ(bodies("/security/verify-email-step1").value(0), R"({"email":"jane@example.com"})");
    // Following the link also clears the error, so the banner is not waiting when the user comes
    // back.
    EXPECT_EQ(page->state(), std::nullopt);
}

} // namespace
} // namespace kadenzo::test
