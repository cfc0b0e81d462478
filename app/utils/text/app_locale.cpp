/*
 * Picks the locale for the app's texts and cuts a locale's name down to its language code.
 */
#include "utils/text/app_locale.h"

#include "app_localizations.h"

namespace kadenzo
{

QString languageCodeOf(const QLocale& locale)
{
    const QString name = locale.name();
    // Without an underscore indexOf gives -1, and left(-1) keeps the whole name.
    return name.left(name.indexOf(QLatin1Char('_')));
}

QLocale resolveAppLocale(const std::optional<QLocale>& chosen, const QStringList& systemLanguages)
{
    if (chosen)
    {
        return *chosen;
    }
    for (const QString& language : systemLanguages)
    {
        const QLocale locale(language);
        // A string that QLocale cannot interpret becomes the C locale, which is skipped.
        if (locale.language() != QLocale::C && AppLocalizations::isSupported(locale))
        {
            return locale;
        }
    }
    return QLocale(QLocale::English);
}

} // namespace kadenzo
