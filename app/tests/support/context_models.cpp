/*
 * Swaps the context's registry pointer and puts the saved one back, so nested instances must end
 * in reverse order.
 */
#include "support/context_models.h"

#include "utils/context/app_context.h"

namespace kadenzo
{

ContextModels::ContextModels(ModelRegistry& models) : m_previous(appContext().models)
{
    appContext().models = &models;
}

ContextModels::~ContextModels()
{
    appContext().models = m_previous;
}

} // namespace kadenzo
