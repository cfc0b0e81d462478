/*
 * Builds one matrix that scales first, then moves: within 800 by 600, (1, -1) lands on (800, 0).
 */
#include "screens/play_along/play_along_background_transformer.h"

namespace kadenzo
{

QTransform PlayAlongBackgroundTransformer::transform(const QRectF& bounds)
{
    QTransform transform;
    transform.translate(bounds.left(), bounds.bottom());
    transform.scale(bounds.width(), bounds.height());
    return transform;
}

} // namespace kadenzo
