#include "services/interop_log.h"

namespace kadenzo
{

Q_LOGGING_CATEGORY(lcInterop, "kadenzo.interop")

} // namespace kadenzo
