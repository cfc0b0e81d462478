#include "support/test_app_context.h"

namespace kadenzo
{

TestAppContext::TestAppContext() : OwnedAppContext(QString()) {}

} // namespace kadenzo
