#pragma once

#include <QLoggingCategory>

namespace kadenzo
{

// Log lines of the native bridge and the host channel.
Q_DECLARE_LOGGING_CATEGORY(lcInterop)

} // namespace kadenzo
