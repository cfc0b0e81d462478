/*
 * Follows a user account from the server's JSON answer into the single users row and the models,
 * and from calls on the services out to the local server. Plain tests cover the conversions; the
 * fixture tests use a real database, a local HTTP server and recording models. The server names a
 * drum kit by its backend id while the row stores the local id, so many checks translate between
 * the two. Several tests hold an answer back, change the state, then release it, to fix which side
 * wins.
 */
#include "api/api_fixture.h"
#include "models/classes/user_location.h"
#include "models/responses/error_response.h"
#include "models/responses/user_response.h"

#include <QElapsedTimer>

namespace kadenzo::test
{
namespace
{

using Json = nlohmann::json;

class UserTest : public ApiFixture
{
protected:
    // Translates a server kit id into the id of the local row. The kit has to exist, because
    // front() on an empty result is undefined.
    std::int64_t localKitWithBackendId(std::int64_t backendId)
    {
        return std::get<std::int64_t>(
            query("SELECT id FROM drum_kits WHERE backend_id = ?", {backendId}).front().front().second);
    }
    // Reads one column of the first users row, so a row has to be there. The name is joined into
    // the SQL text because a column name cannot be bound as a parameter; the callers pass
    // literals.
    SqlValue userColumn(const std::string& column)
    {
        return query("SELECT " + column + " FROM users").front().front().second;
    }
};

TEST(UserTransformTest, BooleansBecomeOneOrZeroAndMissingSwitchesZero)
{
    // Each case lays its fields over a complete answer. A missing switch and one that is null both
    // give 0, as the third case shows for newFollowerNotification. The base answer is verified, so
    // verified is 1 unless a case says otherwise.
    const struct
    {
        Json extra;
        std::int64_t newFollower, followRequest, accepted, privateProfile, verified;
    } cases[] = {
        {Json::object(), 0, 0, 0, 0, 1},
        {{{"newFollowerNotification", true}, {"followRequestNotification", false}}, 1, 0, 0, 0, 1},
        {{{"newFollowerNotification", nullptr}, {"acceptedFollowRequestNotification", true}}, 0, 0, 1, 0, 1},
        {{{"hasPrivateProfile", true}, {"verified", false}}, 0, 0, 0, 1, 0},
    };
    for (const auto& c : cases)
    {
        const User user = KadenzoTransformer::transformUser(UserResponse::fromJson(userAnswer(c.extra)));
        EXPECT_EQ(user.newFollowerNotification, c.newFollower) << c.extra.dump();
        EXPECT_EQ(user.followRequestNotification, c.followRequest) << c.extra.dump();
        EXPECT_EQ(user.acceptedFollowRequestNotification, c.accepted) << c.extra.dump();
        EXPECT_EQ(user.hasPrivateProfile, c.privateProfile) << c.extra.dump();
        EXPECT_EQ(user.verified, c.verified) << c.extra.dump();
        EXPECT_FALSE(user.dateOfBirth);
    }
    const User full = KadenzoTransformer::transformUser(UserResponse::fromJson(userAnswer(
        {{"dateOfBirth", "2000-02-03T00:00:00.000Z"}, {"selectedDrumKitId", 3}, {"city", "Linz"}})));
    // Midnight UTC has to stay on 3 February; a conversion to local time could move the birthday
    // to the day before.
    EXPECT_EQ(full.dateOfBirth, QDateTime(QDate(2000, 2, 3), QTime(0, 0), Qt::UTC));
    EXPECT_EQ(full.selectedDrumKitId, 3);
    EXPECT_EQ(full.city, QStringLiteral("Linz"));

    // The four refusals are required fields that are missing, a number where a boolean belongs, a
    // time that does not parse, and an array in place of an object.
    for (const Json& bad : {Json{{"username", "x"}}, userAnswer({{"verified", 1}}),
                            userAnswer({{"timeCreated", "yesterday"}}), Json::array()})
        EXPECT_THROW(UserResponse::fromJson(bad), std::invalid_argument) << bad.dump();
}

// The stored row reads its fields with the same rules as the answer: null
// is none, another kind is refused.
TEST(UserRowTest, AStoredRowReadsBackAndAFieldOfAnotherKindIsRefused)
{
    User stored;
    stored.id = 4;
    stored.username = QStringLiteral("ana");
    stored.verified = 1;
    stored.timeCreated = QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9), Qt::UTC);
    stored.city = QStringLiteral("Linz");
    const User back = User::fromJson(stored.toJson());
    EXPECT_EQ(back.id, 4);
    EXPECT_EQ(back.username, QStringLiteral("ana"));
    EXPECT_EQ(back.verified, 1);
    EXPECT_EQ(back.timeCreated, stored.timeCreated);
    EXPECT_EQ(back.city, QStringLiteral("Linz"));
    EXPECT_FALSE(back.email);
    EXPECT_FALSE(back.dateOfBirth);

