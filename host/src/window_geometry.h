// Where the main window opens: origin and size given in 96-DPI units,
// scaled to a monitor's DPI.
//
// Names: the host program keeps the Windows-style names of its window and
// message handling (PascalCase methods), unlike the app's camelCase.
#ifndef KADENZO_WINDOW_GEOMETRY_H
#define KADENZO_WINDOW_GEOMETRY_H

#include <QPoint>
#include <QSize>

namespace kadenzo::host
{

struct WindowGeometry
{
    QPoint origin;
    QSize size;
};

// Each of x, y, width and height times dpi / 96, truncated toward zero.
WindowGeometry ScaleWindowGeometry(const QPoint& origin, const QSize& size, double dpi);

// The smallest size the user can give the window, in pixels at every DPI.
inline QSize MinimumTrackingSize()
{
    return QSize(831, 846);
}

// The size the window opens at: the scaled size, raised to the minimum,
// since Qt applies the minimum to every size and not only to the user's.
inline QSize StartSize(const QSize& scaled)
{
    return scaled.expandedTo(MinimumTrackingSize());
}

} // namespace kadenzo::host

#endif
