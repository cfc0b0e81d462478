/*
 * Drives the e-mail change, password change and account deletion pages through their real widgets
 * against the loopback server, from the signed-in settings page to the completion page. Each flow
 * has two requests: step 1 answers with a vid and opens the code page, and the code entered there
 * sends step 2. Tests route a path again midway to change its next answer, then read the recorded
 * requests to see what was sent and whether it carried the sign-in. Two further tests render
 * widgets to images and sample pixels to check the delete button and the scroll bars.
 */
#include "account/settings_screen_fixture.h"
#include "screens/account_settings/change_email_screen.h"
#include "screens/account_settings/change_password_screen.h"
#include "screens/account_settings/delete_account_screen.h"
#include "screens/account_settings/edit_account_complete_screen.h"
#include "screens/account_settings/edit_account_verify_screen.h"
#include "utils/styles/theme.h"
#include "widgets/account/validation_widget.h"
#include "widgets/account/verify_account_widget.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/buttons/link_text.h"
#include "widgets/inputs/kadenzo_text_field.h"
#include "widgets/page/app_scroll_bars.h"
#include "widgets/page/page_scaffold.h"
#include "widgets/page/slim_scroll_bar.h"
#include "widgets/page/styled_label.h"

#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionSlider>

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

// Starts each test signed in with the settings page open and every endpoint answering success, so
// a test only routes the answers it wants to differ.
class AccountChangesTest : public SettingsScreenFixture
{
protected:
    AccountChangesTest()
    {
        // The three vids differ, so a step 2 body that names one shows which step 1 it belongs to.
        m_server.Route("/security/change-email-step1", answer(200, R"({"vid":"vid-e"})"));
        m_server.Route("/security/change-email-step2", answer(200, "{}"));
        m_server.Route("/security/change-password-step1", answer(200, R"({"vid":"vid-p"})"));
        m_server.Route("/security/change-password-step2", answer(200, "{}"));
        m_server.Route("/security/delete-account-step1", answer(200, R"({"vid":"vid-d"})"));
        m_server.Route("/security/delete-account-step2", answer(200, "{}"));
        // Sign-in goes first, so that the settings page opens for a signed-in account.
        signIn();
        settings = openSettings();
    }
    // Presses the settings row and returns the page that ends up on top. The result is null when
    // that page is not a Page, because top() casts with qobject_cast.
    template <typename Page> Page* openRow(const QString& title)
    {
        press(settings->row(title));
        settle();
        return top<Page>();
    }
    static QString bannerText(ValidationWidget* banner) { return banner->message()->plainText(); }
    // Parses the first body recorded for the path, not the latest. After a repeated request it
    // still shows the first one, and with none recorded the parse of an empty body throws, which
    // fails the test.
    nlohmann::json sent(const QByteArray& path) const
    {
        return nlohmann::json::parse(bodies(path).value(0).toStdString());
    }
    // Passes the code straight to the code widget instead of typing digits. When another page is
    // on top it records a failure and returns null without entering anything. It returns before
    // step 2 is answered, so callers wait for the result themselves.
    EditAccountVerifyScreen* enterCode(const QString& code)
    {
        auto* verify = top<EditAccountVerifyScreen>();
        EXPECT_NE(verify, nullptr);
        if (verify)
        {
            verify->form()->codeWidget()->verifyCodeUpdated(1, code);
        }
        return verify;
    }

    // Belongs to the navigator's pages and stays underneath the page a test opens, so its rows can
    // still be looked up after a sign-out.
    SettingsScreen* settings = nullptr;
};

