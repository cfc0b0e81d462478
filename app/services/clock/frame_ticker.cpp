/*
 * Turns Qt's animation timer into a frame signal: an endless animation calls back on its updates
 * and the ticker passes them on as frame(). Time comes from a separate elapsed timer that starts
 * with the ticker and goes on while the animation is stopped, so readings taken before and after a
 * stop can be compared.
 */
#include "services/clock/frame_ticker.h"

#include <QAbstractAnimation>
#include <QElapsedTimer>

namespace kadenzo
{
namespace
{

// An endless animation: Qt's animation timer calls it once per frame.
class FrameAnimation : public QAbstractAnimation
{
public:
    explicit FrameAnimation(std::function<void()> onFrame) : m_onFrame(std::move(onFrame)) {}

    // A duration of -1 is undefined to Qt, so the animation runs until stop().
    int duration() const override { return -1; }

protected:
    void updateCurrentTime(int) override { m_onFrame(); }

private:
    std::function<void()> m_onFrame;
};

class AnimationFrameTicker : public FrameTicker
{
public:
    AnimationFrameTicker() : m_animation([this]() { emit frame(); }) { m_elapsed.start(); }

    double nowMs() const override { return double(m_elapsed.nsecsElapsed()) / 1e6; }
    void start() override
    {
        if (m_animation.state() != QAbstractAnimation::Running)
        {
            m_animation.start();
        }
    }
    void stop() override { m_animation.stop(); }
    bool isActive() const override { return m_animation.state() == QAbstractAnimation::Running; }

private:
    QElapsedTimer m_elapsed;
    FrameAnimation m_animation;
};

} // namespace

FrameTicker::FrameTicker(QObject* parent) : QObject(parent) {}

FrameTicker::~FrameTicker() = default;

std::unique_ptr<FrameTicker> createAnimationFrameTicker()
{
    return std::make_unique<AnimationFrameTicker>();
}

} // namespace kadenzo
