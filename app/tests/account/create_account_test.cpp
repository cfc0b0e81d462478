// The sign-up page against the loopback server.
#include "account/account_screen_fixture.h"
#include "screens/account/create_account_screen.h"
#include "screens/account/login_screen.h"
#include "screens/account/verify_account_screen.h"
#include "shared_widgets/url_recorder.h"
#include "widgets/account/validation_widget.h"
#include "widgets/account/verify_account_widget.h"
#include "widgets/buttons/checkbox_text.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/buttons/link_text.h"
#include "widgets/dialogs/address_dialog.h"

#include <QApplication>
#include <QClipboard>

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

// Runs the sign-up page from typed fields to whatever follows the server's answer: form errors, a
// refusal, an account that is already verified, or the code page and the profile step after it.
// `SetUp` opens the page on the fixture's `account`, and a test sets its server routes and the
// `openProfileStep` callback before pressing the button, since the press starts the chain of
// requests. Registration comes first, then the request for a `vid`, then the request that sends
// that `vid` with the typed code. Results are read from the widgets, the recorded request bodies,
// the logged events and the stored sign-in.
class CreateAccountTest : public AccountScreenFixture
{
protected:
    void SetUp() override { page = open(new CreateAccountScreen(account)); }
    void fill(const QString& name, const QString& email, const QString& password)
    {
        type(page->nameField()->lineEdit(), name);
        type(page->emailField()->lineEdit(), email);
        type(page->passwordField()->lineEdit(), password);
    }
    void fillValid()
    {
        // The surrounding spaces are deliberate: the registration body is expected to hold the
        // trimmed values, so " Ann Lee " has to arrive as "Ann Lee".
        fill(QStringLiteral(" Ann Lee "), QStringLiteral(" ann@example.org "),
             QStringLiteral(" secret-words "));
    }
    // Clicks near the row's corner and not its middle, because the row's text holds links and a
    // click on one opens a page.
    void tick() { QTest::mouseClick(page->consentRow(), Qt::LeftButton, {}, QPoint(4, 4)); }
    void press() { QTest::mouseClick(page->createButton(), Qt::LeftButton); }

    CreateAccountScreen* page = nullptr;
};

TEST_F(CreateAccountTest, AnUntickedBoxTurnsTheConsentRedAndSendsNothing)
{
    // The form is still empty here, so this press shows that the missing consent and the field
    // errors are reported together and one does not hide the other.
    press();
    EXPECT_TRUE(page->hasConsentError());
    EXPECT_TRUE(page->consentRow()->text()->hasError());
    EXPECT_EQ(page->nameField()->errorText(), QStringLiteral("Name can't be empty."));
    EXPECT_EQ(page->emailField()->errorText(), QStringLiteral("Email can't be empty."));
    screenshot(QStringLiteral("account_sign_up_consent_missing"));

    fillValid();
    // Typing has already cleared the field error, without another press. From here on the consent
    // is what stops the form.
    EXPECT_EQ(page->nameField()->errorText(), std::nullopt);
    press();
    EXPECT_TRUE(page->hasConsentError());
    // Gives a request started by the press the chance to go out; without it the count of zero
    // could pass merely by being read too early.
    EXPECT_TRUE(flushEvents());
    EXPECT_EQ(requests("/security/register"), 0);
    EXPECT_EQ(page->state(), std::nullopt); // never set by the page itself

    tick();
    EXPECT_TRUE(page->isTermsAccepted());
    EXPECT_FALSE(page->consentRow()->text()->hasError());
}

TEST_F(CreateAccountTest, ARefusedRegistrationShowsTheBannerAndResetsNothing)
{
    // A sign-in stored beforehand gives the refusal something it could wrongly clear, which the
    // check of `signInStored` below would catch.
    storeTokens(QStringLiteral("access"), 3600);
    m_server.Route("/security/register", answer(409, errorBody("email-exists", 409)));
    fillValid();
    tick();
    press();
    ASSERT_TRUE(eventually([this] { return page->banner()->shownValue() == 1.0; }));
    EXPECT_EQ(page->banner()->message()->plainText(),
              QStringLiteral("This email account already exists. Please try to log in."));
    // `value(0)` gives an empty array when no request came, so the comparison fails instead of
    // reading out of range. The text is compared byte for byte, which also fixes the order of the
    // keys.
    EXPECT_EQ(bodies("/security/register").value(0),
              R"({"email":"ann@example.org","password":"secret-words","name":"Ann Lee"})");
    EXPECT_TRUE(signInStored());
    EXPECT_FALSE(page->isLoading());
    screenshot(QStringLiteral("account_sign_up_email_exists"));
}