    using Row = nlohmann::ordered_json;
    // The row keeps verified as an integer, so true is refused here although the server's answer
    // uses a boolean for the same field.
    for (const Row& bad : {Row{{"id", "4"}}, Row{{"username", 5}}, Row{{"verified", true}},
                           Row{{"time_created", "yesterday"}}, Row::array()})
    {
        EXPECT_THROW(User::fromJson(bad), std::invalid_argument) << bad.dump();
    }
}

TEST_F(UserTest, TheServersKitBecomesTheLocalKitAndTheTableKeepsOneRow)
{
    const User first = await(users().handleUserResponse(&m_userModel, &m_drumKitModel, &m_notesModel,
                                                        userAnswer({{"selectedDrumKitId", 3}})));
    EXPECT_EQ(first.selectedDrumKitId, 3); // the answer's own id
    // The returned user keeps the server's id 3, but the row holds the id of the local kit whose
    // backend_id is 3. The two numbers must not be mixed.
    EXPECT_EQ(userColumn("selected_drum_kit_id"), SqlValue(localKitWithBackendId(3)));

    // No local kit has backend id 999, so the column becomes null and kit 3 does not linger. The
    // new name arrives in the same row: the count stays at one.
    await(users().handleUserResponse(&m_userModel, nullptr, nullptr,
                                     userAnswer({{"selectedDrumKitId", 999}, {"name", "Richard"}})));
    EXPECT_EQ(count("users"), 1);
    EXPECT_EQ(userColumn("selected_drum_kit_id"), SqlValue());
    EXPECT_EQ(userColumn("name"), SqlValue(std::string("Richard")));

    // The model refresh runs behind the write.
    await(users().updateUserModel(&m_userModel, &m_drumKitModel, &m_notesModel));
    ASSERT_TRUE(m_userModel.user());
    EXPECT_EQ(m_userModel.user()->name, QStringLiteral("Richard"));
    EXPECT_EQ(m_notesModel.drumKitName(), std::nullopt); // reported as "Standard"
    // The notes model takes its kit name from the drum kit model during a refresh, so the new name
    // shows only after the next updateUserModel.
    m_drumKitModel.name = QStringLiteral("Jazz");
    await(users().updateUserModel(&m_userModel, &m_drumKitModel, &m_notesModel));
    EXPECT_EQ(m_notesModel.drumKitName(), QStringLiteral("Jazz"));
}

TEST_F(UserTest, TheUnreadFlagOnlyRises)
{
    await(users().handleUserResponse(&m_userModel, nullptr, nullptr, userAnswer()));
    EXPECT_FALSE(m_userModel.hasUnreadNotifications());
    await(users().handleUserResponse(&m_userModel, nullptr, nullptr,
                                     userAnswer({{"hasUnreadMessages", true}})));
    EXPECT_TRUE(m_userModel.hasUnreadNotifications());
    // An answer that says false leaves the flag up once an earlier answer has raised it, so only
    // the first call in this test sees it down.
    await(users().handleUserResponse(&m_userModel, nullptr, nullptr,
                                     userAnswer({{"hasUnreadMessages", false}})));
    EXPECT_TRUE(m_userModel.hasUnreadNotifications());
}

TEST_F(UserTest, AnUnreadableAnswerWritesNothing)
{
    // The answer lacks required fields. It is refused before the write, so the table stays empty
    // and holds no half-filled row.
    awaitFailure(users().handleUserResponse(&m_userModel, nullptr, nullptr, Json{{"name", "x"}}));
    EXPECT_EQ(count("users"), 0);
}

