// The password reset from the sign-in page to "Password Saved", against the
// loopback server.
#include "account/account_screen_fixture.h"
#include "screens/account/forgot_password_complete_screen.h"
#include "screens/account/forgot_password_email_screen.h"
#include "screens/account/forgot_password_reset_screen.h"
#include "screens/account/forgot_password_screen.h"
#include "screens/account/login_screen.h"
#include "widgets/account/forgot_password_step_widget.h"
#include "widgets/account/validation_widget.h"
#include "widgets/account/verify_account_widget.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/buttons/link_text.h"
#include "widgets/buttons/pressable_text.h"
#include "widgets/page/page_scaffold.h"

#include <QLineEdit>

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

// Walks through the password reset, whose three steps swap the content of one
// `ForgotPasswordScreen` before a separate completion page opens. `SetUp` gives the three reset
// routes successful answers and opens the sign-in page, so a test replaces just the answer it
// wants to differ. The tests begin with `openReset`, then use `step` to reach the widget of the
// step now shown, and have to fetch it anew once the page has moved on. The `vid` answered in step
// one ties the steps together, as the later requests send it back.
class ForgotPasswordTest : public AccountScreenFixture
{
protected:
    void SetUp() override
    {
        m_server.Route("/security/reset-password-step1", answer(200, R"({"vid":"vid-7"})"));
        m_server.Route("/security/reset-password-step2", answer(200, "{}"));
        m_server.Route("/security/reset-password-step3", answer(200, "{}"));
        login = open(new LoginScreen(account));
    }
    // Opens the reset from the sign-in page with `email` typed there.
    ForgotPasswordScreen* openReset(const QString& email)
    {
        type(login->emailField()->lineEdit(), email);
        QTest::mouseClick(login->findChild<PressableText*>(QStringLiteral("forgotPasswordButton")),
                          Qt::LeftButton);
        // The new page is looked up only after the navigation has settled.
        settle();
        return top<ForgotPasswordScreen>();
    }
    template <typename Step> Step* step(ForgotPasswordScreen* page) const
    {
        // Gives null when the page shows another step's content, so a test can assert on the
        // result to prove which step it is in.
        return qobject_cast<Step*>(page->content());
    }
    ForgotPasswordResetScreen* toStepTwo(ForgotPasswordScreen* page)
    {
        QTest::mouseClick(step<ForgotPasswordEmailScreen>(page)->sendButton(), Qt::LeftButton);
        // Waits for the step itself, not for the request: the page moves on only after the answer
        // with the `vid` has been handled.
        EXPECT_TRUE(eventually([page] { return page->step() == ForgotPasswordStep::resetPassword; }));
        settle();
        return step<ForgotPasswordResetScreen>(page);
    }
    void typePasswords(ForgotPasswordResetScreen* reset, const QString& first, const QString& second)
    {
        type(reset->passwordField()->lineEdit(), first);
        type(reset->repeatField()->lineEdit(), second);
    }

    LoginScreen* login = nullptr;
};

TEST_F(ForgotPasswordTest, TheWholeResetRunsFromTheSignInPageBackToIt)
{
    ForgotPasswordScreen* page = openReset(QStringLiteral(" jane@example.com "));
    ASSERT_NE(page, nullptr);
    auto* email = step<ForgotPasswordEmailScreen>(page);
    ASSERT_NE(email, nullptr);
    // The address is carried over from the sign-in page with its surrounding spaces removed.
    EXPECT_EQ(email->emailField()->text(), QStringLiteral("jane@example.com"));
    EXPECT_EQ(eventCount(QStringLiteral("forgot_password_tapped")), 1);
    screenshot(QStringLiteral("account_reset_1_email"));

    // The keyboard's done action sends like the button.
    QTest::keyClick(email->emailField()->lineEdit(), Qt::Key_Return);
    ASSERT_TRUE(eventually([page] { return page->step() == ForgotPasswordStep::resetPassword; }));
    // Comparing the whole list checks the body and also that exactly one request was sent.
    EXPECT_EQ(bodies("/security/reset-password-step1"), QList<QByteArray>{R"({"email":"jane@example.com"})"});
    // The user has no sign-in at this point, so the reset has to work without an access token.
    EXPECT_FALSE(authenticated("/security/reset-password-step1"));
    EXPECT_EQ(page->vid(), QStringLiteral("vid-7"));

    ForgotPasswordResetScreen* reset = step<ForgotPasswordResetScreen>(page);
    ASSERT_NE(reset, nullptr);
    // The second password ends in a space. The two still count as equal, and the body below holds
    // the trimmed "secret123".
    typePasswords(reset, QStringLiteral("secret123"), QStringLiteral("secret123 "));
    settle();
    screenshot(QStringLiteral("account_reset_2_password"));
    QTest::keyClick(reset->repeatField()->lineEdit(), Qt::Key_Return);
    ASSERT_TRUE(eventually([page] { return page->step() == ForgotPasswordStep::verifyEmail; }));
    EXPECT_EQ(bodies("/security/reset-password-step2"),
              QList<QByteArray>{R"({"vid":"vid-7","password":"secret123"})"});
    EXPECT_FALSE(authenticated("/security/reset-password-step2"));

    auto* code = step<VerifyAccountWidget>(page);
    ASSERT_NE(code, nullptr);
    settle();
    screenshot(QStringLiteral("account_reset_3_code"));
    // Hands over the complete code in one call at the first box, in place of typing it digit by
    // digit.
    code->codeWidget()->verifyCodeUpdated(1, QStringLiteral("424242"));
    ASSERT_TRUE(eventually([this] { return top<ForgotPasswordCompleteScreen>() != nullptr; }));
    // Parsed instead of compared as text, because just the `vid` matters here: it has to be the
    // one from step one.
    EXPECT_EQ(nlohmann::json::parse(bodies("/security/reset-password-step3").value(0).toStdString())["vid"],
              "vid-7");
    auto* done = top<ForgotPasswordCompleteScreen>();
    screenshot(QStringLiteral("account_reset_4_saved"));

    // The back request leaves the completion page in place.
    EXPECT_TRUE(navigator.handleBack());
    settle();
    EXPECT_EQ(navigator.currentPage(), done);

    QTest::mouseClick(done->backButton(), Qt::LeftButton, {}, done->backButton()->boxRect().center());
    settle();
    EXPECT_EQ(navigator.currentPage(), login);
    // Saving a new password does not sign the user in; that is left to the sign-in page.
    EXPECT_FALSE(signInStored());
}

