/*
 * Both accessors end at the text table held by the app context, so the widget passed in does not
 * affect the result.
 */
#include "utils/styles/localization_extension.h"

#include "utils/context/app_context.h"

namespace kadenzo
{

const AppLocalizations& localizations(const QWidget*)
{
    // One locale for the whole tree: the root's.
    return AppLocalization::instance();
}

const AppLocalizations& AppLocalization::instance()
{
    const AppLocalizations* table = appContext().localizations();
    Q_ASSERT_X(table, "AppLocalization::instance", "read before the root set its locale");
    if (!table)
    {
        // Built on first use and kept, so the returned reference stays valid after the call.
        static const std::unique_ptr<AppLocalizations> fallback =
            lookupAppLocalizations(QLocale(QLocale::English));
        return *fallback;
    }
    return *table;
}

} // namespace kadenzo