TEST_F(UserTest, InsertUserStoresTheRegistrationAndReturnsVerified)
{
    // The registration answer carries only the email and the verified flag, and the name comes in
    // as an argument. The call's result is that flag, false here, and not whether the insert
    // worked.
    EXPECT_FALSE(await(users().insertUser(Json{{"email", "a@example.org"}, {"verified", false}},
                                          QStringLiteral("Ann"), QStringLiteral("a@example.org"))));
    EXPECT_EQ(userColumn("verified"), SqlValue(std::int64_t(0)));
    EXPECT_EQ(userColumn("selected_drum_kit_id"), SqlValue());
    const auto stored = await(users().getUserFromDatabase());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->name, QStringLiteral("Ann"));
    // The answer holds no creation time, yet the stored user has one, so the insert has to supply
    // it.
    EXPECT_TRUE(stored->timeCreated);
}

TEST_F(UserTest, GetUserWaitsASecondBeforeEachRequest)
{
    storeTokens(QStringLiteral("access-1"), 600);
    m_server.Route("/users/self", answer(200, QByteArray::fromStdString(userAnswer().dump())));
    QElapsedTimer elapsed;
    elapsed.start();
    // The delay is left at its default here, while other tests set it to 0. Two calls in sequence
    // wait at least 1000 ms each, which gives the 2000 ms checked below.
    await(userApi().getUser(userModels()));
    await(userApi().getUser(userModels()));
    EXPECT_GE(elapsed.elapsed(), 2000);
    EXPECT_EQ(m_server.RequestsFor("/users/self").size(), 2);
    EXPECT_EQ(m_server.RequestsFor("/users/self")[0].headers.value("authentication"), "access-1");
    ASSERT_TRUE(m_userModel.user());
    EXPECT_EQ(m_userModel.user()->username, QStringLiteral("ringo"));
}

TEST_F(UserTest, AKitAnswerOtherThan200ChangesNothing)
{
    storeTokens(QStringLiteral("access-1"), 600);
    await(users().handleUserResponse(nullptr, nullptr, nullptr, userAnswer({{"selectedDrumKitId", 3}})));
    // The 204 carries a complete answer naming kit 4. If the status were ignored, the column would
    // change to kit 4, so finding kit 3 shows that the body was not used.
    m_server.Route("/users/self/drumkit",
                   answer(204, QByteArray::fromStdString(userAnswer({{"selectedDrumKitId", 4}}).dump())));
    await(userApi().updateUserDrumKit(userModels(), {4}));
    EXPECT_EQ(userColumn("selected_drum_kit_id"), SqlValue(localKitWithBackendId(3)));
    EXPECT_EQ(Json::parse(m_server.RequestsFor("/users/self/drumkit")[0].body.toStdString()),
              (Json{{"id", 4}}));

    // The same body with status 200 is stored, so the status alone makes the difference.
    m_server.Route("/users/self/drumkit",
                   answer(200, QByteArray::fromStdString(userAnswer({{"selectedDrumKitId", 4}}).dump())));
    await(userApi().updateUserDrumKit(userModels(), {4}));
    EXPECT_EQ(userColumn("selected_drum_kit_id"), SqlValue(localKitWithBackendId(4)));
}

TEST_F(UserTest, UpdateUserSendsEveryKeyInOrder)
{
    m_server.Route("/users/self",
                   answer(200, QByteArray::fromStdString(userAnswer({{"city", "Graz"}}).dump())));
    UpdateUserRequest request;
    request.newName = QStringLiteral("Ringo");
    request.privateProfile = true;
    request.dateOfBirth = QDateTime(QDate(2000, 2, 3), QTime(0, 0), Qt::UTC);
    const User user = await(userApi().updateUser(userModels(), request));
    EXPECT_EQ(user.city, QStringLiteral("Graz"));
    const auto sent = m_server.RequestsFor("/users/self");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].method, "PUT");
    // The body is compared as text and not as parsed JSON, because the order of the keys is part
    // of the check. Fields left unset in the request are sent as null, and the date is written in
    // UTC with milliseconds.
    EXPECT_EQ(
        sent[0].body,
        R"({"newName":"Ringo","newUsername":null,"privateProfile":true,"countryCode":null,"regionCode":null,)"
        R"("city":null,"dateOfBirth":"2000-02-03T00:00:00.000Z","newFollowerNotification":null,)"
        R"("followRequestNotification":null,"acceptedFollowRequestNotification":null})");
}