// Covers the whole e-mail flow: a refused first attempt, a successful second one, and leaving the
// completion page.
TEST_F(AccountChangesTest, AnEmailChangeEndsSignedOutOnItsCompletionPage)
{
    auto* page = openRow<ChangeEmailScreen>(QStringLiteral("Email"));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(eventCount(QStringLiteral("change_email_tapped")), 1);
    EXPECT_EQ(page->currentField()->text(), QStringLiteral("ringo@example.org"));
    // Either way of blocking input is accepted; what counts is that the current address cannot be
    // edited.
    EXPECT_TRUE(page->currentField()->lineEdit()->isReadOnly() ||
                !page->currentField()->lineEdit()->isEnabled());

    TestHttpServer::Response same = answer(400, errorBody("same-email", 400));
    // Holding the answer keeps the page loading during the second click. An immediate answer could
    // end the first request before that click and let a second one through.
    same.hold = true;
    m_server.Route("/security/change-email-step1", same);
    type(page->newField()->lineEdit(), QStringLiteral(" new@example.com "));
    QTest::mouseClick(page->button(), Qt::LeftButton);
    QTest::mouseClick(page->button(), Qt::LeftButton);
    ASSERT_TRUE(eventually([this] { return requests("/security/change-email-step1") == 1; }));
    // Delivers pending events before the count is taken again, so that a second request caused by
    // the double click has its chance to show up.
    EXPECT_TRUE(flushEvents());
    EXPECT_EQ(requests("/security/change-email-step1"), 1);
    m_server.ReleaseHeld();
    ASSERT_TRUE(eventually([page] { return !page->isLoading(); }));
    EXPECT_EQ(bannerText(page->banner()),
              QStringLiteral("This email address is the same as your current email address."));
    // The address was typed with a blank on each side, and the body holds it without them.
    EXPECT_EQ(sent("/security/change-email-step1"), nlohmann::json({{"newEmail", "new@example.com"}}));
    EXPECT_TRUE(authenticated("/security/change-email-step1"));
    screenshot(QStringLiteral("account_change_email"));

    // The field still holds the address, so pressing the button again is enough to repeat step 1
    // with the new answer.
    m_server.Route("/security/change-email-step1", answer(200, R"({"vid":"vid-e"})"));
    QTest::mouseClick(page->button(), Qt::LeftButton);
    ASSERT_TRUE(eventually([this] { return top<EditAccountVerifyScreen>() != nullptr; }));
    settle();
    enterCode(QStringLiteral("424242"));
    ASSERT_TRUE(eventually([this] { return top<EditAccountCompleteScreen>() != nullptr; }));
    settle();
    auto* done = top<EditAccountCompleteScreen>();
    EXPECT_EQ(done->scaffold()->titleLabel()->text(), QStringLiteral("Email Address Changed"));
    ASSERT_NE(done->logInButton(), nullptr);
    // Step 1 carried the sign-in, but step 2 does not. What ties it to step 1 is the vid in its
    // body.
    EXPECT_FALSE(authenticated("/security/change-email-step2"));
    EXPECT_EQ(sent("/security/change-email-step2")["vid"], "vid-e");
    EXPECT_FALSE(signInStored());
    EXPECT_FALSE(user()->user().has_value());
    screenshot(QStringLiteral("account_change_complete"));

    // The completion page consumes the back action: handleBack() reports it as handled, yet the
    // same page stays on top.
    EXPECT_TRUE(navigator.handleBack());
    settle();
    EXPECT_EQ(navigator.currentPage(), done);
    // Another tab is selected first. Otherwise index 0 after the press could simply be the tab
    // that was selected all along.
    registry.get<TabBarModel>()->changeSelectedTabBar(3);
    QTest::mouseClick(done->doneButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(registry.get<TabBarModel>()->selectedIndex(), 0);
    // The fixture builds the navigator on a plain QLabel reading "Guide", so finding that label on
    // top shows that the pages above it are gone.
    auto* root = qobject_cast<QLabel*>(navigator.currentPage());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->text(), QStringLiteral("Guide"));
}

// A refused code ends the sign-in as well, but it leaves the code page usable for another attempt.
TEST_F(AccountChangesTest, AWrongCodeSignsOutAndTheRightOneStillCompletes)
{
    auto* page = openRow<ChangeEmailScreen>(QStringLiteral("Email"));
    type(page->newField()->lineEdit(), QStringLiteral("new@example.com"));
    // The Return key in the field submits like a click on the button.
    QTest::keyClick(page->newField()->lineEdit(), Qt::Key_Return);
    ASSERT_TRUE(eventually([this] { return top<EditAccountVerifyScreen>() != nullptr; }));
    settle();
    // Routed only after step 1 has succeeded and before the code goes in, so the refusal hits the
    // code and nothing else.
    m_server.Route("/security/change-email-step2", answer(400, errorBody("invalid-code", 400)));
    EditAccountVerifyScreen* verify = enterCode(QStringLiteral("111111"));
    ASSERT_TRUE(eventually([verify] { return verify->form()->errorState().has_value(); }));
    EXPECT_EQ(bannerText(verify->form()->errorBanner()), QStringLiteral("Wrong verification code."));
    // The sign-out gets its own wait, because the banner may appear before the user is cleared.
    ASSERT_TRUE(eventually([this] { return !user()->user().has_value(); }));
    EXPECT_FALSE(signInStored());

    m_server.Route("/security/change-email-step2", answer(200, "{}"));
    // The same open page takes the second code. It completes although the user is already signed
    // out.
    verify->form()->codeWidget()->verifyCodeUpdated(1, QStringLiteral("424242"));
    ASSERT_TRUE(eventually([this] { return top<EditAccountCompleteScreen>() != nullptr; }));
}

