// The user model: the staff test and its memory, and the unread flag
// against the loopback server.
#include "security/security_fixture.h"
#include "services/api/profile_api_service.h"
#include "support/wait.h"

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

User userWithEmail(std::optional<QString> email)
{
    User user;
    user.email = std::move(email);
    user.verified = 1;
    return user;
}

TEST(UserModelStaff, OnlyTheExactSuffixMarksStaff)
{
    ASSERT_EQ(UserModel::staffEmailSuffix().size(), 12);
    const QString suffix = UserModel::staffEmailSuffix();
    struct Row
    {
        std::optional<QString> email;
        bool staff;
    };
    const Row rows[] = {
        {QStringLiteral("jane") + suffix, true},
        {suffix, true},
        {QStringLiteral("jane") + suffix.toUpper(), false},
        {QStringLiteral("jane") + suffix + QStringLiteral(".evil.org"), false},
        {suffix.left(11), false},
        {QStringLiteral("a@b.io"), false},
        {QString(), false},
        {std::nullopt, false},
    };
    for (const Row& row : rows)
    {
        UserModel model;
        model.setUser(userWithEmail(row.email));
        EXPECT_EQ(model.isKadenzoAccount(), row.staff)
            << row.email.value_or(QStringLiteral("<none>")).toStdString();
    }
    UserModel nobody;
    EXPECT_FALSE(nobody.isKadenzoAccount());
}

TEST(UserModelStaff, AnotherSignInIsAskedAfreshEvenWithoutAReaderBetween)
{
    UserModel model;
    model.setUser(userWithEmail(QStringLiteral("jane") + UserModel::staffEmailSuffix()));
    ASSERT_TRUE(model.isKadenzoAccount());
    // Signed out and in as someone else, nothing asking in between.
    model.clear();
    model.setUser(userWithEmail(QStringLiteral("ringo@example.org")));
    EXPECT_FALSE(model.isKadenzoAccount());
    // And back: the staff address is known again.
    model.clear();
    EXPECT_FALSE(model.isKadenzoAccount());
    model.setUser(userWithEmail(QStringLiteral("jo") + UserModel::staffEmailSuffix()));
    EXPECT_TRUE(model.isKadenzoAccount());
}

class UserModelUnreadTest : public SecurityFixture
{
protected:
    void answerUnread(bool unread)
    {
        m_server.Route("/users/self", answer(200, QByteArray::fromStdString(
                                                      userAnswer({{"hasUnreadMessages", unread}}).dump())));
        await(userApi().getUser(userModels()));
    }
    int changes = 0;
};

TEST_F(UserModelUnreadTest, AnAnswerWithoutUnreadMessagesKeepsTheDotAndTheReaderClearsIt)
{
    storeTokens(QStringLiteral("access"), 3600);
    userApi().setUserReadDelayMs(0);
    answerUnread(true);
    ASSERT_TRUE(m_userModel.hasUnreadNotifications());
    answerUnread(false);
    EXPECT_TRUE(m_userModel.hasUnreadNotifications());

    m_server.Route("/users/self/notification", answer(200, "{}"));
    QObject::connect(&m_userModel, &StateModel::changed, [this] { ++changes; });
    ProfileApiService profiles(api());
    m_userModel.resetNotificationBubble(profiles);
    // Cleared at once, before the server has answered.
    EXPECT_FALSE(m_userModel.hasUnreadNotifications());
    EXPECT_EQ(changes, 1);
    ASSERT_TRUE(
        QTest::qWaitFor([this] { return !m_server.RequestsFor("/users/self/notification").isEmpty(); }));
    const auto request = m_server.RequestsFor("/users/self/notification").last();
    EXPECT_EQ(request.method, "POST");
    EXPECT_TRUE(request.headers.contains("authentication"));
}

TEST_F(UserModelUnreadTest, TheDotClearsOfflineAndWithTheSignOutReset)
{
    storeTokens(QStringLiteral("access"), 3600);
    userApi().setUserReadDelayMs(0);
    answerUnread(true);
    goOffline();
    ProfileApiService profiles(api());
    m_userModel.resetNotificationBubble(profiles);
    EXPECT_FALSE(m_userModel.hasUnreadNotifications());

    m_userModel.setHasUnreadNotifications(true);
    m_userModel.clear();
    EXPECT_FALSE(m_userModel.hasUnreadNotifications());
    EXPECT_FALSE(m_userModel.user().has_value());
}

} // namespace
} // namespace kadenzo::test
