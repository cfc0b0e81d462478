/*
 * Lets a test serve homework JSON, open pages on a navigator and read back what the pages show and
 * send. Models are made by factories in a registry, and a scope on the navigator gives access to
 * them. A test usually calls serveHomework() or serveOwnHomework() first, then drives a page and
 * checks it with top(), toasts() and requests(). Call settle() before checks that depend on
 * finished animations.
 */
#pragma once

// The homework pages on the loopback server: a navigator with a first page,
// the homework, course and skill-tag models in a scope on it, and a clock
// for the local notes.

#include "api/api_fixture.h"
#include "models/provider/model_registry.h"
#include "models/state/course_model.h"
#include "models/state/homework_model.h"
#include "models/state/skill_tag_filter_model.h"
#include "services/api/classroom_api_service.h"
#include "services/api/courses_api_service.h"
#include "services/database/courses_database_service.h"
#include "shared_widgets/shared_widgets_test_support.h"
#include "support/manual_clock.h"
#include "support/test_screen_factory.h"
#include "utils/context/model_scope.h"
#include "widgets/feedback/kadenzo_toast.h"
#include "widgets/navigation/kadenzo_navigator.h"
#include "widgets/navigation/navigator.h"
#include "widgets/navigation/overlay_layer.h"

#include <QLabel>

namespace kadenzo::test
{

inline const QByteArray kEnrollmentHomework = "/classroom/self/enrollments/e1/homework";

// An assignment of course 3 as the server sends it.
inline nlohmann::json assignmentJson(std::int64_t partId, int chapterLevel = 1,
                                     const char* difficulty = "Basic")
{
    // The chapter id is derived from the part: part 7 gives chapter 107.
    return {{"chapterPartId", partId},     {"courseId", 3},        {"chapterId", 100 + partId},
            {"songTitle", "Back in Time"}, {"courseName", "Rock"}, {"chapterLevel", chapterLevel},
            {"difficulty", difficulty}};
}

// The `teacher` flag sets both the name and teacherNote, so the two can't contradict each other.
inline nlohmann::json noteJson(const char* id, const char* text, bool teacher,
                               nlohmann::json replies = nlohmann::json::array(),
                               const char* date = "2024-03-05T13:30:00Z")
{
    return {{"id", id},
            {"note", text},
            {"noteDate", date},
            {"name", teacher ? "Ms Lee" : "Ann"},
            {"teacherNote", teacher},
            {"childrenNotes", replies}};
}

inline nlohmann::json homeworkJson(std::int64_t id, bool active,
                                   nlohmann::json assignments = nlohmann::json::array(),
                                   std::optional<nlohmann::json> note = std::nullopt,
                                   const char* created = "2024-03-05T13:30:00Z")
{
    // Passing {} yields a null json, which becomes an empty list here. A single assignment object
    // is no array either and would be dropped silently, so wrap even one assignment in
    // json::array().
    if (!assignments.is_array())
    {
        assignments = nlohmann::json::array();
    }
    nlohmann::json homework = {
        {"id", id}, {"createdAt", created}, {"active", active}, {"assignments", assignments}};
    if (note)
    {
        homework["note"] = *note;
    }
    return homework;
}

class HomeworkScreenFixture : public ApiFixture
{
protected:
    HomeworkScreenFixture()
        : m_courseDatabase(*m_handler), m_coursesApi(api(), m_courseDatabase), m_classroom(api()),
          navigator(new QLabel(QStringLiteral("Student")))
    {
        // Stored before any model exists, so the first request already has a token to use.
        storeTokens(QStringLiteral("access-1"), 3600);
        m_registry.provide<UserModel>([] { return std::make_unique<UserModel>(); });
        m_registry.provide<CourseModel>([] { return std::make_unique<CourseModel>(); });
        m_registry.provide<SkillTagFilterModel>(
            [this] { return std::make_unique<SkillTagFilterModel>(&m_coursesApi); });
        // The account is the registry's own UserModel, so its factory has to be provided before
        // this one runs.
        m_registry.provide<HomeworkModel>(
            [this]
            {
                HomeworkModel::Dependencies dependencies;
                dependencies.api = &m_classroom;
                dependencies.account = m_registry.get<UserModel>();
                dependencies.clock = &m_clock;
                return std::make_unique<HomeworkModel>(dependencies);
            });
        m_scope = new ModelScope(&navigator, m_registry);
        // A fixed window size keeps layouts and screenshots comparable between tests.
        showAt(navigator, QSize(520, 900));
    }

