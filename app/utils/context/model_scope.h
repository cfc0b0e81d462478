#pragma once

#include "models/provider/model_registry.h"

#include <QObject>

class QWidget;

namespace kadenzo
{

// Models that a part of the UI provides to the widgets below it: a nested
// registry attached to `owner`, destroyed with it. UI thread.
class ModelScope : public QObject
{
    Q_OBJECT
public:
    // Lookups that this scope cannot answer go to `outer`.
    ModelScope(QWidget* owner, ModelRegistry& outer);

    ModelRegistry& models() { return m_models; }

    // The registry for `widget`: the nearest scope above it, else the
    // installed context's (AppContext::modelsOrEmpty).
    static ModelRegistry& modelsFor(const QWidget* widget);

private:
    ModelRegistry m_models;
};

} // namespace kadenzo
