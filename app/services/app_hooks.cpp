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
    // Set through setStandIn, because plain assignment would mark the hook as installed.
    hooks.showConnectionScreen.setStandIn(
        [](QWidget*, bool)
        {
            missing("showConnectionScreen");
            return QtFuture::makeReadyFuture(false);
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
    return {stateOf(showConnectionScreen)};
}

AppHooks& appHooks()
{
    static AppHooks* hooks = new AppHooks(standIns());
    return *hooks;
}

void resetAppHooks()
{
    // Assigns into the same object, so references from appHooks() stay valid.
    appHooks() = standIns();
}

} // namespace kadenzo
