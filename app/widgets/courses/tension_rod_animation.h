#pragma once

#include "utils/images/animation_frames.h"

#include <QPointF>
#include <QSizeF>
#include <QString>

class QPainter;

namespace kadenzo
{

// One tension rod of a drum head: the rod's frames while it is new, its
// static image once earned (controller value not 0), else nothing. Drawn by
// the drum head in its own frame of artwork units.
struct TensionRodAnimation
{
    QPointF offset;
    QSizeF size;
    int rodNumber = 1;
    double value = 0.0; // the rod's controller, 0..34
    bool animated = false;

    static constexpr int kFrameCount = 35;
    // The static image's asset path ("assets/images/courses/tension-rod-static-<n>.png").
    QString staticImage() const;
    void paint(QPainter& painter, const AnimationFrames& frames, double devicePixelRatio) const;
};

} // namespace kadenzo
