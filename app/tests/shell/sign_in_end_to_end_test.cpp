// A sign-in in the running app: the tokens go to the credential store, the
// user's kit to the fake native library (samples, then layout, after the
// positions got it), and free play opens.
#include "shell_fixture.h"

#include "models/provider/model_registry.h"
#include "models/state/course_model.h"
#include "models/state/drum_kit_model.h"
#include "models/state/follow_model.h"
#include "models/state/notes_model.h"
#include "models/state/notification_model.h"
#include "models/state/position_model.h"
#include "models/state/user_model.h"
#include "services/analytics/activity_tracking_handler.h"
#include "services/api/security_api_service.h"
#include "services/kadenzo_interop.h"
#include "widgets/canvas/scaled_canvas.h"

#include "../support/wait.h"
#include "test_http_server.h"

#include <nlohmann/json.hpp>

namespace kadenzo::test
{
namespace
{

// Notes how many native calls had been made when it got the layout.
class OrderedPositions : public PositionModel
{
public:
    // Keeps a reference, not a copy, so the count read later is the live one; the fake must
    // outlive this model.
    explicit OrderedPositions(const FakeLibrary& fake) : m_fake(fake) {}
    void setupDrumKit(const QString& layout) override
    {
        // The two lists grow together, so an entry in one belongs to the entry at the same index
        // in the other. The base method is not called: the layout is only noted.
        layouts.append(layout);
        nativeCallsBefore.append(m_fake.calls().size());
    }
    QStringList layouts;
    QList<std::size_t> nativeCallsBefore;

private:
    const FakeLibrary& m_fake;
};

TestHttpServer::Response json(const std::string& body)
{
    TestHttpServer::Response response;
    response.body = QByteArray::fromStdString(body);
    return response;
}

class SignInEndToEndTest : public ShellFixture
{
protected:
    // The address and the routes are set here, before a test body can call start(), so the app
    // finds the server from its first request on.
    SignInEndToEndTest()
    {
        // Has to be read before the next line overwrites it; the destructor writes it back for the
        // tests that follow in the same process.
        m_previousBaseUrl = qgetenv("KADENZO_API_BASE_URL");
        qputenv("KADENZO_API_BASE_URL", server.Url().toString().toUtf8());
        // Both expirations lie in 2099, so neither token runs out while the test is running.
        server.Route(
            "/security/signin",
            json(R"({"refreshToken":"refresh-secret-1","refreshTokenExpiration":"2099-01-01T00:00:00.000Z",)"
                 R"("accessToken":"access-secret-1","accessTokenExpiration":"2099-01-01T00:00:00.000Z"})"));
        // Kit 5 is the one whose samples have names starting with Jazz_, which is how the test
        // tells the user's kit from the guest's.
        server.Route(
            "/users/self",
            json(R"({"username":"ringo","name":"Ringo","email":"ringo@example.org",)"
                 R"("verified":true,"hasPrivateProfile":false,"timeCreated":"2025-05-04T10:20:30.000Z",)"
                 R"("selectedDrumKitId":5})"));
        server.Route("/courses", json("[]"));
        server.Route("/tooltips", json("[]"));
        beforeRun = [this](AppStart& starting)
        {
            // The first provider of a type wins, so this has to be registered before the app adds
            // its own position model.
            starting.models().provide<PositionModel>(
                [this]() -> std::unique_ptr<PositionModel>
                {
                    auto model = std::make_unique<OrderedPositions>(fake);
                    // The registry owns the model and this pointer only watches it. It stays null
                    // until the factory has run and is valid only while the app keeps the model.
                    positions = model.get();
                    return model;
                });
        };
    }
    ~SignInEndToEndTest() override { qputenv("KADENZO_API_BASE_URL", m_previousBaseUrl); }
    QByteArray m_previousBaseUrl;

