/*
 * Draws a row of tension rods and plays a frame animation over the earned ones, each starting a
 * little after the one before. Showing the widget leads to schedule(), which loads the frames and
 * sets one delayed start per rod on the clock. Each start sets off that rod's controller, whose
 * value changes trigger repaints, and paintEvent() turns the current value into a frame on top of
 * the rod's still picture.
 */
#include "widgets/play_along/summary/chapter_tension_rods_widget.h"

#include "models/provider/model_registry.h"
#include "models/state/animated_image_model.h"
#include "services/clock/clock.h"
#include "utils/context/app_context.h"
#include "utils/painters/animation_image_painter.h"
#include "widgets/page/asset_image.h"

#include <QPainter>

#include <cmath>
#include <vector>

namespace kadenzo
{

namespace
{

// Counted from the showing of the widget, not from the previous rod. The rod with delay 480 runs
// for 1000 ms and so ends at about 1480.
constexpr int kDelaysMs[ChapterTensionRodsWidget::kRods] = {30, 210, 330, 480};

AnimatedImageModel* appAnimations()
{
    // Without app models the result is null, and the rods then show only their still pictures.
    return appContext().models ? appContext().models->get<AnimatedImageModel>() : nullptr;
}

} // namespace

QString ChapterTensionRodsWidget::staticImage(int position)
{
    return QStringLiteral("assets/images/highway/tension-rod-static-%1.png").arg(position);
}

// The earned count is clamped, so a negative one animates no rod and one above kRods animates them
// all.
ChapterTensionRodsWidget::ChapterTensionRodsWidget(int earned, bool animate, const QColor& color,
                                                   double rodWidth, double rodHeight, Clock& clock,
                                                   AnimatedImageModel* animations, QWidget* parent)
    : QWidget(parent), m_earned(std::clamp(earned, 0, kRods)), m_animate(animate), m_color(color),
      m_rodWidth(rodWidth), m_rodHeight(rodHeight), m_clock(clock),
      m_animations(animations ? animations : appAnimations())
{
    setObjectName(QStringLiteral("chapterTensionRods"));
    for (QVariantAnimation& controller : m_controllers)
    {
        controller.setParent(this);
        controller.setStartValue(0.0);
        // The value rises evenly over the second, so it is 18.5 after 500 ms.
        controller.setEndValue(37.0);
        controller.setDuration(1000);
        controller.setCurrentTime(0);
        connect(&controller, &QVariantAnimation::valueChanged, this, [this] { update(); });
    }
    setMinimumSize(sizeHint());
}

ChapterTensionRodsWidget::~ChapterTensionRodsWidget()
{
    // Pending starts die with their handles.
    for (auto& start : m_starts)
    {
        start.reset();
    }
}

QSize ChapterTensionRodsWidget::sizeHint() const
{
    // Rounded up so that fractional rod sizes are not cut: a total width of 49.2 asks for 50.
    return QSize(int(std::ceil(m_rodWidth * kRods)), int(std::ceil(m_rodHeight)));
}

void ChapterTensionRodsWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    schedule();
}

void ChapterTensionRodsWidget::schedule()
{
    if (!m_animate)
    {
        return;
    }
    if (m_animations)
    {
        // Decoded when first needed; loaded ones are kept.
        m_animations->loadAnimatedModels(appContext().assetsPath);
    }
    for (int k = 0; k < kRods; ++k)
    {
        // Showing the widget again replaces the handles, which drops starts still pending and
        // begins their delays anew.
        m_starts[std::size_t(k)] = m_clock.singleShot(
            std::chrono::milliseconds(kDelaysMs[k]),
            [this, k]
            {
                QVariantAnimation& controller = m_controllers[std::size_t(k)];
                // Only a controller that has never run passes: a finished one stands at its end
                // time, so a later show does not replay it.
                if (controller.state() == QAbstractAnimation::Stopped && controller.currentTime() == 0)
                {
                    controller.start();
                }
            });
    }
}

void ChapterTensionRodsWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const double ratio = devicePixelRatioF();
    const double left = (width() - m_rodWidth * kRods) / 2;
    const double top = (height() - m_rodHeight) / 2;
    for (int position = 1; position <= kRods; ++position)
    {
        const QRectF box(left + (position - 1) * m_rodWidth, top, m_rodWidth, m_rodHeight);
        const QPixmap image = showsStatic(position)
                                  ? assetPixmap(staticImage(position), ratio)
                                  : tintedAssetPixmap(staticImage(position), ratio, m_color);
        // The source is the whole picture in its own pixels, scaled into the box whatever its
        // density.
        painter.drawPixmap(box, image, QRectF(QPointF(0, 0), image.size()));
        // The still picture is already drawn here. With 2 earned, positions 1 and 2 go on to the
        // animation and the others stop.
        if (!m_animate || position > m_earned || !m_animations)
        {
            continue;
        }
        // Positions count from 1, while animations and controllers count from 0.
        const FrameList frames = m_animations->highwayRodAnimation(position - 1);
        painter.save();
        // The frame is painted from the origin, so the origin moves to this rod's corner and is
        // restored before the next one.
        painter.translate(box.topLeft());
        AnimationImagePainter(m_controllers[std::size_t(position - 1)].currentValue().toDouble(), frames,
                              m_rodWidth, m_rodHeight, kFrames)
            .paint(painter, box.size());
        painter.restore();
    }
}

} // namespace kadenzo
