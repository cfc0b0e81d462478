#pragma once

#include <QColor>
#include <QVariantAnimation>
#include <QWidget>

#include <array>
#include <memory>

namespace kadenzo
{

class AnimatedImageModel;
class Clock;
class ClockTimer;

// The reward of a chapter level: a centred row of four tension rods, the
// first `earned` in colour and the rest as silhouettes in `color`. When
// animated every rod starts as a silhouette and the earned ones build up
// one after the other (their frame animations start 30, 210, 330 and 480 ms
// after the row is shown and run once). Used by the session summary, the
// chapter levels, the profile's and the activity's achievements. UI thread.
class ChapterTensionRodsWidget : public QWidget
{
    Q_OBJECT

public:
    // `animations` holds the decoded rod animations (the app's model when null).
    ChapterTensionRodsWidget(int earned, bool animate, const QColor& color, double rodWidth, double rodHeight,
                             Clock& clock, AnimatedImageModel* animations = nullptr,
                             QWidget* parent = nullptr);
    ~ChapterTensionRodsWidget() override;

    static constexpr int kRods = 4;
    static constexpr int kFrames = 38;
    // The static image of rod `position` (1 to 4).
    static QString staticImage(int position);

    int earned() const { return m_earned; }
    bool isAnimated() const { return m_animate; }
    // The controller of rod `position` (1 to 4): 0 at rest, runs to 37.
    QVariantAnimation* controller(int position) { return &m_controllers[std::size_t(position - 1)]; }
    // Whether rod `position` shows its coloured image without animation.
    bool showsStatic(int position) const { return !m_animate && position <= m_earned; }

    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void schedule();

    int m_earned;
    bool m_animate;
    QColor m_color;
    double m_rodWidth;
    double m_rodHeight;
    Clock& m_clock;
    AnimatedImageModel* m_animations;
    std::array<QVariantAnimation, kRods> m_controllers;
    std::array<std::unique_ptr<ClockTimer>, kRods> m_starts;
};

} // namespace kadenzo
