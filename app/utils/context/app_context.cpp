#include "utils/context/app_context.h"

#include "services/analytics/analytics_controller.h"

namespace kadenzo
{

void AppContext::setLocale(const QLocale& locale)
{
    m_localizations = lookupAppLocalizations(locale);
    m_locale = locale;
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
