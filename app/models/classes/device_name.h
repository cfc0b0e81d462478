#pragma once

#include <QString>

namespace kadenzo
{

// An electronic-kit preset that a connected kit matches.
struct DeviceName
{
    QString manufacturerName;
    QString deviceName;
    bool userDefined = false;
};

} // namespace kadenzo
