// The two steps after a sign-up and the join card.
#include "profile/profile_fixture.h"
#include "screens/account/create_account_screen.h"
#include "screens/account/login_screen.h"
#include "screens/account/verify_account_screen.h"
#include "screens/profile/community_update_screen3.h"
#include "screens/profile/community_update_screen4.h"
#include "screens/profile/profile_creation_card.h"
#include "support/test_screen_factory.h"
#include "widgets/account/verify_account_widget.h"
#include "widgets/buttons/checkbox_text.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/buttons/pressable_text.h"
#include "widgets/inputs/kadenzo_text_field.h"
#include "widgets/page/onboarding_bottom_widget.h"
#include "widgets/profile/date_of_birth_row.h"

#include <QLineEdit>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

using json = nlohmann::json;

// Walks the steps after a sign-up and the join card as a user would, with typed keys and mouse
// clicks, then checks which page lies on top of the navigator, what the bottom buttons offer and
// what was sent to the server. Pages are built on the fixture's account, navigator and user model,
// so a test stores its user or sets its server answers first and opens the page afterwards. In the
// checks made here the two bottom buttons are opposites: the next button is enabled once the step
// is complete, and until then the text button offers to skip it.
class CommunityUpdateTest : public ProfileFixture
{
protected:
    // The next button is judged by its enabled state, whereas the later button is judged by
    // whether it is hidden.
    static bool nextShown(OnboardingBottomWidget* bottom)
    {
        return bottom->primaryButton()->isButtonEnabled();
    }
    // isHidden() reads the button's own flag. isVisible() would be false for a step whose window
    // is not on screen, as in the table test below.
    static bool laterShown(OnboardingBottomWidget* bottom) { return !bottom->textButton()->isHidden(); }

    // The account pages the join card opens, on this fixture's services.
    TestScreenFactory accountScreens()
    {
        // The lambdas hold the fixture, not this local factory, so the returned copy stays usable
        // for as long as the test runs.
        TestScreenFactory screens;
        screens.loginScreen = [this]() -> QWidget* { return new LoginScreen(account); };
        screens.accountScreen = [this]() -> QWidget* { return new CreateAccountScreen(account); };
        return screens;
    }
};

TEST_F(CommunityUpdateTest, TheLocationStepIsCompleteWithAStoredCityAndCountryCode)
{
    struct Case
    {
        json stored;
        bool complete;
    };
    // An empty country code passes as long as the key is stored, while a missing code does not.
    // The city has to be there and hold text: {"CA", ""} is incomplete, {"", "Calgary"} is
    // complete.
    const Case cases[] = {
        {json{{"countryCode", "DE"}}, false},
        {json{{"countryCode", "CA"}, {"city", "Calgary"}}, true},
        {json{{"countryCode", ""}, {"city", "Calgary"}}, true},
        {json{{"city", "Calgary"}}, false},
        {json{{"countryCode", "CA"}, {"city", ""}}, false},
    };
    for (const Case& c : cases)
    {
        storeUser(c.stored);
        // Built after the user is stored and deleted at the end of the round, so no earlier step
        // is alive when the next case changes the user.
        auto* step = new CommunityUpdateScreen3(account, &navigator, clock);
        // The rule is checked by itself and again through both buttons. The stored JSON is printed
        // on failure because the cases have no names.
        EXPECT_EQ(CommunityUpdateScreen3::locationComplete(&m_userModel), c.complete) << c.stored.dump();
        EXPECT_EQ(nextShown(step->bottom()), c.complete) << c.stored.dump();
        EXPECT_EQ(laterShown(step->bottom()), !c.complete) << c.stored.dump();
        delete step;
    }
}

