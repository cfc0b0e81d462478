/*
 * Keeps the installed contexts in a list and publishes the latest through an atomic pointer, so
 * that reading it takes no lock. The context's own lookups fall back when a part is not set: text
 * to its key, the backend to empty values, and models and analytics to objects made on first use
 * and kept as long as the context.
 */
#include "utils/context/app_context.h"

#include "models/provider/model_registry.h"
#include "services/analytics/analytics_controller.h"
#include "services/api/backend_address.h"
#include "services/async_helpers.h"
#include "utils/context/row_turn_budget.h"

#include <QtGlobal>

#include <algorithm>
#include <atomic>
#include <iterator>
#include <vector>

namespace kadenzo
{

void AppContext::setLocale(const QLocale& locale)
{
    // Replacing the table destroys the former one, so a pointer taken from localizations() must
    // not be kept across this call.
    m_localizations = lookupAppLocalizations(locale);
    m_locale = locale;
}

namespace
{
// The contexts installed, the latest last; only the UI thread changes it.
std::vector<AppContext*>& installedContexts()
{
    static std::vector<AppContext*> contexts;
    return contexts;
}
// The one appContext() returns, read from any thread.
std::atomic<AppContext*> current{nullptr};
} // namespace

QString AppContext::text(const QString& key) const
{
    return m_localizations ? m_localizations->templateText(key) : key;
}

TextLookup AppContext::texts() const
{
    // The lookup captures this context, not the table, so it follows a later setLocale() but must
    // not be called after the context is gone.
    return [this](const QString& key) { return text(key); };
}

QUrl AppContext::backendUrl() const
{
    return backend ? backend->baseUrl() : QUrl();
}

QMap<QString, QString> AppContext::backendTokenHeaders() const
{
    return backend ? backend->tokenHeaders() : QMap<QString, QString>();
}

// The caller must act on a true result itself, because `read` is then dropped without being run.
bool AppContext::backendTokenHeadersRead(const QObject* receiver, std::function<void()> read) const
{
    if (!backend)
    {
        return false;
    }
    const QFuture<void> tokens = backend->tokenHeadersRead();
    if (tokens.isFinished())
    {
        return true;
    }
    whenFinished(receiver, tokens, std::move(read), [](std::exception_ptr) {});
    return false;
}

AppContext::AppContext() = default;

// Defined here, where the types behind the unique_ptr members are complete; the header only
// declares them.
AppContext::~AppContext() = default;

ModelRegistry& AppContext::modelsOrEmpty()
{
    if (models)
    {
        return *models;
    }
    if (!m_emptyModels)
    {
        m_emptyModels = std::make_unique<ModelRegistry>();
    }
    return *m_emptyModels;
}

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

RowTurnBudget& AppContext::lazyRowTurn()
{
    if (!m_lazyRowTurn)
    {
        m_lazyRowTurn = std::make_unique<RowTurnBudget>();
    }
    return *m_lazyRowTurn;
}

AppContext* installedAppContext()
{
    // Pairs with the release stores below: a thread that sees the pointer also sees what was
    // written to the context before it was installed.
    return current.load(std::memory_order_acquire);
}

AppContext& appContext()
{
    AppContext* context = installedAppContext();
    if (!context)
    {
        qFatal("No app context is installed");
    }
    return *context;
}

void installAppContext(AppContext* context)
{
    std::vector<AppContext*>& contexts = installedContexts();
    contexts.push_back(context);
    current.store(context, std::memory_order_release);
}

void uninstallAppContext(AppContext* context)
{
    std::vector<AppContext*>& contexts = installedContexts();
    const auto found = std::find(contexts.rbegin(), contexts.rend(), context);
    if (found != contexts.rend())
    {
        // A reverse iterator's base() is one element further on, hence the step. With A, B, C and
        // B found, found.base() is C and next(found).base() is B.
        contexts.erase(std::next(found).base());
    }
    current.store(contexts.empty() ? nullptr : contexts.back(), std::memory_order_release);
}

} // namespace kadenzo
