/*
 * Flies a snapshot of one widget to the place of another inside the navigator's overlay. flyHero()
 * grabs the source, hides the target and shows the snapshot at once, then waits one turn of the
 * event loop before it reads the target's place and starts the animation. At the end the target
 * appears and the snapshot deletes itself.
 */
#include "widgets/navigation/hero_flight.h"

#include "widgets/canvas/canvas_opacity_effect.h"
#include "widgets/navigation/navigator.h"
#include "widgets/navigation/overlay_layer.h"

#include <QEasingCurve>
#include <QPainter>
#include <QPointer>
#include <QPropertyAnimation>
#include <QTimer>

namespace kadenzo
{
namespace
{
// The flying picture, drawn scaled to its geometry.
class HeroPicture : public QWidget
{
public:
    explicit HeroPicture(QPixmap picture) : m_picture(std::move(picture))
    {
        setObjectName(QStringLiteral("heroFlight"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(rect(), m_picture);
    }

private:
    QPixmap m_picture;
};

// Where `target` stands in the navigator once its page fills it.
QRect finalPlace(Navigator* navigator, QWidget* target)
{
    // Climbs to the ancestor directly under the navigator and measures within it, which leaves out
    // the page's own offset. With the page still at x 400 and the target 20 inside it, the result
    // is 20, not 420.
    QWidget* page = target;
    while (page->parentWidget() && page->parentWidget() != navigator)
    {
        page = page->parentWidget();
    }
    return QRect(target->mapTo(page, QPoint()), target->size());
}
} // namespace

void flyHero(Navigator* navigator, QWidget* source, QWidget* target, int durationMs)
{
    if (!navigator || !source || !target || !source->isVisible())
    {
        return;
    }
    // Place and picture are taken now, while the source is known to exist; the later steps do not
    // touch it.
    const QRect from(source->mapTo(navigator, QPoint()), source->size());
    auto* picture = new HeroPicture(source->grab());
    // Zero opacity hides the target but keeps its place in the layout, which hide() would give up.
    // setGraphicsEffect() takes ownership of the effect.
    auto* hidden = new CanvasOpacityEffect(target);
    hidden->setOpacity(0.0);
    target->setGraphicsEffect(hidden);
    picture->setGeometry(from);
    navigator->overlay()->insert(picture);
    picture->show();
    picture->raise();

    // The page lays its children out on the next turn of the event loop.
    QTimer::singleShot(0, picture,
                       [navigator = QPointer<Navigator>(navigator), target = QPointer<QWidget>(target),
                        picture, durationMs, from]
                       {
                           // The picture is the timer's context object, so this runs only while it
                           // exists and a plain pointer will do; the navigator and the target have
                           // no such tie.
                           if (!navigator || !target)
                           {
                               picture->deleteLater();
                               return;
                           }
                           auto* flight = new QPropertyAnimation(picture, "geometry", picture);
                           flight->setDuration(durationMs);
                           flight->setStartValue(from);
                           flight->setEndValue(finalPlace(navigator, target));
                           flight->setEasingCurve(QEasingCurve::InOutCubic);
                           QObject::connect(flight, &QPropertyAnimation::finished, picture,
                                            [picture, target]
                                            {
                                                if (target)
                                                {
                                                    // Removing the effect deletes it and makes the
                                                    // target visible, just before the picture goes.
                                                    target->setGraphicsEffect(nullptr);
                                                }
                                                picture->deleteLater();
                                            });
                           flight->start();
                       });
}

} // namespace kadenzo
