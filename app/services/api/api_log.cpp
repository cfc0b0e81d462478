#include "services/api/api_log.h"

namespace kadenzo
{

Q_LOGGING_CATEGORY(apiLog, "kadenzo.api")

} // namespace kadenzo
