// The language page against the loopback server. The settings screen that
// opens it in the app is hosted here by the test's navigator.
#include "account/account_screen_fixture.h"
#include "models/state/language_model.h"
#include "screens/account/languages_screen.h"
#include "services/analytics/analytics_controller.h"
#include "support/course_answers.h"
#include "utils/context/app_context.h"
#include "widgets/feedback/kadenzo_progress_indicator.h"
#include "widgets/inputs/kadenzo_picker.h"
#include "widgets/page/page_scaffold.h"
#include "widgets/page/styled_label.h"

#include <QListWidget>

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

// Changes the language through the page and checks what follows from it: the stored code, the
// header on later requests, the reloaded data and the logged event. A test first settles who the
// user is, a guest or one signed in through `signInVerified`, then opens the page and calls
// `chooseLanguage`. The reload runs on after that call, so the tests wait for `isLoading` to turn
// false before they read the final state. Requests are counted on the loopback server, and the
// language event's parameters are gathered in `languageEvents`.
class LanguagesScreenTest : public AccountScreenFixture
{
protected:
    LanguagesScreenTest()
    {
        // The page is given `account`, so the client has to be set there before `openPage` runs.
        account.api = &api();
        appContext().analytics().setEventObserver(
            [this](const QString& name, const AnalyticsParameters& parameters)
            {
                m_events.append(name);
                if (name == QStringLiteral("update_language_tapped"))
                {
                    languageEvents.append(parameters);
                }
            });
    }
    // The observer captures `this`; left in place it would write into a destroyed test object.
    void TearDown() override { appContext().analytics().setEventObserver({}); }
    LanguagesScreen* openPage()
    {
        page = open(new LanguagesScreen(language, account));
        return page;
    }
    void signInVerified()
    {
        // The order matters: the token has to be stored and the answers in place before the user
        // is read.
        storeTokens(QStringLiteral("access-1"), 3600);
        serveUserData();
        await(userApi().getUser(userModels()));
        // The model reads the stored user back a little after the read ends.
        ASSERT_TRUE(eventually([this] { return m_userModel.hasVerifiedUser(); }));
        // Drops the requests made while signing in, so that later counts cover just what the
        // language change causes.
        m_server.ClearRequests();
    }
    QByteArray header(const QByteArray& path, const QByteArray& name) const
    {
        const auto requests = m_server.RequestsFor(path);
        return requests.isEmpty() ? QByteArray("<none>") : requests.last().headers.value(name, "<absent>");
    }

    LanguageModel language{m_preferences};
    LanguagesScreen* page = nullptr;
    QList<AnalyticsParameters> languageEvents;
};

TEST_F(LanguagesScreenTest, FollowingTheSystemShowsItsLanguageAndChoosingItStoresIt)
{
    openPage();
    EXPECT_EQ(page->picker()->selectedText(), QStringLiteral("English"));
    serveUserData();
    // English was shown already, but only because the system uses it. Choosing it makes it an
    // explicit choice, so it is stored and logged even though the event goes from "en" to "en".
    page->chooseLanguage(QStringLiteral("English"));
    ASSERT_TRUE(eventually([this] { return !page->isLoading(); }));
    EXPECT_EQ(m_preferences.getString(QStringLiteral("language")), QStringLiteral("en"));
    ASSERT_EQ(languageEvents.size(), 1);
    EXPECT_EQ(languageEvents[0], (AnalyticsParameters{{QStringLiteral("from"), QStringLiteral("en")},
                                                      {QStringLiteral("to"), QStringLiteral("en")}}));

    // Choosing the explicit choice again does nothing at all.
    m_server.ClearRequests();
    page->chooseLanguage(QStringLiteral("English"));
    // Checked without waiting: the repeated choice must not start the loader at all.
    EXPECT_FALSE(page->isLoading());
    EXPECT_TRUE(flushEvents());
    EXPECT_EQ(languageEvents.size(), 1);
    EXPECT_EQ(m_server.RequestsFor("/courses").size(), 0);
    EXPECT_EQ(m_server.RequestsFor("/users/self").size(), 0);
}

