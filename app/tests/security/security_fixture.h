#pragma once

#include "api/api_fixture.h"
#include "models/state/course_model.h"
#include "services/analytics/analytics_controller.h"
#include "services/api/courses_api_service.h"
#include "services/api/security_api_service.h"
#include "services/database/courses_database_service.h"

#include <QStringList>

#include <memory>

namespace kadenzo::test
{

// Remembers how many layouts the native engine had when it got its own.
class OrderedPositionModel : public RecordingPositionModel
{
public:
    explicit OrderedPositionModel(const QStringList& nativeLayouts) : m_native(nativeLayouts) {}
    void setupDrumKit(const QString& kitLayout) override
    {
        nativeLayoutsBefore.append(m_native.size());
        RecordingPositionModel::setupDrumKit(kitLayout);
    }
    QList<qsizetype> nativeLayoutsBefore;

private:
    const QStringList& m_native;
};

// The account calls against the loopback server on a seeded temporary
// database, temporary preferences and in-memory credentials; the usage
// events are recorded and every log line of the process is kept.
class SecurityFixture : public ApiFixture
{
public:
    // Every line logged since the fixture was made, any category.
    static QStringList& logLines();

protected:
    SecurityFixture();
    ~SecurityFixture() override;

    SecurityApiService& security();
    AccountModels models();
    // The tokens of a sign-in answer, valid for an hour.
    nlohmann::json tokenAnswer(const nlohmann::json& extra = nlohmann::json::object()) const;
    // Routes "/users/self", "/courses" and "/tooltips" as a working server does.
    void serveUserData(std::int64_t backendKitId = 5);
    // The JSON bodies the server got on `path`, as sent.
    QList<QByteArray> bodies(const QByteArray& path) const;
    bool authenticated(const QByteArray& path) const;
    bool signInStored();

    CourseModel m_courses;
    OrderedPositionModel m_position{m_nativeLayouts};
    QStringList m_events;
    // Where the sign-ins are reported.
    AnalyticsController m_analytics{{}, MeasurementSettings()};

private:
    std::unique_ptr<CoursesDatabaseService> m_coursesDatabase;
    std::unique_ptr<CoursesApiService> m_coursesApi;
    std::unique_ptr<SecurityApiService> m_security;
    QtMessageHandler m_previousHandler = nullptr;
};

} // namespace kadenzo::test
