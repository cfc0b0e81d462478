#pragma once

#include "models/state/assignment_model.h"

#include <QRectF>

class QPainter;

namespace kadenzo
{

// The green target over the exercise's current kit piece: four concentric
// discs at 40 % opacity whose diameters are the step's target height times
// 1, 0.75, 0.5 and 0.25, the three smaller with a light-green glow 15 below.
// They sit in a square as large as the picture's height, clipped to a
// circle, centred in the piece's inset target area. UI thread.
class OnboardingTargetCircles
{
public:
    static const QColor kColor; // 0xFF66B32E
    static const QColor kGlow;  // 0xFF8CFF78

    // The square the circles are centred in, for a piece whose picture
    // occupies `picture`.
    static QRectF area(AssignmentStepType step, const QRectF& picture);
    static void paint(QPainter& painter, AssignmentStepType step, const QRectF& picture);
};

} // namespace kadenzo
