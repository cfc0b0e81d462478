#include "utils/context/app_context.h"

#include <QtGlobal>

#include <atomic>

namespace kadenzo
{

void AppContext::setLocale(const QLocale& locale)
{
    m_localizations = lookupAppLocalizations(locale);
    m_locale = locale;
}

namespace
{
std::atomic<AppContext*> installed{nullptr};
} // namespace

AppContext& appContext()
{
    AppContext* context = installed.load(std::memory_order_acquire);
    if (!context)
    {
        qFatal("No app context is installed");
    }
    return *context;
}

AppContext* installAppContext(AppContext* context)
{
    return installed.exchange(context, std::memory_order_acq_rel);
}

} // namespace kadenzo
