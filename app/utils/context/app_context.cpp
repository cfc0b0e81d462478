#include "utils/context/app_context.h"

#include "services/analytics/analytics_controller.h"
#include "services/api/backend_address.h"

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

QUrl AppContext::backendUrl() const
{
    return backend ? backend->baseUrl() : QUrl();
}

QMap<QString, QString> AppContext::backendTokenHeaders() const
{
    return backend ? backend->tokenHeaders() : QMap<QString, QString>();
}

AppContext::AppContext() = default;

AppContext::~AppContext() = default;

AnalyticsController& AppContext::analytics()
{
    if (m_analytics)
    {
        return *m_analytics;
    }
    if (!m_silentAnalytics)
    {
        m_silentAnalytics =
            std::make_unique<AnalyticsController>(AnalyticsController::StaffCheck(), MeasurementSettings());
    }
    return *m_silentAnalytics;
}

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