// A mismatch between the new password and its repetition is caught on the page, before any request
// goes out.
TEST_F(AccountChangesTest, APasswordChangeChecksTheRepetitionFirst)
{
    auto* page = openRow<ChangePasswordScreen>(QStringLiteral("Password"));
    ASSERT_NE(page, nullptr);
    type(page->oldField()->lineEdit(), QStringLiteral(" old-secret "));
    type(page->newField()->lineEdit(), QStringLiteral("new-secret1"));
    // Differs from the new password in its last character only, 2 instead of 1.
    type(page->repeatField()->lineEdit(), QStringLiteral("new-secret2"));
    QTest::mouseClick(page->button(), Qt::LeftButton);
    settle();
    EXPECT_EQ(bannerText(page->banner()), QStringLiteral("Password does not match."));
    EXPECT_EQ(requests("/security/change-password-step1"), 0);
    screenshot(QStringLiteral("account_change_password"));

    // type() adds to what the field holds, so the old repetition has to go first.
    page->repeatField()->lineEdit()->clear();
    // The trailing blank does not count as a mismatch: the press goes through, and the body holds
    // both passwords without their outer blanks.
    type(page->repeatField()->lineEdit(), QStringLiteral("new-secret1 "));
    QTest::mouseClick(page->button(), Qt::LeftButton);
    ASSERT_TRUE(eventually([this] { return top<EditAccountVerifyScreen>() != nullptr; }));
    EXPECT_EQ(sent("/security/change-password-step1"),
              nlohmann::json({{"oldPassword", "old-secret"}, {"newPassword", "new-secret1"}}));
    settle();
    // Back from the code page: the change page with its values; a new press asks again.
    ASSERT_NE(top<EditAccountVerifyScreen>()->scaffold()->leadingControl(), nullptr);
    EXPECT_TRUE(navigator.handleBack());
    settle();
    // Compares pointers: going back reveals the page that was there before, not a new one. That is
    // why a press without any typing can send step 1 again.
    ASSERT_EQ(top<ChangePasswordScreen>(), page);
    QTest::mouseClick(page->button(), Qt::LeftButton);
    ASSERT_TRUE(eventually([this] { return top<EditAccountVerifyScreen>() != nullptr; }));
    // The second press makes a second request, so the vid of the abandoned attempt is not reused.
    EXPECT_EQ(requests("/security/change-password-step1"), 2);
    settle();
    enterCode(QStringLiteral("424242"));
    ASSERT_TRUE(eventually([this] { return top<EditAccountCompleteScreen>() != nullptr; }));
    EXPECT_EQ(top<EditAccountCompleteScreen>()->scaffold()->titleLabel()->text(),
              QStringLiteral("Password Changed"));
}

