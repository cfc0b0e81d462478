/*
 * Puts the backend client together and hands the shell's three hooks on to it. The settings are
 * collected into an ApiConfiguration first, from which the ApiClient is made; the database
 * services come next, and the API services that use both come last. Members are built in the order
 * of their declaration, so a service may only be given members declared above it.
 */
#include "services/api/backend_services.h"

namespace kadenzo
{

namespace
{

// Only the address of the credential store is kept, so the store must outlive the client. Both
// base addresses are read here, once, whichever environment is selected.
ApiConfiguration configurationOf(CredentialStore& credentials, const BackendServices::Seams& seams)
{
    ApiConfiguration configuration;
    configuration.credentials = &credentials;
    configuration.productionBaseUrl = BackendServices::configuredApiBase(Environment::production);
    configuration.stagingBaseUrl = BackendServices::configuredApiBase(Environment::staging);
    configuration.version = QStringLiteral(KADENZO_APP_VERSION);
    configuration.build = QStringLiteral(KADENZO_APP_BUILD);
    configuration.language = seams.language;
    configuration.timeZone = seams.timeZone;
    configuration.signOut = seams.signOut;
    return configuration;
}

} // namespace

// The callback given to m_users captures this and reaches m_api, which is declared earlier and
// therefore destroyed later than m_users.
BackendServices::BackendServices(Preferences& preferences, CredentialStore& credentials,
                                 DatabaseHandler& database, LibraryDatabaseService& libraries, Seams seams)
    : m_api(configurationOf(credentials, seams), configuredEnvironment()), m_kits(database, preferences),
      m_failedRequests(database),
      m_users(UserDatabaseService::Dependencies{database, preferences, credentials, libraries, m_kits,
                                                m_failedRequests, seams.native,
                                                [this] { return m_api.getTokenHeaders(); }}),
      m_userApi(m_api, m_users, m_failedRequests), m_syncApi(m_api, m_failedRequests)
{
}

QUrl BackendServices::configuredApiBase(Environment environment)
{
    if (environment == Environment::staging)
    {
        const QString setting = qEnvironmentVariable("KADENZO_STAGING_API_BASE_URL");
        // A variable that is set but empty counts as not set and falls back to the build setting.
        return QUrl(setting.isEmpty() ? QStringLiteral(KADENZO_STAGING_API_BASE_URL) : setting);
    }
    const QString setting = qEnvironmentVariable("KADENZO_API_BASE_URL");
    return QUrl(setting.isEmpty() ? QStringLiteral(KADENZO_API_BASE_URL) : setting);
}

Environment BackendServices::configuredEnvironment()
{
    // The comparison is exact: "Staging" with a capital selects production.
    return qEnvironmentVariable("KADENZO_API_ENVIRONMENT") == QStringLiteral("staging")
               ? Environment::staging
               : Environment::production;
}

QFuture<void> BackendServices::getTokenHeaders()
{
    return m_api.getTokenHeaders();
}

QFuture<void> BackendServices::syncFailedRequests()
{
    return m_syncApi.syncFailedRequests();
}

QFuture<void> BackendServices::fetchAllData(UserModels models, CourseState* courses)
{
    return m_userApi.fetchAllData(models, courses);
}

} // namespace kadenzo
