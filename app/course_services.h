#pragma once

#include "models/play_along/play_along_presenter.h"

#include <QString>

#include <functional>
#include <memory>

namespace kadenzo
{

class ActivityApiService;
class AnalyticsController;
class BackendServices;
class ClassroomApiService;
class CourseContentService;
class CoursesApiService;
class CoursesDatabaseService;
class CredentialStore;
class DatabaseHandler;
class KadenzoInteropSender;
class ModelRegistry;
class Preferences;
class ProfileApiService;
class SongApiService;
struct ModelServices;

// The services of the courses and of the play sessions, on the start's
// backend client and database: the courses' calls and stored chapters, the
// course content, the activity, classroom and profile calls, the song media
// and what the screens load a session with. The start builds and owns them
// and hands the state models their part. UI thread.
class CourseServices
{
public:
    struct Dependencies
    {
        BackendServices& backend;
        DatabaseHandler& database;
        ModelRegistry& models;
        Preferences& preferences;
        // This profile's secrets: the song media load with its access token.
        CredentialStore& credentials;
        AnalyticsController& analytics;
        // The program's asset folder.
        QString assetsRoot;
        // The bridge's sender, obtained on first use; null once the start has gone.
        std::function<KadenzoInteropSender*()> sender;
    };

    explicit CourseServices(Dependencies dependencies);
    ~CourseServices();
    CourseServices(const CourseServices&) = delete;
    CourseServices& operator=(const CourseServices&) = delete;

    CoursesDatabaseService& coursesDatabase() { return *m_coursesDatabase; }
    CoursesApiService& coursesApi() { return *m_coursesApi; }
    // The course content built on the two above.
    CourseContentService& courseContent() { return *m_courseContent; }
    ActivityApiService& activityApi() { return *m_activityApi; }
    ClassroomApiService& classroomApi() { return *m_classroomApi; }
    ProfileApiService& profileApi() { return *m_profileApi; }
    SongApiService& songs() { return *m_songs; }
    // What the screens load play-along sessions with; the start adds the
    // bridge and the pictures.
    PlayAlongPresenter::Dependencies& sessionLoading() { return m_sessionLoading; }

    // What the state models work with of these: the homework, classroom and
    // follow calls, the courses, the play sessions' tracking and the statistics.
    void fillModelServices(ModelServices& services);

private:
    void fillSessionLoading();

    Dependencies m_dependencies;
    std::unique_ptr<CoursesDatabaseService> m_coursesDatabase;
    std::unique_ptr<CoursesApiService> m_coursesApi;
    std::unique_ptr<CourseContentService> m_courseContent;
    std::unique_ptr<ActivityApiService> m_activityApi;
    std::unique_ptr<ClassroomApiService> m_classroomApi;
    std::unique_ptr<ProfileApiService> m_profileApi;
    std::unique_ptr<SongApiService> m_songs;
    PlayAlongPresenter::Dependencies m_sessionLoading;
};

} // namespace kadenzo
