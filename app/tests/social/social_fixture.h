/*
 * Gives the tests of the social pages a signed-in user, a server with default answers and a clock
 * that moves only when told. The constructor signs in and routes the common paths; a test then
 * routes a path again to replace its answer before it opens a screen. The static helpers build the
 * JSON bodies. Taps on people end in a placeholder page and leave their id in openedProfiles, so
 * navigation can be checked without the real profile page.
 */
#pragma once

#include "account/settings_screen_fixture.h"
#include "models/state/course_model.h"
#include "services/api/courses_api_service.h"
#include "services/api/profile_api_service.h"
#include "services/database/courses_database_service.h"
#include "support/manual_clock.h"

#include <QByteArrayList>

#include <nlohmann/json.hpp>

namespace kadenzo::test
{

// The social pages on the settings pages' set-up: a stored verified user,
// the social graph on the loopback server, a course model for the
// achievements, a manual clock, and the profile pages that would open
// recorded by id.
class SocialFixture : public SettingsScreenFixture
{
protected:
    // Members are initialised in the order they are declared, not in the order of this list.
    // m_coursesApi takes m_courseDatabase, so the database has to stay declared above it.
    SocialFixture()
        : profiles(api()), m_courseDatabase(*m_handler), m_coursesApi(api(), m_courseDatabase),
          clock(QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC))
    {
        courses.setServices({&m_courseDatabase, &m_coursesApi, nullptr});
        signIn();
        for (const char* path : {"/users/self/profile", "/users/u7/profile"})
        {
            // Both paths answer with the id "me", also the one for u7.
            m_server.Route(path, answer(200, profileBody("me", 45, 45)));
        }
        for (const char* path :
             {"/users/self/following/0", "/users/self/followers/0", "/users/self/follow_requests/0",
              "/users/self/suggestions", "/users/self/notification"})
        {
            // Empty lists by default, so a page that a test doesn't care about loads as empty
            // rather than failing.
            m_server.Route(path, answer(200, "[]"));
        }
        screens.profileScreen = [this](const ProfileUser& user) -> QWidget*
        {
            // A user without an id is recorded as an empty string, so the number of entries still
            // equals the number of openings.
            openedProfiles.append(user.id.value_or(QString()));
            return new QLabel(QStringLiteral("Profile"));
        };
    }

    static QByteArray profileBody(const char* id, int followers, int following)
    {
        return QByteArray::fromStdString(nlohmann::json{
            {"userId", id},
            {"username", id},
            {"name", id},
            {"followers", followers},
            {"following", following}}.dump());
    }
    // `count` people "<prefix>0"... with `extra` keys on each.
    static QByteArray people(const QString& prefix, int count,
                             const nlohmann::json& extra = nlohmann::json::object())
    {
        nlohmann::json list = nlohmann::json::array();
        for (int i = 0; i < count; ++i)
        {
            const std::string id = (prefix + QString::number(i)).toStdString();
            nlohmann::json person{{"userId", id}, {"username", id}, {"name", id}, {"location", "Leeds"}};
            // update() overwrites keys that exist already, so extra can replace the location or
            // even the id, not just add to them.
            person.update(extra);
            list.push_back(person);
        }
        return QByteArray::fromStdString(list.dump());
    }
    // An answer with status 200 that the server keeps back until the test calls ReleaseHeld() on
    // it.
    static TestHttpServer::Response held(const QByteArray& body)
    {
        TestHttpServer::Response response = answer(200, body);
        response.hold = true;
        return response;
    }
    // The request paths in the order they came, those under `prefix` only.
    QByteArrayList paths(const QByteArray& prefix) const
    {
        QByteArrayList found;
        for (const TestHttpServer::Request& request : m_server.Requests())
        {
            // This is a plain prefix match: "/users/self/follow" finds following, followers and
            // follow_requests alike.
            if (request.path.startsWith(prefix))
            {
                found.append(request.path);
            }
        }
        return found;
    }

    ProfileApiService profiles;
    CoursesDatabaseService m_courseDatabase;
    CoursesApiService m_coursesApi;
    CourseModel courses;
    ManualClock clock;
    QStringList openedProfiles;
};

} // namespace kadenzo::test
