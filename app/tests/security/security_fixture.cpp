/*
 * Sets up the sign-in tests: it captures the process log, records analytics event names, builds
 * the security service on first use and prepares the server's answers. Construction swaps the
 * global message handler and destruction puts it back, so two of these fixtures must not overlap.
 * The remaining helpers read back what the server received or what was stored.
 */
#include "security/security_fixture.h"

#include "services/analytics/analytics_controller.h"
#include "services/storage/credential_store.h"

#include <QLoggingCategory>

namespace kadenzo::test
{
namespace
{
void keepLine(QtMsgType, const QMessageLogContext&, const QString& message)
{
    SecurityFixture::logLines().append(message);
}
} // namespace

QStringList& SecurityFixture::logLines()
{
    // Static because a Qt message handler is a plain function with no fixture to reach; the lines
    // outlive the fixture until the next one clears them.
    static QStringList lines;
    return lines;
}

SecurityFixture::SecurityFixture()
{
    logLines().clear();
    QLoggingCategory::setFilterRules(QStringLiteral("kadenzo.*.debug=true"));
    m_previousHandler = qInstallMessageHandler(&keepLine);
    m_analytics.setEventObserver([this](const QString& name, const AnalyticsParameters&)
                                 { m_events.append(name); });
}

SecurityFixture::~SecurityFixture()
{
    qInstallMessageHandler(m_previousHandler);
    QLoggingCategory::setFilterRules(QString());
}

SecurityApiService& SecurityFixture::security()
{
    // Built once, on the first call; until then the user API has not been given the course calls
    // below.
    if (!m_security)
    {
        m_coursesDatabase = std::make_unique<CoursesDatabaseService>(*m_handler);
        m_coursesApi = std::make_unique<CoursesApiService>(api(), *m_coursesDatabase);
        userApi().setUserReadDelayMs(0);
        // The lambdas look up m_coursesApi when called, so it must outlive both services' use of
        // them.
        userApi().setCourseCalls([this](CourseState* courses) { return m_coursesApi->fetchCourses(courses); },
                                 [this](CourseState* courses)
                                 { return m_coursesApi->fetchTooltips(courses); });
        m_security = std::make_unique<SecurityApiService>(SecurityApiService::Dependencies{
            api(), *m_tokenStore, *m_handler, users(), userApi(),
            [this](CourseState* courses) { return m_coursesApi->fetchCourses(courses); },
            [this](CourseState* courses) { return m_coursesApi->fetchTooltips(courses); }, &m_analytics});
    }
    return *m_security;
}

AccountModels SecurityFixture::models()
{
    return AccountModels{&m_userModel, &m_drumKitModel, &m_notesModel,
                         &m_courses,   &m_position,     &m_followModel};
}

nlohmann::json SecurityFixture::tokenAnswer(const nlohmann::json& extra) const
{
    nlohmann::json tokens{{"refreshToken", "refresh-secret-1"},
                          {"refreshTokenExpiration", "2026-04-01T12:00:00.000Z"},
                          {"accessToken", "access-secret-1"},
                          {"accessTokenExpiration", "2026-03-01T13:00:00.000Z"}};
    // Keys in extra win over the defaults: {"accessToken": "x"} replaces that one and keeps the
    // other three, while an unknown key is added.
    for (const auto& [key, value] : extra.items())
    {
        tokens[key] = value;
    }
    return tokens;
}

void SecurityFixture::serveUserData(std::int64_t backendKitId)
{
    m_server.Route("/users/self", answer(200, QByteArray::fromStdString(
                                                  userAnswer({{"selectedDrumKitId", backendKitId}}).dump())));
    m_server.Route("/courses", answer(200, "[]"));
    m_server.Route("/tooltips", answer(200, "[]"));
}

QList<QByteArray> SecurityFixture::bodies(const QByteArray& path) const
{
    QList<QByteArray> result;
    for (const auto& request : m_server.RequestsFor(path))
    {
        result.append(request.body);
    }
    return result;
}

bool SecurityFixture::authenticated(const QByteArray& path) const
{
    const auto requests = m_server.RequestsFor(path);
    // Judges the latest request alone, by the header's presence and not its value; false can also
    // mean that no request came.
    return !requests.isEmpty() && requests.last().headers.contains("authentication");
}

bool SecurityFixture::signInStored()
{
    return storedTokenText().has_value();
}

} // namespace kadenzo::test
