#include "app_hooks_install.h"

#include "app_start.h"
#include "models/provider/model_registry.h"
#include "models/state/appearance_model.h"
#include "screens/account_settings/settings_screen.h"
#ifdef KADENZO_DEV_TOOLS
#include "screens/dev_tools/dev_tools_screen.h"
#endif
#include "screens/classroom/classroom_services.h"
#include "screens/classroom/homework_screen.h"
#include "screens/classroom/student_homework_widget.h"
#include "screens/courses/course_detail_screen.h"
#include "screens/courses/courses_screen.h"
#include "screens/onboarding/explore_courses_screen.h"
#include "screens/onboarding/onboarding_flow.h"
#include "screens/profile/community_update_screen3.h"
#include "screens/profile/edit_profile_screen.h"
#include "screens/settings/appearance_screen.h"
#include "screens/social/follow_item_widget.h"
#include "screens/social/follow_list_screen.h"
#include "screens/social/notifications_screen.h"
#include "screens/social/profile_achievement_card.h"
#include "screens/user_profile/profile_screen.h"
#include "services/api/backend_services.h"
#include "services/app_hooks.h"
#include "services/async_helpers.h"
#include "services/clock/clock.h"
#include "start_hooks.h"
#include "utils/context/app_context.h"
#include "utils/navigation/launch_hooks.h"
#include "widgets/account/account_services.h"
#include "widgets/inputs/account_rules.h"
#include "widgets/navigation/kadenzo_navigator.h"
#include "widgets/tooltip/tooltip_widget.h"

