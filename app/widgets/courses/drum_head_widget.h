#pragma once

#include "utils/images/drum_head_layers.h"
#include "widgets/courses/drum_head_placement.h"
#include "widgets/courses/tension_rod_animation.h"

#include <QFuture>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <QWidget>

class QPainter;

#include <array>
#include <memory>
#include <optional>

namespace kadenzo
{

class AnimatedImageModel;
class AnimationController;
class Clock;
class ClockTimer;
class CoverArtImage;
class DrumHeadSharedLayers;
class FrameTicker;

// What a drum head shows; callers hand a new one on every rebuild.
struct DrumHeadConfig
{
    double width = 375.0;  // the artwork (375 units wide) is scaled by width / 375
    double height = 282.0; // the box the scaled head is centred in
    int newTensionRods = 0;
    int earnedTensionRods = 0;
    QString coverArt;
    bool earnedDrumHead = false;
    bool locked = false;
    bool showLogo = false;
    std::optional<double> unlockProgress;
};

// The reward of one course chapter: a drum head seen from above with eight
// tension rods round its rim. Earned rods stand at once, new ones build up
// one after the other; the coloured wedge grows clockwise in eighths; an
// earned head shows the cover art, a locked one a dark face with a lock; an
// unlocking chapter fades its lock, brightens and swells. The head is the
// 375 × 432 artwork scaled by width / 375 and centred in a width × height
// box that does not clip it: the widget keeps room round the box (bleed())
// and places the box at boxRect(). Empty until the drum-head mask of its
// display's density is loaded (the logo variant excepted); a head asks for it
// once per density. UI thread.
class DrumHeadWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr double kArtWidth = 375.0;
    static constexpr double kArtHeight = 432.0;
    static constexpr double kStackWidth = 377.0;
    static constexpr int kRods = 8;
    static constexpr double kRodEnd = 34.0;   // a rod earned before
    static constexpr double kRodRunTo = 33.0; // where a new rod's run ends
    static constexpr int kRodRunMs = 500;
    static constexpr int kFillMs = 2000;
    static constexpr double kLockScale = 0.85;
    static const std::array<int, kRods> kRodDelaysMs;
    static const std::array<QRectF, kRods> kRodBoxes;

    // `clock` (the system clock when null) times the rods' starts, `ticker`
    // (the display's frames when null) steps the runs, `animations` (the
    // app's model when null) holds the rods' decoded frames.
    explicit DrumHeadWidget(const DrumHeadConfig& config, QWidget* parent = nullptr, Clock* clock = nullptr,
                            FrameTicker* ticker = nullptr, AnimatedImageModel* animations = nullptr);
    ~DrumHeadWidget() override;

    // A rebuild with a new configuration; the state stays.
    void setConfig(const DrumHeadConfig& config);
    const DrumHeadConfig& config() const { return m_config; }

    // Rod `index` (0..7): its controller's value, 0..34, and whether it is
    // running or ever ran.
    double rodValue(int index) const;
    bool rodStarted(int index) const;
    bool isRodAnimated(int index) const;
    // The wedge's eighths now.
    double fillValue() const;
    // What the layers show now.
    double scale() const;
    bool showsHead() const;
    double faceOpacity() const;
    QColor faceColour() const;
    bool showsLock() const;
    double lockOpacity() const;
    bool showsMusicNote() const;
    double centreMarkOpacity() const;
    CoverArtImage* coverArtImage() const { return m_coverArt; }

    // The room kept round the box on each side for the scaled head at its
    // largest swell.
    QMargins bleed() const;
    QRectF boxRect() const;
    QSize sizeHint() const override;

    // The masked layer now drawn, in device pixels of the bucket (null when
    // none is).
    QImage maskedLayer() const { return m_layer; }

    // The drum heads' mask for a display's density: the density folder's
    // own file, as the masked layer is built in that density's pixels.
    // Decoded on the worker pool and kept by the asset image service; fails
    // with ImageLoadError when it is missing or does not decode.
    static QFuture<QImage> loadMask(double devicePixelRatio);
    // The mask for the density when the service keeps it; null otherwise
    // (nothing is decoded).
    static QImage keptMask(double devicePixelRatio);

protected:
    // The display's device pixel ratio (tests stand in another display).
    virtual double displayRatio() const;
    void paintEvent(QPaintEvent* event) override;
    // A plain head's layers are built (or found) as the head is shown, not
    // in the frame that first draws it (say, as it scrolls into view).
    void showEvent(QShowEvent* event) override;

private:
    void build();
    void scheduleRods();
    void checkFill();
    void checkBucket();
    void startRod(int index);
    bool lockedOrUnlocking() const;
    // The scale of the artwork at rest, without the unlock's swell.
    double restingScale() const;
    // The layers that depend only on the head's placement, at `ratio`.
    DrumHeadPlacement placement(double ratio) const;
    void placeArt(QPainter& painter, double scale) const;
    // The wedge, the masked layer, the marks and the `baked` rods over the
    // layer below them.
    void paintAboveWedge(QImage& image, double ratio, const QPixmap& head, bool masked,
                         const std::array<bool, kRods>& baked) const;
    const QImage& maskedLayer(int bucket);
    // The masked layer where it lies under the label.
    QImage placedMaskedLayer(double ratio) const;
    // The masked layer made current and everything under the rods put
    // together (`shared` holds it unless the head unlocks), the rods drawn
    // into it marked in `baked`; null when the head shows nothing.
    const QImage* underLayer(std::optional<QImage>& shared, std::array<bool, kRods>& baked);
    // Rod `index` as it stands now.
    TensionRodAnimation rodAt(int index) const;
    // The lock and the centre mark, in the artwork's units.
    void paintMarks(QPainter& painter, double ratio) const;

    DrumHeadConfig m_config;
    Clock& m_clock;
    FrameTicker* m_ticker;
    AnimatedImageModel* m_animations;
    // The layers every head shares (the context's).
    DrumHeadSharedLayers& m_layers;
    std::array<AnimationController*, kRods> m_rods{};
    std::array<std::unique_ptr<ClockTimer>, kRods> m_rodTimers;
    std::array<bool, kRods> m_rodPending{};
    AnimationController* m_fill;
    int m_tensionRods;
    double m_fillFrom;
    double m_fillTo;
    std::optional<int> m_bucket;
    // The density whose mask this head last asked for.
    std::optional<int> m_maskAsked;
    CoverArtImage* m_coverArt = nullptr;

    // The masked layer kept between frames.
    QImage m_layer;
    QString m_layerKey;
};

} // namespace kadenzo