// The service goes (the app quits) while its call waits for the server: the
// call ends with it, and the answer that comes later reaches nothing.
TEST_F(UserTest, AnAnswerAfterTheServiceHasGoneReachesNothing)
{
    TestHttpServer::Response held =
        answer(200, QByteArray::fromStdString(userAnswer({{"city", "Graz"}}).dump()));
    // A held answer stays at the server until ReleaseHeld, which keeps the call open for as long
    // as the test needs.
    held.hold = true;
    m_server.Route("/users/self", held);
    m_server.Route("/ping", answer(200, "{}"));
    auto service = std::make_unique<UserApiService>(api(), users(), failedRequests());
    const QFuture<User> call = service->updateUser(userModels(), UpdateUserRequest{});
    // The service may go only once the request has arrived; otherwise the test would cover a call
    // that had not been sent.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !m_server.RequestsFor("/users/self").isEmpty(); }));

    service.reset();
    // The call has to be finished as soon as the service is destroyed, with no turn of the event
    // loop in between. A caller waiting on it would otherwise hang.
    ASSERT_TRUE(call.isFinished());
    EXPECT_TRUE(failureAs<UnfinishedOperation>(awaitFailure(call)));

    m_server.ReleaseHeld();
    // A call sent after the held answer went out.
    await(api().plain().get(QStringLiteral("/ping")));
    // The client, the user database service and the models outlive the API service, so a late
    // answer would still have somewhere to write. The empty table and model show that it did not.
    EXPECT_EQ(count("users"), 0);
    EXPECT_FALSE(m_userModel.user());
}

TEST_F(UserTest, ThePhotoGoesAsMultipartPictureAndIsRemovedWithDelete)
{
    // The length is explicit because the data is binary. It covers 4 leading bytes, 17 characters
    // of text, 2 closing bytes and the literal's final zero, so the search in the body below also
    // shows that a zero byte gets through.
    const QByteArray jpeg("\xff\xd8\xff\xe0 fake jpeg bytes \xff\xd9", 24);
    m_server.Route("/users/self/profile",
                   [](const TestHttpServer::Request& request)
                   {
                       Json answer = userAnswer();
                       // Only the answer to the upload has a picture address. The answer to the
                       // removal leaves the field out, and that absence has to clear the column.
                       if (request.method == "POST")
                           answer["profilePictureUrl"] = "https://cdn.example/p.jpg";
                       // The local variable answer hides the helper of the same name, so the
                       // helper needs its full qualification.
                       return kadenzo::test::answer(200, QByteArray::fromStdString(answer.dump()));
                   });
    await(userApi().uploadPhoto(userModels(), jpeg));
    const auto upload = m_server.RequestsFor("/users/self/profile").last();
    EXPECT_EQ(upload.method, "POST");
    EXPECT_TRUE(upload.headers.value("content-type").startsWith("multipart/form-data; boundary="));
    EXPECT_TRUE(upload.body.contains("Content-Disposition: form-data; name=\"picture\"\r\n"));
    EXPECT_FALSE(upload.body.contains("filename"));
    EXPECT_TRUE(upload.body.contains("Content-Type: image/jpeg"));
    EXPECT_TRUE(upload.body.contains(jpeg));
    EXPECT_EQ(userColumn("profile_picture_url"), SqlValue(std::string("https://cdn.example/p.jpg")));

    await(userApi().removePhoto(userModels()));
    EXPECT_EQ(m_server.RequestsFor("/users/self/profile").last().method, "DELETE");
    EXPECT_EQ(userColumn("profile_picture_url"), SqlValue());
}

