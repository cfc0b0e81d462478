#pragma once

#include <QLoggingCategory>
#include <QString>

namespace kadenzo
{

// The REST client's debug log: methods, routes and statuses only.
Q_DECLARE_LOGGING_CATEGORY(apiLog)

// How a call's path shows in that log: its route, with the ids, names and
// search texts in it as "{}" and without its query ("/users/{}/followers/{}");
// a path of no known route shows its first segment only ("/users/…"). The
// debug setting KADENZO_API_LOG_PATHS=1 (an environment variable) logs the
// paths as sent instead. Any thread.
QString loggedPath(const QString& path);

} // namespace kadenzo
