/*
 * Maps a pixel ratio to its asset sub-folder; the comparisons are strict, so 1.5 gives "".
 */
#include "utils/geometry/media_query_extension.h"

namespace kadenzo
{

QString scaleFolder(double devicePixelRatio)
{
    if (devicePixelRatio > 2.5)
    {
        return QStringLiteral("3.0x/");
    }
    if (devicePixelRatio > 1.5)
    {
        return QStringLiteral("2.0x/");
    }
    return QString();
}

} // namespace kadenzo
