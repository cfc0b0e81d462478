#include "widgets/canvas/lottie_view.h"

#include "services/clock/animation_controller.h"
#include "utils/images/lottie_animation.h"
#include "utils/images/lottie_frame_store.h"

#include <QDir>
#include <QPainter>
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
    ++m_loadGeneration;
    m_animation = std::move(animation);
    dropFrames();
    update();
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
    update();
}

void LottieView::setPosition(double position)
{
    m_position = position;
    update();
}

double LottieView::position() const
{
    return m_controller ? m_controller->value() : m_position;
}

int LottieView::currentFrame() const
{
    return m_animation ? m_animation->frameAtPos(position()) : -1;
}

void LottieView::setFit(Fit fit)
{
    m_fit = fit;
    update();
}

QRectF LottieView::animationRect() const
{
    if (!m_animation || m_animation->size().isEmpty())
    {
        return {};
    }
    const QSizeF own = m_animation->size();
    if (m_fit == Fit::fitWidth)
    {
        return QRectF(0.0, 0.0, width(), width() * own.height() / own.width());
    }
    const QSizeF fitted = own.scaled(QSizeF(size()), Qt::KeepAspectRatio);
    return QRectF(QPointF((width() - fitted.width()) / 2.0, (height() - fitted.height()) / 2.0), fitted);
}

const QImage& LottieView::renderFrame(double pixelScale)
{
    const QRectF target = animationRect();
    const QSize pixels(int(std::ceil(target.width() * pixelScale)),
                       int(std::ceil(target.height() * pixelScale)));
    const int frame = currentFrame();
    if (!m_animation || pixels.isEmpty())
    {
        dropFrames();
        return m_cache;
    }
    if (!m_store || m_store->pixels() != pixels)
    {
        // Frames of another size are not drawn again soon: only one size is kept.
        m_store.reset();
        m_store = std::make_unique<LottieFrameStore>(m_animation, pixels);
    }
    if (frame != m_cacheFrame || m_cache.size() != pixels)
    {
        m_store->show(frame, m_cache);
        m_cacheFrame = frame;
    }
    m_cacheRect = target;
    return m_cache;
}

void LottieView::dropFrames()
{
    m_store.reset();
    m_cache = QImage();
    m_cacheFrame = -1;
    m_cacheRect = QRectF();
}

void LottieView::frameChanged()
{
    if (!m_animation || !isVisible())
    {
        return;
    }
    const int frame = currentFrame();
    if (frame == m_cacheFrame)
    {
        return;
    }
    if (!m_store || m_cache.isNull() || m_cache.size() != m_store->pixels() || animationRect() != m_cacheRect)
    {
        update();
        return;
    }
    // The new frame now, so that only what it changes is drawn again.
    const QRect changed = m_store->show(frame, m_cache);
    m_cacheFrame = frame;
    if (changed.isEmpty())
    {
        return;
    }
    const double unitsX = m_cacheRect.width() / m_cache.width();
    const double unitsY = m_cacheRect.height() / m_cache.height();
    const QRectF area(m_cacheRect.x() + changed.x() * unitsX, m_cacheRect.y() + changed.y() * unitsY,
                      changed.width() * unitsX, changed.height() * unitsY);
    // Smooth scaling reads a pixel beyond each edge.
    const int margin = int(std::ceil(2.0 * std::max(unitsX, unitsY)));
    update(area.toAlignedRect().adjusted(-margin, -margin, margin, margin));
}

void LottieView::paintEvent(QPaintEvent*)
{
    if (!m_animation)
    {
        return;
    }
    QPainter painter(this);
    // The device's own scale: the canvas's scaling is part of the painter's
    // transform, the screen's pixel ratio of the device.
    const QTransform device = painter.deviceTransform();
    const double deviceScale = device.type() <= QTransform::TxScale
                                   ? std::max(std::abs(device.m11()), std::abs(device.m22()))
                                   : devicePixelRatioF();
    const QRectF target = animationRect();
    const QImage& frame = renderFrame(deviceScale > 0.0 ? deviceScale : devicePixelRatioF());
    if (frame.isNull())
    {
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, frame);
}

} // namespace kadenzo
