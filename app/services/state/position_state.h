#pragma once

#include <QString>

namespace kadenzo
{

// The drum positions as the account services refresh them: a kit loaded
// into the engine hands them its layout.
class PositionState
{
public:
    virtual ~PositionState() = default;

    // Lays out the pieces of `kitLayout` (the kit's stored JSON).
    virtual void setupDrumKit(const QString& kitLayout) = 0;
};

} // namespace kadenzo
