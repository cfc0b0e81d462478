/*
 * Finds a widget's models by climbing its parents, starting with the widget itself, and looking
 * for a scope among each one's direct children, so sibling scopes are not picked up.
 */
#include "utils/context/model_scope.h"

#include "utils/context/app_context.h"

#include <QWidget>

namespace kadenzo
{

ModelScope::ModelScope(QWidget* owner, ModelRegistry& outer) : QObject(owner), m_models(&outer)
{
    setObjectName(QStringLiteral("modelScope"));
}

ModelRegistry& ModelScope::modelsFor(const QWidget* widget)
{
    for (const QWidget* at = widget; at; at = at->parentWidget())
    {
        if (auto* scope = at->findChild<ModelScope*>(QString(), Qt::FindDirectChildrenOnly))
        {
            return scope->models();
        }
    }
    return appContext().modelsOrEmpty();
}

} // namespace kadenzo
