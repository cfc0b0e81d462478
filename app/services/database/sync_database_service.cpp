/*
 * Keeps failed API requests in a table until they are cleared. Each method that touches the table
 * hands a job to the SQL worker and returns a future at once, so SQL errors surface through that
 * future and not as a throw here. The jobs own copies of what they need, since they run later on
 * another thread.
 */
#include "services/database/sync_database_service.h"

#include "services/database/database_handler.h"

#include <algorithm>

namespace kadenzo
{

SyncDatabaseService::SyncDatabaseService(DatabaseHandler& handler) : m_handler(handler) {}

QFuture<void> SyncDatabaseService::insertError(const ApiRequest& request, FailedRequestType type)
{
    const std::string url = request.path.toStdString();
    const std::string method = request.method.toStdString();
    // A request without a body is stored as the text "null", its JSON form, and not as SQL NULL.
    const std::string body = request.body ? request.body->dump() : std::string("null");
    const auto typeIndex = static_cast<std::int64_t>(type);
    return m_handler.database().submit<void>(
        [url, method, body, typeIndex](SqlConnection& db)
        {
            db.execute("INSERT INTO failed_requests (url, method, body, type) VALUES (?, ?, ?, ?)",
                       {url, method, body, typeIndex});
        });
}

QFuture<std::vector<FailedRequest>> SyncDatabaseService::getErrors()
{
    return m_handler.database().submit<std::vector<FailedRequest>>(
        [](SqlConnection& db)
        {
            std::vector<FailedRequest> requests;
            for (const SqlRow& row :
                 db.query("SELECT id, url, method, body, type FROM failed_requests ORDER BY id"))
            {
                FailedRequest request;
                // The positions follow the SELECT list. std::get throws when a column holds
                // another type, which fails the whole future.
                request.id = std::get<std::int64_t>(row[0].second);
                request.url = QString::fromStdString(std::get<std::string>(row[1].second));
                request.method = QString::fromStdString(std::get<std::string>(row[2].second));
                // A NULL body leaves the field as FailedRequest sets it up.
                if (const auto* body = std::get_if<std::string>(&row[3].second))
                {
                    request.body = QString::fromStdString(*body);
                }
                request.type = int(std::get<std::int64_t>(row[4].second));
                requests.push_back(std::move(request));
            }
            return requests;
        });
}

QFuture<void> SyncDatabaseService::clearFailedRequests(const std::vector<FailedRequest>& requests)
{
    if (requests.empty())
    {
        // With nothing to delete the worker is not involved, and the future is already finished.
        return QtFuture::makeReadyFuture();
    }
    std::vector<SqlValue> ids;
    for (const FailedRequest& request : requests)
    {
        // Only the id picks the row; the other fields of a listed request are not compared.
        ids.emplace_back(request.id);
    }
    return m_handler.database().submit<void>(
        [ids](SqlConnection& db)
        {
            // One bound parameter per id, in statements small enough for
            // SQLite's parameter limit.
            constexpr std::size_t kChunk = 500;
            // One transaction spans all the statements, so a failure part-way leaves every row in
            // place. For 1200 ids there are three statements, with 500, 500 and 200 ids, the last
            // cut short by std::min.
            db.transaction(
                [&]
                {
                    for (std::size_t start = 0; start < ids.size(); start += kChunk)
                    {
                        const std::vector<SqlValue> chunk(ids.begin() + start,
                                                          ids.begin() + std::min(ids.size(), start + kChunk));
                        std::string placeholders;
                        // Three ids give "?, ?, ?".
                        for (std::size_t i = 0; i < chunk.size(); ++i)
                        {
                            placeholders += i == 0 ? "?" : ", ?";
                        }
                        db.execute("DELETE FROM failed_requests WHERE id IN (" + placeholders + ")", chunk);
                    }
                });
        });
}

QFuture<void> SyncDatabaseService::clearAll()
{
    return m_handler.database().submit<void>([](SqlConnection& db)
                                             { db.execute("DELETE FROM failed_requests"); });
}

} // namespace kadenzo
