#include "services/app_hooks.h"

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
            stateOf(presentAppLaunchDialogs),
            stateOf(showBottomTutorial),
            stateOf(showNotification),
            stateOf(showToast),
            stateOf(showUnopenedAddress),
            stateOf(showConnectionScreen),
            stateOf(initializeVideoPlayer)};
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