TEST_F(CreateAccountTest, AnAccountAnsweredVerifiedLogsItsCreationAndThePageStays)
{
    m_server.Route("/security/register", answer(200, R"({"email":"ann@example.org","verified":true})"));
    fillValid();
    tick();
    press();
    // The page stays as it is in this case, so the logged event is the sign that the answer has
    // been handled.
    ASSERT_TRUE(eventually([this] { return eventCount(QStringLiteral("account_created")) == 1; }));
    EXPECT_TRUE(flushEvents());
    EXPECT_EQ(navigator.currentPage(), page);
    EXPECT_EQ(requests("/security/verify-email-step1"), 0);
}

TEST_F(CreateAccountTest, ANewAccountConfirmsItsCodeTakesTheProfileStepAndCloses)
{
    serveUserData();
    m_server.Route("/security/register", answer(200, R"({"email":"ann@example.org","verified":false})"));
    m_server.Route("/security/verify-email-step1", answer(200, R"({"vid":"vid-1"})"));
    m_server.Route("/security/verify-email-step2",
                   answer(200, QByteArray::fromStdString(tokenAnswer().dump())));
    int profileSteps = 0;
    // Stands in for the profile step: it counts the call and reports the step closed at once, so
    // the flow goes on without a second page to operate.
    account.openProfileStep = [&profileSteps](QWidget*, std::function<void()> closed)
    {
        ++profileSteps;
        closed();
    };
    // Finishing the flow may delete the page. A QPointer turns null then, where the plain `page`
    // pointer would dangle.
    QPointer<CreateAccountScreen> watched(page);
    fillValid();
    tick();
    press();
    ASSERT_TRUE(eventually([this] { return top<CreateAccountVerifyScreen>() != nullptr; }));
    settle();
    auto* verify = top<CreateAccountVerifyScreen>();
    screenshot(QStringLiteral("account_sign_up_code"));
    QLineEdit* first = verify->form()->codeWidget()->box(1)->lineEdit();
    first->setFocus();
    QTest::keyClicks(first, QStringLiteral("4"));
    // Boxes count from 1. The first got a 4 and each later one gets its own position, which makes
    // 423456. No button is pressed afterwards: entering the digits is enough to send the code.
    for (int position = 2; position <= kCodeLength; ++position)
    {
        QTest::keyClicks(verify->form()->codeWidget()->box(position)->lineEdit(), QString::number(position));
    }
    // Accepts either outcome, a deleted page or one that is no longer under the navigator, so the
    // test does not depend on when the deletion happens.
    ASSERT_TRUE(eventually([&] { return !watched || !navigator.isAncestorOf(watched); }));
    EXPECT_EQ(bodies("/security/verify-email-step2").value(0),
              R"({"vid":"vid-1","code":"423456","timeZone":"Europe/Berlin","platform":"windows"})");
    EXPECT_TRUE(signInStored());
    // Has to be an ASSERT, because the next line dereferences the user.
    ASSERT_TRUE(m_userModel.user());
    EXPECT_EQ(m_userModel.user()->verified, 1);
    EXPECT_EQ(profileSteps, 1);
    EXPECT_EQ(eventCount(QStringLiteral("account_created")), 1);
    EXPECT_EQ(eventCount(QStringLiteral("email_verified")), 1);
}

TEST_F(CreateAccountTest, LeavingTheCodePageUnverifiedStillOpensTheProfileStepAndThePageStays)
{
    m_server.Route("/security/register", answer(200, R"({"email":"ann@example.org","verified":false})"));
    m_server.Route("/security/verify-email-step1", answer(200, R"({"vid":"vid-1"})"));
    int profileSteps = 0;
    account.openProfileStep = [&profileSteps](QWidget*, std::function<void()> closed)
    {
        ++profileSteps;
        closed();
    };
    fillValid();
    tick();
    press();
    ASSERT_TRUE(eventually([this] { return top<CreateAccountVerifyScreen>() != nullptr; }));
    settle();
    // Closes the code page with no digit typed. The profile step still opens once, but the sign-up
    // page remains, unlike after a confirmed code.
    top<CreateAccountVerifyScreen>()->close();
    ASSERT_TRUE(eventually([&] { return profileSteps == 1; }));
    settle();
    EXPECT_EQ(navigator.currentPage(), page);
}

