#include "services/app_hooks.h"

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
    hooks.getTokenHeaders = [] { missing("getTokenHeaders"); };
    hooks.syncFailedRequests = []
    {
        missing("syncFailedRequests");
        return QtFuture::makeReadyFuture();
    };
    hooks.fetchAllData = []
    {
        missing("fetchAllData");
        return QtFuture::makeReadyFuture();
    };
    hooks.getElectronicDrumKits = []
    {
        missing("getElectronicDrumKits");
        return QtFuture::makeReadyFuture();
    };
    hooks.presentDeviceDetected = [] { missing("presentDeviceDetected"); };
    hooks.showConnectionScreen = [](QWidget*, bool) { missing("showConnectionScreen"); };
    hooks.updateWakeLock = [] {};
    hooks.getChapters = [](const QVariant&)
    {
        missing("getChapters");
        return QtFuture::makeReadyFuture(QVariantList());
    };
    hooks.getTooltips = []
    {
        missing("getTooltips");
        return QtFuture::makeReadyFuture(QVariantList());
    };
    hooks.getCourse = [](const QVariant&)
    {
        missing("getCourse");
        return QtFuture::makeReadyFuture();
    };
    hooks.loadMetalCourse = []
    {
        missing("loadMetalCourse");
        return QtFuture::makeReadyFuture(QVariant());
    };
    hooks.updateChapters = [](const QVariantList&) { missing("updateChapters"); };
    hooks.presentAppLaunchDialogs = [](QWidget*) { missing("presentAppLaunchDialogs"); };
    hooks.BottomTutorialDialog = [](QWidget*, const QString&, std::function<void()> closed)
    {
        missing("BottomTutorialDialog");
        if (closed)
        {
            closed();
        }
    };
    const auto closesAtOnce = [](const char* what)
    {
        return [what](QWidget*, std::function<void()> closed)
        {
            missing(what);
            if (closed)
            {
                closed();
            }
        };
    };
    hooks.showTempoDialog = closesAtOnce("TutorialDialogs.showTempoDialog");
    hooks.showVolumeDialog = closesAtOnce("TutorialDialogs.showVolumeDialog");
    hooks.showLoopDialog = closesAtOnce("TutorialDialogs.showLoopDialog");
    hooks.TutorialCreateAccountScreen = closesAtOnce("TutorialCreateAccountScreen");
    hooks.ConnectionButtonWidget = []() -> QWidget* { return nullptr; };
    hooks.VolumeSettingsPopup = []() -> QWidget*
    {
        missing("VolumeSettingsPopup");
        return nullptr;
    };
    hooks.MetronomeSettingsWidget = [](PlayAlongModel*) -> QWidget*
    {
        missing("MetronomeSettingsWidget");
        return nullptr;
    };
    hooks.KadenzoNotification = [](QWidget*, const QString&, const QString&)
    { missing("KadenzoNotification"); };
    hooks.showToast = [](QWidget*, const QString&) { missing("showToast"); };
    hooks.showUnopenedAddress = [](QWidget*, const QUrl&) { missing("showUnopenedAddress"); };
    hooks.initializeVideoPlayer = [] { missing("initializeVideoPlayer"); };
    hooks.TutorialDialogs = [](QWidget*, const QString&, double, std::function<void()> closed)
    {
        missing("TutorialDialogs");
        if (closed)
        {
            closed();
        }
    };
    hooks.CreateAccountScreen = []() -> QWidget*
    {
        missing("CreateAccountScreen");
        return nullptr;
    };
    hooks.PlayAlongScreen = [](std::shared_ptr<PlayAlongSession>) -> QWidget*
    {
        missing("PlayAlongScreen");
        return nullptr;
    };
    hooks.DrumKitGridScreen = [](ModelRegistry&, QWidget*) -> QWidget*
    {
        missing("DrumKitGridScreen");
        return nullptr;
    };
    return hooks;
}
} // namespace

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
