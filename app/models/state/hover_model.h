#pragma once

#include "models/state/state_model.h"

#include <QString>

namespace kadenzo
{

// Which pad a first-generation stick points at.
class HoverModel : public StateModel
{
public:
    virtual void handleHoverStateChanged(const QString& device, int value, int pad) {}
};

} // namespace kadenzo
