/*
 * Moves pictures of matching heroes across the navigator when one page gives way to another. The
 * heroes of both pages are gathered and paired by tag, and each pair gets a drawing widget in the
 * overlay. An animation feeds that widget a value t, from which its scale, size and position all
 * follow. When the animation ends, both hosts are told to draw their hero again and the widget is
 * deleted. Both pages must already lie inside the navigator when the flight starts.
 */
#include "widgets/navigation/hero_transition.h"

#include "widgets/navigation/kadenzo_navigator.h"
#include "widgets/navigation/navigator.h"
#include "widgets/navigation/overlay_layer.h"
#include "widgets/navigation/scale_hero.h"

#include <QEasingCurve>
#include <QPainter>
#include <QPointer>
#include <QVariantAnimation>

#include <algorithm>

namespace kadenzo
{

HeroTransition::HeroTransition(std::function<void(QPainter&)> child, double targetScale, double sourceScale,
                               QWidget* parent)
    : QWidget(parent), m_child(std::move(child)), m_targetScale(targetScale), m_sourceScale(sourceScale)
{
    setObjectName(QStringLiteral("heroTransition"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void HeroTransition::setValue(double t)
{
    m_value = t;
    update();
}

double HeroTransition::scale() const
{
    return heroTransitionScale(m_value, m_sourceScale, m_targetScale);
}

void HeroTransition::paintEvent(QPaintEvent*)
{
    if (!m_child)
    {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const double factor = scale();
    // Scales about the widget's own top-left corner, where the content has its origin, so the
    // widget's geometry alone decides where the picture stands.
    painter.scale(factor, factor);
    m_child(painter);
}

namespace
{
// `heroes` is the same object as `host`, seen through its other base class. It is a plain pointer,
// so it may be used only while the guarded `host` is not null.
struct Landing
{
    QPointer<QWidget> host;
    ScaleHeroHost* heroes = nullptr;
    ScaleHero hero;
};

std::vector<Landing> heroesOf(QWidget* page)
{
    std::vector<Landing> found;
    if (!page)
    {
        return found;
    }
    QList<QWidget*> widgets = page->findChildren<QWidget*>();
    // findChildren leaves out the page itself, which may be a host too.
    widgets.prepend(page);
    for (QWidget* widget : widgets)
    {
        auto* host = dynamic_cast<ScaleHeroHost*>(widget);
        if (!host)
        {
            continue;
        }
        for (ScaleHero& hero : host->scaleHeroes())
        {
            found.push_back({widget, host, std::move(hero)});
        }
    }
    return found;
}

// Where a hero stands in the overlay (both lie inside the navigator).
QRectF placeIn(Navigator* navigator, QWidget* overlay, const Landing& landing)
{
    // mapTo needs the host to be a descendant of the navigator, which the ancestor test in
    // flyScaleHeroes ensures.
    const QPoint offset = overlay->mapFrom(navigator, landing.host->mapTo(navigator, QPoint()));
    return landing.hero.rect.translated(offset);
}
} // namespace

int flyScaleHeroes(Navigator* navigator, QWidget* from, QWidget* to, bool pop, int durationMs)
{
    if (!navigator || !from || !to)
    {
        return 0;
    }
    QWidget* overlay = navigator->overlay();
    if (!navigator->isAncestorOf(from) || !navigator->isAncestorOf(to))
    {
        return 0;
    }
    const std::vector<Landing> starts = heroesOf(from);
    const std::vector<Landing> ends = heroesOf(to);
    int flights = 0;
    for (const Landing& start : starts)
    {
        auto end =
            std::find_if(ends.begin(), ends.end(),
                         [&start](const Landing& landing) { return landing.hero.tag == start.hero.tag; });
        if (end == ends.end())
        {
            continue;
        }
        const QRectF startRect = placeIn(navigator, overlay, start);
        const QRectF endRect = placeIn(navigator, overlay, *end);
        const double targetScale = end->hero.scale;
        // A hero of 200 × 100 at scale 2 has content of 100 × 50; at a flight scale of 1.5 the
        // widget is then 150 × 75.
        const double sourceScale = start.hero.scale;
        // The content's own size, before any scale.
        const QSizeF content = end->hero.rect.size() / targetScale;
        auto* flight = new HeroTransition(end->hero.paint, targetScale, sourceScale);
        navigator->overlay()->insert(flight);
        flight->show();
        flight->raise();
        const QString tag = start.hero.tag;
        start.heroes->setScaleHeroInFlight(tag, true);
        end->heroes->setScaleHeroInFlight(tag, true);

        auto place = [flight, startRect, endRect, content, pop](double t)
        {
            // The value goes in first, because the size below reads the scale that results from
            // it.
            flight->setValue(t);
            // How far the flight has come, whichever way the animation runs.
            const double progress = pop ? 1.0 - t : t;
            const QPointF topLeft =
                startRect.topLeft() + (endRect.topLeft() - startRect.topLeft()) * progress;
            const QSizeF size = content * flight->scale();
            flight->setGeometry(QRectF(topLeft, size).toAlignedRect());
        };
        // Puts the flight at its start before the first animation step. For a pop from scale 2 to
        // scale 1, t = 1 gives scale 2 and progress 0.
        place(pop ? 1.0 : 0.0);
        auto* animation = new QVariantAnimation(flight);
        animation->setDuration(durationMs);
        animation->setStartValue(pop ? 1.0 : 0.0);
        animation->setEndValue(pop ? 0.0 : 1.0);
        animation->setEasingCurve(QEasingCurve::InOutCubic);
        QObject::connect(animation, &QVariantAnimation::valueChanged, flight,
                         [place](const QVariant& value) { place(value.toDouble()); });
        QObject::connect(animation, &QVariantAnimation::finished, flight,
                         [flight, tag, startHost = start.host, startHeroes = start.heroes,
                          endHost = end->host, endHeroes = end->heroes]
                         {
                             // Either page may have been destroyed during the flight; its host is
                             // then null and is skipped.
                             if (startHost)
                             {
                                 startHeroes->setScaleHeroInFlight(tag, false);
                             }
                             if (endHost)
                             {
                                 endHeroes->setScaleHeroInFlight(tag, false);
                             }
                             flight->deleteLater();
                         });
        animation->start();
        ++flights;
    }
    return flights;
}

} // namespace kadenzo
