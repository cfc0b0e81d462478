/*
 * Sets up app screens and a signed-in backend client without a real service. The client talks to a
 * local test server, whose answers are registered path by path, and is published through the
 * global app context until the backend is destroyed. Also summarizes measured times.
 */
#include "support/loopback_backend.h"

#include "models/responses/tokens.h"
#include "services/api/api_client.h"
#include "utils/context/app_context.h"
#include "utils/styles/app_fonts.h"

#include <QDateTime>
#include <QFuture>

#include <algorithm>

namespace kadenzo::bench
{

void useOffscreenPlatform()
{
    // Qt picks its platform plug-in while the application object is constructed, so a later change
    // has no effect.
    qputenv("QT_QPA_PLATFORM", "offscreen");
}

void loadAppLook(const char* assetDir)
{
    appContext().assetsPath = QString::fromUtf8(assetDir);
    loadAppFonts(QString::fromUtf8(assetDir) + QStringLiteral("/fonts"));
    appContext().setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
}

// The folder is declared before the preferences and so already exists when their path is built.
LoopbackBackend::LoopbackBackend() : m_preferences(m_folder.filePath(QStringLiteral("preferences.ini")))
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const Tokens tokens{QStringLiteral("refresh-1"), now.addDays(30), QStringLiteral("access-1"),
                        now.addDays(1)};
    m_credentials.write(CredentialStore::kTokenEntry, tokens.toJsonText(), [](bool) {});
    ApiConfiguration configuration;
    configuration.credentials = &m_credentials;
    // Both addresses lead to the loopback server, so either choice of environment stays local.
    configuration.productionBaseUrl = m_server.Url();
    configuration.stagingBaseUrl = m_server.Url();
    configuration.version = QStringLiteral("1.8.3");
    configuration.build = QStringLiteral("381");
    configuration.timeZone = [] { return QtFuture::makeReadyFuture(QStringLiteral("Europe/Vienna")); };
    m_client = std::make_unique<ApiClient>(configuration);
    appContext().backend = m_client.get();
}

LoopbackBackend::~LoopbackBackend()
{
    // Cleared only if the context still points to this client, so a backend installed later is
    // kept.
    if (appContext().backend == m_client.get())
    {
        appContext().backend = nullptr;
    }
}

ApiClient& LoopbackBackend::client()
{
    return *m_client;
}

void LoopbackBackend::serve(const QByteArray& path, const nlohmann::json& body)
{
    m_server.Route(path, TestHttpServer::Json(QByteArray::fromStdString(body.dump())));
}

Spread spreadOf(std::vector<double> times)
{
    Spread spread;
    if (times.empty())
    {
        return spread;
    }
    std::sort(times.begin(), times.end());
    // For an even count this is the upper of the two middle values: with 4 times, index 2. The p95
    // index is rounded down: 100 times give index 95.
    spread.median = times[times.size() / 2];
    spread.p95 = times[std::min(times.size() - 1, times.size() * 95 / 100)];
    spread.worst = times.back();
    return spread;
}

} // namespace kadenzo::bench
