// Free play in the running app: device notes from the fake native library
// are recorded by the notes hub's tracker, and leaving the foreground posts
// them as one session to the loopback backend.
#include "shell_fixture.h"

#include "models/database/chapter.h"
#include "models/provider/model_registry.h"
#include "models/responses/tokens.h"
#include "models/state/notes_model.h"
#include "services/analytics/activity_tracking.h"
#include "services/analytics/activity_tracking_handler.h"
#include "services/api/course_content.h"
#include "services/kadenzo_interop.h"
#include "widgets/canvas/scaled_canvas.h"

#include "../support/wait.h"
#include "test_http_server.h"

#include <QTest>
#include <QWindow>

#include <nlohmann/json.hpp>

namespace kadenzo::test
{
namespace
{

class FreePlayEndToEndTest : public ShellFixture
{
protected:
    FreePlayEndToEndTest()
    {
        TestHttpServer::Response rewards;
        rewards.body = "[]";
        server.Route("/tracking/play-session", rewards);
        m_previousBaseUrl = qgetenv("KADENZO_API_BASE_URL");
        qputenv("KADENZO_API_BASE_URL", server.Url().toString().toUtf8());
        const QDateTime now = QDateTime::currentDateTimeUtc();
        storedTokens = Tokens{QStringLiteral("refresh-1"), now.addDays(30), QStringLiteral("access-1"),
                              now.addSecs(3600)}
                           .toJsonText();
    }
    ~FreePlayEndToEndTest() override { qputenv("KADENZO_API_BASE_URL", m_previousBaseUrl); }
    QByteArray m_previousBaseUrl;

    QList<TestHttpServer::Request> sessions() const { return server.RequestsFor("/tracking/play-session"); }
    // The tracker's open sessions: the free-play one with `notes` notes,
    // and whether any of them is being posted.
    int freePlayNotes() const
    {
        for (const auto& session : models().get<NotesModel>()->trackingHandler()->sessions())
        {
            if (session->kind == ActivityTracking::Kind::freePlay)
            {
                return int(session->data.size());
            }
        }
        return -1;
    }
    bool posting() const
    {
        for (const auto& session : models().get<NotesModel>()->trackingHandler()->sessions())
        {
            if (session->posting || session->pendingRequest)
            {
                return true;
            }
        }
        return false;
    }

    TestHttpServer server;
};

TEST_F(FreePlayEndToEndTest, ThreeDeviceNotesGoOutAsOneFreePlaySessionWhenTheAppLeavesTheForeground)
{
    ASSERT_TRUE(start());
    ASSERT_TRUE(waitFor([this] { return app->builtInterop() != nullptr; }));
    ASSERT_TRUE(fake.post({QStringLiteral("setupComplete")}));
    ASSERT_TRUE(waitFor([this] { return app->interop().sender().isReady(); }));

    const QList<int> notes = {38, 36, 146};
    for (int note : notes)
    {
        ASSERT_TRUE(
            fake.post({QStringLiteral("handleNoteOn"), QStringLiteral("Drumbox X10"), 10, note, 96.6, 1.25}));
    }
    // Nothing goes out while the app stays in the foreground: the notes are
    // in the session, and no end of it has begun.
    ASSERT_TRUE(waitFor([this] { return freePlayNotes() == 3; })) << freePlayNotes();
    EXPECT_FALSE(posting());
    EXPECT_TRUE(sessions().isEmpty());

    QWindow* window = app->canvas()->windowHandle();
    ASSERT_NE(window, nullptr);
    window->showMinimized();
    ASSERT_TRUE(waitFor([this] { return !sessions().isEmpty(); }));
    // Answered and settled: a second end would find nothing left to send.
    ASSERT_TRUE(waitFor([this] { return !posting(); }));
    ASSERT_TRUE(flushEvents());

    const auto posted = sessions();
    ASSERT_EQ(posted.size(), 1);
    EXPECT_EQ(posted[0].method, "POST");
    EXPECT_EQ(posted[0].headers.value("authentication"), "access-1");
    const auto body = nlohmann::json::parse(posted[0].body.toStdString());
    EXPECT_EQ(body["playMode"], "FreePlay");
    EXPECT_TRUE(body["chapterPartId"].is_null());
    ASSERT_EQ(body["data"].size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(body["data"][i]["note"], notes[qsizetype(i)]);
        EXPECT_EQ(body["data"][i]["velocity"], 96);
        EXPECT_TRUE(body["data"][i]["timingAccuracyType"].is_null());
    }
    EXPECT_LE(body["startTs"].get<std::int64_t>(), body["endTs"].get<std::int64_t>());
}

// The start's courses' content reaches the stored catalogue and the backend.
TEST_F(FreePlayEndToEndTest, TheCourseContentFetchesAndReadsTheStoredCourse)
{
    TestHttpServer::Response course;
    course.body = R"({"id":31,"level":1,"title":"Metal","description":"Loud","chapterCount":1,)"
                  R"("earnedTensionRods":0,"earnedDrumHeads":0,"earnedDrumKeys":0,"chapters":[)"
                  R"({"id":5,"level":1,"title":"One","description":"A song","bpms":"120","bpm":120,)"
                  R"("songTitle":"Song","timeSignatures":["4/4"],"artist":"Band","hasVocals":true,)"
                  R"("hasInstrumentals":true,"hasAlbumArt":false,"earnedBasicTensionRods":0,)"
                  R"("earnedModerateTensionRods":0,"drumHead":false}]})";
    server.Route("/courses/31", course);
    ASSERT_TRUE(start());
    Course metal;
    metal.id = 31;
    CourseContent& content = app->courseContent();
    EXPECT_TRUE(await(content.getChapters(metal)).isEmpty());
    await(content.getCourse(metal));
    const QList<Chapter> chapters = await(content.getChapters(metal));
    ASSERT_EQ(chapters.size(), 1);
    EXPECT_EQ(chapters[0].id, 5);
    EXPECT_TRUE(await(content.getTooltips()).isEmpty());
}

} // namespace
} // namespace kadenzo::test
