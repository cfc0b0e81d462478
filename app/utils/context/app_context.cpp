#include "utils/context/app_context.h"

#include "services/api/backend_address.h"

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

AppContext& appContext()
{
    static AppContext* context = new AppContext();
    return *context;
}

} // namespace kadenzo
