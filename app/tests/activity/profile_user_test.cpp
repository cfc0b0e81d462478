// The stored form of a profile: key order, nulls, and a read-back that
// equals what was written.
#include "models/classes/profile_user.h"
#include "services/api/reading_failure.h"

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

// The response's followers and following become the profile's followersCount and followingCount.
// Fields left unset here show up in the stored form as null for the location and full picture, and
// as false for the remaining flags.
ProfileUser someone()
{
    ProfileResponse response;
    response.userId = QStringLiteral("u1");
    response.username = QStringLiteral("ann");
    response.name = QStringLiteral("Ann");
    response.followedByMe = true;
    response.profileThumbnailUrl = QStringLiteral("https://example.org/t.png");
    response.followers = 12;
    response.following = 3;
    return ProfileUser::from(response);
}

TEST(ProfileUserTest, TheStoredFormHasEveryKeyInOrder)
{
    ProfileUser user = someone();
    EXPECT_FALSE(user.timeCreated);
    EXPECT_EQ(user.toJson().toStdString(),
              R"({"id":"u1","username":"ann","name":"Ann","location":null,"timeCreated":null,)"
              R"("profileThumbnailUrl":"https://example.org/t.png","profilePictureUrl":null,)"
              R"("followsMe":false,"followedByMe":true,"followRequested":false,"blockedByMe":false,)"
              R"("mutedByMe":false,"requestedToFollow":false,"hasPrivateProfile":false,"me":false,)"
              R"("followers":12,"following":3})");
    // A default profile has no value for any of the 17 keys, so even flags and counts are written
    // as null. Unset thus stays distinct from false and 0.
    EXPECT_EQ(ProfileUser().toJson().count(QStringLiteral("null")), 17);
}

TEST(ProfileUserTest, AStoredProfileReadsBackAsWritten)
{
    ProfileUser user = someone();
    // The 250 milliseconds matter: a stored form cut to whole seconds would fail the time
    // comparison below.
    user.timeCreated = QDateTime(QDate(2025, 5, 4), QTime(10, 20, 30, 250), Qt::UTC);
    user.activity = ProfileActivityResponse{};
    const ProfileUser back = ProfileUser::fromJson(user.toJson());
    EXPECT_EQ(back.followersCount, 12);
    EXPECT_EQ(back.followingCount, 3);
    EXPECT_EQ(back.timeCreated, user.timeCreated);
    EXPECT_EQ(back.toJson(), user.toJson());
    // The activity summary is not part of the stored form.
    EXPECT_FALSE(back.activity);

    // The other 16 keys are absent here, and they read the same as an explicit null.
    const ProfileUser empty = ProfileUser::fromJson(QStringLiteral(R"({"id":null})"));
    EXPECT_EQ(empty.toJson(), ProfileUser().toJson());
}

TEST(ProfileUserTest, WrongTypesAndUnreadableTimesFailTheReading)
{
    // A time can fail by its type or by its text, a count and a flag by their type, and the last
    // two texts because the root is no object or no JSON at all.
    for (const char* text : {R"({"timeCreated":5})", R"({"timeCreated":"yesterday"})",
                             R"({"followers":"12"})", R"({"me":1})", R"([])", "not json"})
    {
        EXPECT_THROW(ProfileUser::fromJson(QString::fromUtf8(text)), ReadingFailure) << text;
    }
}

} // namespace
} // namespace kadenzo::test
