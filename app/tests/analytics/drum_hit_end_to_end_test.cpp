// A note posted by the fake native library reaches the collector as a
// drum hit through the real receiver, notes hub and reporter.
#include "bridge_fixture.h"
#include "collector.h"
#include "models/state/user_model.h"

#include "models/state/notes_model.h"
#include "services/analytics/analytics_controller.h"
#include "services/analytics/measurement_client.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace kadenzo::test
{
namespace
{

class DrumHitEndToEndTest : public BridgeFixture
{
protected:
    // The locale and the settings file are put in place before the controller is built, so the
    // language and client id it reports are known: de_DE.UTF-8 becomes ul=de-de, and the written
    // id becomes the cid pair instead of a random one.
    DrumHitEndToEndTest()
    {
        qputenv("LC_ALL", "de_DE.UTF-8");
        QFile file(QDir(collector.folder()).filePath(".Kadenzo_Windows_App"));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"({"clientId":"6b1f2c4e-8d2a-4c1b-9e3f-0a1b2c3d4e5f"})");
        file.close();
        controller = std::make_unique<AnalyticsController>(UserModel::staffCheck(hub), collector.settings());

        hub.provide<NotesModel>([this] { return std::make_unique<NotesModel>(nullptr, controller.get()); });
        hub.setRootUiExists(true);
        InteropModelBinding::install(environment, hub, menuHandler, buttonHandler);
        startReady();
        // Connected last, so changes raised during startup are not counted.
        QObject::connect(hub.get<NotesModel>(), &StateModel::changed, [this] { ++notifications; });
    }

    Collector collector;
    ModelRegistry hub;
    std::unique_ptr<AnalyticsController> controller;
    int notifications = 0;
};

TEST_F(DrumHitEndToEndTest, ADeviceNoteArrivesAsTheExactDrumHitBody)
{
    hub.get<NotesModel>()->setDrumKitName(QStringLiteral("Jazz Kit"));
    // Note 44 reads as the pedal hi-hat, played by foot. The velocity is divided by 126: 100 / 126
    // gives 0.7936507936507936.
    post({"handleNoteOn", "VX2 Sticks", 9, 44, 100.0, 12.5});
    ASSERT_TRUE(collector.waitForHits(1));

    const auto requests = collector.server.Requests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].path, "/collect");
    EXPECT_EQ(requests[0].body,
              "ec=Category&ea=Action&el=drum_hit&name=pedal_hihat&preset=Jazz%20Kit"
              "&location=foot&velocity=0.7936507936507936&an=Kadenzo%20Windows%20App&av=3.0"
              "&ul=de-de&v=1&tid=UA-424242-1&cid=6b1f2c4e-8d2a-4c1b-9e3f-0a1b2c3d4e5f&t=event");
    // One notification for two calls on the model: the note notifies, setting the kit name does
    // not.
    EXPECT_EQ(notifications, 1);
}

TEST_F(DrumHitEndToEndTest, ANoteWithoutVelocitySendsZero)
{
    // A null variant is a valid way to give no velocity. The hit then says 0.0, while the note
    // itself keeps none.
    post({"handleNoteOn", "E-Kit", 9, 38, QVariant(), 3.0});
    ASSERT_TRUE(collector.waitForHits(1));

    EXPECT_EQ(valueOf(collector.hits().front(), "velocity"), "0.0");
    EXPECT_FALSE(hub.get<NotesModel>()->currentNote()->velocity.has_value());
}

TEST_F(DrumHitEndToEndTest, AWronglyTypedNoteChangesNothingAndSendsNothing)
{
    // Types are matched strictly and not converted: first the note number is text, then the
    // velocity is an int instead of a double. Each gives one warning.
    post({"handleNoteOn", "E-Kit", 9, "38", 100.0, 3.0});
    post({"handleNoteOn", "E-Kit", 9, 38, 100, 3.0});

    EXPECT_EQ(notifications, 0);
    EXPECT_EQ(hub.get<NotesModel>()->currentNote(), nullptr);
    // Looking at the queue and at the running request covers a hit still waiting as well as one
    // already on its way.
    EXPECT_EQ(controller->client()->queuedHits(), 0);
    EXPECT_FALSE(controller->client()->requestInFlight());
    EXPECT_EQ(logs.warnings().size(), 2);
}

} // namespace
} // namespace kadenzo::test
