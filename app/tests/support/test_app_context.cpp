#include "support/test_app_context.h"

namespace kadenzo
{

TestAppContext::TestAppContext() : OwnedAppContext(QString())
{
    context().models = &m_models;
}

TestAppContext::~TestAppContext()
{
    // The context outlives the registry by a moment: nothing may reach it.
    context().models = nullptr;
}

} // namespace kadenzo
