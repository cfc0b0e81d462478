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
    hooks.showConnectionScreen.setStandIn(
        [](QWidget*, bool)
        {
            missing("showConnectionScreen");
            return QtFuture::makeReadyFuture(false);
        });
    hooks.presentAppLaunchDialogs.setStandIn([](QWidget*) { missing("presentAppLaunchDialogs"); });
    hooks.showBottomTutorial.setStandIn(
        [](QWidget*, const QString&, std::function<void()> closed)
        {
            missing("showBottomTutorial");
            if (closed)
            {
                closed();
            }
        });
    hooks.showNotification.setStandIn([](QWidget*, const QString&, const QString&)
                                      { missing("showNotification"); });
    hooks.showToast.setStandIn([](QWidget*, const QString&) { missing("showToast"); });
    hooks.showUnopenedAddress.setStandIn([](QWidget*, const QUrl&) { missing("showUnopenedAddress"); });
    hooks.initializeVideoPlayer.setStandIn([] { missing("initializeVideoPlayer"); });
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
    return {stateOf(presentAppLaunchDialogs),
            stateOf(showBottomTutorial),
            stateOf(showNotification),
            stateOf(showToast),
            stateOf(showUnopenedAddress),
            stateOf(showConnectionScreen),
            stateOf(initializeVideoPlayer),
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

} // namespace kadenzo
