#include "services/interop_log.h"

namespace kadenzo
{

// Debug lines (each native operation) only when turned on, e.g. with
// QT_LOGGING_RULES="kadenzo.interop.debug=true".
Q_LOGGING_CATEGORY(lcInterop, "kadenzo.interop", QtInfoMsg)

} // namespace kadenzo
