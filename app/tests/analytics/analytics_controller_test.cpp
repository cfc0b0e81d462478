// The controller: which events reach the client, and the envelope of each.
#include "collector.h"
#include "staff_user_model.h"

#include "models/provider/model_registry.h"
#include "services/analytics/analytics_controller.h"
#include "services/analytics/measurement_client.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

// Tests build their controllers as locals, so each one is destroyed before the registry and
// collector it was set up with.
class AnalyticsControllerTest : public testing::Test
{
protected:
    AnalyticsControllerTest()
    {
        // The factory captures the fixture and reads `staff` when the registry calls it, not here,
        // so a test may still change the flag after construction.
        registry.provide<UserModel>([this] { return std::make_unique<StaffUserModel>(staff); });
        registry.setRootUiExists(true);
    }

    // Whether an event logged now reaches the client's queue.
    bool logReachesTheClient(AnalyticsController& controller)
    {
        // The controller must have a client, since it is dereferenced unchecked. Nothing here runs
        // the event loop between the two counts, so the queue is compared directly around the one
        // call.
        const auto before = controller.client()->queuedHits();
        controller.logEvent("support_email_tapped");
        return controller.client()->queuedHits() == before + 1;
    }

    bool staff = false;
    ModelRegistry registry;
    Collector collector;
};

TEST_F(AnalyticsControllerTest, AnEventWithoutParametersHasOnlyItsNameAsOwnKey)
{
    AnalyticsController controller(UserModel::staffCheck(registry), collector.settings());
    ASSERT_TRUE(controller.client());

    controller.logEvent("support_email_tapped");
    // An assertion rather than an expectation: front() on an empty list is undefined, so the test
    // has to stop here if nothing arrived.
    ASSERT_TRUE(collector.waitForHits(1));

    const Hit hit = collector.hits().front();
    // List equality covers order and count too, so an extra, repeated or moved key fails as well
    // as a missing one.
    EXPECT_EQ(keysOf(hit), (QStringList{"ec", "ea", "el", "an", "av", "ul", "v", "tid", "cid", "t"}));
    EXPECT_EQ(valueOf(hit, "ec"), "Category");
    EXPECT_EQ(valueOf(hit, "ea"), "Action");
    EXPECT_EQ(valueOf(hit, "el"), "support_email_tapped");
    EXPECT_EQ(valueOf(hit, "an"), "Kadenzo Windows App");
    EXPECT_EQ(valueOf(hit, "av"), "3.0");
    EXPECT_EQ(valueOf(hit, "tid"), Collector::kTrackingId);
    EXPECT_EQ(valueOf(hit, "cid"), controller.client()->clientId());
    EXPECT_EQ(valueOf(hit, "t"), "event");
}

TEST_F(AnalyticsControllerTest, ParametersKeepTheirOrderAsText)
{
    AnalyticsController controller(UserModel::staffCheck(registry), collector.settings());
    controller.logEvent("performance_finished", {{"score", 87.5},
                                                 {"course", "Rock Basics"},
                                                 {"chapter", 3},
                                                 {"signed_in", true},
                                                 {"nothing", QVariant()}});
    ASSERT_TRUE(collector.waitForHits(1));

    const Hit hit = collector.hits().front();
    EXPECT_EQ(ownKeysOf(hit), (QStringList{"el", "score", "course", "chapter", "signed_in", "nothing"}));
    // The keys "ec", "ea" and "el" take positions 0 to 2, so the five parameters must fill 3 to 7,
    // ahead of "an" and the rest of the envelope.
    EXPECT_EQ(keysOf(hit).mid(3, 5), (QStringList{"score", "course", "chapter", "signed_in", "nothing"}));
    EXPECT_EQ(valueOf(hit, "score"), "87.5");
    EXPECT_EQ(valueOf(hit, "chapter"), "3");
    EXPECT_EQ(valueOf(hit, "signed_in"), "Yes");
    // An absent key would read as "<missing>", so the empty text shows that an invalid QVariant is
    // still sent as a key without a value.
    EXPECT_EQ(valueOf(hit, "nothing"), "");
}

TEST_F(AnalyticsControllerTest, AStaffUsersEventsAreDroppedUntilSignedOut)
{
    AnalyticsController controller(UserModel::staffCheck(registry), collector.settings());
    ASSERT_TRUE(controller.client());

    // The flag changes after the controller exists, and the same controller is used again below,
    // so an answer fixed at construction would fail.
    staff = true;
    EXPECT_FALSE(logReachesTheClient(controller));
    staff = false;
    EXPECT_TRUE(logReachesTheClient(controller));
}

TEST_F(AnalyticsControllerTest, TheStaffTestIsSkippedBeforeTheRootUiExists)
{
    staff = true;
    registry.setRootUiExists(false);
    AnalyticsController controller(UserModel::staffCheck(registry), collector.settings());

    EXPECT_TRUE(logReachesTheClient(controller));
    // Although `staff` is true, the event went through, and asking the check did not create the
    // user model.
    EXPECT_FALSE(registry.isCreated<UserModel>());
}

TEST_F(AnalyticsControllerTest, WithoutAUserModelEventsAreSent)
{
    ModelRegistry withoutUser;
    // Set to true so that the root UI condition cannot be why the event passes; this registry
    // simply has no provider for UserModel.
    withoutUser.setRootUiExists(true);
    AnalyticsController controller(UserModel::staffCheck(withoutUser), collector.settings());

    EXPECT_TRUE(logReachesTheClient(controller));
}

TEST_F(AnalyticsControllerTest, EventsAreNeitherSentNorKeptWithoutAClient)
{
    MeasurementSettings noTrackingId = collector.settings();
    noTrackingId.trackingId.clear();
    QFile plain(QDir(collector.folder()).filePath("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();

    // The second settings name a folder beneath a regular file, which cannot be created, so each
    // pass has a different reason for having no client.
    for (const MeasurementSettings& settings : {noTrackingId, collector.settings(plain.fileName() + "/sub")})
    {
        AnalyticsController controller(UserModel::staffCheck(registry), settings);
        EXPECT_EQ(controller.client(), nullptr);
        controller.logEvent("support_email_tapped", {{"location", "x"}});
    }
    // There is no hit to wait for, so the event loop is run for a few rounds to give a wrongly
    // sent request the chance to show up.
    Collector::settle();
    EXPECT_TRUE(collector.server.Requests().isEmpty());
}

} // namespace
} // namespace kadenzo::test