TEST_F(CommunityUpdateTest, TheLocationStepFollowsTheSavedPlace)
{
    storeUser({{"city", ""}});
    auto* step = open(new CommunityUpdateScreen3(account, &navigator, clock));
    EXPECT_FALSE(nextShown(step->bottom()));
    EXPECT_TRUE(laterShown(step->bottom()));
    screenshot(QStringLiteral("profile_step_location"));
    QLineEdit* city = step->editor()->cityField()->lineEdit();
    type(city, QStringLiteral("Lyon"));
    QTest::keyClick(city, Qt::Key_Return);
    // The buttons are read after the model holds the new city, since completeness is judged from
    // the stored user and not from the text in the field.
    ASSERT_TRUE(eventually([this] { return m_userModel.user()->city == QStringLiteral("Lyon"); }));
    // An empty country code counts as present.
    EXPECT_TRUE(nextShown(step->bottom()));
    EXPECT_FALSE(laterShown(step->bottom()));
    QTest::mouseClick(step->bottom()->primaryButton(), Qt::LeftButton);
    settle();
    EXPECT_NE(top<CommunityUpdateScreen4>(), nullptr);
}

TEST_F(CommunityUpdateTest, ThePictureStepSendsOnlyThePickedDate)
{
    // A stored picture does not complete this step. The next button stays disabled until a date of
    // birth is saved.
    storeUser({{"profilePictureUrl", "https://cdn.example/p/1.jpg"}});
    std::optional<QDate> nextPick;
    int picks = 0;
    // Takes the place of the date dialog and answers at once. Both openings must start on 1
    // January 1990, because the first one is cancelled and leaves no date to start from.
    account.pickDate = [&](QWidget*, QDate initial, QDate, QDate, DatePickerDialog::Result result)
    {
        ++picks;
        EXPECT_EQ(initial, QDate(1990, 1, 1));
        result(nextPick);
        return true;
    };
    auto* step = open(new CommunityUpdateScreen4(account, &navigator));
    EXPECT_FALSE(nextShown(step->bottom()));
    EXPECT_TRUE(laterShown(step->bottom()));
    screenshot(QStringLiteral("profile_step_picture"));
    step->dateOfBirthRow()->openPicker();
    EXPECT_TRUE(flushEvents());
    EXPECT_EQ(putCount(), 0);
    nextPick = QDate(2004, 5, 1);
    step->dateOfBirthRow()->openPicker();
    ASSERT_TRUE(eventually([&] { return nextShown(step->bottom()); }));
    EXPECT_EQ(picks, 2);
    ASSERT_EQ(putCount(), 1);
    // Every key is listed with null and then the date is filled in. Comparing whole objects makes
    // the test fail on a missing key, an extra key or another field that carries a value.
    json expected = json::object();
    for (const char* key :
         {"newName", "newUsername", "privateProfile", "countryCode", "regionCode", "city", "dateOfBirth",
          "newFollowerNotification", "followRequestNotification", "acceptedFollowRequestNotification"})
    {
        expected[key] = nullptr;
    }
    // The picked day is sent as midnight UTC of that same day.
    expected["dateOfBirth"] = "2004-05-01T00:00:00.000Z";
    EXPECT_EQ(puts().first(), expected);
    EXPECT_FALSE(laterShown(step->bottom()));
    EXPECT_EQ(step->dateOfBirthRow()->shownText(), QStringLiteral("5/1/2004"));
}