    // Dereferences m_scope without a check, so it is usable only once the constructor has set it.
    ModelRegistry& models() { return m_scope->models(); }
    HomeworkModel& homework() { return *models().get<HomeworkModel>(); }

    // Answers GET on the enrolment's homework with `list` and everything else there with 200.
    void serveHomework(const nlohmann::json& list)
    {
        m_server.Route(kEnrollmentHomework,
                       [list](const TestHttpServer::Request& request) {
                           // The list is captured by value, as the handler runs long after
                           // serveHomework() has returned.
                           return answer(200, request.method == "GET" ? QByteArray::fromStdString(list.dump())
                                                                      : QByteArray());
                       });
    }
    void serveOwnHomework(const nlohmann::json& list)
    {
        m_server.Route("/classroom/self/homework", answer(200, QByteArray::fromStdString(list.dump())));
    }

    // Gives null when the current page is of another type, so a test can also use it to check
    // which page is open.
    template <typename T> T* top() const { return qobject_cast<T*>(navigator.currentPage()); }
    // Lets animations end first, then handles the events they left behind. A failure is recorded
    // but does not stop the test.
    void settle()
    {
        EXPECT_TRUE(settleAnimations(navigator));
        EXPECT_TRUE(flushEvents());
    }
    void screenshot(const QString& name)
    {
        settle();
        saveScreenshot(navigator, name);
    }
    // Finds toast widgets at any depth below the overlay, hidden ones included, so a toast counts
    // until its widget is deleted.
    QStringList toasts() const
    {
        QStringList titles;
        for (auto* toast : navigator.overlay()->findChildren<KadenzoToastWidget*>())
        {
            titles.append(toast->title());
        }
        return titles;
    }
    // Polls for up to 10 seconds while events run; a timeout only returns false, so assert the
    // result.
    static bool eventually(const std::function<bool()>& condition)
    {
        return QTest::qWaitFor(condition, 10000);
    }
    // Filters by method because loading and updating homework share one path.
    QList<TestHttpServer::Request> requests(const QByteArray& path, const QByteArray& method) const
    {
        QList<TestHttpServer::Request> result;
        for (const auto& request : m_server.RequestsFor(path))
        {
            if (request.method == method)
            {
                result.append(request);
            }
        }
        return result;
    }
    // Throws on an empty body, so use it only for requests that carry JSON.
    static nlohmann::json body(const TestHttpServer::Request& request)
    {
        return nlohmann::json::parse(request.body.toStdString());
    }

    // This is 14:30 local time, while the builders' default date is 13:30 UTC; the two are the
    // same moment only where local time is one hour ahead of UTC.
    ManualClock m_clock{QDateTime(QDate(2024, 3, 5), QTime(14, 30))};
    CoursesDatabaseService m_courseDatabase;
    // Built from m_courseDatabase, so it has to stay declared after it.
    CoursesApiService m_coursesApi;
    ClassroomApiService m_classroom;
    ModelRegistry m_registry;
    // The pages the homework opens (a course page).
    TestScreenFactory m_screens;
    // Declared after the registry, the services and the clock, so it is destroyed before them,
    // while what its pages use still exists.
    Navigator navigator;
    ModelScope* m_scope = nullptr;
};

} // namespace kadenzo::test
