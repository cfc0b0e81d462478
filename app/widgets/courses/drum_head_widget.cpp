/*
 * Draws one drum head as a single picture of everything under the moving rods, with those rods
 * painted on top. The constructor and setConfig() take in the state, set rod values and start
 * timers for new rods; the animation controllers then just ask for repaints. paintEvent() gets the
 * picture from underLayer(), which finds it in the shared store or puts it together through
 * DrumHeadPlacement and paintAboveWedge(). The members m_bucket, m_layer and m_layerKey are filled
 * on that path and read further down it, so checkBucket() and maskedLayer() must run before
 * placedMaskedLayer().
 */
#include "widgets/courses/drum_head_widget.h"

#include "models/provider/model_registry.h"
#include "models/state/animated_image_model.h"
#include "services/clock/animation_controller.h"
#include "services/clock/clock.h"
#include "utils/context/app_context.h"
#include "utils/images/asset_image_service.h"
#include "utils/images/drum_head_layers.h"
#include "utils/images/drum_head_shared_layers.h"
#include "widgets/courses/drum_head_placement.h"
#include "widgets/highway/cover_art_image.h"
#include "widgets/page/asset_image.h"

#include <QEasingCurve>
#include <QHash>
#include <QPainter>

#include <cmath>
#include <vector>