namespace kadenzo
{

void installSharedUiHooks()
{
    // The account fields' rules and the e-mail typo suggestion.
    installAccountRules();
}

void installCoursesUiHooks()
{
    TooltipWidget::setOverviewOpener(
        [](QWidget* context, std::function<void()> closed)
        {
            ModelRegistry* models = appContext().models;
            if (!models ||
                !KadenzoNavigator::push(context, OnboardingRoutes::drumKitExplanation(*models, true),
                                        PushOptions{}, [closed] { closed(); }))
            {
                closed();
            }
        });
}

void installCourseScreenHooks(AppStart& start)
{
    ModelRegistry* models = &start.models();
    CourseDetailScreen::Services detail;
    detail.models = models;
    detail.preferences = &start.preferences();
    detail.api = &start.coursesApi();
    detail.database = &start.coursesDatabase();
    detail.activity = start.activityApi();
    detail.whatsNextScreen = [models]() -> QWidget* { return new ExploreCoursesScreen(*models, true); };
    CourseDetailScreen::setServices(detail);

    CoursesScreen::Services courses;
    courses.api = &start.coursesApi();
    courses.coursePage = [](const Course& course, const QList<Tooltip>& tooltips) -> QWidget*
    { return new CourseDetailScreen(course, tooltips); };
    courses.appearanceScreen = [models]() -> QWidget*
    {
        AppearanceModel* appearance = models->get<AppearanceModel>();
        return appearance ? new AppearanceScreen(*appearance) : nullptr;
    };
    CoursesScreen::setServices(courses);

    AppHooks& hooks = appHooks();
    // The glossary is read by the page when the opener has none at hand.
    hooks.createCourseDetailScreen = [](const Course& course, int chapterIndex,
                                        const QString& levelName) -> QWidget*
    {
        auto* page = new CourseDetailScreen(
            course, {}, chapterIndex >= 0 ? std::optional<int>(chapterIndex) : std::nullopt,
            levelName.isEmpty() ? std::nullopt : std::optional<QString>(levelName));
        whenFinished(
            page, appHooks().getTooltips(),
            [page](QList<Tooltip> tooltips) { page->setTooltips(std::move(tooltips)); },
            [](std::exception_ptr) { qWarning("The glossary could not be read for a course page"); });
        return page;
    };
}

void installSocialHooks(AppStart& start)
{
    ClassroomServices& services = classroomServices();
    services.classroom = start.classroomApi();
    services.profiles = start.profileApi();
    services.activity = ActivityModel::processDependencies();
    AppHooks& hooks = appHooks();
    hooks.createProfileScreen = [](const ProfileUser& user) -> QWidget*
    {
        ModelRegistry* models = appContext().models;
        return models ? new ProfileScreen(*models, user, systemClock()) : nullptr;
    };
    hooks.createFollowListScreen = [](const ProfileUser& user, bool showFollowing,
                                      bool startWithSearch) -> QWidget*
    {
        ModelRegistry* models = appContext().models;
        return models ? new FollowListScreen(*models, user, showFollowing, startWithSearch) : nullptr;
    };
    hooks.createNotificationsScreen = []() -> QWidget*
    {
        ModelRegistry* models = appContext().models;
        return models ? new NotificationsScreen(*models) : nullptr;
    };
    hooks.createProfileAchievementCard = [](const std::optional<ProfileUser>& profile) -> QWidget*
    { return new ProfileAchievementCard(profile ? std::make_shared<ProfileUser>(*profile) : ProfileRef()); };
    hooks.createFollowItemWidget = [](const ProfileUser& user) -> QWidget*
    {
        ModelRegistry* models = appContext().models;
        FollowModel* follow = models ? models->get<FollowModel>() : nullptr;
        return follow ? new FollowItemWidget(std::make_shared<ProfileUser>(user), false, *follow) : nullptr;
    };
    hooks.createHomeworkScreen = []() -> QWidget*
    {
        ModelRegistry* models = appContext().models;
        return models ? new HomeworkScreen(*models, std::nullopt) : nullptr;
    };
    hooks.createStudentHomeworkWidget = [](const DetailedStudentEnrollmentResponse& student,
                                           std::function<void()> changed) -> QWidget*
    {
        ModelRegistry* models = appContext().models;
        if (!models)
        {
            return nullptr;
        }
        return new StudentHomeworkWidget(*models, student,
                                         [changed]
                                         {
                                             if (changed)
                                             {
                                                 changed();
                                             }
                                             return QtFuture::makeReadyFuture();
                                         });
    };
}

void installAccountHooks(AppStart& start)
{
    AccountServices& services = accountServices();
    UserApiService* userApi = &start.backend().userApi();
    services.userApi = userApi;
    services.reloadUser = [userApi](const AccountModels& models)
    {
        Completer<void> done;
        whenFinished(
            unowned, userApi->getUser(UserModels{models.user, models.drumKit, models.notes}),
            [done](User) { done.complete(); }, [done](std::exception_ptr error) { done.fail(error); });
        return done.future();
    };
    services.clearUserState = [&start](const AccountModels& models)
    {
        return start.backend().users().clearUserState(models.user, models.drumKit, models.position,
                                                      models.follow, models.notification);
    };
    SettingsServices& settings = settingsServices();
    settings.preferences = &start.preferences();
    settings.userApi = userApi;
#ifdef KADENZO_DEV_TOOLS
    settings.createDevToolsScreen = [](ModelRegistry& models) -> QWidget*
    { return new DevToolsScreen(models); };
#endif
    appHooks().createSettingsScreen = [](ModelRegistry& models) -> QWidget*
    { return new SettingsScreen(models); };
    // Profile editing, and the place and picture steps after a sign-up.
    appHooks().createEditProfileScreen = []() -> QWidget* { return new EditProfileScreen(); };
    services.openProfileStep = &CommunityUpdateScreen3::open;
}

void installAppHooks(AppStart& start)
{
    installBackendHooks(start.backend(), start.models());
    installCoursesHooks(start.coursesDatabase(), start.coursesApi(), start.models());
    installDeviceHooks(start.drumKitApi());
    installSharedUiHooks();
    installLaunchHooks();
    installCoursesUiHooks();
    installCourseScreenHooks(start);
    installAccountHooks(start);
    installSocialHooks(start);
}

} // namespace kadenzo
