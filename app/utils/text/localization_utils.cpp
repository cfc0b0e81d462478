/*
 * Builds the web addresses the app opens. Base addresses come from an environment variable or else
 * the value built in; website pages then add a language part and a path, while the login page adds
 * only its path.
 */
#include "utils/text/localization_utils.h"

#include <QStringList>

namespace kadenzo::LocalizationUtils
{

namespace
{
QString setting(const char* variable, const char* builtIn)
{
    QString value = qEnvironmentVariable(variable);
    // A variable that is set but empty counts as unset.
    if (value.isEmpty())
    {
        value = QString::fromUtf8(builtIn);
    }
    // Trailing slashes are removed because the paths appended later start with one.
    while (value.endsWith(QLatin1Char('/')))
    {
        value.chop(1);
    }
    return value;
}

QUrl page(const QString& languageCode, const char* path)
{
    // The language part goes before the path: "pt" gives the base, then "/pt", then
    // "/pages/contact".
    return QUrl(getWebsiteBaseUrl(websiteBaseUrl(), languageCode) + QLatin1String(path));
}
} // namespace

QString websiteBaseUrl()
{
    return setting("KADENZO_WEBSITE_URL", KADENZO_WEBSITE_URL);
}

QString accountBaseUrl()
{
    return setting("KADENZO_ACCOUNT_URL", KADENZO_ACCOUNT_URL);
}

QString getWebsiteBaseUrl(const QString& base, const QString& languageCode)
{
    static const QStringList withPath = {QStringLiteral("es"), QStringLiteral("pt"), QStringLiteral("de")};
    // Codes must match exactly; "pt_BR" gets the base alone.
    return withPath.contains(languageCode) ? base + QLatin1Char('/') + languageCode : base;
}

QUrl contactPage(const QString& languageCode)
{
    return page(languageCode, "/pages/contact");
}

QUrl privacyNoticePage(const QString& languageCode)
{
    return page(languageCode, "/pages/privacy-notice");
}

QUrl termsPage(const QString& languageCode)
{
    return page(languageCode, "/pages/terms-and-conditions");
}

QUrl connectDrumsPage(const QString& languageCode)
{
    return page(languageCode, "/pages/connect-your-drums-to-windows");
}

QUrl accountLoginPage()
{
    return QUrl(accountBaseUrl() + QStringLiteral("/login"));
}

QUrl reviewPage()
{
    return QUrl(setting("KADENZO_REVIEW_URL", KADENZO_REVIEW_URL));
}

} // namespace kadenzo::LocalizationUtils