TEST_F(LanguagesScreenTest, AVerifiedUserReloadsUnderTheLoaderWithTheNewHeaderOnTheAuthenticatedClientOnly)
{
    signInVerified();
    TestHttpServer::Response held =
        answer(200, QByteArray::fromStdString(userAnswer({{"selectedDrumKitId", 5}}).dump()));
    // Holding back the user's answer keeps the reload running while the test looks at the loader
    // and tries to go back.
    held.hold = true;
    m_server.Route("/users/self", held);
    openPage();
    EXPECT_TRUE(page->scaffold()->leadingControl()->isVisible());
    page->chooseLanguage(QStringLiteral("German"));
    // Once the request has reached the server, the reload is certainly under way.
    ASSERT_TRUE(eventually([this] { return m_server.RequestsFor("/users/self").size() == 1; }));
    EXPECT_TRUE(page->isLoading());
    EXPECT_FALSE(page->scaffold()->leadingControl()->isVisible());
    EXPECT_TRUE(page->loadingLabel()->isVisible());
    // The back request is refused while the reload runs.
    EXPECT_TRUE(navigator.handleBack());
    settle();
    EXPECT_EQ(navigator.currentPage(), page);
    screenshot(QStringLiteral("languages_loading"));

    m_server.ReleaseHeld();
    ASSERT_TRUE(eventually([this] { return !page->isLoading(); }));
    EXPECT_TRUE(page->scaffold()->leadingControl()->isVisible());
    EXPECT_EQ(header("/users/self", "language"), "de");
    EXPECT_EQ(m_preferences.getString(QStringLiteral("language")), QStringLiteral("de"));
    // Reading the user again for a new language must not be logged as another sign-in.
    EXPECT_EQ(eventCount(QStringLiteral("logged_in")), 0);
    EXPECT_EQ(m_server.RequestsFor("/courses").size(), 1);
    ASSERT_EQ(languageEvents.size(), 1);
    EXPECT_EQ(languageEvents[0].value(0).second, QStringLiteral("en"));
    EXPECT_EQ(languageEvents[0].value(1).second, QStringLiteral("de"));

    // The plain client keeps the header it was made with.
    m_server.Route("/security/reset-password-step1", answer(200, R"({"vid":"v"})"));
    // This request goes out without a sign-in and so shows what the plain client sends after the
    // language has changed.
    await(security().verifyEmailAccount(VerifyAccountRequest{QStringLiteral("a@b.c")},
                                        VerifyAccountType::forgotPassword));
    EXPECT_NE(header("/security/reset-password-step1", "language"), "de");
}

TEST_F(LanguagesScreenTest, AGuestReloadsTheCoursesAndTooltipsAndAFailureIsNotReported)
{
    // No tokens are stored in this test, which makes the user a guest: the courses and tooltips
    // are loaded, the user is not.
    serveUserData();
    openPage();
    page->chooseLanguage(QStringLiteral("Spanish"));
    ASSERT_TRUE(eventually([this] { return !page->isLoading(); }));
    EXPECT_EQ(m_server.RequestsFor("/courses").size(), 1);
    EXPECT_EQ(m_server.RequestsFor("/tooltips").size(), 1);
    EXPECT_EQ(m_server.RequestsFor("/users/self").size(), 0);
    EXPECT_EQ(language.languageCode(), QStringLiteral("es"));

    // Only the courses fail now. The new language is kept all the same, and the loader still ends.
    m_server.Route("/courses", answer(500, "down"));
    page->chooseLanguage(QStringLiteral("Portuguese"));
    ASSERT_TRUE(eventually([this] { return !page->isLoading(); }));
    EXPECT_EQ(language.languageCode(), QStringLiteral("pt"));
    EXPECT_EQ(navigator.currentPage(), page);
}

TEST_F(LanguagesScreenTest, AReloadWhileOfflineKeepsTheUserTheCoursesAndTheSignIn)
{
    signInVerified();
    m_server.Route("/courses",
                   answer(200, QByteArray::fromStdString(nlohmann::json::array({courseAnswer()}).dump())));
    await(security().fetchUserData(models(), false));
    // These counts guard the comparison further down: with empty tables, unchanged rows would
    // prove nothing.
    ASSERT_EQ(count("users"), 1);
    ASSERT_EQ(count("courses"), 1);
    ASSERT_EQ(m_courses.courses().size(), 1);
    // Whole rows are kept, so a change in a single column shows up and not just a lost row.
    const auto usersBefore = query("SELECT * FROM users");
    const auto coursesBefore = query("SELECT * FROM courses");

    goOffline();
    openPage();
    page->chooseLanguage(QStringLiteral("German"));
    // The loader has to end without a network too, or the user could not leave the page.
    ASSERT_TRUE(eventually([this] { return !page->isLoading(); }));
    EXPECT_EQ(m_preferences.getString(QStringLiteral("language")), QStringLiteral("de"));
    EXPECT_EQ(query("SELECT * FROM users"), usersBefore);
    EXPECT_EQ(query("SELECT * FROM courses"), coursesBefore);
    EXPECT_EQ(m_courses.courses().size(), 1);
    EXPECT_TRUE(m_userModel.hasVerifiedUser());
    EXPECT_EQ(navigator.currentPage(), page);

    // What a restart reads: the stored sign-in and the users row.
    EXPECT_TRUE(signInStored());
    // A new model holds nothing from memory, so a verified user in it can only come from what was
    // stored.
    UserModel restarted;
    await(users().updateUserModel(&restarted, nullptr, nullptr));
    EXPECT_TRUE(restarted.hasVerifiedUser());
}

TEST_F(LanguagesScreenTest, NamesAreWrittenInTheUiLanguage)
{
    // Set before the page opens, and held in a named variable so that it lasts until the end of
    // the test.
    const ContextLanguage german(QLocale::German);
    openPage();
    page->picker()->setOpen(true);
    settle();
    ASSERT_NE(page->picker()->menu(), nullptr);
    QStringList items;
    for (int i = 0; i < page->picker()->menu()->count(); ++i)
    {
        items.append(page->picker()->menu()->item(i)->text());
    }
    // Comparing the lists fixes the order and the number of the languages as well as their names.
    EXPECT_EQ(items,
              (QStringList{QStringLiteral("Englisch"), QStringLiteral("Deutsch"), QStringLiteral("Spanisch"),
                           QStringLiteral("Japanisch"), QStringLiteral("Portugiesisch")}));
    screenshot(QStringLiteral("languages_picker_german_names"));
}

} // namespace
} // namespace kadenzo::test
