#pragma once

#include <QString>

namespace kadenzo
{

// The asset density folder for a display's device pixel ratio: "3.0x/"
// above 2.5, "2.0x/" above 1.5, else empty (the 1.0 assets).
inline QString scaleFolder(double devicePixelRatio)
{
    if (devicePixelRatio > 2.5)
    {
        return QStringLiteral("3.0x/");
    }
    return devicePixelRatio > 1.5 ? QStringLiteral("2.0x/") : QString();
}

} // namespace kadenzo