namespace kadenzo
{

// Wait before a new rod starts, chosen by the rod's place on the drum and not by its place among
// the new ones: with two earned and two new, rods 2 and 3 start after 300 and 390 ms.
const std::array<int, DrumHeadWidget::kRods> DrumHeadWidget::kRodDelaysMs = {30,  210, 300, 390,
                                                                             480, 540, 600, 690};
// In art units, clockwise from the top right. Some boxes begin at negative coordinates, so rods
// reach past the art's left and top edges.
const std::array<QRectF, DrumHeadWidget::kRods> DrumHeadWidget::kRodBoxes = {
    QRectF(200, -2, 104, 140),  QRectF(263, 113, 120, 84), QRectF(264, 234, 120, 84),
    QRectF(211, 298, 161, 113), QRectF(73, 293, 97, 113),  QRectF(-6, 237, 113, 84),
    QRectF(-12, 105, 120, 90),  QRectF(75, 9, 91, 127),
};

namespace
{

const QString& kHead = DrumHeadPlacement::kHead;
const QString kLock = QStringLiteral("assets/images/courses/course-lock.png");
const QString kLogo = QStringLiteral("assets/images/courses/volantix.png");
const QString kMusicNote = QStringLiteral("assets/images/courses/music-note.png");

AssetImageService::Asset maskAsset(double devicePixelRatio)
{
    return DrumHeadLayers::maskAsset(appContext().assetsPath, devicePixelRatio);
}
const QColor kOpenFace(0xC9, 0xC9, 0xC9);
const QColor kLockedFace(0x75, 0x75, 0x75);
constexpr double kLayerTop = 91.0;
// Measured in the masked layer, which begins kLayerTop below the top of the art: y 34 here is y
// 125 in the art.
const QRectF kCoverArt(96, 34, 182, 182);
constexpr double kCoverArtRadius = 10.0;

// Fast at first and slow at the end. The curve is built on the first call and reused; the clamp
// keeps the input within the curve's 0 to 1.
double easeOut(double t)
{
    static const QEasingCurve curve = []
    {
        QEasingCurve bezier(QEasingCurve::BezierSpline);
        bezier.addCubicBezierSegment(QPointF(0.0, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
        return bezier;
    }();
    return curve.valueForProgress(std::clamp(t, 0.0, 1.0));
}

// Null when there is no model registry, so users of m_animations have to check it.
AnimatedImageModel* appAnimations()
{
    return appContext().models ? appContext().models->get<AnimatedImageModel>() : nullptr;
}
} // namespace

DrumHeadWidget::DrumHeadWidget(const DrumHeadConfig& config, QWidget* parent, Clock* clock,
                               FrameTicker* ticker, AnimatedImageModel* animations)
    : QWidget(parent), m_config(config), m_clock(clockOrSystem(clock)), m_ticker(ticker),
      m_animations(animations ? animations : appAnimations()), m_layers(*appContext().drumHeadLayers),
      m_fill(new AnimationController(std::chrono::milliseconds(kFillMs), ticker, this)),
      m_tensionRods(config.earnedTensionRods), m_fillFrom(config.earnedTensionRods),
      m_fillTo(config.earnedTensionRods + config.newTensionRods)
{
    setObjectName(QStringLiteral("drumHead"));
    // Clicks go through to the widget underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    for (AnimationController*& rod : m_rods)
    {
        rod = new AnimationController(std::chrono::milliseconds(kRodRunMs), ticker, this);
        connect(rod, &AnimationController::valueChanged, this, qOverload<>(&QWidget::update));
    }
    connect(m_fill, &AnimationController::valueChanged, this, qOverload<>(&QWidget::update));
    // Kept hidden because it is only a source of the picture: maskedLayer() paints its art into
    // the layer itself, where the mask can shape it.
    m_coverArt = new CoverArtImage(config.coverArt, kCoverArtRadius, this);
    m_coverArt->hide();
    connect(m_coverArt, &CoverArtImage::imageChanged, this, qOverload<>(&QWidget::update));
    // Runs the wedge from the earned count to earned plus new, for example from 3 to 5 eighths.
    // Without new rods both ends are equal and the wedge stands still.
    m_fill->forward();
    // The display's bucket is first read when the head is painted.
    scheduleRods();
    checkFill();
}

DrumHeadWidget::~DrumHeadWidget()
{
    // Pending rod starts die with their handles, before the controllers.
    for (auto& timer : m_rodTimers)
    {
        timer.reset();
    }
}

void DrumHeadWidget::setConfig(const DrumHeadConfig& config)
{
    // Compared before m_config is replaced. The presence of an unlock matters and its value does
    // not, since bleed() keeps more room for any unlocking head; each step of progress therefore
    // needs a repaint but no new layout.
    const bool resized = config.width != m_config.width || config.height != m_config.height ||
                         config.unlockProgress.has_value() != m_config.unlockProgress.has_value();
    if (config.coverArt != m_config.coverArt)
    {
        // Deleting the old widget also drops its connection, so the new one has to be connected
        // again.
        delete m_coverArt;
        m_coverArt = new CoverArtImage(config.coverArt, kCoverArtRadius, this);
        m_coverArt->hide();
        connect(m_coverArt, &CoverArtImage::imageChanged, this, qOverload<>(&QWidget::update));
    }
    m_config = config;
    // Runs after m_config is replaced, since all three checks read the new values.
    build();
    if (resized)
    {
        updateGeometry();
    }
    update();
}

void DrumHeadWidget::build()
{
    scheduleRods();
    checkFill();
    checkBucket();
}

// Sets each rod by its index: with 3 earned and 2 new, rods 0 to 2 go to the end, 3 and 4 get a
// delayed start, and 5 to 7 go back to zero. It runs on every config change, so it must not
// restart rods that are waiting or running.
void DrumHeadWidget::scheduleRods()
{
    const int earned = m_config.earnedTensionRods;
    const int fresh = m_config.newTensionRods;
    for (int i = 0; i < kRods; ++i)
    {
        AnimationController* rod = m_rods[std::size_t(i)];
        if (i < earned)
        {
            rod->setValue(1.0);
        }
        else if (i < earned + fresh)
        {
            if (m_animations)
            {
                // Decoded when first needed; loaded ones are kept.
                m_animations->loadAnimatedModels(appContext().assetsPath);
            }
            // A start already pending comes first; a later one would find
            // the rod started and do nothing.
            if (!m_rodPending[std::size_t(i)])
            {
                m_rodPending[std::size_t(i)] = true;
                // The handle is kept as a member because the callback uses `this`; the destructor
                // resets it to cancel a start still pending.
                m_rodTimers[std::size_t(i)] =
                    m_clock.singleShot(std::chrono::milliseconds(kRodDelaysMs[std::size_t(i)]),
                                       [this, i]
                                       {
                                           m_rodPending[std::size_t(i)] = false;
                                           startRod(i);
                                       });
            }
        }
        else
        {
            rod->setValue(0.0);
        }
    }
}

// Starts a rod only from its untouched state, so a second call while it runs or after it has
// finished changes nothing.
void DrumHeadWidget::startRod(int index)
{
    AnimationController* rod = m_rods[std::size_t(index)];
    if (!rod->isAnimating() && rod->value() == 0.0 && rod->status() == AnimationController::Status::dismissed)
    {
        // Controllers hold a fraction of kRodEnd and rodValue() multiplies it back, so a new rod
        // comes to rest at kRodRunTo, while an earned one set to 1.0 stands at kRodEnd.
        rod->animateTo(kRodRunTo / kRodEnd, std::chrono::milliseconds(kRodRunMs));
    }
}

// An earned count other than the one the widget was built with moves the wedge straight to its new
// end: at controller value 1.0, fillValue() gives m_fillTo with no sweep.
void DrumHeadWidget::checkFill()
{
    if (m_config.earnedTensionRods != m_tensionRods)
    {
        m_fillFrom = m_config.earnedTensionRods;
        m_fillTo = m_config.earnedTensionRods + m_config.newTensionRods;
        m_fill->setValue(1.0);
    }
}

void DrumHeadWidget::checkBucket()
{
    const int bucket = DrumHeadLayers::densityBucket(displayRatio());
    // Every paint comes through here, so m_maskAsked limits the request to one per bucket in a
    // row; a mask that fails to load would otherwise be asked for again at each repaint.
    if (m_maskAsked != bucket && keptMask(bucket).isNull())
    {
        m_maskAsked = bucket;
        appContext().images->load(maskAsset(bucket), this,
                                  [this](const QImage& mask)
                                  {
                                      // The repaint finds the mask through keptMask(), so the
                                      // image itself is not stored here. A failed load asks for no
                                      // repaint.
                                      if (!mask.isNull())
                                      {
                                          update();
                                      }
                                  });
    }
    // Set even while the mask is still loading, because underLayer() reads *m_bucket right after
    // this call.
    m_bucket = bucket;
}

QFuture<QImage> DrumHeadWidget::loadMask(double devicePixelRatio)
{
    return appContext().images->loadImage(maskAsset(devicePixelRatio));
}

// A null result means the mask is not there yet, which is how the drawing code decides whether the
// masked layer can be shown.
QImage DrumHeadWidget::keptMask(double devicePixelRatio)
{
    return appContext().images->keptImage(maskAsset(devicePixelRatio));
}

double DrumHeadWidget::displayRatio() const
{
    return devicePixelRatioF();
}

double DrumHeadWidget::rodValue(int index) const
{
    return m_rods[std::size_t(index)]->value() * kRodEnd;
}

// True for a finished rod as well, not just a running one.
bool DrumHeadWidget::rodStarted(int index) const
{
    const AnimationController* rod = m_rods[std::size_t(index)];
    return rod->isAnimating() || rod->status() != AnimationController::Status::dismissed;
}

bool DrumHeadWidget::isRodAnimated(int index) const
{
    return index >= m_config.earnedTensionRods &&
           index < m_config.earnedTensionRods + m_config.newTensionRods;
}

// Eighths of the wedge to colour. The logo shows a full head whatever was earned; otherwise, from
// 3 to 5, an eased value of 0.5 gives 4.
double DrumHeadWidget::fillValue() const
{
    if (m_config.showLogo)
    {
        return 8.0;
    }
    return m_fillFrom + (m_fillTo - m_fillFrom) * easeOut(m_fill->value());
}

double DrumHeadWidget::scale() const
{
    return m_config.width / kArtWidth * DrumHeadLayers::swell(m_config.unlockProgress);
}

// The same condition under which underLayer() has something to draw: the logo does not wait for
// the mask.
bool DrumHeadWidget::showsHead() const
{
    return m_config.showLogo || !keptMask(displayRatio()).isNull();
}

bool DrumHeadWidget::lockedOrUnlocking() const
{
    return m_config.locked || m_config.unlockProgress.has_value();
}

double DrumHeadWidget::faceOpacity() const
{
    return 1.0 - m_config.unlockProgress.value_or(0.0);
}

QColor DrumHeadWidget::faceColour() const
{
    return lockedOrUnlocking() ? kLockedFace : kOpenFace;
}

bool DrumHeadWidget::showsLock() const
{
    return lockedOrUnlocking();
}

// Equal to faceOpacity(), so the lock and the grey face fade together while centreMarkOpacity()
// brings the music note in: at progress 0.25 they stand at 0.75 and the note at 0.25.
double DrumHeadWidget::lockOpacity() const
{
    return 1.0 - m_config.unlockProgress.value_or(0.0);
}

// An open head without its drum head earned shows the note. An unlock shows it too, even while
// `locked` is still set, so that it can fade in under the fading lock.
bool DrumHeadWidget::showsMusicNote() const
{
    return !m_config.showLogo &&
           ((!m_config.earnedDrumHead && !m_config.locked) || m_config.unlockProgress.has_value());
}

double DrumHeadWidget::centreMarkOpacity() const
{
    return m_config.unlockProgress.value_or(1.0);
}

// Room kept round the configured box for art that reaches past it, with 1.25 times the scale
// allowed for an unlocking head. Art 250 wide in a box 200 wide needs 25 on each side; art smaller
// than the box needs none.
QMargins DrumHeadWidget::bleed() const
{
    const double largest = m_config.width / kArtWidth * (m_config.unlockProgress ? 1.25 : 1.0);
    const int across = int(std::ceil(std::max(0.0, (kStackWidth * largest - m_config.width) / 2)));
    const int down = int(std::ceil(std::max(0.0, (kArtHeight * largest - m_config.height) / 2)));
    return QMargins(across, down, across, down);
}

// The configured box in the middle of the widget. Its centre is the widget's centre whatever the
// bleed, and the art is placed by that point.
QRectF DrumHeadWidget::boxRect() const
{
    return QRectF((width() - m_config.width) / 2, (height() - m_config.height) / 2, m_config.width,
                  m_config.height);
}

QSize DrumHeadWidget::sizeHint() const
{
    const QMargins margins = bleed();
    return QSize(int(std::ceil(m_config.width)) + margins.left() + margins.right(),
                 int(std::ceil(m_config.height)) + margins.top() + margins.bottom());
}

double DrumHeadWidget::restingScale() const
{
    return m_config.width / kArtWidth;
}

// Uses the resting scale without the swell, so the placement key stays the same all through an
// unlock and the placed layers can be reused.
DrumHeadPlacement DrumHeadWidget::placement(double ratio) const
{
    return DrumHeadPlacement(size(), boxRect().center(), restingScale(), ratio, m_layers);
}

void DrumHeadWidget::placeArt(QPainter& painter, double scale) const
{
    DrumHeadPlacement::placeArt(painter, boxRect().center(), scale);
}

// Leaves the cover art or the plain face, cut out by the mask, in m_layer. The last layer is kept
// with its key, so repaints with nothing changed skip the shared store.
const QImage& DrumHeadWidget::maskedLayer(int bucket)
{
    const QImage mask = keptMask(bucket);
    const bool art = m_config.earnedDrumHead;
    if (art)
    {
        // Asked for here and not in the constructor, so only a head that is being drawn with its
        // drum head earned fetches its art.
        m_coverArt->request();
    }
    // The art's cache key changes when its picture arrives, which gives a new key and replaces the
    // layer made before that.
    const QString content =
        art ? QStringLiteral("art %1 %2").arg(m_coverArt->url()).arg(m_coverArt->image().cacheKey())
            : QStringLiteral("face %1").arg(faceColour().name());
    const QString key = QStringLiteral("layer %1 %2 %3").arg(content).arg(bucket).arg(mask.cacheKey());
    if (key != m_layerKey)
    {
        std::optional<QImage> found = m_layers.find(key);
        if (!found)
        {
            // Built in the bucket's device pixels, so the mask is never resampled.
            const QSize size(int(kArtWidth * bucket), int(kArtHeight * bucket));
            if (art)
            {
                QImage layer(size, QImage::Format_ARGB32_Premultiplied);
                layer.fill(Qt::transparent);
                QPainter painter(&layer);
                // The box is scaled to the bucket's pixels: at bucket 2, 96, 34, 182, 182 becomes
                // 192, 68, 364, 364.
                const QRectF box(kCoverArt.topLeft() * bucket, kCoverArt.size() * bucket);
                m_coverArt->paintArt(painter, box);
                painter.end();
                found = m_layers.insert(key, DrumHeadLayers::modulated(layer, mask));
            }
            else
            {
                // A plain colour needs no painting first. It is premultiplied to suit the layer
                // format used for the art.
                found = m_layers.insert(
                    key, DrumHeadLayers::modulated(qPremultiply(faceColour().rgba()), size, mask));
            }
        }
        m_layer = *found;
        m_layerKey = key;
    }
    return m_layer;
}

// Scales m_layer into place once per placement. It reads m_layer, m_layerKey and m_bucket, so
// maskedLayer() must have run for the current state.
QImage DrumHeadWidget::placedMaskedLayer(double ratio) const
{
    const QString key = QStringLiteral("placed %1 %2").arg(placement(ratio).placementKey()).arg(m_layerKey);
    if (const std::optional<QImage> found = m_layers.find(key))
    {
        return *found;
    }
    const int bucket = *m_bucket;
    QImage image = placement(ratio).image();
    QPainter painter(&image);
    placeArt(painter, restingScale());
    // Dividing by the bucket turns the layer's pixels back into art units: at bucket 2, a layer
    // 400 pixels wide covers 200 units.
    painter.drawImage(
        QRectF(0, kLayerTop, m_layer.width() / double(bucket), m_layer.height() / double(bucket)), m_layer);
    painter.end();
    return m_layers.insert(key, image);
}

// Expects a painter already moved by placeArt(), as the positions are in art units. During an
// unlock both the lock and the note are drawn, and the opacity is put back after each so that
// later drawing is not faded.
void DrumHeadWidget::paintMarks(QPainter& painter, double ratio) const
{
    if (showsLock())
    {
        const QPixmap lock = assetPixmap(kLock, ratio);
        painter.setOpacity(lockOpacity());
        painter.drawPixmap(QRectF(QPointF(172, 200), lock.deviceIndependentSize() / kLockScale), lock,
                           QRectF(lock.rect()));
        painter.setOpacity(1.0);
    }
    if (m_config.showLogo || showsMusicNote())
    {
        const QPixmap mark = assetPixmap(m_config.showLogo ? kLogo : kMusicNote, ratio);
        const QPointF at = m_config.showLogo ? QPointF(162, 191) : QPointF(160, 197);
        painter.setOpacity(centreMarkOpacity());
        painter.drawPixmap(QRectF(at, mark.deviceIndependentSize()), mark, QRectF(mark.rect()));
        painter.setOpacity(1.0);
    }
}

void DrumHeadWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Cover art is fetched only once the head is drawn; an unlock's layers
    // last a frame.
    if (!m_config.earnedDrumHead && !m_config.unlockProgress)
    {
        // Both results are dropped: the call is made to leave the finished layer in the shared
        // store, or to ask for the mask, before the first paint needs it.
        std::optional<QImage> shared;
        std::array<bool, kRods> baked{};
        underLayer(shared, baked);
    }
}

// Adds the rest from the bottom up: coloured wedge, masked layer, marks, resting rods. The first
// two are images of the whole widget and go in at the origin, so placeArt() must come after them
// and before the marks and rods.
void DrumHeadWidget::paintAboveWedge(QImage& image, double ratio, const QPixmap& head, bool masked,
                                     const std::array<bool, kRods>& baked) const
{
    QPainter painter(&image);
    if (!head.isNull())
    {
        painter.drawImage(QPointF(0, 0), placement(ratio).wedge(fillValue()));
    }
    if (masked)
    {
        // Cover art stays solid, while a plain face fades out as the unlock goes on.
        painter.setOpacity(m_config.earnedDrumHead ? 1.0 : faceOpacity());
        painter.drawImage(QPointF(0, 0), placedMaskedLayer(ratio));
        painter.setOpacity(1.0);
    }
    placeArt(painter, restingScale());
    paintMarks(painter, ratio);
    for (int i = 0; i < kRods; ++i)
    {
        if (baked[std::size_t(i)])
        {
            // These rods stand still, so they are painted without animation frames.
            rodAt(i).paint(painter, {}, ratio);
        }
    }
}

// Returns the picture under the moving rods, or null while there is nothing to show. The pointer
// leads into the caller's `shared` or into a reused buffer of the store, so it is meant for the
// current paint only. `baked` tells the caller which rods are already in the picture and must not
// be drawn again.
const QImage* DrumHeadWidget::underLayer(std::optional<QImage>& shared, std::array<bool, kRods>& baked)
{
    checkBucket();
    const bool masked = !keptMask(*m_bucket).isNull();
    if (!masked && !m_config.showLogo)
    {
        // Forgetting the layer and its key makes maskedLayer() fetch or build it afresh once a
        // mask is there.
        m_layer = QImage();
        m_layerKey.clear();
        return nullptr;
    }
    const double ratio = displayRatio();
    if (masked)
    {
        maskedLayer(*m_bucket);
    }
    else
    {
        m_layer = QImage();
        m_layerKey.clear();
    }

    // Everything under the rods is put together at rest size in the widget's
    // device pixels from layers that each are scaled once, and shared by
    // every head showing the same; an unlocking head's swell is one scaled
    // draw of it.
    const QPixmap head = assetPixmap(kHead, ratio);
    // Under the logo the wedge covers the full head, so no grey base is drawn.
    const bool base = !m_config.showLogo && !head.isNull();
    // Rods standing at rest are drawn once into the layer; only new rods
    // and a swelling head's rods are drawn every frame.
    const double swell = DrumHeadLayers::swell(m_config.unlockProgress);
    QString bakedKey;
    for (int i = 0; i < kRods; ++i)
    {
        // With 3 earned and 2 new rods on a head at rest this gives 11100000. The pattern is part
        // of the key, since heads with other resting rods need another picture.
        baked[std::size_t(i)] = swell == 1.0 && !isRodAnimated(i) && rodValue(i) != 0.0;
        bakedKey += baked[std::size_t(i)] ? QLatin1Char('1') : QLatin1Char('0');
    }
    // Holds what decides the picture, so heads that agree on it share one image. A missing unlock
    // is written as -1, which keeps it apart from an unlock at progress 0.
    const QString key = QStringLiteral("under %1 %2 %3 %4 %5 %6")
                            .arg(placement(ratio).placementKey())
                            .arg(fillValue(), 0, 'g', 17)
                            .arg(m_config.unlockProgress.value_or(-1.0), 0, 'g', 17)
                            .arg(QStringLiteral("%1 %2 %3 %4 %5")
                                     .arg(int(m_config.showLogo))
                                     .arg(int(m_config.locked))
                                     .arg(int(m_config.earnedDrumHead))
                                     .arg(int(base))
                                     .arg(head.cacheKey()))
                            .arg(masked ? m_layerKey : QString())
                            .arg(bakedKey);
    // A moment of an unlock lasts a frame: it is put together in one of a
    // few buffers reused from moment to moment, never a fresh image.
    const QImage* under = nullptr;
    if (m_config.unlockProgress)
    {
        bool found = false;
        QImage& moment = m_layers.passing(key, *m_config.unlockProgress, found);
        if (!found)
        {
            // The buffer may still hold another moment, so it is overwritten in full before
            // anything is painted on top.
            placement(ratio).unlockingBelowWedge(moment, *m_config.unlockProgress, base);
            paintAboveWedge(moment, ratio, head, masked, baked);
        }
        under = &moment;
    }
    else
    {
        // Stored in the caller's optional, which keeps the image alive after this method returns.
        shared = m_layers.find(key);
        if (!shared)
        {
            QImage image =
                placement(ratio).belowWedge(DrumHeadLayers::colourRow(lockedOrUnlocking(), 0.0), base);
            image.detach(); // drawn on below; the shared layer stays as it is
            paintAboveWedge(image, ratio, head, masked, baked);
            shared = m_layers.insert(key, image);
        }
        under = &*shared;
    }

    return under;
}

void DrumHeadWidget::paintEvent(QPaintEvent*)
{
    std::optional<QImage> shared;
    std::array<bool, kRods> baked{};
    const QImage* under = underLayer(shared, baked);
    if (!under)
    {
        // Nothing is drawn until the mask arrives; its load callback then asks for another paint.
        return;
    }
    const double ratio = displayRatio();
    const double swell = DrumHeadLayers::swell(m_config.unlockProgress);
    QPainter painter(this);
    if (swell != 1.0)
    {
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Moves the centre to the origin, scales and moves back, so the head swells round its
        // middle.
        painter.translate(boxRect().center());
        painter.scale(swell, swell);
        painter.translate(-boxRect().center());
        // Only the artwork's box, not the room kept round it, is resampled.
        const QRectF art = QRectF(QPointF(0, 0), QSizeF(kStackWidth, kArtHeight))
                               .translated(-kStackWidth / 2, -kArtHeight / 2);
        // Still at the resting scale, because the painter's own scale adds the swell.
        const QRectF placed(boxRect().center() + art.topLeft() * restingScale(), art.size() * restingScale());
        // Grown outwards to whole pixels and kept inside the image. At ratio 2, an extent from
        // 10.3 to 50.3 is 20.6 to 100.6 in pixels and becomes 20 to 101.
        const QRect pixels = QRectF(placed.topLeft() * ratio, placed.size() * ratio)
                                 .toAlignedRect()
                                 .intersected(under->rect());
        // The target is worked back from the whole pixels, here 10 to 50.5, so source and target
        // cover exactly the same part and the art does not shift.
        painter.drawImage(QRectF(QPointF(pixels.topLeft()) / ratio, QSizeF(pixels.size()) / ratio), *under,
                          QRectF(pixels));
        painter.restore();
    }
    else
    {
        painter.drawImage(QPointF(0, 0), *under);
    }
    // scale() includes the swell, so rods drawn live keep to their places on a swelling head.
    placeArt(painter, scale());
    for (int i = 0; i < kRods; ++i)
    {
        if (!baked[std::size_t(i)])
        {
            // Without the animation model a rod is painted with an empty set of frames.
            rodAt(i).paint(painter, m_animations ? m_animations->courseRodAnimation(i) : AnimationFrames(),
                           ratio);
        }
    }
}

// Describes a rod in art units, for a painter moved by placeArt(). Indices count from 0 and rod
// numbers from 1, so index 0 is rod 1.
TensionRodAnimation DrumHeadWidget::rodAt(int index) const
{
    TensionRodAnimation rod;
    rod.offset = kRodBoxes[std::size_t(index)].topLeft();
    rod.size = kRodBoxes[std::size_t(index)].size();
    rod.rodNumber = index + 1;
    rod.value = rodValue(index);
    rod.animated = isRodAnimated(index);
    return rod;
}

} // namespace kadenzo
