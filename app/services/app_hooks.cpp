#include "services/app_hooks.h"

#include "models/classes/profile_user.h"
#include "models/responses/classroom_responses.h"

#include "services/async_helpers.h"

#include <QDebug>

namespace kadenzo
{

namespace
{
void missing(const char* what)
{
    qInfo().noquote() << QStringLiteral("%1 is not built yet; nothing done").arg(QLatin1String(what));
}

AppHooks standIns()
{
    AppHooks hooks;
    hooks.getTokenHeaders.setStandIn([] { missing("getTokenHeaders"); });
    hooks.syncFailedRequests.setStandIn(
        []
        {
            missing("syncFailedRequests");
            return QtFuture::makeReadyFuture();
        });
    hooks.fetchAllData.setStandIn(
        []
        {
            missing("fetchAllData");
            return QtFuture::makeReadyFuture();
        });
    hooks.getElectronicDrumKits.setStandIn(
        []
        {
            missing("getElectronicDrumKits");
            return QtFuture::makeReadyFuture();
        });
    hooks.showConnectionScreen.setStandIn(
        [](QWidget*, bool)
        {
            missing("showConnectionScreen");
            return QtFuture::makeReadyFuture(false);
        });
    hooks.getChapters.setStandIn(
        [](const Course&)
        {
            missing("getChapters");
            return QtFuture::makeReadyFuture(QList<Chapter>());
        });
    hooks.getTooltips.setStandIn(
        []
        {
            missing("getTooltips");
            return QtFuture::makeReadyFuture(QList<Tooltip>());
        });
    hooks.getCourse.setStandIn(
        [](const Course&)
        {
            missing("getCourse");
            return QtFuture::makeReadyFuture();
        });
    hooks.loadMetalCourse.setStandIn(
        []
        {
            missing("loadMetalCourse");
            return QtFuture::makeReadyFuture(Course());
        });
    hooks.updateChapters.setStandIn([](const QList<Chapter>&) { missing("updateChapters"); });
    hooks.createSettingsScreen.setStandIn(
        [](ModelRegistry&) -> QWidget*
        {
            missing("createSettingsScreen");
            return nullptr;
        });
    hooks.createProfileScreen.setStandIn(
        [](const ProfileUser&) -> QWidget*
        {
            missing("createProfileScreen");
            return nullptr;
        });
    hooks.createCourseDetailScreen.setStandIn(
        [](const Course&, int, const QString&) -> QWidget*
        {
            missing("createCourseDetailScreen");
            return nullptr;
        });
    hooks.createEditProfileScreen.setStandIn(
        []() -> QWidget*
        {
            missing("createEditProfileScreen");
            return nullptr;
        });
    hooks.createFollowListScreen.setStandIn(
        [](const ProfileUser&, bool, bool) -> QWidget*
        {
            missing("createFollowListScreen");
            return nullptr;
        });
    hooks.createNotificationsScreen.setStandIn(
        []() -> QWidget*
        {
            missing("createNotificationsScreen");
            return nullptr;
        });
    hooks.createProfileAchievementCard.setStandIn(
        [](const std::optional<ProfileUser>&) -> QWidget*
        {
            missing("createProfileAchievementCard");
            return nullptr;
        });
    hooks.createFollowItemWidget.setStandIn(
        [](const ProfileUser&) -> QWidget*
        {
            missing("createFollowItemWidget");
            return nullptr;
        });
    hooks.createHomeworkScreen.setStandIn(
        []() -> QWidget*
        {
            missing("createHomeworkScreen");
            return nullptr;
        });
    hooks.createStudentHomeworkWidget.setStandIn(
        [](const DetailedStudentEnrollmentResponse&, std::function<void()>) -> QWidget*
        {
            missing("createStudentHomeworkWidget");
            return nullptr;
        });
    return hooks;
}

template <typename Hook> AppHookState stateOf(const Hook& hook)
{
    return AppHookState{QString::fromLatin1(hook.name()), hook.installed()};
}
} // namespace

QList<AppHookState> AppHooks::states() const
{
    return {stateOf(getTokenHeaders),
            stateOf(syncFailedRequests),
            stateOf(fetchAllData),
            stateOf(getElectronicDrumKits),
            stateOf(getChapters),
            stateOf(getTooltips),
            stateOf(getCourse),
            stateOf(loadMetalCourse),
            stateOf(updateChapters),
            stateOf(showConnectionScreen),
            stateOf(createSettingsScreen),
            stateOf(createProfileScreen),
            stateOf(createCourseDetailScreen),
            stateOf(createEditProfileScreen),
            stateOf(createFollowListScreen),
            stateOf(createNotificationsScreen),
            stateOf(createProfileAchievementCard),
            stateOf(createFollowItemWidget),
            stateOf(createHomeworkScreen),
            stateOf(createStudentHomeworkWidget)};
}

AppHooks& appHooks()
{
    static AppHooks* hooks = new AppHooks(standIns());
    return *hooks;
}

void resetAppHooks()
{
    appHooks() = standIns();
}

QFuture<QList<Chapter>> courseChapters(const Course& course)
{
    Completer<QList<Chapter>> completer;
    auto failed = [completer](std::exception_ptr error) { completer.fail(error); };
    whenFinished(
        unowned, appHooks().getChapters(course),
        [completer, course, failed](QList<Chapter> chapters)
        {
            if (!chapters.isEmpty())
            {
                completer.complete(std::move(chapters));
                return;
            }
            whenFinished(
                unowned, appHooks().getCourse(course),
                [completer, course]() { forward(appHooks().getChapters(course), completer); }, failed);
        },
        failed);
    return completer.future();
}

} // namespace kadenzo