// Follows the form as the reason changes, then a refused deletion and an accepted one. Unlike the
// e-mail change, this flow ends the sign-in at step 1, before a code is entered.
TEST_F(AccountChangesTest, TheDeletionAsksWhyAndSignsOutAtStepOne)
{
    auto* page = openRow<DeleteAccountScreen>(QStringLiteral("Delete Account"));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(eventCount(QStringLiteral("delete_account_tapped")), 1);
    EXPECT_EQ(page->reasonRows().size(), 7);
    EXPECT_FALSE(page->confirmation()->isVisible());
    EXPECT_FALSE(page->explanationField()->isVisible());
    EXPECT_FALSE(page->technicalHelp()->isVisible());

    // This reason needs an explanation: the button stays disabled until the field holds more than
    // blanks.
    page->selectReason(DeleteAccountReason::other);
    settle();
    EXPECT_TRUE(page->explanationField()->isVisible());
    EXPECT_FALSE(page->deleteButton()->isButtonEnabled());
    type(page->explanationField()->lineEdit(), QStringLiteral("   "));
    EXPECT_FALSE(page->deleteButton()->isButtonEnabled());
    // Typed behind the three blanks already there, so the field now starts with them. The text is
    // checked again in the step 2 body.
    type(page->explanationField()->lineEdit(), QStringLiteral("Too loud "));
    EXPECT_TRUE(page->deleteButton()->isButtonEnabled());

    page->selectReason(DeleteAccountReason::technicalIssues);
    settle();
    EXPECT_TRUE(page->technicalHelp()->isVisible());
    EXPECT_FALSE(page->explanationField()->isVisible());
    screenshot(QStringLiteral("account_delete_help"));

    // Needs neither help nor explanation, so the button is enabled at once. The text typed for the
    // earlier reason stays in the hidden field and is still sent with this one.
    page->selectReason(DeleteAccountReason::marketing);
    settle();
    EXPECT_FALSE(page->technicalHelp()->isVisible());
    EXPECT_TRUE(page->deleteButton()->isButtonEnabled());

    // Refused: still signed in.
    m_server.Route("/security/delete-account-step1", answer(500, errorBody("server-error", 500)));
    QTest::mouseClick(page->deleteButton(), Qt::LeftButton);
    // An idle page alone would prove nothing, since it was idle before the press too. The state is
    // what shows that the refusal arrived.
    ASSERT_TRUE(eventually([page] { return !page->isLoading() && page->state().has_value(); }));
    EXPECT_TRUE(signInStored());
    EXPECT_TRUE(user()->user().has_value());

    // Accepted: signed out at once, the settings underneath too.
    m_server.Route("/security/delete-account-step1", answer(200, R"({"vid":"vid-d"})"));
    QTest::mouseClick(page->deleteButton(), Qt::LeftButton);
    ASSERT_TRUE(eventually([this] { return top<EditAccountVerifyScreen>() != nullptr; }));
    // Checked while the code page is open and no code has been entered, which pins the sign-out to
    // step 1.
    EXPECT_FALSE(signInStored());
    EXPECT_FALSE(user()->user().has_value());
    EXPECT_EQ(settings->row(QStringLiteral("Log Out")), nullptr);
    settle();
    enterCode(QStringLiteral("424242"));
    ASSERT_TRUE(eventually([this] { return top<EditAccountCompleteScreen>() != nullptr; }));
    const nlohmann::json step2 = sent("/security/delete-account-step2");
    EXPECT_EQ(step2["reason"], "marketing");
    // As typed: the blanks before the word and the field's trailing no-break space.
    EXPECT_EQ(step2["explanation"], "   Too loud\u00A0");
    auto* done = top<EditAccountCompleteScreen>();
    EXPECT_EQ(done->scaffold()->titleLabel()->text(), QStringLiteral("Account Deleted"));
    // With the account gone there is nothing to log in to, so the button that the e-mail change
    // offers is absent here.
    EXPECT_EQ(done->logInButton(), nullptr);
    screenshot(QStringLiteral("account_deleted"));
}

// Deleting the account cannot be undone: its button is the primary button
// in the error red, not the blue of an ordinary action.
TEST_F(AccountChangesTest, TheDeleteButtonLooksDestructive)
{
    auto* page = openRow<DeleteAccountScreen>(QStringLiteral("Delete Account"));
    ASSERT_NE(page, nullptr);
    // Choosing this reason enables the button, so the colours checked below are those of its
    // enabled state.
    page->selectReason(DeleteAccountReason::marketing);
    settle();
    KadenzoButton* button = page->deleteButton();
    // Makes sure the style has been applied to the button before its look is read.
    button->ensurePolished();
    if (auto* area = page->findChild<QScrollArea*>())
    {
        // The button may lie below the visible part of the page; scrolling brings it into the
        // screenshot.
        area->ensureWidgetVisible(button);
    }
    settle();
    EXPECT_EQ(button->buttonStyle(), KadenzoButtonStyle::primaryDestructive);
    EXPECT_EQ(button->look().background, Theme::error);
    // On screen: the face left of the title is red.
    const QImage image = button->grab().toImage();
    const int margin = button->shadowMargin();
    // The point is in logical pixels, while the image height is in device pixels. At a ratio of 2
    // and an image 120 high, y is 120 / 4 = 30, and the multiplication below turns it into row 60,
    // the middle.
    const QPoint face(margin + 30, image.height() / (2 * image.devicePixelRatio()));
    EXPECT_EQ(image.pixelColor(face * image.devicePixelRatio()), Theme::error);
    screenshot(QStringLiteral("account_delete_button"));
}

