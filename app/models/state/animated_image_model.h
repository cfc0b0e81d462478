#pragma once

#include "models/state/state_model.h"
#include "utils/images/animation_frames.h"

#include <QFuture>
#include <QImage>
#include <QList>
#include <QString>

#include <exception>
#include <functional>
#include <memory>

namespace kadenzo
{

// The decoded frames of one animation, in order; empty: not loaded.
using FrameList = AnimationFrames;

// The hit effects of the stick animation, one frame list per effect.
struct HitImageInfo
{
    FrameList hitTom;       // hiTom
    FrameList hitTom2;      // lowTom
    FrameList hitHiHat;     // openHiHat, closedHiHat
    FrameList hitRide;      // ride
    FrameList hitSnare;     // snare
    FrameList hitFootKick;  // kick (foot)
    FrameList hitFootHiHat; // openHiHat, closedHiHat, hiHatPedal (foot)
    FrameList hitFloorTom;  // lowFloorTom
    FrameList hitCrash;     // crash1
};

// The app's frame animations decoded ahead of use: the nine hit effects of
// a play-along session and the reward animations (tension rods, drum keys).
// Always the 2x assets. Never notifies; views read it without listening.
// Application-wide; UI thread only. Decoding runs on the thread pool and
// each result is stored on the UI thread.
class AnimatedImageModel : public StateModel
{
public:
    AnimatedImageModel();
    ~AnimatedImageModel() override;

    // By index; an empty list beyond what is loaded.
    FrameList highwayRodAnimation(int index) const; // rods 1 to 4
    FrameList courseRodAnimation(int index) const;  // rods 1 to 8
    FrameList drumKeyAnimation(int index) const;    // bronze, silver, gold
    const QList<FrameList>& highwayRodAnimations() const { return m_highwayRods; }
    const QList<FrameList>& courseRodAnimations() const { return m_courseRods; }
    const QList<FrameList>& drumKeyAnimations() const { return m_drumKeys; }
    const HitImageInfo& hitImages() const { return m_hitImages; }

    // Every frame of the asset ("assets/images/..." below `assetsRoot`, the
    // program's asset folder); fails with ImageLoadError when it is missing
    // or does not decode.
    static QFuture<FrameList> loadCodec(const QString& assetsRoot, const QString& assetName);

    // Decodes the nine hit effects in turn from the asset folder, storing
    // each when decoded.
    QFuture<void> loadNoteHighwayAnimations(const QString& assetsRoot);
    // Decodes the reward animations still missing from the asset folder, in
    // order; a call while one runs returns at once.
    QFuture<void> loadAnimatedModels(const QString& assetsRoot);
    // Releases the hit effects.
    void clearNoteHighway();

private:
    // Decodes `assets` in turn into the lists `targets` picks, each only
    // when `wanted` still holds for it; fails at the first failure.
    struct Step;
    void runSteps(const QString& assetsRoot, std::shared_ptr<QList<Step>> steps, int next,
                  std::function<void(std::exception_ptr)> done);

    QList<FrameList> m_highwayRods;
    QList<FrameList> m_courseRods;
    QList<FrameList> m_drumKeys;
    HitImageInfo m_hitImages;
    bool m_loadingRewards = false;
};

} // namespace kadenzo
