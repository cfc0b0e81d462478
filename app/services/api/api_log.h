#pragma once

#include <QLoggingCategory>

namespace kadenzo
{

// The REST client's debug log: addresses, methods and statuses only.
Q_DECLARE_LOGGING_CATEGORY(apiLog)

} // namespace kadenzo
