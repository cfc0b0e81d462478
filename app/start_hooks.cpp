#include "start_hooks.h"

#include "models/provider/model_registry.h"
#include "models/state/course_model.h"
#include "models/state/drum_kit_model.h"
#include "models/state/notes_model.h"
#include "models/state/user_model.h"
#include "services/api/backend_services.h"
#include "services/api/courses_api_service.h"
#include "services/api/drum_kit_api_service.h"
#include "services/app_hooks.h"
#include "services/async_helpers.h"
#include "services/database/courses_database_service.h"
#include "utils/context/app_context.h"

#include <QPointer>

#include <memory>
#include <stdexcept>

namespace kadenzo
{

void installBackendHooks(BackendServices& backend, ModelRegistry& models)
{
    AppHooks& hooks = appHooks();
    hooks.getTokenHeaders = [&backend] { backend.getTokenHeaders(); };
    hooks.syncFailedRequests = [&backend] { return backend.syncFailedRequests(); };
    // The tab shell runs it while it is built, inside the UI tree but before
    // the root marks itself built: the models come from `get`, or the answer
    // (the unread flag with it) would be stored for no model.
    hooks.fetchAllData = [&backend, &models]
    {
        UserModels userModels{models.get<UserModel>(), models.get<DrumKitModel>(), models.get<NotesModel>()};
        return backend.fetchAllData(userModels, models.get<CourseModel>());
    };
}

void installCoursesHooks(CoursesDatabaseService& database, CoursesApiService& api, ModelRegistry& models)
{
    AppHooks& hooks = appHooks();
    hooks.getChapters = [&database](const Course& course) { return database.getChapters(course.id); };
    hooks.getTooltips = [&database] { return database.getTooltips(); };
    hooks.getCourse = [&api](const Course& course) { return api.getCourse(course.id); };
    hooks.loadMetalCourse = [&models]
    {
        CourseModel* courses = models.get<CourseModel>();
        if (!courses)
        {
            return failedFuture<Course>(
                std::make_exception_ptr(std::runtime_error("There is no course model to look in")));
        }
        return courses->loadMetalCourse();
    };
    hooks.updateChapters = [&models](const QList<Chapter>& chapters)
    {
        if (CourseModel* courses = models.get<CourseModel>())
        {
            courses->updateChapters(chapters);
        }
    };
}

void installDeviceHooks(DrumKitApiService& drumKits)
{
    AppHooks& hooks = appHooks();
    // The tab shell and the first-run guide start the preset download; its
    // failure leaves the stored presets.
    hooks.getElectronicDrumKits = [&drumKits] { return drumKits.getElectronicDrumKits(); };
}

} // namespace kadenzo