TEST_F(UserTest, FeedbackAndSurveyFailuresStayUnmappedWhileOthersAreMapped)
{
    m_server.Route("/users/self/send-feedback", answer(400, errorBody("rating-missing", 400)));
    m_server.Route("/users/self/finish-survey", answer(400, errorBody("input-none", 400)));
    // Feedback and survey calls hand on the raw HttpFailure. updateUser turns the same kind of 400
    // into an ErrorResponse, whose state a form can show.
    EXPECT_TRUE(failureAs<HttpFailure>(awaitFailure(userApi().sendFeedback(Json{{"rating", 0}}))));
    EXPECT_TRUE(failureAs<HttpFailure>(awaitFailure(userApi().sendSurvey(Json{{"a", 1}}))));
    m_server.Route("/users/self/finish-survey", answer(200, "true"));
    EXPECT_TRUE(await(userApi().sendSurvey(Json{{"a", 1}})));

    m_server.Route("/users/self", answer(400, errorBody("username-exists", 400)));
    const auto mapped = failureAs<ErrorResponse>(awaitFailure(userApi().updateUser(userModels(), {})));
    ASSERT_TRUE(mapped);
    EXPECT_EQ(mapped->state(), FormValidationState::usernameExists);
}

// A reload that empties the tables first (`before`) stores only once every
// read has arrived; the start's reload, which empties nothing, stores the
// user as soon as it is read, unread flag and all, whatever the course
// reads do.
TEST_F(UserTest, FetchAllDataReadsTheUserThenTheCoursesAndTooltipsTogether)
{
    // The wait before each read of the user is switched off, which keeps the test from pausing on
    // every fetch.
    userApi().setUserReadDelayMs(0);
    QStringList calls;
    // Builds what a successful read returns: a ready future holding a step that stores later. Only
    // running the step records the store entry, so the list shows reading and storing as separate
    // events. The name is copied into the step because the reference ends with this call.
    auto stored = [&calls](const QString& name)
    {
        return QtFuture::makeReadyFuture(StoreStep(
            [&calls, name]
            {
                calls.append(QStringLiteral("store ") + name);
                return QtFuture::makeReadyFuture();
            }));
    };
    // The tooltips callback holds this flag by reference, so changing it later switches the read
    // from failing to succeeding without setting the callbacks again.
    bool tooltipsFail = true;
    userApi().setCourseCalls(
        [&calls, stored](CourseState*)
        {
            calls.append(QStringLiteral("courses"));
            return stored(QStringLiteral("courses"));
        },
        [&calls, &tooltipsFail, stored](CourseState*)
        {
            calls.append(QStringLiteral("tooltips"));
            return tooltipsFail ? failedFuture<StoreStep>(
                                      std::make_exception_ptr(ErrorResponse{QStringLiteral("network-issue")}))
                                : stored(QStringLiteral("tooltips"));
        });
    const auto before = [&calls]
    {
        calls.append(QStringLiteral("before"));
        return QtFuture::makeReadyFuture();
    };
    m_server.Route("/users/self",
                   answer(200, QByteArray::fromStdString(userAnswer({{"hasUnreadMessages", true}}).dump())));
    // Both reads start, but the failed tooltips keep the before step from running. Nothing has
    // been emptied or stored, and even the unread flag of the user already read is held back.
    ASSERT_TRUE(
        failureAs<ErrorResponse>(awaitFailure(userApi().fetchAllData(userModels(), nullptr, before))));
    EXPECT_EQ(calls, (QStringList{"courses", "tooltips"}));
    EXPECT_EQ(count("users"), 0);
    EXPECT_FALSE(m_userModel.hasUnreadNotifications());

    calls.clear();
    ASSERT_TRUE(failureAs<ErrorResponse>(awaitFailure(userApi().fetchAllData(userModels(), nullptr))));
    // The failure can reach the caller before the user has been written, so the test waits for the
    // model. The courses were read too, but their store step does not run because the tooltips
    // failed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_userModel.user().has_value(); }, 5000));
    EXPECT_EQ(count("users"), 1);
    EXPECT_TRUE(m_userModel.hasUnreadNotifications());
    EXPECT_EQ(calls, (QStringList{"courses", "tooltips"}));

    calls.clear();
    tooltipsFail = false;
    await(userApi().fetchAllData(userModels(), nullptr, before));
    // With every read successful, the tables are emptied once, after the last read and before the
    // first store. Emptying any later would wipe data just stored.
    EXPECT_EQ(calls, (QStringList{"courses", "tooltips", "before", "store courses", "store tooltips"}));
    EXPECT_EQ(count("users"), 1);

    calls.clear();
    await(userApi().fetchAllData(userModels(), nullptr));
    EXPECT_EQ(calls, (QStringList{"courses", "tooltips", "store courses", "store tooltips"}));

    // An answer that cannot be read fails the read itself: nothing runs after it.
    calls.clear();
    // The text is valid JSON but not an object, so the user cannot be built from it. The course
    // reads start only after a readable user, hence the empty list in both forms of the call.
    m_server.Route("/users/self", answer(200, "[1]"));
    awaitFailure(userApi().fetchAllData(userModels(), nullptr, before));
    awaitFailure(userApi().fetchAllData(userModels(), nullptr));
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(UserTest, AKitChoiceIsRecordedAndLoadedIntoTheEngine)
{
    // A users row has to exist first, because the kit choice is recorded in that row.
    await(users().handleUserResponse(nullptr, nullptr, nullptr, userAnswer()));
    // An unknown kit changes nothing: no instrument is loaded and the column stays null.
    await(users().updateUserDrumKit(&m_userModel, &m_drumKitModel, &m_notesModel, &m_positionModel, 999));
    EXPECT_TRUE(m_loadedInstruments.isEmpty());
    EXPECT_EQ(userColumn("selected_drum_kit_id"), SqlValue());

    await(users().updateUserDrumKit(&m_userModel, &m_drumKitModel, &m_notesModel, &m_positionModel, 3));
    EXPECT_EQ(userColumn("selected_drum_kit_id"), SqlValue(localKitWithBackendId(3)));
    ASSERT_EQ(m_loadedInstruments.size(), 1);
    EXPECT_EQ(m_loadedInstruments[0], await(m_libraries.getSelectedLibrarySounds()));
    const QString layout = await(m_kits.getSelectedDrumKit());
    // Exactly one layout reaches the engine and the position model, so the attempt with kit 999
    // sent none. Both have to get the same layout, or the pads on screen would not match those
    // that sound.
    EXPECT_EQ(m_nativeLayouts, QStringList{layout});
    EXPECT_EQ(m_positionModel.layouts, QStringList{layout});
}

// The start's reload of the account is asked for, then the user signs out
// before its answer comes: the answer is not stored, or it would sign the
// account in again.
TEST_F(UserTest, ARereadAskedForBeforeASignOutIsNotStoredAfterIt)
{
    userApi().setUserReadDelayMs(0);
    storeTokens(QStringLiteral("access-1"), 600);
    await(api().getTokenHeaders());
    TestHttpServer::Response held = answer(200, QByteArray::fromStdString(userAnswer().dump()));
    held.hold = true;
    m_server.Route("/users/self", held);
    const QFuture<void> reload = userApi().fetchAllData(userModels(), nullptr);
    // The sign-out has to come after the request has reached the server; only then is the answer
    // older than the sign-out.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !m_server.RequestsFor("/users/self").isEmpty(); }));

    await(users().clearUserState(&m_userModel, &m_drumKitModel, &m_positionModel, &m_followModel));
    m_server.ReleaseHeld();

    // The reload fails and does not end quietly, so its caller can tell that no user was stored.
    awaitFailure(reload);
    EXPECT_EQ(count("users"), 0);
    EXPECT_FALSE(m_userModel.user());

    // A read asked for after the sign-out is stored.
    m_server.Route("/users/self", answer(200, QByteArray::fromStdString(userAnswer().dump())));
    // The refusal applies to the earlier read only. If it lasted, the next account could not be
    // loaded.
    await(userApi().fetchAllData(userModels(), nullptr));
    EXPECT_EQ(count("users"), 1);
}

// The start's reload of the account is asked for, then the user chooses a
// kit before its answer comes (the answer still names the kit before): the
// answer's other fields are stored and the chosen kit stays.
TEST_F(UserTest, AReloadAskedForBeforeAKitChoiceKeepsTheChosenKit)
{
    userApi().setUserReadDelayMs(0);
    storeTokens(QStringLiteral("access-1"), 600);
    await(api().getTokenHeaders());
    await(users().handleUserResponse(nullptr, nullptr, nullptr, userAnswer({{"selectedDrumKitId", 3}})));
    // The held answer mixes an old value with a new one: kit 3 is what the row has already, while
    // the name Richard is new. That lets the checks below tell a partial store from one that was
    // dropped or taken whole.
    TestHttpServer::Response held = answer(
        200, QByteArray::fromStdString(userAnswer({{"selectedDrumKitId", 3}, {"name", "Richard"}}).dump()));
    held.hold = true;
    m_server.Route("/users/self", held);
    const QFuture<void> reload = userApi().fetchAllData(userModels(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !m_server.RequestsFor("/users/self").isEmpty(); }));

    // The choice of kit 4 is written while the answer is still held, so it is newer than the
    // answer although it is stored first.
    await(users().updateUserDrumKit(&m_userModel, &m_drumKitModel, &m_notesModel, &m_positionModel, 4));
    m_server.ReleaseHeld();
    await(reload);

    EXPECT_EQ(userColumn("selected_drum_kit_id"), SqlValue(localKitWithBackendId(4)));
    EXPECT_EQ(userColumn("name"), SqlValue(std::string("Richard")));
    ASSERT_TRUE(m_userModel.user());
    // The model is filled from the stored row, so it holds the local id and not the server's 4.
    EXPECT_EQ(m_userModel.user()->selectedDrumKitId, localKitWithBackendId(4));

    // A reload asked for after the choice takes the server's kit.
    m_server.Route("/users/self",
                   answer(200, QByteArray::fromStdString(userAnswer({{"selectedDrumKitId", 3}}).dump())));
    // The chosen kit is protected only from reloads that were already under way. This one starts
    // after the choice, so the server's kit 3 replaces kit 4.
    await(userApi().fetchAllData(userModels(), nullptr));
    EXPECT_EQ(userColumn("selected_drum_kit_id"), SqlValue(localKitWithBackendId(3)));
}

