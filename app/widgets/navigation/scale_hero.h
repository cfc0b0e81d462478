#pragma once

#include <QRectF>
#include <QString>

#include <functional>
#include <vector>

class QPainter;
class QWidget;

namespace kadenzo
{

// A shared element between two pages that also carries the scale at which
// the view that owns it draws its content. Two heroes of equal tag on the
// page left and the page entered fly from one place to the other
// (`HeroTransition`). UI thread.
struct ScaleHero
{
    QString tag;
    double scale = 1.0;
    // Where it stands, in the pixels of its host widget.
    QRectF rect;
    // Draws the content unscaled, its top-left corner at the origin.
    std::function<void(QPainter&)> paint;
};

// A widget that holds heroes. While a hero is in flight its host leaves an
// empty box of the hero's size in its place.
class ScaleHeroHost
{
public:
    virtual ~ScaleHeroHost() = default;
    virtual std::vector<ScaleHero> scaleHeroes() const = 0;
    virtual void setScaleHeroInFlight(const QString& tag, bool inFlight) = 0;
};

} // namespace kadenzo