TEST_F(ForgotPasswordTest, TwoQuickPressesSendOneRequestAndARefusalShowsItsText)
{
    TestHttpServer::Response held = answer(404, errorBody("email-missing", 404));
    // The answer stays back until `ReleaseHeld`, which leaves the first request pending while the
    // second press arrives.
    held.hold = true;
    m_server.Route("/security/reset-password-step1", held);
    ForgotPasswordScreen* page = openReset(QStringLiteral("nobody@example.com"));
    auto* email = step<ForgotPasswordEmailScreen>(page);
    QTest::mouseClick(email->sendButton(), Qt::LeftButton);
    QTest::mouseClick(email->sendButton(), Qt::LeftButton);
    ASSERT_TRUE(eventually([this] { return requests("/security/reset-password-step1") == 1; }));
    EXPECT_TRUE(email->sendButton()->isLoading());
    // Gives a second request time to reach the server before the count is taken again.
    EXPECT_TRUE(flushEvents());
    EXPECT_EQ(requests("/security/reset-password-step1"), 1);

    m_server.ReleaseHeld();
    ASSERT_TRUE(eventually([email] { return email->banner()->shownValue() == 1.0; }));
    EXPECT_EQ(email->banner()->message()->plainText(),
              QStringLiteral("Can't find an account with this email address."));
    // After the refusal the form is ready for another try, and the page stays in step one because
    // no `vid` came.
    EXPECT_FALSE(email->isLoading());
    EXPECT_EQ(page->step(), ForgotPasswordStep::enterEmail);
    screenshot(QStringLiteral("account_reset_email_missing"));
}

TEST_F(ForgotPasswordTest, DifferentPasswordsAreRefusedBeforeTheRulesAndSendNothing)
{
    ForgotPasswordScreen* page = openReset(QStringLiteral("jane@example.com"));
    ForgotPasswordResetScreen* reset = toStepTwo(page);
    ASSERT_NE(reset, nullptr);
    struct Case
    {
        const char* first;
        const char* second;
        std::optional<FormValidationState> banner;
    };
    // A mismatch wins over a too short password; a match goes on to the rules.
    const Case cases[] = {
        {"secret123", "secret124", FormValidationState::wrongPassword},
        {"short", "shorter", FormValidationState::wrongPassword},
    };
    for (const Case& c : cases)
    {
        // `setText` replaces the content, whereas `type` adds to it, so the second case does not
        // start with the passwords of the first.
        reset->passwordField()->setText(QString::fromLatin1(c.first));
        reset->repeatField()->setText(QString::fromLatin1(c.second));
        QTest::mouseClick(reset->saveButton(), Qt::LeftButton);
        // Read straight after the click, without waiting, as the comparison needs no answer from
        // the server.
        EXPECT_EQ(reset->state(), c.banner) << c.first << " / " << c.second;
    }
    ASSERT_TRUE(eventually([reset] { return reset->banner()->shownValue() == 1.0; }));
    EXPECT_EQ(reset->banner()->message()->plainText(), QStringLiteral("Password does not match."));
    screenshot(QStringLiteral("account_reset_mismatch"));

    // Now the two match, so the length rule gets its turn: five characters are refused at the
    // field itself, not as a mismatch in the banner.
    reset->passwordField()->setText(QStringLiteral("short"));
    reset->repeatField()->setText(QStringLiteral("short"));
    QTest::mouseClick(reset->saveButton(), Qt::LeftButton);
    EXPECT_EQ(reset->passwordField()->errorText(),
              QStringLiteral("Password needs to be 8 characters or more."));
    EXPECT_TRUE(flushEvents());
    EXPECT_EQ(requests("/security/reset-password-step2"), 0);
    EXPECT_EQ(page->step(), ForgotPasswordStep::resetPassword);
}