TEST_F(CommunityUpdateTest, ASignUpTakesBothStepsWithMaybeLaterAndCloses)
{
    // The answers needed from registration to the code check. Registration reports the address as
    // unverified, so the verify page has to come before the profile steps.
    serveUserData();
    m_server.Route("/users/self", [this](const TestHttpServer::Request& request) { return serve(request); });
    m_server.Route("/security/register", answer(200, R"({"email":"ann@example.org","verified":false})"));
    m_server.Route("/security/verify-email-step1", answer(200, R"({"vid":"vid-1"})"));
    m_server.Route("/security/verify-email-step2",
                   answer(200, QByteArray::fromStdString(tokenAnswer().dump())));
    // The callback is handed on to the first step and not run here, so the sign-up learns of the
    // end when the steps are through.
    account.openProfileStep = [this](QWidget* opener, std::function<void()> closed)
    { CommunityUpdateScreen3::open(account, opener, std::move(closed)); };
    m_userModel.setUser(std::nullopt);
    auto* page = open(new CreateAccountScreen(account));
    // Turns null if the page is deleted, which lets the wait at the end look at it without
    // touching a dead object.
    QPointer<CreateAccountScreen> watched(page);
    type(page->nameField()->lineEdit(), QStringLiteral("Ann Lee"));
    type(page->emailField()->lineEdit(), QStringLiteral("ann@example.org"));
    type(page->passwordField()->lineEdit(), QStringLiteral("secret-words"));
    // The position puts the click near the row's top left corner. Without it QTest would click the
    // centre.
    QTest::mouseClick(page->consentRow(), Qt::LeftButton, {}, QPoint(4, 4));
    QTest::mouseClick(page->createButton(), Qt::LeftButton);
    ASSERT_TRUE(eventually([this] { return top<CreateAccountVerifyScreen>() != nullptr; }));
    settle();
    auto* verify = top<CreateAccountVerifyScreen>();
    // Boxes count from 1 and each gets its own position as its digit, so the code reads 1, 2, 3
    // and so on. No button is pressed afterwards: filling the last box has to send the code.
    for (int position = 1; position <= kCodeLength; ++position)
    {
        QLineEdit* box = verify->form()->codeWidget()->box(position)->lineEdit();
        box->setFocus();
        QTest::keyClicks(box, QString::number(position));
    }
    ASSERT_TRUE(eventually([this] { return top<CommunityUpdateScreen3>() != nullptr; }));
    settle();
    QTest::mouseClick(top<CommunityUpdateScreen3>()->bottom()->textButton(), Qt::LeftButton);
    settle();
    ASSERT_NE(top<CommunityUpdateScreen4>(), nullptr);
    QTest::mouseClick(top<CommunityUpdateScreen4>()->bottom()->textButton(), Qt::LeftButton);
    // The page may be deleted or just taken out of the navigator, and either counts as closed.
    ASSERT_TRUE(eventually([&] { return !watched || !navigator.isAncestorOf(watched); }));
    settle();
    EXPECT_EQ(navigator.routeCount(), 1);
}

TEST_F(CommunityUpdateTest, TheJoinCardOpensSignInAfterItsEventAndSignUpWithout)
{
    TestScreenFactory screens = accountScreens();
    // This loop takes pictures and checks no texts. The language is set before the card is built.
    for (const auto language : {QLocale::English, QLocale::German})
    {
        appContext().setLocale(QLocale(language));
        auto* holder = new QWidget();
        auto* column = new QVBoxLayout(holder);
        column->setContentsMargins(20, 80, 20, 20);
        column->addWidget(new ProfileCreationCard(screens));
        column->addStretch(1);
        open(holder);
        screenshot(language == QLocale::English ? QStringLiteral("profile_join_card")
                                                : QStringLiteral("profile_join_card_de"));
        navigator.pop();
        settle();
    }
    // The loop ends in German, so English has to be set again before the titles are compared.
    appContext().setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    auto* holder = new QWidget();
    auto* card = new ProfileCreationCard(screens, holder);
    open(holder);
    EXPECT_EQ(card->createAccountButton()->title(), QStringLiteral("Create Account"));
    EXPECT_EQ(card->logInButton()->text(), QStringLiteral("Log In"));
    QTest::mouseClick(card->logInButton(), Qt::LeftButton);
    settle();
    EXPECT_NE(top<LoginScreen>(), nullptr);
    EXPECT_EQ(eventCount(QStringLiteral("log_in_tapped")), 1);
    navigator.pop();
    settle();
    // The total is compared, not one event name, so an event of any kind logged by the tap or by
    // the opening page fails the test.
    const int events = int(m_events.size());
    QTest::mouseClick(card->createAccountButton(), Qt::LeftButton);
    settle();
    EXPECT_NE(top<CreateAccountScreen>(), nullptr);
    EXPECT_EQ(int(m_events.size()), events);
}

} // namespace
} // namespace kadenzo::test