    TestHttpServer server;
    OrderedPositions* positions = nullptr;
};

TEST_F(SignInEndToEndTest, TheUsersKitReachesTheLibraryAfterThePositionsAndFreePlayOpens)
{
    ASSERT_TRUE(start());
    ASSERT_TRUE(waitFor([this] { return app->builtInterop() != nullptr; }));
    // Posted only after the built interop exists; the sender turns ready after this message, and
    // the sign-in waits for that.
    ASSERT_TRUE(fake.post({QStringLiteral("setupComplete")}));
    ASSERT_TRUE(waitFor([this] { return app->interop().sender().isReady(); }));
    ModelRegistry& models = app->models();
    NotesModel* notes = models.get<NotesModel>();
    ASSERT_NE(notes, nullptr);
    // Nothing open yet, as after a sign-out.
    await(notes->trackingHandler()->endActivityTracking());
    ASSERT_TRUE(notes->trackingHandler()->sessions().isEmpty());
    const AccountModels account{
        models.get<UserModel>(),   models.get<DrumKitModel>(),  notes,
        models.get<CourseModel>(), models.get<PositionModel>(), models.find<FollowModel>()};
    ASSERT_NE(positions, nullptr);
    // Marks where the calls of the sign-in begin, so the scan below skips what the start sent
    // earlier.
    const std::size_t before = fake.calls().size();

    await(app->security().loginUser(account, LoginRequest{QStringLiteral("ringo@example.org"),
                                                          QStringLiteral("pw"), QStringLiteral("UTC")}));

    // The user's kit reaches the library as its samples, then its layout. The
    // start may still be sending the guest's kit around the sign-in; it must
    // not come after the user's.
    std::vector<FakeCall> kitCalls;
    std::size_t setupIndex = 0;
    // Scans afresh on each poll. A Jazz_ load starts the pair, another load discards it, and only
    // the first setupDrumKit after the Jazz_ load completes it. Jazz_ load then setup gives 2 and
    // true; a guest load after those two clears them and gives false, so the user's kit must be
    // the last one loaded.
    const auto userKitSent = [&]
    {
        kitCalls.clear();
        for (std::size_t i = before; i < fake.calls().size(); ++i)
        {
            const FakeCall& call = fake.calls()[i];
            const bool jazz =
                call.name == "loadInstruments" && call.values.at(0).bytes.find("Jazz_") != std::string::npos;
            if (jazz)
            {
                kitCalls = {call};
            }
            else if (call.name == "loadInstruments")
            {
                kitCalls.clear();
            }
            else if (call.name == "setupDrumKit" && kitCalls.size() == 1)
            {
                kitCalls.push_back(call);
                // An index into the whole call list, not into the part after the sign-in, so that
                // it compares directly with the counts the positions noted.
                setupIndex = i;
            }
        }
        return kitCalls.size() == 2;
    };
    ASSERT_TRUE(waitFor(userKitSent)) << fake.callNames(before).size() << " calls after the sign-in";
    const auto samples = nlohmann::json::parse(kitCalls[0].values.at(0).bytes);
    ASSERT_FALSE(samples.empty());
    for (const auto& sample : samples)
    {
        // rfind with start 0 can match only at the front, so 0 means the name begins with Jazz_
        // and a match further in does not count.
        EXPECT_EQ(sample["sound_file"].get<std::string>().rfind("Jazz_", 0), 0u) << sample.dump();
    }
    ASSERT_FALSE(positions->layouts.isEmpty());
    EXPECT_EQ(positions->layouts.last().toStdString(), kitCalls[1].values.at(0).bytes);
    // The positions had the layout before the library's setupDrumKit.
    EXPECT_LE(positions->nativeCallsBefore.last(), setupIndex);

    const auto& sessions = notes->trackingHandler()->sessions();
    // The sessions were empty before the sign-in, so the one found here was opened by it.
    ASSERT_EQ(sessions.size(), 1);
    EXPECT_EQ(sessions[0]->kind, ActivityTracking::Kind::freePlay);
    EXPECT_FALSE(server.RequestsFor("/security/signin").value(0).headers.contains("authentication"));
    // The value is the access token from the sign-in answer, which shows that the stored token is
    // used for the next request.
    EXPECT_EQ(server.RequestsFor("/users/self").value(0).headers.value("authentication"), "access-secret-1");
}

} // namespace
} // namespace kadenzo::test
