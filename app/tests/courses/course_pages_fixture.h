#pragma once

#include "api/api_fixture.h"
#include "models/provider/course_content_service.h"
#include "models/provider/model_registry.h"
#include "models/state/course_model.h"
#include "screens/courses/course_detail_screen.h"
#include "services/analytics/analytics_controller.h"
#include "services/api/activity_api_service.h"
#include "services/api/courses_api_service.h"
#include "services/database/courses_database_service.h"
#include "services/storage/preferences.h"
#include "support/context_models.h"
#include "support/manual_clock.h"
#include "support/manual_frame_ticker.h"
#include "support/shown_transients.h"
#include "widgets/navigation/navigator.h"

#include <QImage>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace kadenzo::test
{

// The course screens on the loopback server and a temporary database: the
// courses' content on the stored catalogue, the app's models, a root navigator
// shown offscreen, the toasts and usage events recorded.
class CoursePagesFixture : public ApiFixture
{
protected:
    CoursePagesFixture();
    ~CoursePagesFixture() override;

    // A course row and its chapter rows as the server sends them.
    static nlohmann::json courseJson(std::int64_t id, std::int64_t chapterCount, std::int64_t isTutorial = 0,
                                     nlohmann::json chapters = nullptr);
    static nlohmann::json chapterJson(std::int64_t id, std::int64_t basicRods, std::int64_t moderateRods);
    // Stores the catalogue answer and hands it to the model.
    void storeCatalogue(const nlohmann::json& courses);
    Course storedCourse(std::int64_t id);
    // A course page on the fixture's services.
    CourseDetailScreen* openPage(const Course& course, std::optional<int> chapterIndex = std::nullopt,
                                 std::optional<QString> levelName = std::nullopt);
    void saveShot(QWidget& widget, const QString& name);
    // The names of the usage events so far.
    QStringList eventNames() const;

    QTemporaryDir m_folder;
    Preferences m_preferences;
    CoursesDatabaseService m_coursesDatabase;
    std::unique_ptr<CoursesApiService> m_coursesApi;
    std::unique_ptr<ActivityApiService> m_activity;
    ModelRegistry m_models;
    // The fixture's models are the context's while it lives.
    ContextModels m_contextModels{m_models};
    std::unique_ptr<CourseContentService> m_content;
    ManualClock m_clock;
    ManualFrameTicker m_ticker{m_clock};
    std::unique_ptr<Navigator> m_root;
    ShownTransients m_shown;
    QStringList& m_toasts = m_shown.toasts;
    std::vector<std::pair<QString, AnalyticsParameters>> m_events;
    std::vector<EarnedAchievement> m_rewards;
    std::vector<std::function<void()>> m_closeReward;

    CourseModel* courses() { return m_models.get<CourseModel>(); }
    CourseDetailScreen::Services pageServices();
};

} // namespace kadenzo::test
