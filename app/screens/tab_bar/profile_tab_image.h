#pragma once

#include <QPainter>
#include <QRectF>

namespace kadenzo
{

// The profile tab's image until the profile brings the user's picture: a
// plain 24 × 24 circle, filled when the tab is selected.
struct ProfileTabImage
{
    static constexpr int kSize = 24;
    static void paint(QPainter& painter, const QRectF& box, bool active);
};

} // namespace kadenzo
