/*
 * Draws a row of three keys from a configuration and plays the new ones in once. A build gives
 * each new key a delayed start; when its timer fires, the key's controller runs from 0 to 1, and
 * each change of value asks for a repaint. Painting puts the still image or silhouette down first
 * and the animation frame over it. The controllers are never reset, so they remember across
 * configurations which keys have already run.
 */
#include "widgets/courses/drum_keys_widget.h"

#include "models/provider/model_registry.h"
#include "models/state/animated_image_model.h"
#include "services/clock/animation_controller.h"
#include "services/clock/clock.h"
#include "utils/context/app_context.h"
#include "utils/painters/animation_image_painter.h"
#include "widgets/page/asset_image.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace kadenzo
{

const QColor DrumKeysWidget::kLightSilhouette(0xB8, 0xB8, 0xB8);
const QColor DrumKeysWidget::kDarkSilhouette(0x46, 0x46, 0x46);

namespace
{

AnimatedImageModel* appKeyAnimations()
{
    // Null when the context has no model registry; new keys then stay plain silhouettes.
    return appContext().models ? appContext().models->get<AnimatedImageModel>() : nullptr;
}

// `image` as large as fits in `box`, centred, keeping its shape.
QRectF contained(const QSizeF& image, const QRectF& box)
{
    // An empty image would make the divisions below divide by zero. Otherwise the tighter side
    // sets the scale: a 100 × 100 image in a 76 × 120 box is drawn 76 × 76, 22 units below the
    // box's top.
    if (image.isEmpty())
    {
        return box;
    }
    const double scale = std::min(box.width() / image.width(), box.height() / image.height());
    const QSizeF size = image * scale;
    return QRectF(box.center() - QPointF(size.width() / 2, size.height() / 2), size);
}

} // namespace

QString DrumKeysWidget::keyName(int index)
{
    static const char* const names[kKeys] = {"bronze", "silver", "gold"};
    // An index out of range is clamped: -1 gives bronze and 7 gives gold.
    return QLatin1String(names[std::clamp(index, 0, kKeys - 1)]);
}

QString DrumKeysWidget::staticImage(int index)
{
    return QStringLiteral("assets/images/courses/drum-key-%1-static.png").arg(keyName(index));
}

DrumKeysWidget::DrumKeysWidget(const DrumKeysConfig& config, QWidget* parent, Clock* clock,
                               FrameTicker* ticker, AnimatedImageModel* animations)
    : QWidget(parent), m_config(config), m_clock(clockOrSystem(clock)),
      m_animations(animations ? animations : appKeyAnimations())
{
    setObjectName(QStringLiteral("drumKeys"));
    for (AnimationController*& key : m_keys)
    {
        key = new AnimationController(std::chrono::milliseconds(kRunMs), ticker, this);
        connect(key, &AnimationController::valueChanged, this, qOverload<>(&QWidget::update));
    }
    build();
}

DrumKeysWidget::~DrumKeysWidget()
{
    // The callbacks capture this and write to its members, so the timers are released while the
    // whole object still stands.
    for (auto& timer : m_timers)
    {
        timer.reset();
    }
}

void DrumKeysWidget::setConfig(const DrumKeysConfig& config)
{
    m_config = config;
    build();
    updateGeometry();
    update();
}

void DrumKeysWidget::build()
{
    for (int i = 0; i < kKeys; ++i)
    {
        // A start already pending comes first; a later one would find the key
        // started and do nothing.
        if (isNew(i) && !m_pending[std::size_t(i)])
        {
            if (m_animations)
            {
                // Decoded when first needed; loaded ones are kept.
                m_animations->loadAnimatedModels(appContext().assetsPath);
            }
            // Marked before the timer is requested, so that the callback's reset to false comes
            // after it.
            m_pending[std::size_t(i)] = true;
            m_timers[std::size_t(i)] = m_clock.singleShot(std::chrono::milliseconds(kDelayMs),
                                                          [this, i]
                                                          {
                                                              m_pending[std::size_t(i)] = false;
                                                              startKey(i);
                                                          });
        }
    }
}

// Starts the key only from rest. A rebuild after the run queues another start, which finds the
// value at 1 and returns, so the key plays once in the widget's life.
void DrumKeysWidget::startKey(int index)
{
    AnimationController* key = m_keys[std::size_t(index)];
    if (!key->isAnimating() && key->value() == 0.0 && key->status() == AnimationController::Status::dismissed)
    {
        key->animateTo(1.0, std::chrono::milliseconds(kRunMs));
    }
}

bool DrumKeysWidget::isLit(int index) const
{
    // New keys count as lit too: with 1 earned and 2 new all three are lit, and isNew() picks out
    // the last two.
    return index < m_config.earnedKeys + m_config.newKeys;
}

bool DrumKeysWidget::isNew(int index) const
{
    return index >= m_config.earnedKeys && index < m_config.earnedKeys + m_config.newKeys;
}

QColor DrumKeysWidget::silhouetteColour() const
{
    // New keys do not count here: a row whose lit keys are all new keeps the dark silhouettes
    // unless the configuration asks for light ones.
    return m_config.earnedKeys != 0 || m_config.lightSilhouettes ? kLightSilhouette : kDarkSilhouette;
}

double DrumKeysWidget::keyValue(int index) const
{
    // The controller runs from 0 to 1, so halfway through the run this gives 14.
    return m_keys[std::size_t(index)]->value() * kKeyEnd;
}

bool DrumKeysWidget::keyStarted(int index) const
{
    const AnimationController* key = m_keys[std::size_t(index)];
    return key->isAnimating() || key->status() != AnimationController::Status::dismissed;
}

QRectF DrumKeysWidget::keyRect(int index) const
{
    const double row = m_config.rowWidth.value_or(width());
    const double left = (width() - row) / 2;
    const double top = (height() - m_config.keyHeight) / 2;
    const double keys = kKeys * m_config.keyWidth;
    if (m_config.alignment == DrumKeysAlignment::centre)
    {
        return QRectF(left + (row - keys) / 2 + index * m_config.keyWidth, top, m_config.keyWidth,
                      m_config.keyHeight);
    }
    // One gap goes before each key and one after the last. For a 246 row in a widget 305 wide, the
    // row starts at 29.5 and the gap is 4.5, so key 1 stands at 29.5 + 4.5 + 80.5 = 114.5. Keys
    // wider than the row get no gap and run past its right end.
    const double gap = std::max(0.0, (row - keys) / (kKeys + 1));
    return QRectF(left + gap + index * (m_config.keyWidth + gap), top, m_config.keyWidth, m_config.keyHeight);
}

QSize DrumKeysWidget::sizeHint() const
{
    // Without a set row width the hint is the keys side by side, 180 for three of 60, rather than
    // the current width that keyRect() spreads them over.
    const double row = m_config.rowWidth.value_or(kKeys * m_config.keyWidth);
    return QSize(int(std::ceil(row)), int(std::ceil(m_config.keyHeight)));
}

QPixmap DrumKeysWidget::keyImage(int index, double ratio) const
{
    // A new key keeps its silhouette even after its run has ended; the animation is drawn over it
    // for as long as the key is new.
    const bool lit = isLit(index) && !isNew(index);
    return lit ? assetPixmap(staticImage(index), ratio)
               : tintedAssetPixmap(staticImage(index), ratio, silhouetteColour());
}

void DrumKeysWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    const double ratio = devicePixelRatioF();
    for (int i = 0; i < kKeys; ++i)
    {
        // The returned pixmap is dropped; what counts is asking for the same images, at the same
        // ratio, as paintEvent() does.
        keyImage(i, ratio);
    }
}

void DrumKeysWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const double ratio = devicePixelRatioF();
    for (int i = 0; i < kKeys; ++i)
    {
        const QRectF box = keyRect(i);
        const QPixmap image = keyImage(i, ratio);
        if (!image.isNull())
        {
            // The target is fitted in logical units, while the source rectangle is in the pixmap's
            // own pixels.
            painter.drawPixmap(contained(image.deviceIndependentSize(), box), image, QRectF(image.rect()));
        }
        if (!isNew(i) || !m_animations)
        {
            continue;
        }
        const AnimationFrames frames = m_animations->drumKeyAnimation(i);
        painter.save();
        // The frame painter is given just a size, so the origin moves to the key's corner; save
        // and restore keep the shift from adding up over the keys.
        painter.translate(box.topLeft());
        AnimationImagePainter(keyValue(i), frames, box.width(), box.height(), kFrameCount)
            .paint(painter, box.size());
        painter.restore();
    }
}

} // namespace kadenzo
