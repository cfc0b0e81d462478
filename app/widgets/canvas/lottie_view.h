#pragma once

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QTransform>
#include <QWidget>

#include <functional>
#include <memory>

namespace kadenzo
{

class AnimationController;
class LottieAnimation;
class LottieFrameStore;

// A Lottie animation shown at a controller's value: the frame at that
// position of the run, rendered at the device's pixels (the scaled canvas's
// factor folded in) once per size (a LottieFrameStore) and copied to the
// device unscaled, on whole pixels. A new frame repaints only the part of
// the view that it changes, and only when the frame shown changes, not
// at each value. The animation is either handed over already decoded
// (and can be handed on to the next page) or loaded from an asset archive;
// one that cannot be loaded leaves the view empty. Transparent for the
// mouse. UI thread.
class LottieView : public QWidget
{
    Q_OBJECT
public:
    enum class Fit
    {
        fill,     // the whole box, the aspect kept and centred
        fitWidth, // the box's width, from its top; the height follows the aspect
    };

    explicit LottieView(QWidget* parent = nullptr);
    ~LottieView() override;

    void setAnimation(std::shared_ptr<LottieAnimation> animation);
    // Loads `assetPath` ("assets/images/hardware/volantix-battery.zip") from
    // the assets folder `assetsRoot`; emits `loaded` once it is decoded.
    bool loadAsset(const QString& assetsRoot, const QString& assetPath);
    // The same, decoded on a worker thread: `loaded` follows on the UI
    // thread once it is decoded (nothing when it cannot be loaded, or when
    // an animation was set meanwhile).
    void loadAssetInBackground(const QString& assetsRoot, const QString& assetPath);
    std::shared_ptr<LottieAnimation> animation() const { return m_animation; }
    bool isLoaded() const { return m_animation != nullptr; }

    // The view follows `controller`'s value (repaints on each change); without
    // one it shows the position set last.
    void setController(AnimationController* controller);
    void setPosition(double position);
    double position() const;
    int currentFrame() const;

    // What lies beneath the view, when that is a plain colour: the frames
    // are rendered over it once and the view then paints opaque, each frame
    // a copy of its changed pixels with nothing beneath drawn again.
    // Transparent (the default): the frames are blended over what lies beneath.
    void setBackdrop(const QColor& backdrop);
    QColor backdrop() const { return m_backdrop; }

    void setFit(Fit fit);
    Fit fit() const { return m_fit; }
    // Where the animation lies in the view's coordinates.
    QRectF animationRect() const;

    // Where the view's repaints go (view coordinates) instead of update(): a
    // surface drawing it outside the canvas. None: update(). With each goes
    // the frame the view shows after it when the repaint is that frame's
    // coming (the view changing nothing else), else -1.
    void setRepaintRoute(std::function<void(const QRect& rect, int frame)> route);

    // The frame as last drawn (for the tests and the benchmark).
    const QImage& cachedFrame() const { return m_cache; }
    // Renders the current frame at `pixelScale` device pixels per unit, as a
    // paint would.
    const QImage& renderFrame(double pixelScale);
    // The frames of the size last drawn; null before the first.
    const LottieFrameStore* frameStore() const { return m_store.get(); }

signals:
    void loaded();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void frameChanged();
    void dropFrames();
    // Repaints `rect` (the whole view when null) by the route or update(),
    // for the coming of `frame` (-1: something else).
    void repaintRect(const QRect& rect = QRect(), int frame = -1);
    // The store for frames of `pixels`, made anew for another size.
    void useSize(QSize pixels);

    std::shared_ptr<LottieAnimation> m_animation;
    std::function<void(const QRect&, int)> m_repaintRoute;
    QPointer<AnimationController> m_controller;
    QMetaObject::Connection m_controllerConnection;
    double m_position = 0.0;
    Fit m_fit = Fit::fill;
    QColor m_backdrop = Qt::transparent;
    std::unique_ptr<LottieFrameStore> m_store;
    // The frame composed whole (renderFrame, and a paint through a turned
    // transform).
    QImage m_cache;
    int m_cacheFrame = -1;
    // The frame the view shows (or is about to, once a paint has come), and
    // where its pixels lay on the device at the last paint: the top left of
    // the frame there, and the device's transform back to the view. The
    // view's rectangle at that paint tells whether it still holds.
    int m_shownFrame = -1;
    QPoint m_deviceOrigin;
    QTransform m_deviceToView;
    QRectF m_paintedRect;
    bool m_painted = false;
    int m_loadGeneration = 0;
};

} // namespace kadenzo
