/*
 * Shows an animation at the frame its position picks, with rendered frames kept in a store for one
 * pixel size. Controller ticks reach frameChanged(), which asks for a repaint of the pixels that
 * differ from the frame last shown, placed by the geometry paintEvent() recorded. paintEvent()
 * then draws them unscaled from the store, or a whole frame through renderFrame() when the view is
 * turned or mirrored. A new animation or backdrop drops the store and that record.
 */
#include "widgets/canvas/lottie_view.h"

#include "services/clock/animation_controller.h"
#include "utils/geometry/whole_pixels.h"
#include "utils/images/lottie_animation.h"
#include "utils/images/lottie_frame_store.h"

#include <QDir>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace kadenzo
{

LottieView::LottieView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
}

LottieView::~LottieView() = default;

void LottieView::setAnimation(std::shared_ptr<LottieAnimation> animation)
{
    // Makes a background load still under way stale, so its late result cannot replace this
    // animation.
    ++m_loadGeneration;
    m_animation = std::move(animation);
    dropFrames();
    repaintRect();
    if (m_animation)
    {
        // After the caller has connected to it.
        QTimer::singleShot(0, this, [this] { emit loaded(); });
    }
}

bool LottieView::loadAsset(const QString& assetsRoot, const QString& assetPath)
{
    setAnimation(LottieAnimation::fromArchive(QDir(assetsRoot).filePath(assetPath)));
    return isLoaded();
}

void LottieView::loadAssetInBackground(const QString& assetsRoot, const QString& assetPath)
{
    // If loads 1 and 2 overlap, only 2 is shown, even when 1 finishes last.
    const int generation = ++m_loadGeneration;
    LottieAnimation::fromArchivesInBackground({QDir(assetsRoot).filePath(assetPath)})
        .then(this,
              [this, generation](const std::vector<std::shared_ptr<LottieAnimation>>& animations)
              {
                  if (generation == m_loadGeneration && !animations.empty())
                  {
                      setAnimation(animations.front());
                  }
              });
}

void LottieView::setController(AnimationController* controller)
{
    disconnect(m_controllerConnection);
    m_controller = controller;
    if (controller)
    {
        m_controllerConnection =
            connect(controller, &AnimationController::valueChanged, this, &LottieView::frameChanged);
    }
    repaintRect();
}

void LottieView::setPosition(double position)
{
    m_position = position;
    repaintRect();
}

double LottieView::position() const
{
    return m_controller ? m_controller->value() : m_position;
}

int LottieView::currentFrame() const
{
    return m_animation ? m_animation->frameAtPos(position()) : -1;
}

void LottieView::setBackdrop(const QColor& backdrop)
{
    if (backdrop == m_backdrop)
    {
        return;
    }
    m_backdrop = backdrop;
    // Only a fully opaque backdrop lets Qt skip drawing what lies beneath; an alpha of 254 still
    // needs it.
    setAttribute(Qt::WA_OpaquePaintEvent, backdrop.alpha() == 255);
    setAttribute(Qt::WA_TranslucentBackground, backdrop.alpha() != 255);
    // The store was made with the former backdrop.
    dropFrames();
    repaintRect();
}

void LottieView::setFit(Fit fit)
{
    m_fit = fit;
    repaintRect();
}

void LottieView::setRepaintRoute(std::function<void(const QRect&, int)> route)
{
    m_repaintRoute = std::move(route);
}

void LottieView::repaintRect(const QRect& rect, int frame)
{
    if (m_repaintRoute)
    {
        m_repaintRoute(rect.isNull() ? this->rect() : rect, frame);
    }
    else if (rect.isNull())
    {
        update();
    }
    else
    {
        update(rect);
    }
}

QRectF LottieView::animationRect() const
{
    if (!m_animation || m_animation->size().isEmpty())
    {
        return {};
    }
    // A 200 by 100 animation in a 300 by 300 view becomes 300 by 150 either way: at the top with
    // fitWidth, otherwise centred at y 75. With fitWidth a tall animation can run past the bottom.
    const QSizeF own = m_animation->size();
    if (m_fit == Fit::fitWidth)
    {
        return QRectF(0.0, 0.0, width(), width() * own.height() / own.width());
    }
    const QSizeF fitted = own.scaled(QSizeF(size()), Qt::KeepAspectRatio);
    return QRectF(QPointF((width() - fitted.width()) / 2.0, (height() - fitted.height()) / 2.0), fitted);
}

namespace
{
// The whole pixels an area of `size` logical pixels takes at `scale`.
QSize pixelsOf(QSizeF size, double scaleX, double scaleY)
{
    // A length of 50 at 1.25 gives 62.5, rounded to 63; one under half a pixel gives 0, which the
    // callers treat as nothing to draw.
    return QSize(int(std::round(size.width() * scaleX)), int(std::round(size.height() * scaleY)));
}
} // namespace

void LottieView::useSize(QSize pixels)
{
    // Callers have checked that there is an animation and that the size is not empty.
    if (!m_store || m_store->pixels() != pixels)
    {
        // Frames of another size are not drawn again soon: only one size is kept.
        m_store.reset();
        m_store = std::make_unique<LottieFrameStore>(m_animation, pixels, m_backdrop);
        m_cacheFrame = -1;
    }
}

