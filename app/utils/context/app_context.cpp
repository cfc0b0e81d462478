#include "utils/context/app_context.h"

#include "services/api/backend_address.h"
#include "services/analytics/analytics_controller.h"

namespace kadenzo
{

void AppContext::setLocale(const QLocale& locale)
{
    m_localizations = lookupAppLocalizations(locale);
    m_locale = locale;
}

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
    static AppContext* context = new AppContext();
    return *context;
}

} // namespace kadenzo
