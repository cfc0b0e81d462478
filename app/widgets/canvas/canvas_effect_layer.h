#pragma once

#include <QImage>
#include <QPointF>
#include <QRect>
#include <QRegion>

class QPainter;
class QWidget;

namespace kadenzo
{

// What the app's graphics effects share to draw right inside the scaled
// canvas. Qt hands an effect a painter that may scale (the canvas draws its
// content at 1 / ratio) after clipping the device to the widget's unscaled
// place, and its own pictures of the widget are taken unscaled; these draw
// the widget at the painter's own scale instead. UI thread.
namespace canvas_effect
{

// The part of `rect` (in `widget`'s coordinates) that the rectangles of the
// widget's ancestors leave visible.
QRect visiblePart(const QWidget* widget, const QRect& rect);

// Drops the device clip Qt set for the effect, and clips `painter` to
// `area` (in the widget's coordinates) as drawn instead, rounded as Qt
// rounds a widget's place when it draws it itself. (Qt clears the device's
// clip after the effect has drawn.)
void clipAsDrawn(QPainter* painter, const QRect& area);

// Puts the device clip Qt set for the effect where Qt meant it. Qt gives
// it in the coordinates of the widget being painted (the canvas's
// viewport), but the device is the window's surface, where the canvas lies
// below the menu bar: the clip sat that far too high and cut the bottom of
// every widget drawn through an effect. Clips `painter` to the region as
// meant and drops the device clip. (Qt clears the device's clip after the
// effect has drawn.)
void clipAsMeant(QPainter* painter);

// Whether the painter scales what it draws (a canvas ratio other than 1).
bool scales(const QPainter* painter);

// `widget` with its children drawn on an image at the device's own
// resolution, on whole device pixels, so text and edges stay as sharp as
// when the widget draws itself; `origin` is where the image's top left lies
// in device-independent pixels of the painter's device.
struct Layer
{
    QImage image;
    QPointF origin;
};
Layer renderLayer(QPainter* painter, QWidget* widget);

// Draws `layer` where it was taken, at `opacity`.
void drawLayer(QPainter* painter, const Layer& layer, double opacity);

// The part of `widget` (its coordinates) that its descendants paint opaque,
// as Qt counts it: a visible child with an opaque paint event, or filling
// its background with an opaque brush, covers its rectangle (cut to its
// mask); any other child, one drawn through an effect included, what its
// own children cover. Qt leaves those pixels to the descendants: the
// widget's ancestors, and the widget itself, paint nothing there.
QRegion opaqueDescendants(const QWidget* widget);

// Paints over `area` (in `widget`'s coordinates, widened to whole device
// pixels) what lies beneath `widget`: its ancestors' own drawing and what
// their children stacked below it draw, from the window or the nearest
// ancestor drawn through an effect (whose own picture this is drawn into)
// down. The pixels there are replaced.
void drawBeneath(QPainter* painter, QWidget* widget, const QRegion& area);

} // namespace canvas_effect
} // namespace kadenzo
