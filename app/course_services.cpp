/*
 * Builds the course and play-session services in dependency order and wires them together with raw
 * pointers and callbacks. Construction starts with the stored courses and the backend calls, hands
 * the course calls to the backend's user API, then creates the song service and the
 * session-loading set. A later fillModelServices() call lends the same services to the state
 * models, reusing the chapter callbacks of that set. The pointers handed out don't own anything,
 * so their holders must stop using them before this object goes.
 */
#include "course_services.h"

#include "models/provider/course_content_service.h"
#include "models/provider/model_services.h"
#include "services/api/activity_api_service.h"
#include "services/api/backend_services.h"
#include "services/api/classroom_api_service.h"
#include "services/api/courses_api_service.h"
#include "services/api/profile_api_service.h"
#include "services/api/services/song_api_service.h"
#include "services/database/courses_database_service.h"
#include "services/kadenzo_interop_sender.h"
#include "utils/context/app_context.h"
#include "utils/text/app_locale.h"
#include "widgets/feedback/kadenzo_toast.h"

namespace kadenzo
{

// The initialisers read m_dependencies because the parameter has already been moved from. They run
// in the members' declaration order, which must keep the database service ahead of the courses API
// and both ahead of the course content, as each takes references to the earlier ones.
CourseServices::CourseServices(Dependencies dependencies)
    : m_dependencies(std::move(dependencies)),
      m_coursesDatabase(std::make_unique<CoursesDatabaseService>(m_dependencies.database)),
      m_coursesApi(std::make_unique<CoursesApiService>(m_dependencies.backend.api(), *m_coursesDatabase)),
      m_courseContent(
          std::make_unique<CourseContentService>(*m_coursesDatabase, *m_coursesApi, m_dependencies.models)),
      m_activityApi(
          std::make_unique<ActivityApiService>(m_dependencies.backend.api(), &m_dependencies.analytics)),
      m_classroomApi(std::make_unique<ClassroomApiService>(m_dependencies.backend.api())),
      m_profileApi(std::make_unique<ProfileApiService>(m_dependencies.backend.api()))
{
    // The callbacks capture the service itself, not this object; they are valid only as long as
    // m_coursesApi lives.
    CoursesApiService* courses = m_coursesApi.get();
    m_dependencies.backend.userApi().setCourseCalls(
        [courses](CourseState* state) { return courses->fetchCourses(state); },
        [courses](CourseState* state) { return courses->fetchTooltips(state); });
    // The song media: the host downloads them from the environment in force
    // with this profile's access token. The sender is asked for once the
    // token is read: the start may have gone.
    BackendServices* backend = &m_dependencies.backend;
    CredentialStore* credentials = &m_dependencies.credentials;
    m_songs = std::make_unique<SongApiService>(SongApiService::Dependencies{
        m_dependencies.sender,
        [backend] { return backend->api().baseUrl(); },
        [credentials] { return SongApiService::storedAccessToken(*credentials); },
        {},
        {}});
    // Must follow the creation of m_songs: the set copies its raw pointer, which would still be
    // null before.
    fillSessionLoading();
}

// Defined here because the unique_ptr members need complete service types to delete them, and the
// header only forward-declares those.
CourseServices::~CourseServices() = default;

void CourseServices::fillSessionLoading()
{
    PlayAlongPresenter::Dependencies& loading = m_sessionLoading;
    loading.songs = m_songs.get();
    loading.models = &m_dependencies.models;
    loading.preferences = &m_dependencies.preferences;
    loading.assetsRoot = m_dependencies.assetsRoot;
    loading.analytics = &m_dependencies.analytics;
    loading.texts = [](const QString& key) { return appContext().text(key); };
    loading.showToast = [](QObject* view, const QString& text)
    {
        // A null view, or one that isn't a widget, gets no toast.
        if (auto* widget = qobject_cast<QWidget*>(view))
        {
            KadenzoToast::showToastWithImage(widget, text,
                                             QString::fromLatin1(KadenzoToast::kSongIssueAsset));
        }
    };
    CoursesApiService* courses = m_coursesApi.get();
    CoursesDatabaseService* stored = m_coursesDatabase.get();
    loading.fetchChapter = [courses](std::int64_t course, std::int64_t chapter)
    { return courses->getChapter(course, chapter); };
    loading.chapterDifficulty = [stored](std::int64_t chapter, ChapterLevel level)
    { return stored->getChapterDifficulty(chapter, level); };
}

// Sets only the entries served from here and leaves the rest of `services` as they are.
void CourseServices::fillModelServices(ModelServices& services)
{
    services.homework.api = m_classroomApi.get();
    services.classroom.api = m_classroomApi.get();
    // These lists assign by position, so their order must match the fields of the target structs.
    services.courses = {m_coursesDatabase.get(), m_coursesApi.get(), m_activityApi.get()};
    services.follow = {m_profileApi.get(), &m_dependencies.preferences};

    // The chapters as a session loads them.
    CoursesDatabaseService* stored = m_coursesDatabase.get();
    ActivityTrackingHandler::Dependencies& tracking = services.tracking;
    tracking.activity = m_activityApi.get();
    // Copies the callbacks as they stand now; replacing them in sessionLoading() afterwards
    // doesn't reach the tracking.
    tracking.fetchChapter = m_sessionLoading.fetchChapter;
    tracking.chapterDifficulty = m_sessionLoading.chapterDifficulty;
    tracking.markLoopCompleted = [stored](std::int64_t loop) { stored->updateChapterPart(loop); };

    ActivityModel::Dependencies& statistics = services.activity;
    statistics.activity = m_activityApi.get();
    statistics.timeZone = [sender = m_dependencies.sender] { return sender()->getTimeZone(); };
    // Reads the locale on each call, so a language change takes effect without filling the
    // services again.
    statistics.languageCode = [] { return languageCodeOf(appContext().locale()); };
}

} // namespace kadenzo
