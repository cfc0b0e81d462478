// A stored sign-in the server no longer takes: the running app signs the
// user out and says so, instead of going on as a user whose every call fails.
#include "shell_fixture.h"

#include "models/provider/model_registry.h"
#include "models/state/user_model.h"
#include "utils/context/app_context.h"
#include "widgets/canvas/scaled_canvas.h"
#include "widgets/navigation/navigator.h"

#include "support/shown_transients.h"
#include "test_http_server.h"

#include <QPointer>

namespace kadenzo::test
{
namespace
{

// Starts the app with a stored sign-in against a local HTTP server whose /users/self route answers
// with an error, then checks what becomes of the user. A 401 must clear the user and the stored
// tokens and show one message, while a 503 must leave the user signed in without a toast. Each
// test stores the sign-in and sets the route before start(), then waits for the request to arrive
// before it judges the result.
TestHttpServer::Response errorAnswer(int status, const QByteArray& body)
{
    TestHttpServer::Response response;
    response.status = status;
    response.body = body;
    return response;
}

class RefusedSignInTest : public ShellFixture
{
protected:
    RefusedSignInTest()
    {
        m_previousBaseUrl = qgetenv("KADENZO_API_BASE_URL");
        // Members are constructed before this body runs, so the server's URL is already known
        // here.
        qputenv("KADENZO_API_BASE_URL", server.Url().toString().toUtf8());
        server.Route("/courses", TestHttpServer::Json("[]"));
        server.Route("/tooltips", TestHttpServer::Json("[]"));
    }
    ~RefusedSignInTest() override { qputenv("KADENZO_API_BASE_URL", m_previousBaseUrl); }

    TestHttpServer server;
    // The toasts shown and the navigators whose overlays hold them.
    ShownTransients shown;
    // These references bind to members of shown, so shown has to stay declared above them.
    QStringList& toasts = shown.toasts;
    QList<QPointer<Navigator>>& toastNavigators = shown.toastNavigators;
    QByteArray m_previousBaseUrl;
};

TEST_F(RefusedSignInTest, AStoredSignInTheServerRefusesSignsOutWithAMessage)
{
    ASSERT_NO_FATAL_FAILURE(storeSignedInUser());
    server.Route("/users/self", errorAnswer(401, R"({"message":"not-logged-in","status":401})"));
    ASSERT_TRUE(start());
    ASSERT_NE(app->app(), nullptr);
    ASSERT_TRUE(waitFor([this] { return !server.RequestsFor("/users/self").isEmpty(); }));
    // The stored token went out with the call, so the 401 refuses that token and not an anonymous
    // request.
    EXPECT_EQ(server.RequestsFor("/users/self").first().headers.value("authentication"), "access-1");
    ASSERT_TRUE(waitFor([this] { return !app->models().get<UserModel>()->user().has_value(); }));
    ASSERT_TRUE(waitFor([this] { return !toasts.isEmpty(); }));
    // Comparing the whole list also fails on a second toast.
    EXPECT_EQ(toasts, QStringList{QStringLiteral("You've been logged out. Please log in again.")});
    // Over the whole window, whatever page is open.
    ASSERT_EQ(toastNavigators.size(), 1);
    EXPECT_NE(toastNavigators.first(), nullptr) << "the message has no overlay to show in";
    EXPECT_EQ(toastNavigators.first(), appContext().applicationKey);
    // The placeholder makes the check below fail if the callback never ran, since an untouched
    // nullopt would pass.
    std::optional<QString> tokens = QStringLiteral("(unread)");
    app->credentials().read(CredentialStore::kTokenEntry,
                            [&tokens](std::optional<QString> read) { tokens = read; });
    EXPECT_EQ(tokens, std::nullopt);
}

TEST_F(RefusedSignInTest, AServerFaultSignsNobodyOut)
{
    ASSERT_NO_FATAL_FAILURE(storeSignedInUser());
    server.Route("/users/self", errorAnswer(503, ""));
    ASSERT_TRUE(start());
    ASSERT_NE(app->app(), nullptr);
    ASSERT_TRUE(waitFor([this] { return !server.RequestsFor("/users/self").isEmpty(); }));
    // A recorded request does not mean the app has handled the answer, so pending events run
    // before the checks.
    flushEvents();
    EXPECT_TRUE(app->models().get<UserModel>()->hasVerifiedUser());
    EXPECT_TRUE(toasts.isEmpty()) << toasts.join(QStringLiteral("; ")).toStdString();
}

} // namespace
} // namespace kadenzo::test
