/*
 * Checks the settings page against a scripted test server: the rows it shows for each kind of
 * user, the pages they open, and what is left after a replayed guide, a sign-out or a privacy
 * change. A test puts a user into the registry's model, opens the page on that same registry,
 * presses rows, and then compares page, model, preferences, toasts and received requests. Routes
 * have to be set before the press that sends. A held answer keeps a request running, so that the
 * page can be examined or pressed again meanwhile.
 */
#include "account/settings_screen_fixture.h"
#include "models/state/drum_kit_model.h"
#include "models/state/onboarding_model.h"
#include "screens/account_settings/profile_list_screen.h"
#include "screens/courses/cache_screen.h"
#include "services/startup/package_info.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/dialogs/user_action_dialog.h"
#include "widgets/inputs/kadenzo_switch.h"
#include "widgets/page/elided_label.h"

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

using Type = SettingsButtonType;

// What is compared of a row. The type is the row's place in its block: top opens one, bottom
// closes it.
struct Row
{
    QString title;
    Type type;
    bool arrow;
};

class SettingsScreenTest : public SettingsScreenFixture
{
protected:
    // Keeps the order of the page, which is part of what is checked.
    static QList<Row> shownRows(SettingsScreen* page)
    {
        QList<Row> rows;
        for (SettingsButton* row : page->rows())
        {
            // isHidden reports whether the arrow itself was hidden, so the result does not depend
            // on the page being on screen.
            rows.append({row->options().title, row->options().type,
                         row->disclosureArrow() != nullptr && !row->disclosureArrow()->isHidden()});
        }
        return rows;
    }
    QList<Row> generalRows(bool devTools) const
    {
        QList<Row> rows;
        if (devTools)
        {
            rows.append({QStringLiteral("Dev Tools"), Type::top, true});
        }
        // With Dev Tools above it the Tutorial row no longer opens the block and moves from top to
        // center.
        rows.append({QStringLiteral("Tutorial"), devTools ? Type::center : Type::top, true});
        rows.append({QStringLiteral("Appearance"), Type::center, true});
        rows.append({QStringLiteral("Volume Settings"), Type::center, true});
        rows.append({QStringLiteral("Audio Settings"), Type::center, true});
        rows.append({QStringLiteral("Languages"), Type::center, true});
        rows.append({QStringLiteral("Version ") + package.version, Type::bottom, true});
        return rows;
    }
    // Two blocks, the second of which is left open: it ends in a center row because the Privacy
    // Policy row of closingRows continues it. Public Account has no arrow, as it carries the
    // switch.
    static QList<Row> signedInRows()
    {
        return {{QStringLiteral("Email"), Type::top, true},
                {QStringLiteral("Password"), Type::center, true},
                {QStringLiteral("Delete Account"), Type::center, true},
                {QStringLiteral("Log Out"), Type::bottom, true},
                {QStringLiteral("Public Account"), Type::top, false},
                {QStringLiteral("Sent Follow Requests"), Type::center, true},
                {QStringLiteral("Muted Profiles"), Type::center, true},
                {QStringLiteral("Blocked Profiles"), Type::center, true}};
    }
    static QList<Row> closingRows(bool verified)
    {
        // For a verified user this row continues the block begun by Public Account; for others it
        // opens a block of its own.
        return {{QStringLiteral("Privacy Policy"), verified ? Type::center : Type::top, true},
                {QStringLiteral("Terms of Use"), Type::bottom, true},
                {QStringLiteral("Setup Help"), Type::top, true},
                {QStringLiteral("FAQ Page"), Type::center, true},
                {QStringLiteral("Contact Us"), Type::bottom, true}};
    }
    static void expectRows(const QList<Row>& shown, const QList<Row>& expected)
    {
        // Stops here on a different count, so the loop cannot read past the end of the shorter
        // list.
        ASSERT_EQ(shown.size(), expected.size());
        for (qsizetype i = 0; i < shown.size(); ++i)
        {
            // Names the expected row in a failure, as the positions alone say little.
            SCOPED_TRACE(expected[i].title.toStdString());
            EXPECT_EQ(shown[i].title, expected[i].title);
            EXPECT_EQ(shown[i].type, expected[i].type);
            EXPECT_EQ(shown[i].arrow, expected[i].arrow);
        }
    }
    // A card that was never built and one that is hidden both count as absent.
    bool hasCallToAction(SettingsScreen* page) const
    {
        auto* card = page->findChild<QWidget*>(QStringLiteral("SettingsCallToActionWidget"));
        return card && !card->isHidden();
    }
    // Clicks the switch itself; the tests also press its row, which sets off the same change.
    void flipSwitch(SettingsScreen* page)
    {
        ASSERT_NE(page->publicSwitch(), nullptr);
        QTest::mouseClick(page->publicSwitch(), Qt::LeftButton);
    }
    // Every body sent to this path in order of arrival, not just those of the switch: a profile
    // saved directly through the API shows up here too.
    QList<nlohmann::json> privacyBodies() const
    {
        QList<nlohmann::json> sent;
        for (const QByteArray& body : bodies("/users/self"))
        {
            sent.append(nlohmann::json::parse(body.toStdString()));
        }
        return sent;
    }
};

