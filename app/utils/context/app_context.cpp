#include "utils/context/app_context.h"

namespace kadenzo
{

void AppContext::setLocale(const QLocale& locale)
{
    m_localizations = lookupAppLocalizations(locale);
    m_locale = locale;
}

AppContext& appContext()
{
    static AppContext* context = new AppContext();
    return *context;
}

} // namespace kadenzo
