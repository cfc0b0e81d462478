#pragma once

#include <QPainterPath>
#include <QSizeF>

namespace kadenzo
{

// A progress bar's clip: the rounded rectangle (radius 20) over `progress`
// of the width.
class ProgressClipper
{
public:
    explicit ProgressClipper(double progress) : m_progress(progress) {}
    QPainterPath clip(const QSizeF& size) const;

private:
    double m_progress;
};

} // namespace kadenzo