// Every scroll bar of the app, whatever page holds it, is the slim bar: the
// app's width, no arrow buttons, a grey handle on the page.
TEST_F(AccountChangesTest, PagesScrollWithTheAppsSlimBar)
{
    // Created before any scroll area of this test, and destroyed after the plain one because
    // locals go in reverse order.
    AppScrollBars scrollBars;
    auto* page = openRow<DeleteAccountScreen>(QStringLiteral("Delete Account"));
    ASSERT_NE(page, nullptr);
    page->selectReason(DeleteAccountReason::other); // long enough to scroll
    settle();
    QScrollArea plain; // one no page styled itself
    plain.setWidget(new QWidget());
    // At 600 by 900 inside a 200 by 200 area, the content overflows both ways, so both bars
    // appear.
    plain.widget()->setMinimumSize(600, 900);
    plain.resize(200, 200);
    plain.show();
    settle();
    auto* pageArea = page->findChild<QScrollArea*>();
    ASSERT_NE(pageArea, nullptr);
    for (QScrollBar* bar :
         {pageArea->verticalScrollBar(), plain.verticalScrollBar(), plain.horizontalScrollBar()})
    {
        SCOPED_TRACE(bar->orientation() == Qt::Vertical ? "vertical" : "horizontal");
        ASSERT_TRUE(bar->isVisible());
        // The thickness is the width of a vertical bar but the height of a horizontal one.
        const int across = bar->orientation() == Qt::Vertical ? bar->width() : bar->height();
        EXPECT_EQ(across, kSlimScrollBarExtent);
        // Filled by hand because QScrollBar's own initStyleOption() is protected. The style
        // computes the handle from the range, page step and position, so leaving one out would
        // give a rectangle that is not the one on screen.
        QStyleOptionSlider option;
        option.initFrom(bar);
        option.orientation = bar->orientation();
        option.minimum = bar->minimum();
        option.maximum = bar->maximum();
        option.pageStep = bar->pageStep();
        option.sliderPosition = bar->sliderPosition();
        option.sliderValue = bar->value();
        option.subControls = QStyle::SC_All;
        for (QStyle::SubControl arrow : {QStyle::SC_ScrollBarAddLine, QStyle::SC_ScrollBarSubLine})
        {
            // An empty rectangle means that the style leaves no room for this arrow button.
            EXPECT_TRUE(bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, arrow, bar).isEmpty());
        }
        const QRect handle =
            bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
        // The centre of an empty rectangle would be no point on the handle, so the pixel check
        // must not run then.
        ASSERT_FALSE(handle.isEmpty());
        const QImage image = bar->grab().toImage();
        EXPECT_EQ(image.pixelColor(handle.center() * image.devicePixelRatio()), Theme::disabled);
    }
    screenshot(QStringLiteral("account_delete_scroll_bar"));
    // The plain area is its own window outside the navigator, so screenshot() cannot show it. That
    // call comes first because it creates the folder, which save() would not do.
    plain.grab().save(QStringLiteral(KADENZO_SCREENSHOT_DIR "/slim_scroll_bar_plain_area.png"));
}

// An explanation left empty goes out as JSON null and not as an empty string.
TEST_F(AccountChangesTest, ADeletionWithoutExplanationSendsNull)
{
    auto* page = openRow<DeleteAccountScreen>(QStringLiteral("Delete Account"));
    page->selectReason(DeleteAccountReason::customerSupport);
    type(page->explanationField()->lineEdit(), QStringLiteral("slow"));
    // Typing and then clearing leaves a field that was edited but is empty, a case apart from one
    // never touched.
    page->explanationField()->lineEdit()->clear();
    page->selectReason(DeleteAccountReason::notUsing);
    QTest::mouseClick(page->deleteButton(), Qt::LeftButton);
    ASSERT_TRUE(eventually([this] { return top<EditAccountVerifyScreen>() != nullptr; }));
    settle();
    enterCode(QStringLiteral("424242"));
    // Waits for the request itself, since the body can only be read once the server has recorded
    // it.
    ASSERT_TRUE(eventually([this] { return requests("/security/delete-account-step2") == 1; }));
    const nlohmann::json step2 = sent("/security/delete-account-step2");
    EXPECT_EQ(step2["reason"], "notUsing");
    EXPECT_TRUE(step2["explanation"].is_null());
}

} // namespace
} // namespace kadenzo::test