TEST_F(UserTest, TheSignOutResetReturnsToAGuest)
{
    storeTokens(QStringLiteral("access-1"), 600);
    await(api().getTokenHeaders());
    await(users().handleUserResponse(&m_userModel, nullptr, nullptr, userAnswer({{"selectedDrumKitId", 3}})));
    await(users().updateUserModel(&m_userModel, nullptr, nullptr));
    // From here the test leaves a trace in each place the reset has to deal with: changed kits,
    // course content, a device assignment, a queued request and preferences.
    execute("UPDATE drum_kits SET left_handed = 1");
    execute("INSERT INTO courses (id, title, description, summary, level, chapter_count) VALUES (1, 't', "
            "'d', 's', 1, 0)");
    execute("INSERT INTO tooltips (id, text, sample_file) VALUES (1, 'tip', 'a.wav')");
    execute(
        "INSERT INTO assignments (id, device_name, assignment_part_id, midi_note) VALUES (1, 'kit', 2, 38)");
    execute("INSERT INTO failed_requests (url, method, body, type) VALUES ('/users/self/drumkit', 'PUT', "
            "'{}', 1)");
    m_preferences.setInt(QStringLiteral("selectedDrumKit"), 3);
    m_preferences.setString(QStringLiteral("cachedProfile"), QStringLiteral("{}"));
    // Keyboard drumming off, and no device connected.
    DrumKitModel::Services kitServices;
    kitServices.preferences = &m_preferences;
    RecordingDrumKitModel kit(kitServices);
    // Finger drumming is switched off first, so finding it on afterwards can only be the work of
    // the reset.
    kit.toggleFingerDrummingWithValue(false);

    await(users().clearUserState(&m_userModel, &kit, &m_positionModel, &m_followModel));

    EXPECT_EQ(count("users"), 0);
    // These are the row counts of the kit tables after the reset. The kits and their sounds have
    // to be complete, because a guest goes on playing with them.
    for (const auto& [table, rows] : std::vector<std::pair<std::string, std::int64_t>>{{"libraries", 5},
                                                                                       {"drum_kits", 5},
                                                                                       {"sounds", 25},
                                                                                       {"pads", 67},
                                                                                       {"pad_sounds", 86},
                                                                                       {"parts", 86},
                                                                                       {"samples", 469}})
        EXPECT_EQ(count(table), rows) << table;
    // The argument is placed into the query as text, so a condition can follow the table name. All
    // kits were made left-handed above, and none may remain so.
    EXPECT_EQ(count("drum_kits WHERE left_handed = 1"), 0);
    // The reset is selective: courses go, while tooltips and the device's assignment stay.
    EXPECT_EQ(count("courses"), 0);
    EXPECT_EQ(count("tooltips"), 1);
    EXPECT_EQ(count("assignments"), 1);
    // A queued request belongs to the account that made it. Left in place, it could be replayed
    // under the next account that signs in.
    EXPECT_EQ(count("failed_requests"), 0);
    EXPECT_FALSE(m_preferences.contains(QStringLiteral("selectedDrumKit")));
    EXPECT_FALSE(m_preferences.contains(QStringLiteral("cachedProfile")));
    EXPECT_EQ(m_preferences.getBool(QStringLiteral("tried_onboarding")), true);
    // The guide will not ask for an input again: the user is left finger
    // drumming, and that outlives the run.
    EXPECT_TRUE(kit.fingerDrummingEnabled());
    EXPECT_EQ(m_preferences.getBool(QStringLiteral("drumPadsEnabled")), true);
    EXPECT_FALSE(storedTokenText());
    // The token has to go from the store and from the client's memory; the stored entry alone
    // would leave requests signed until the app ends.
    EXPECT_TRUE(api().tokenHeaders().isEmpty());
    EXPECT_FALSE(m_userModel.user());
    EXPECT_EQ(kit.fetches, 1);
    EXPECT_EQ(m_followModel.clears, 1);

    // The Standard kit (kit 1) at the engine.
    EXPECT_EQ(await(m_kits.getSelectedDrumKitBackendId()),
              std::get<std::int64_t>(
                  query("SELECT backend_id FROM drum_kits WHERE id = 1").front().front().second));
    // Comparing with a list of one entry also checks that the engine was loaded once and not
    // several times during the reset.
    EXPECT_EQ(m_loadedInstruments, QStringList{await(m_libraries.getSelectedLibrarySounds())});
    EXPECT_EQ(m_nativeLayouts, QStringList{await(m_kits.getSelectedDrumKit())});
    EXPECT_EQ(m_positionModel.layouts, m_nativeLayouts);
}

} // namespace
} // namespace kadenzo::test

