#pragma once

#include <QString>
#include <QUrl>

namespace kadenzo
{

// Addresses of the maker's website and account website, built for the
// user's language.
namespace LocalizationUtils
{
// The website (KADENZO_WEBSITE_URL, a build setting an environment variable
// of the same name overrides) and the account website (KADENZO_ACCOUNT_URL).
QString websiteBaseUrl();
QString accountBaseUrl();

// `base` with "/" + the code for "es", "pt" and "de"; `base` alone otherwise.
QString getWebsiteBaseUrl(const QString& base, const QString& languageCode);

// The website pages for a language.
QUrl contactPage(const QString& languageCode);
QUrl privacyNoticePage(const QString& languageCode);
QUrl termsPage(const QString& languageCode);
QUrl connectDrumsPage(const QString& languageCode);
// The account website's login page.
QUrl accountLoginPage();
// The page where the app is reviewed (KADENZO_REVIEW_URL, a build setting an
// environment variable of the same name overrides).
QUrl reviewPage();
} // namespace LocalizationUtils

} // namespace kadenzo