TEST_F(SettingsScreenTest, TheRowsFollowTheUser)
{
    struct Case
    {
        const char* name;
        std::optional<QString> email;
        bool verified;
        bool devToolsBuilt;
    };
    const QString staff = QStringLiteral("jo") + UserModel::staffEmailSuffix();
    // Signed out and unverified are expected to give the same rows. The staff cases separate the
    // two conditions of the Dev Tools row, the address and the developer page being built in.
    const Case cases[] = {
        {"signed out", std::nullopt, false, true},
        {"unverified", QStringLiteral("ringo@example.org"), false, false},
        {"verified", QStringLiteral("ringo@example.org"), true, true},
        {"staff with the developer page", staff, true, true},
        {"staff without it", staff, true, false},
        {"unverified staff", staff, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Cleared first, so that the page built in for one case does not carry over to the next.
        settingsServices.createDevToolsScreen = {};
        if (c.devToolsBuilt)
        {
            settingsServices.createDevToolsScreen = [](ModelRegistry&) -> QWidget*
            {
                auto* page = new QLabel(QStringLiteral("tools"));
                // The name is how the check after the press recognises the page.
                page->setObjectName(QStringLiteral("DevToolsScreen"));
                return page;
            };
        }
        // Takes away the user of the round before; the signed-out case adds none.
        user()->clear();
        if (c.email)
        {
            signIn(*c.email, c.verified);
        }
        SettingsScreen* page = openSettings();
        // Verification plays no part here: unverified staff get the row too. Signed out, the empty
        // email equals no address, so this is false.
        const bool devTools = c.devToolsBuilt && c.email == staff;
        QList<Row> expected = generalRows(devTools);
        if (c.verified)
        {
            expected.append(signedInRows());
        }
        expected.append(closingRows(c.verified));
        expectRows(shownRows(page), expected);
        EXPECT_EQ(hasCallToAction(page), !c.verified);
        if (c.verified)
        {
            auto* email = qobject_cast<ElidedLabel*>(page->row(QStringLiteral("Email"))->trailing());
            ASSERT_NE(email, nullptr);
            EXPECT_EQ(email->text(), *c.email);
        }
        // Compared as a std::string, because == on two char pointers would compare addresses.
        if (std::string(c.name) == "signed out")
        {
            EXPECT_EQ(page->row(QStringLiteral("Version ") + package.version)->options().subtitle,
                      QStringLiteral("(") + package.buildNumber + QStringLiteral(")"));
            screenshot(QStringLiteral("settings_signed_out"));
        }
        if (std::string(c.name) == "verified")
        {
            screenshot(QStringLiteral("settings_verified"));
        }
        if (devTools)
        {
            screenshot(QStringLiteral("settings_staff"));
            press(page->row(QStringLiteral("Dev Tools")));
            settle();
            ASSERT_NE(navigator.currentPage(), nullptr);
            EXPECT_EQ(navigator.currentPage()->objectName(), QStringLiteral("DevToolsScreen"));
            // Two pops are needed in this case, one for the developer page here and one for the
            // settings page below.
            navigator.pop();
            settle();
        }
        navigator.pop();
        settle();
    }
}

TEST_F(SettingsScreenTest, RowsOpenTheirPages)
{
    signIn();
    SettingsScreen* page = openSettings();
    press(page->row(QStringLiteral("Version ") + package.version));
    settle();
    EXPECT_NE(top<CacheScreen>(), nullptr);
    // Back to the settings page, whose rows are pressed again.
    navigator.pop();
    settle();
    press(page->row(QStringLiteral("Muted Profiles")));
    settle();
    auto* list = top<ProfileListScreen>();
    ASSERT_NE(list, nullptr);
    // The class alone would not tell which list was opened, so the type is checked as well.
    EXPECT_EQ(list->type(), ProfileListType::mutedUsers);
}

TEST_F(SettingsScreenTest, TheTutorialRowReplaysTheGuide)
{
    SettingsScreen* page = openSettings();
    press(page->row(QStringLiteral("Tutorial")));
    settle();
    // Searched for anywhere below the navigator, so it is found even if it is not the current page
    // itself.
    auto* guide = navigator.findChild<QWidget*>(QStringLiteral("OnboardingScreen"));
    ASSERT_NE(guide, nullptr);
    // The mark is set while the replay runs and has to be taken back when the guide is left.
    EXPECT_EQ(m_preferences.getBool(QStringLiteral("TutorialFromMore")), true);
    // The guide may take several steps to leave. The second condition keeps the loop from popping
    // the settings page while the guide's widget still exists but is no longer shown.
    while (navigator.findChild<QWidget*>(QStringLiteral("OnboardingScreen")) != nullptr &&
           navigator.currentPage() != page)
    {
        navigator.pop();
        settle();
    }
    EXPECT_EQ(m_preferences.getBool(QStringLiteral("TutorialFromMore")), false);
}

// The replayed guide starts without finger drumming. Left before its end it
// gives the user back the input they had; finished, what the guide set up
// stays (the pads switched on without a device, off for a device).
struct ReplayCase
{
    // Becomes part of the test's name, so it has to be unique and made of letters, digits and
    // underscores.
    const char* label;
    bool onBefore;
    // What the user did in the guide: went through the finger-drumming
    // page (which switches finger drumming on), and finished the guide.
    bool visitedFingerDrumming;
    bool finished;
    // Expected both in the drum kit model and in the stored preference.
    bool onAfter;
};

// Each case runs on a new fixture, so neither the registry nor its models carry over from one
// ending to the next.
class TutorialReplayTest : public SettingsScreenTest, public testing::WithParamInterface<ReplayCase>
{
};

TEST_P(TutorialReplayTest, TheGuideLeftEarlyKeepsTheInputAndAFinishedOneKeepsItsChoice)
{
    const ReplayCase& replay = GetParam();
    // Provided before the first get, and on the same preferences the test reads at the end, so a
    // switch made in the model can be checked in storage.
    registry.provide<DrumKitModel>(
        [this]
        {
            DrumKitModel::Services kitServices;
            kitServices.preferences = &m_preferences;
            return std::make_unique<DrumKitModel>(kitServices);
        });
    registry.provide<OnboardingModel>(
        [this] { return std::make_unique<OnboardingModel>(m_preferences, false, false); });
    DrumKitModel* kit = registry.get<DrumKitModel>();
    // Set before the guide opens, since this is the input that leaving early has to bring back.
    kit->toggleFingerDrummingWithValue(replay.onBefore);
    SettingsScreen* page = openSettings();

    press(page->row(QStringLiteral("Tutorial")));
    settle();
    ASSERT_NE(navigator.findChild<QWidget*>(QStringLiteral("OnboardingScreen")), nullptr);
    // Holds for all cases: where the pads were on, opening the guide has switched them off.
    EXPECT_FALSE(kit->fingerDrummingEnabled());
    if (replay.visitedFingerDrumming)
    {
        // A plain toggle switches them on, because they are off at this point.
        kit->toggleFingerDrumming();
    }
    if (replay.finished)
    {
        // Finishes through the model and not by paging through the guide; the guide itself is then
        // left by the loop below.
        registry.get<OnboardingModel>()->finishOnboarding(QStringLiteral("test"), false);
    }
    while (navigator.findChild<QWidget*>(QStringLiteral("OnboardingScreen")) != nullptr &&
           navigator.currentPage() != page)
    {
        navigator.pop();
        settle();
    }

    EXPECT_EQ(kit->fingerDrummingEnabled(), replay.onAfter);
    EXPECT_EQ(m_preferences.getBool(QStringLiteral("drumPadsEnabled")), replay.onAfter);
}

// Leaving early must give onBefore, finishing must give visitedFingerDrumming. In every case the
// two differ, so following the wrong rule fails: leftEarlyWithPadsOn goes on, off in the guide, on
// again, while finishedWithADevice goes on, off, and stays off.
INSTANTIATE_TEST_SUITE_P(Endings, TutorialReplayTest,
                         testing::Values(ReplayCase{"leftEarlyWithPadsOn", true, false, false, true},
                                         ReplayCase{"leftEarlyAfterThePadsPage", false, true, false, false},
                                         ReplayCase{"finishedWithADevice", true, false, true, false},
                                         ReplayCase{"finishedWithoutADevice", false, true, true, true}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(SettingsScreenTest, SignOutResetsOnlyOnceTheServerAccepts)
{
    signIn();
    m_preferences.setString(QStringLiteral("language"), QStringLiteral("de"));
    SettingsScreen* page = openSettings();

    // Offline: the veil, then the toast; still signed in.
    goOffline();
    press(page->row(QStringLiteral("Log Out")));
    // True as soon as the press returns, before any answer could have been handled.
    EXPECT_TRUE(page->isSigningOut());
    EXPECT_TRUE(page->veil()->isVisible());
    screenshot(QStringLiteral("settings_signing_out"));
    // The veil goes away on failure too, otherwise the page would stay blocked.
    ASSERT_TRUE(eventually([page] { return !page->isSigningOut(); }));
    EXPECT_FALSE(page->veil()->isVisible());
    EXPECT_EQ(toasts, QStringList{QStringLiteral(
                          "You are offline. Internet connection is required to edit your profile.")});
    // The tokens are kept until the server accepts, so the user can simply try again.
    EXPECT_TRUE(signInStored());
    EXPECT_NE(page->row(QStringLiteral("Log Out")), nullptr);
    // The tap is counted, not the sign-out: the attempt failed and still leaves one event.
    EXPECT_EQ(eventCount(QStringLiteral("log_out_tapped")), 1);
}

// Nothing of the signed-out account stays: no unread dot, no own profile or
// follow list, and a profile it asked for that is answered later is dropped.
TEST_F(SettingsScreenTest, AnAcceptedSignOutLeavesAGuest)
{
    signIn();
    user()->setHasUnreadNotifications(true);
    m_preferences.setString(QStringLiteral("language"), QStringLiteral("de"));
    FollowModel* follow = registry.get<FollowModel>();
    m_server.Route("/users/self/profile",
                   answer(200, R"({"userId":"a","username":"a","name":"A","following":1})"));
    m_server.Route("/users/self/following/0", answer(200, R"([{"userId":"b","username":"b","name":"B"}])"));
    // Fills the follow model with a profile and a list first; without them the checks for their
    // absence at the end would prove nothing.
    await(follow->startRequest(true));
    await(follow->fetchProfile());
    ASSERT_TRUE(eventually([follow] { return follow->getList(true)->total().has_value(); }));
    TestHttpServer::Response late = answer(200, R"({"userId":"a","username":"a","name":"A"})");
    late.hold = true;
    m_server.Route("/users/self/profile", late);
    auto fetching = follow->fetchProfile();
    // Two profile requests were answered during the set-up, so the third is the one being held.
    ASSERT_TRUE(eventually([this] { return requests("/users/self/profile") == 3; }));

    SettingsScreen* page = openSettings();
    press(page->row(QStringLiteral("Log Out")));
    ASSERT_TRUE(eventually([this] { return !user()->user().has_value(); }));
    ASSERT_TRUE(eventually([page] { return !page->isSigningOut(); }));
    // Released after the sign-out is complete, so the old account's profile arrives at a model
    // that has already been reset.
    m_server.ReleaseHeld();
    // The waiting caller has to get a failure and not the profile of the account that left.
    EXPECT_TRUE(awaitFailure(fetching));
    EXPECT_EQ(requests("/security/signout"), 1);
    // The request still carried the sign-in, so the tokens must not be dropped before it is sent.
    EXPECT_TRUE(authenticated("/security/signout"));
    EXPECT_FALSE(signInStored());
    EXPECT_FALSE(m_preferences.contains(QStringLiteral("language")));
    // The reset does not leave everything blank: the language is gone, but this mark is true
    // afterwards.
    EXPECT_EQ(m_preferences.getBool(QStringLiteral("tried_onboarding")), true);
    // A missing key would read as a question mark, so the entry has to exist after the sign-out.
    EXPECT_EQ(m_preferences.getString(FollowModel::kCachedProfileKey).value_or(QStringLiteral("?")),
              QString());
    EXPECT_FALSE(user()->hasUnreadNotifications());
    EXPECT_FALSE(follow->ownProfile());
    EXPECT_FALSE(follow->getList(true));
    settle();
    // The page stayed open throughout and has changed to the guest's rows by itself.
    EXPECT_EQ(page->row(QStringLiteral("Log Out")), nullptr);
    EXPECT_TRUE(hasCallToAction(page));
    EXPECT_TRUE(toasts.isEmpty());
    screenshot(QStringLiteral("settings_after_sign_out"));
}

TEST_F(SettingsScreenTest, GoingPublicSendsAtOnceAndGoingPrivateAsksFirst)
{
    m_server.Route("/users/self",
                   answer(200, QByteArray::fromStdString(userAnswer({{"hasPrivateProfile", false}}).dump())));
    signIn(QStringLiteral("ringo@example.org"), true, true);
    SettingsScreen* page = openSettings();
    // The switch says public while the user stores private, so the two are opposites: a private
    // profile shows it off.
    EXPECT_FALSE(page->publicSwitch()->value());
    flipSwitch(page);
    ASSERT_TRUE(eventually([page] { return !page->isPrivacyUpdateRunning(); }));
    ASSERT_EQ(privacyBodies().size(), 1);
    const nlohmann::json sent = privacyBodies().first();
    EXPECT_EQ(sent["privateProfile"], false);
    // The body names the fields it does not change and sends them as null. Counting nine of them
    // notices a field that is left out or sent with a value by accident.
    int nulls = 0;
    for (const auto& [key, value] : sent.items())
    {
        nulls += value.is_null() ? 1 : 0;
    }
    EXPECT_EQ(nulls, 9);
    settle();
    EXPECT_TRUE(page->publicSwitch()->value());

    // Private: the dialog; cancelling sends nothing.
    press(page->row(QStringLiteral("Public Account")));
    settle();
    auto* dialog = navigator.findChild<UserActionDialog*>();
    ASSERT_NE(dialog, nullptr);
    screenshot(QStringLiteral("settings_private_dialog"));
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    settle();
    // Still the one request from going public.
    EXPECT_EQ(privacyBodies().size(), 1);
    EXPECT_EQ(user()->user()->hasPrivateProfile, 0);

    // The server's answer is changed before the dialog is confirmed, as the confirmation sends at
    // once.
    m_server.Route("/users/self",
                   answer(200, QByteArray::fromStdString(userAnswer({{"hasPrivateProfile", true}}).dump())));
    press(page->row(QStringLiteral("Public Account")));
    settle();
    dialog = navigator.findChild<UserActionDialog*>();
    ASSERT_NE(dialog, nullptr);
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(eventually([this] { return privacyBodies().size() == 2; }));
    EXPECT_EQ(privacyBodies().last()["privateProfile"], true);
}

TEST_F(SettingsScreenTest, FlipsDuringARequestAreSentAfterIt)
{
    TestHttpServer::Response held =
        answer(200, QByteArray::fromStdString(userAnswer({{"hasPrivateProfile", false}}).dump()));
    // Keeps the first change unanswered while the switch is flipped twice more.
    held.hold = true;
    m_server.Route("/users/self", held);
    signIn(QStringLiteral("ringo@example.org"), true, true);
    SettingsScreen* page = openSettings();
    flipSwitch(page); // public, sent
    ASSERT_TRUE(eventually([this] { return requests("/users/self") == 1; }));
    flipSwitch(page); // private again, after the dialog
    settle();
    // Going private asks first even while a request is running.
    QTest::mouseClick(navigator.findChild<UserActionDialog*>()->confirmButton(), Qt::LeftButton);
    settle();
    flipSwitch(page); // and public: the value the user ends with
    settle();
    // The later flips are remembered but not sent yet.
    EXPECT_EQ(requests("/users/self"), 1);
    // Set for a possible second request, which would then be answered at once and show up in the
    // count below.
    m_server.Route("/users/self",
                   answer(200, QByteArray::fromStdString(userAnswer({{"hasPrivateProfile", false}}).dump())));
    m_server.ReleaseHeld();
    ASSERT_TRUE(eventually([page] { return !page->isPrivacyUpdateRunning(); }));
    // Gives a follow-up request the chance to go out; without this the count could be taken too
    // early.
    EXPECT_TRUE(flushEvents());
    // The flips went public, private, public, and the answer says public too, so there is nothing
    // left to send.
    EXPECT_EQ(requests("/users/self"), 1);
    EXPECT_EQ(user()->user()->hasPrivateProfile, 0);

    // A flip that ends elsewhere than the answer goes out after it.
    held = answer(200, QByteArray::fromStdString(userAnswer({{"hasPrivateProfile", true}}).dump()));
    held.hold = true;
    m_server.Route("/users/self", held);
    press(page->row(QStringLiteral("Public Account")));
    settle();
    QTest::mouseClick(navigator.findChild<UserActionDialog*>()->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(eventually([this] { return requests("/users/self") == 2; }));
    // Needs no dialog, as it goes public.
    flipSwitch(page); // public while private is on its way
    // Replaced before the release, because the follow-up is sent once the held answer is in and
    // must get this one.
    m_server.Route("/users/self",
                   answer(200, QByteArray::fromStdString(userAnswer({{"hasPrivateProfile", false}}).dump())));
    m_server.ReleaseHeld();
    // Private was answered but public is wanted, so a third request has to follow. Waiting for it
    // first makes sure that the end of the update below is the end of both.
    ASSERT_TRUE(eventually([this] { return requests("/users/self") == 3; }));
    ASSERT_TRUE(eventually([page] { return !page->isPrivacyUpdateRunning(); }));
    EXPECT_EQ(privacyBodies().last()["privateProfile"], false);
    EXPECT_EQ(user()->user()->hasPrivateProfile, 0);
}

TEST_F(SettingsScreenTest, ARefusedPrivacyChangeIsPutBack)
{
    m_server.Route("/users/self", answer(500, errorBody("server-error", 500)));
    signIn(QStringLiteral("ringo@example.org"), true, true);
    SettingsScreen* page = openSettings();
    flipSwitch(page);
    ASSERT_TRUE(eventually([page] { return !page->isPrivacyUpdateRunning(); }));
    settle();
    // The model returns to private along with the switch; if just the switch went back, the next
    // save would make the profile public.
    EXPECT_EQ(user()->user()->hasPrivateProfile, 1);
    EXPECT_FALSE(page->publicSwitch()->value());
    EXPECT_EQ(toasts, QStringList{QStringLiteral(
                          "You are offline. Internet connection is required to edit your profile.")});

    // The next save of the profile carries the restored value.
    m_server.Route("/users/self", answer(200, QByteArray::fromStdString(userAnswer().dump())));
    UpdateUserRequest rename;
    rename.newName = QStringLiteral("Ringo");
    // Taken from the model, so a value left over from the refused change would be sent along with
    // the new name.
    rename.privateProfile = user()->user()->hasPrivateProfile == 1;
    // Saved directly through the API, without the page, so the check rests on the model alone.
    await(userApi().updateUser(UserModels{user(), &m_drumKitModel, &m_notesModel}, rename));
    EXPECT_EQ(privacyBodies().last()["privateProfile"], true);
}

} // namespace
} // namespace kadenzo::test