const QImage& LottieView::renderFrame(double pixelScale)
{
    const QRectF target = animationRect();
    const QSize pixels = pixelsOf(target.size(), pixelScale, pixelScale);
    if (!m_animation || pixels.isEmpty())
    {
        dropFrames();
        return m_cache;
    }
    useSize(pixels);
    const int frame = currentFrame();
    if (frame != m_cacheFrame || m_cache.size() != pixels)
    {
        m_store->show(frame, m_cache);
        m_cacheFrame = frame;
    }
    return m_cache;
}

void LottieView::dropFrames()
{
    m_store.reset();
    m_cache = QImage();
    m_cacheFrame = -1;
    m_shownFrame = -1;
    m_painted = false;
}

void LottieView::frameChanged()
{
    if (!m_animation || !isVisible())
    {
        return;
    }
    const int frame = currentFrame();
    if (frame == m_shownFrame)
    {
        return;
    }
    // The recorded geometry cannot place a partial repaint before a plain paint, after a turned
    // one or once the target has moved, so the whole view is asked for.
    if (!m_store || !m_painted || animationRect() != m_paintedRect)
    {
        m_shownFrame = frame;
        repaintRect(QRect(), frame);
        return;
    }
    // Only the pixels the two frames may differ in, where they lay on the
    // device at the last paint (a pixel more around them, should the next
    // paint round the frame's place the other way).
    const QRect changed = m_store->changedBetween(m_shownFrame, frame);
    // Recorded before the paint happens. If frames 3, 4 and 5 pass before one, update() merges the
    // areas 3 to 4 and 4 to 5, which together hold whatever differs between 3 and 5.
    m_shownFrame = frame;
    if (!changed.isEmpty())
    {
        // At scale 2 with the origin at (100, 50), a 5 by 5 change at (10, 20) grows to 7 by 7 at
        // (109, 69), which is 4 by 4 at (54, 34) in the view.
        const QRectF onDevice(changed.translated(m_deviceOrigin).adjusted(-1, -1, 1, 1));
        repaintRect(m_deviceToView.mapRect(onDevice).toAlignedRect(), frame);
    }
}

void LottieView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    if (!m_animation)
    {
        if (m_backdrop.alpha() == 255)
        {
            painter.fillRect(rect(), m_backdrop);
        }
        return;
    }
    const QRectF target = animationRect();
    const int frame = currentFrame();
    // The canvas's scaling is part of the painter's transform, the screen's
    // pixel ratio of the device.
    const QTransform device = painter.deviceTransform();
    if (device.type() > QTransform::TxScale || device.m11() <= 0.0 || device.m22() <= 0.0)
    {
        // Turned or mirrored: the frame at the device's ratio, drawn through
        // the transform.
        const QImage& whole = renderFrame(devicePixelRatioF());
        if (m_backdrop.alpha() == 255)
        {
            painter.fillRect(rect(), m_backdrop);
        }
        if (!whole.isNull())
        {
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(target, whole);
        }
        // No geometry is recorded on this path, so each new frame repaints the whole view until a
        // plain paint follows.
        m_painted = false;
        m_shownFrame = frame;
        return;
    }
    const QRectF onDevice = device.mapRect(target);
    // Taken from the target's size rather than its rounded edges, so a shift by part of a pixel
    // keeps the size, and with it the store.
    const QSize pixels = pixelsOf(target.size(), device.m11(), device.m22());
    if (pixels.isEmpty())
    {
        return;
    }
    useSize(pixels);
    // The frame on whole device pixels, unscaled: the painter moves to its
    // top left there.
    m_deviceOrigin = QPoint(int(std::round(onDevice.left())), int(std::round(onDevice.top())));
    // Both scales are above zero here, so the inverse exists.
    m_deviceToView = device.inverted();
    m_paintedRect = target;
    m_painted = true;
    m_shownFrame = frame;
    if (m_store->isOpaque())
    {
        // Opaque, the view covers what the frame leaves of it with the
        // backdrop, and the frame's pixels replace what was there.
        const QRectF frameInView = m_deviceToView.mapRect(QRectF(QPointF(m_deviceOrigin), QSizeF(pixels)));
        const QRect inside = wholePixelsInside(frameInView);
        if (!inside.contains(event->rect()))
        {
            for (const QRect& around : QRegion(rect()).subtracted(inside))
            {
                painter.fillRect(around, m_backdrop);
            }
        }
        // Below full opacity the default mode stays, and the frame blends with what is beneath.
        if (painter.opacity() >= 1.0)
        {
            painter.setCompositionMode(QPainter::CompositionMode_Source);
        }
    }
    // The frame's pixels the paint asks for, and no others.
    const QRect within = device.mapRect(QRectF(event->rect())).toAlignedRect().translated(-m_deviceOrigin);
    // The leftmost transform applies first: a store pixel moves to the frame's device origin, goes
    // back to view coordinates, then through the painter's own transform. The scalings cancel, so
    // one store pixel lands on one device pixel.
    painter.setWorldTransform(QTransform::fromTranslate(m_deviceOrigin.x(), m_deviceOrigin.y()) *
                              m_deviceToView * painter.worldTransform());
    m_store->paint(painter, frame, within);
}

} // namespace kadenzo
