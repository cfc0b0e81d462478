// A verified user's kit choice in the started app: the kit is stored as the
// user's, sent to the server, and reported as changed only once the server
// has taken it.
#include "shell_fixture.h"

#include "models/provider/model_registry.h"
#include "models/state/drum_kit_model.h"
#include "models/state/notes_model.h"
#include "models/state/position_model.h"
#include "models/state/user_model.h"
#include "services/analytics/analytics_controller.h"
#include "services/api/backend_services.h"
#include "services/database/user_database_service.h"
#include "widgets/canvas/scaled_canvas.h"

#include "test_http_server.h"

#include <nlohmann/json.hpp>

namespace kadenzo::test
{
namespace
{

const char* const kUser = R"({"username":"ann","name":"Ann","email":"ann@example.org","verified":true,)"
                          R"("hasPrivateProfile":false,"timeCreated":"2025-05-04T10:20:30.000Z"})";

class KitChoiceEndToEndTest : public ShellFixture
{
protected:
    KitChoiceEndToEndTest()
    {
        m_previousBaseUrl = qgetenv("KADENZO_API_BASE_URL");
        qputenv("KADENZO_API_BASE_URL", server.Url().toString().toUtf8());
        server.Route("/courses", TestHttpServer::Json("[]"));
        server.Route("/tooltips", TestHttpServer::Json("[]"));
        server.Route("/users/self", TestHttpServer::Json(kUser));
    }
    ~KitChoiceEndToEndTest() override
    {
        observeUsageEvents({});
        qputenv("KADENZO_API_BASE_URL", m_previousBaseUrl);
    }

    // A verified user stored by an earlier run, with tokens of this profile.
    void startSignedIn()
    {
        ASSERT_NO_FATAL_FAILURE(storeSignedInUser());
        ASSERT_TRUE(start());
        ASSERT_NE(app->app(), nullptr);
        ASSERT_TRUE(waitFor([this] { return models().get<UserModel>()->hasVerifiedUser(); }));
        // The start's own reload of the user is in (it brings the username
        // the stored row lacks): an answer to a request sent before the
        // choice must not land after it.
        ASSERT_TRUE(waitFor(
            [this]
            {
                const auto& user = models().get<UserModel>()->user();
                return user && user->username == QStringLiteral("ann");
            }))
            << "the start did not reload the user";
        ASSERT_TRUE(flushEvents());
    }

    // Chooses the third kit as the kit screen does, the server answering
    // the PUT with `status`; checks what holds either way: the kit is the
    // user's in the database and in the model, and the PUT carried it.
    void chooseThirdKit(int status)
    {
        // The server answers with the user as it now stands.
        server.Route("/users/self/drumkit",
                     [status](const TestHttpServer::Request& request)
                     {
                         TestHttpServer::Response answer;
                         answer.status = status;
                         if (status != 200)
                         {
                             answer.body = R"({"message":"server-error","status":500})";
                             return answer;
                         }
                         nlohmann::json user = nlohmann::json::parse(kUser);
                         user["selectedDrumKitId"] = nlohmann::json::parse(request.body.toStdString())["id"];
                         answer.body = QByteArray::fromStdString(user.dump());
                         answer.headers.insert("Content-Type", "application/json");
                         return answer;
                     });
        ASSERT_NO_FATAL_FAILURE(startSignedIn());
        recordUsageEvents(QStringLiteral("drum_preset_changed"), events);
        server.ClearRequests();

        auto* kits = models().get<DrumKitModel>();
        ASSERT_NE(kits, nullptr);
        ASSERT_GE(kits->drumKits().size(), 3u);
        chosen = kits->drumKits().at(2);
        ASSERT_NE(kits->selectedDrumKitId(), chosen.id);
        QFuture<void> done = kits->loadSelectedDrumKit(
            2, models().get<UserModel>(), models().get<NotesModel>(), models().get<PositionModel>(), false);
        ASSERT_TRUE(waitFor([&done] { return done.isFinished(); }));

        QFuture<std::optional<User>> stored = app->backend().users().getUserFromDatabase();
        ASSERT_TRUE(waitFor([&stored] { return stored.isFinished(); }));
        ASSERT_TRUE(stored.result().has_value());
        EXPECT_EQ(stored.result()->selectedDrumKitId, chosen.id);
        EXPECT_TRUE(waitFor([kits, this] { return kits->selectedDrumKitId() == chosen.id; }));

        const auto puts = server.RequestsFor("/users/self/drumkit");
        ASSERT_EQ(puts.size(), 1);
        EXPECT_EQ(puts.first().method, "PUT");
        EXPECT_EQ(nlohmann::json::parse(puts.first().body.toStdString()),
                  (nlohmann::json{{"id", chosen.backendId}}));
        EXPECT_TRUE(flushEvents());
    }

    TestHttpServer server;
    QByteArray m_previousBaseUrl;
    QStringList events;
    DrumKit chosen;
};

TEST_F(KitChoiceEndToEndTest, TheKitIsStoredSentAndReported)
{
    chooseThirdKit(200);
    ASSERT_EQ(events.size(), 1) << events.join(QStringLiteral("; ")).toStdString();
    EXPECT_TRUE(events.first().startsWith(QStringLiteral("drum_preset_changed to=") + chosen.name))
        << events.first().toStdString();
}

TEST_F(KitChoiceEndToEndTest, AFailedPutKeepsTheKitButReportsNoChange)
{
    chooseThirdKit(500);
    EXPECT_TRUE(events.isEmpty()) << events.join(QStringLiteral("; ")).toStdString();
}

} // namespace
} // namespace kadenzo::test