TEST_F(ForgotPasswordTest, TheDotSlidesToEachStepAndItsNameMovesWithIt)
{
    ForgotPasswordScreen* page = openReset(QStringLiteral("jane@example.com"));
    ForgotPasswordStepWidget* indicator = page->indicator();
    // The positions below are measured from the left margin, so the usable width leaves out the
    // margin on both sides.
    const double width = indicator->width() - 2 * ForgotPasswordStepWidget::kMargin;
    // The filled dot's left edge, found in the indicator's pixels.
    const auto paintedDotLeft = [indicator]
    {
        QImage image(indicator->size(), QImage::Format_ARGB32);
        // On a white ground, pixels the indicator leaves unpainted are light and cannot be taken
        // for the dot.
        image.fill(Qt::white);
        indicator->render(&image);
        // Above the joining line, through the dot's upper half.
        const int y = ForgotPasswordStepWidget::kDotTop + 2;
        for (int x = 0; x < image.width(); ++x)
        {
            // Scanning from the left, the first pixel with a grey value under 110 (0 is black, 255
            // white) is taken as the dot's edge.
            if (qGray(image.pixel(x, y)) < 110)
            {
                // Takes the margin off again, so the result can be compared with `dotLeft`.
                return x - ForgotPasswordStepWidget::kMargin;
            }
        }
        return -1;
    };
    struct Case
    {
        ForgotPasswordStep step;
        double left;
        const char* label;
        Qt::Alignment alignment;
    };
    // Left edges of a dot 40 wide, placed at the left, in the middle and at the right. With a
    // usable width of 300 they would be 0, 130 and 260.
    const Case cases[] = {
        {ForgotPasswordStep::enterEmail, 0.0, "1. Enter email", Qt::AlignLeft},
        {ForgotPasswordStep::resetPassword, width / 2 - 20, "2. Reset password", Qt::AlignHCenter},
        {ForgotPasswordStep::verifyEmail, width - 40, "3. Verify email", Qt::AlignRight},
    };
    // The order of the cases matters: each pass moves the page on from the step before it. The
    // first needs no call, since the page opens there, and the others call the page directly
    // without the server.
    for (const Case& c : cases)
    {
        if (c.step == ForgotPasswordStep::resetPassword)
        {
            page->vidReceived(QStringLiteral("vid-1"));
        }
        else if (c.step == ForgotPasswordStep::verifyEmail)
        {
            page->passwordChanged();
        }
        // The dot slides, so its position is final only once the movement has ended.
        ASSERT_TRUE(eventually([indicator] { return !indicator->isMoving(); }));
        EXPECT_EQ(indicator->dotLeft(), c.left) << c.label;
        // The edge is found in whole pixels, hence the tolerance of one where `dotLeft` is
        // compared exactly.
        EXPECT_NEAR(paintedDotLeft(), c.left, 1.0) << c.label;
        EXPECT_EQ(indicator->label(), QString::fromLatin1(c.label));
        EXPECT_EQ(indicator->labelAlignment(), c.alignment);
    }
    // Steps only move forward.
    page->vidReceived(QStringLiteral("vid-2"));
    EXPECT_EQ(page->step(), ForgotPasswordStep::verifyEmail);
    // The second `vid` is dropped along with the step change, so the running reset keeps the one
    // it began with.
    EXPECT_EQ(page->vid(), QStringLiteral("vid-1"));
}

TEST_F(ForgotPasswordTest, CancelInStepTwoReturnsToTheSignInPage)
{
    ForgotPasswordScreen* page = openReset(QStringLiteral("jane@example.com"));
    ASSERT_NE(toStepTwo(page), nullptr);
    // The click below goes to whatever stands at the right of the header, so the cancel item has
    // to be there first.
    ASSERT_TRUE(page->cancelShown());
    QTest::mouseClick(page->scaffold()->rightItem(), Qt::LeftButton);
    settle();
    EXPECT_EQ(navigator.currentPage(), login);
}

} // namespace
} // namespace kadenzo::test