namespace kadenzo::test
{
namespace
{

TEST(UserLocationTest, CityRegionAndCountryAsTheTablesKnowThem)
{
    const LocationLookup lookup{[](const QString& code) -> std::optional<QString>
                                {
                                    if (code == QStringLiteral("US"))
                                        return QStringLiteral("United States");
                                    if (code == QStringLiteral("AT"))
                                        return QStringLiteral("Austria");
                                    return std::nullopt;
                                },
                                [](const QString& country, const QString& region) {
                                    return country == QStringLiteral("US") && region == QStringLiteral("CA");
                                }};
    // Known parts are joined in the order city, region, country, and unknown ones are left out. US
    // with XX and Fresno gives "Fresno, United States"; ZZ without a city leaves nothing, which
    // gives the dash.
    const struct
    {
        std::optional<QString> country, region, city;
        QString expected;
    } cases[] = {
        {QStringLiteral("US"), QStringLiteral("CA"), std::nullopt, QStringLiteral("CA, United States")},
        {QStringLiteral("US"), QStringLiteral("CA"), QStringLiteral("Fresno"),
         QStringLiteral("Fresno, CA, United States")},
        {QStringLiteral("US"), QStringLiteral("XX"), QStringLiteral("Fresno"),
         QStringLiteral("Fresno, United States")},
        {QStringLiteral("AT"), QStringLiteral("CA"), std::nullopt, QStringLiteral("Austria")},
        {QStringLiteral("ZZ"), std::nullopt, std::nullopt, QStringLiteral("-")},
        {QStringLiteral("ZZ"), std::nullopt, QStringLiteral("Linz"), QStringLiteral("Linz")},
        {std::nullopt, std::nullopt, std::nullopt, QStringLiteral("-")},
    };
    for (const auto& c : cases)
    {
        User user;
        user.countryCode = c.country;
        user.regionCode = c.region;
        user.city = c.city;
        EXPECT_EQ(userLocation(user, lookup), c.expected);
    }
}

} // namespace
} // namespace kadenzo::test
