// A short-lived app process for the queue tests: it opens the database in
// the given folder as a signed-in user and then either makes a kit choice
// against the given base address (quitting, or ending abruptly the moment
// the caller sees the failure) or replays the queue.
//
//   app_queue_child <folder> <base-url> quit|exit|replay
#include "models/responses/error_response.h"
#include "models/responses/tokens.h"
#include "services/api/api_client.h"
#include "services/api/sync_api_service.h"
#include "services/api/user_api_service.h"
#include "services/database/database_handler.h"
#include "services/database/drum_kit_database_service.h"
#include "services/database/library_database_service.h"
#include "services/database/sync_database_service.h"
#include "services/database/user_database_service.h"
#include "services/storage/memory_credential_store.h"
#include "services/storage/preferences.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFutureWatcher>

#include <unistd.h>

using namespace kadenzo;

// Exit code 2 means the argument count is wrong; the expected four entries include the program
// name. In the quit and exit modes only a failed kit choice ends the process, so the base address
// has to be one that gives no answer. The code is then 0 for a network issue and 1 for any other
// error.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4)
        return 2;
    const QString folder = args[1];
    const QString mode = args[3];

    Preferences preferences(QDir(folder).filePath(QStringLiteral("child.ini")));
    MemoryCredentialStore credentials;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Both expiry times lie a day ahead, so the process counts as signed in. Without the entry it
    // would be a guest, and a guest's failed kit choice is not queued.
    credentials.write(
        CredentialStore::kTokenEntry,
        Tokens{QStringLiteral("r"), now.addDays(1), QStringLiteral("a"), now.addDays(1)}.toJsonText(),
        [](bool) {});
    auto database = std::make_unique<DatabaseHandler>(folder, preferences, credentials);
    {
        QEventLoop loop;
        QFutureWatcher<void> opened;
        QObject::connect(&opened, &QFutureWatcher<void>::finished, &loop, &QEventLoop::quit);
        // The quit connection is made before the future is set, so the finish cannot slip past it.
        // The check skips the loop when the opening is already done.
        opened.setFuture(database->setupDatabase());
        if (!opened.isFinished())
            loop.exec();
    }

    ApiConfiguration configuration;
    configuration.credentials = &credentials;
    configuration.productionBaseUrl = QUrl(args[2]);
    configuration.version = QStringLiteral("1");
    configuration.build = QStringLiteral("1");
    ApiClient client(configuration);
    LibraryDatabaseService libraries(*database, preferences);
    DrumKitDatabaseService kits(*database, preferences);
    SyncDatabaseService failedRequests(*database);
    UserDatabaseService users(UserDatabaseService::Dependencies{
        *database, preferences, credentials, libraries, kits, failedRequests, {}, [] {
            return QFuture<void>();
        }});
    UserApiService userApi(client, users, failedRequests);
    SyncApiService syncApi(client, failedRequests);

    if (mode == QStringLiteral("replay"))
    {
        // The exit waits for the whole replay, so a parent that wants to interrupt it must act
        // while a request is still open.
        syncApi.syncFailedRequests().then(&app, [] { QCoreApplication::exit(0); });
        return app.exec();
    }
    // The handler runs inside app.exec(), while main's frame is still alive, so it may hold the
    // mode by reference.
    userApi.updateUserDrumKit({}, {3}).onFailed(
        &app,
        [&mode](const ErrorResponse& error)
        {
            // _exit skips destructors, exit handlers and the event loop's wind-down. A row not yet
            // written when the caller sees the error would be lost here, whereas the quit mode
            // returns from main and destroys the services and the database in order.
            if (mode == QStringLiteral("exit"))
                _exit(error.message == ErrorResponse::kNetworkIssue ? 0 : 1);
            QCoreApplication::exit(error.message == ErrorResponse::kNetworkIssue ? 0 : 1);
        });
    return app.exec();
}
