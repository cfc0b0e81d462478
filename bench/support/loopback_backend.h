#pragma once

#include "services/storage/memory_credential_store.h"
#include "services/storage/preferences.h"
#include "test_http_server.h"

#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <memory>
#include <vector>

namespace kadenzo
{
class ApiClient;
}

namespace kadenzo::bench
{
// The app's screens in a benchmark: offscreen, on the app's drawn assets and
// fonts (`assetDir`), in US English. Call before the QApplication is made
// (for the platform) and again after it (for the rest): see startAppScreens.
void useOffscreenPlatform();
void loadAppLook(const char* assetDir);

// A backend client on a loopback server of ours, signed in with an access
// token that stays valid, and preferences in a temporary folder; the app
// context's pictures load through it while it exists. Main thread; made
// after the QApplication.
class LoopbackBackend
{
public:
    LoopbackBackend();
    ~LoopbackBackend();

    TestHttpServer& server() { return m_server; }
    ApiClient& client();
    Preferences& preferences() { return m_preferences; }
    MemoryCredentialStore& credentials() { return m_credentials; }
    QString folder() const { return m_folder.path(); }

    // Answers `path` with `body` as JSON.
    void serve(const QByteArray& path, const nlohmann::json& body);

private:
    TestHttpServer m_server;
    QTemporaryDir m_folder;
    Preferences m_preferences;
    MemoryCredentialStore m_credentials;
    std::unique_ptr<ApiClient> m_client;
};

// Median, p95 and worst of a sample of times in milliseconds.
struct Spread
{
    double median = 0.0;
    double p95 = 0.0;
    double worst = 0.0;
};
Spread spreadOf(std::vector<double> times);
} // namespace kadenzo::bench
