// Leaves a profile as an earlier run of a signed-in user would: the app's
// database set up with a verified user in it, and the preferences of a user
// who is past the first-run guide and reads English. A process of its own,
// run before the program starts on the folders the program will use.
//
//   kadenzo_store_signed_in_user <database folder> <preferences file>
#include "services/database/database_handler.h"
#include "services/database/sql_connection.h"
#include "services/storage/memory_credential_store.h"
#include "services/storage/preferences.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>

#include <exception>

using namespace kadenzo;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
    {
        qCritical("usage: kadenzo_store_signed_in_user <database folder> <preferences file>");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    Preferences preferences(QString::fromLocal8Bit(argv[2]));
    MemoryCredentialStore credentials;
    DatabaseHandler database(folder, preferences, credentials);

    int result = 1;
    auto fail = [&app](const std::exception& failure)
    {
        qCritical() << "the profile could not be stored:" << failure.what();
        app.quit();
    };
    database.setupDatabase()
        .then(&app,
              [&]
              {
                  database.database()
                      .submit<int>(
                          [](SqlConnection& db)
                          {
                              return db.execute(
                                  "INSERT INTO users (id, name, username, email, verified, time_created) "
                                  "VALUES (1, 'Ringo', 'ringo', 'ringo@example.org', 1, "
                                  "'2025-05-04T10:20:30.000Z')");
                          })
                      .then(&app,
                            [&](int)
                            {
                                // The first set-up cleared the preferences; these come after it.
                                preferences.setString(QStringLiteral("language"), QStringLiteral("en"));
                                preferences.setBool(QStringLiteral("tried_onboarding"), true);
                                result = 0;
                                app.quit();
                            })
                      .onFailed(&app, fail);
              })
        .onFailed(&app, fail);
    app.exec();
    return result;
}
