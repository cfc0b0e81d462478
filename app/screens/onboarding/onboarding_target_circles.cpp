/*
 * Paints the target over a kit piece in the picture's coordinates. area finds the square from the
 * piece's inset, and paint draws the discs around its centre from the largest to the smallest.
 * Being translucent, they add up, so the green is densest in the middle.
 */
#include "screens/onboarding/onboarding_target_circles.h"

#include "screens/onboarding/play_drum_piece.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace kadenzo
{

const QColor OnboardingTargetCircles::kColor = QColor::fromRgba(0xFF66B32E);
const QColor OnboardingTargetCircles::kGlow = QColor::fromRgba(0xFF8CFF78);

QRectF OnboardingTargetCircles::area(AssignmentStepType step, const QRectF& picture)
{
    const QRectF inset = picture.marginsRemoved(PlayDrumPiece::of(step).targetInset);
    const double side = picture.height();
    // Insets of 20 left and 0 right move the centre 10 to the right; the side remains the
    // picture's full height.
    return {inset.center() - QPointF(side / 2.0, side / 2.0), QSizeF(side, side)};
}

void OnboardingTargetCircles::paint(QPainter& painter, AssignmentStepType step, const QRectF& picture)
{
    const QRectF square = area(step, picture);
    const QPointF centre = square.center();
    const double target = AssignmentStepContent::targetHeight(step);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addEllipse(square);
    // Cuts off discs and glows that reach beyond the circle, as when the target height exceeds the
    // picture's.
    painter.setClipPath(clip);
    painter.setPen(Qt::NoPen);
    const double factors[] = {1.0, 0.75, 0.5, 0.25};
    for (const double factor : factors)
    {
        const double radius = target * factor / 2.0;
        if (factor < 1.0)
        {
            // A soft glow 15 below, blurred over 15.
            const QPointF glowCentre = centre + QPointF(0, 15);
            QRadialGradient glow(glowCentre, radius + 15);
            QColor inner = kGlow;
            inner.setAlphaF(0.45);
            QColor outer = kGlow;
            outer.setAlphaF(0.0);
            // The glow holds its full strength up to this stop: for a radius of 30 that is 30 / 45
            // × 0.8, about 0.53 of the way out.
            glow.setColorAt(radius / (radius + 15) * 0.8, inner);
            glow.setColorAt(1.0, outer);
            painter.setBrush(glow);
            painter.drawEllipse(glowCentre, radius + 15, radius + 15);
        }
        QColor fill = kColor;
        fill.setAlphaF(0.4);
        painter.setBrush(fill);
        painter.drawEllipse(centre, radius, radius);
    }
    painter.restore();
}

} // namespace kadenzo
