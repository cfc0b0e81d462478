/*
 * Sends the queued requests one at a time, each callback starting the next step, and gathers the
 * rows that succeeded for one deletion at the end. The callbacks of a run share one Run object,
 * and the queue is read once, at the start of the run. No failure reaches the caller: an
 * unreadable queue or a failed deletion is logged and the run still completes.
 */
#include "services/api/sync_api_service.h"

#include "services/api/api_client.h"
#include "services/api/api_log.h"
#include "services/async_helpers.h"
#include "services/database/sync_database_service.h"

#include <memory>
#include <vector>

namespace kadenzo
{

namespace
{

struct Run
{
    std::vector<FailedRequest> rows;
    std::vector<FailedRequest> sent;
    std::size_t index = 0;
};

} // namespace

SyncApiService::SyncApiService(ApiClient& client, SyncDatabaseService& database)
    : m_client(client), m_database(database)
{
}

QFuture<void> SyncApiService::syncFailedRequests()
{
    if (!m_running)
    {
        startRun();
        return m_current;
    }
    // Calls made during a run share one follow-up: the first creates m_next, later ones get the
    // same future.
    if (!m_again)
    {
        m_again = true;
        m_next = Completer<void>();
    }
    return m_next.future();
}

void SyncApiService::startRun()
{
    m_running = true;
    Completer<void> done;
    m_current = done.future();
    auto run = std::make_shared<Run>();
    // The service may go (the app shuts down) while a run waits for the
    // database or the network: its steps then stop.
    const std::weak_ptr<bool> alive = m_alive;
    auto finish = [this, done, alive]()
    {
        // Completing needs no member, so it comes first; the members below are touched only while
        // the service lives.
        done.complete();
        if (alive.expired())
        {
            return;
        }
        if (m_again)
        {
            m_again = false;
            // Copied before startRun, since a call during the new run puts a fresh completer in
            // m_next.
            const Completer<void> next = m_next;
            startRun();
            forward(m_current, next);
        }
        else
        {
            m_running = false;
        }
    };
    auto sendNext = std::make_shared<std::function<void()>>();
    // The step holds itself weakly; the pending call holds it strongly.
    *sendNext = [this, run, finish, alive, self = std::weak_ptr<std::function<void()>>(sendNext)]()
    {
        const auto sendNext = self.lock();
        if (alive.expired())
        {
            return;
        }
        if (run->index >= run->rows.size())
        {
            if (run->sent.empty())
            {
                finish();
                return;
            }
            whenFinished(&m_owner, m_database.clearFailedRequests(run->sent), finish,
                         [finish](std::exception_ptr)
                         {
                             qCWarning(apiLog) << "replayed requests could not be removed from the queue";
                             finish();
                         });
            return;
        }
        // The index moves on before sending, so a failed row is passed over, not retried in this
        // run.
        const FailedRequest& row = run->rows[run->index++];
        ApiRequest request;
        request.method = row.method.toUtf8();
        request.path = row.url;
        if (row.body)
        {
            // Parsed without exceptions: bad text gives a discarded value. A JSON null leaves the
            // request without a body.
            const auto body = nlohmann::ordered_json::parse(row.body->toStdString(), nullptr, false);
            if (body.is_discarded())
            {
                qCWarning(apiLog) << "a queued request has an unreadable body and stays queued; id" << row.id;
                (*sendNext)();
                return;
            }
            if (!body.is_null())
            {
                request.body = body;
            }
        }
        const FailedRequest sentRow = row;
        // A failure only moves on: with rows A, B and C and B failing, `sent` ends as A and C, and
        // B stays queued.
        m_client.authenticated().request(
            request,
            [run, sentRow, sendNext](ApiResponse)
            {
                run->sent.push_back(sentRow);
                (*sendNext)();
            },
            [sendNext](std::exception_ptr) { (*sendNext)(); });
    };
    whenFinished(
        &m_owner, m_database.getErrors(),
        [run, sendNext](std::vector<FailedRequest> rows)
        {
            run->rows = std::move(rows);
            (*sendNext)();
        },
        [finish](std::exception_ptr)
        {
            qCWarning(apiLog) << "the request queue could not be read";
            finish();
        });
}

} // namespace kadenzo