TEST_F(CreateAccountTest, LogInReplacesThePage)
{
    // The count taken before the click tells a replacement from a push: with a push the sign-in
    // page would also be on top, but there would be one route more.
    const int routes = navigator.routeCount();
    LinkText* line = page->findChild<LinkText*>(QStringLiteral("haveAnAccount"));
    ASSERT_NE(line, nullptr);
    QTest::mouseClick(line, Qt::LeftButton, {}, line->spanPoint(1).toPoint());
    settle();
    EXPECT_NE(top<LoginScreen>(), nullptr);
    EXPECT_EQ(navigator.routeCount(), routes);
}

TEST_F(CreateAccountTest, TheConsentLinksOpenTheirPagesOrShowTheirAddresses)
{
    QStringList events;
    // Each event is noted as its name, a colon and the value of its first parameter, so the end of
    // the text can be checked for the source page.
    appContext().analytics().setEventObserver(
        [&](const QString& name, const AnalyticsParameters& parameters)
        { events << name + QLatin1Char(':') + parameters.value(0).second.toString(); });
    const QPointer<Navigator> previousKey = appContext().applicationKey;
    // The dialog is looked for under the test's navigator, so the application key points there for
    // this test and gets its former value back at the end.
    appContext().applicationKey = &navigator;
    CheckboxText* text = page->consentRow()->text();
    const auto clickLink = [text](int span)
    { QTest::mouseClick(text, Qt::LeftButton, {}, text->spanPoint(span).toPoint()); };
    struct Link
    {
        int span;
        const char* path;
    };
    for (const Link& link :
         {Link{CheckboxText::kTermsSpan, "terms"}, Link{CheckboxText::kPrivacySpan, "privacy"}})
    {
        SCOPED_TRACE(link.path);
        {
            // The recorder lives only in this inner block. The first click lands in it; by the
            // second click it is gone and the address dialog has to appear.
            UrlRecorder browser;
            clickLink(link.span);
            ASSERT_EQ(browser.urls.size(), 1);
            EXPECT_TRUE(browser.urls[0].path().contains(QLatin1String(link.path)))
                << browser.urls[0].toString().toStdString();
            ASSERT_TRUE(flushEvents());
            EXPECT_EQ(navigator.findChild<AddressDialog*>(), nullptr);
        }
        // The offscreen platform opens no browser: the address, to copy.
        const int routes = navigator.routeCount();
        clickLink(link.span);
        ASSERT_TRUE(eventually([&] { return navigator.findChild<AddressDialog*>() != nullptr; }));
        auto* address = navigator.findChild<AddressDialog*>();
        // The dialog counts as a route of its own, on top of the sign-up page.
        EXPECT_EQ(navigator.routeCount(), routes + 1);
        EXPECT_TRUE(address->addressField()->text().contains(QLatin1String(link.path)))
            << address->addressField()->text().toStdString();
        if (link.span == CheckboxText::kTermsSpan)
        {
            screenshot(QStringLiteral("account_sign_up_terms_address"));
        }
        QTest::mouseClick(address->closeButton(), Qt::LeftButton, {},
                          address->closeButton()->boxRect().center());
        ASSERT_TRUE(eventually([&] { return navigator.findChild<AddressDialog*>() == nullptr; }));
        EXPECT_EQ(top<CreateAccountScreen>(), page);
    }
    // The observer refers to the local `events`, so it has to be removed before this function
    // returns.
    appContext().analytics().setEventObserver({});
    appContext().applicationKey = previousKey;
    // Two links clicked twice each make four events: the click is logged whether a browser opens
    // or the address is shown.
    ASSERT_EQ(events.size(), 4) << events.join(QLatin1Char('\n')).toStdString();
    for (const QString& event : events)
    {
        EXPECT_TRUE(event.endsWith(QStringLiteral(":signUp"))) << event.toStdString();
    }
}

} // namespace
} // namespace kadenzo::test
