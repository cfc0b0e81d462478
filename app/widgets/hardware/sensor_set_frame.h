#pragma once

#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QWidget>

#include <vector>

class QVariantAnimation;

namespace kadenzo
{

class CanvasOpacityEffect;
class LottieView;

// The drawing of the sensor set on its pages: a design frame of 412 × 726
// scaled by s / 412 about its top centre (s = 375 in a window at least 800
// high, height × 375 / 800 below), the set's animation (412 × 856) standing
// at −130 from the frame's top, and markers placed by their top left corner
// in frame coordinates (their own size unscaled, so their texts stay
// legible). The view fills its parent's content; the frame's top lies at
// the view's top, centred. The animation can be zoomed about the frame's
// centre. UI thread.
class SensorSetFrame : public QWidget
{
    Q_OBJECT
public:
    static constexpr QSizeF kFrame{412, 726};
    static constexpr QSizeF kAnimation{412, 856};
    static constexpr double kAnimationTop = -130;

    // s for a window `height` high.
    static double referenceWidth(double windowHeight);

    explicit SensorSetFrame(QWidget* parent = nullptr);

    LottieView* animationView() const { return m_animation; }
    // Places `child` (made a child of the frame) at `topLeft` in frame units.
    void place(QWidget* child, QPointF topLeft);
    // The frame's scale, s / 412, for the window now holding the view.
    double scale() const { return m_scale; }
    // Where a point of the frame lies in the view.
    QPointF map(QPointF framePoint) const;

    void setZoom(double zoom);
    double zoom() const { return m_zoom; }

    // The height of the window that decides the scale; the window's own when
    // not set.
    void setWindowHeight(double height);

    void relayout();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct Placed
    {
        QPointer<QWidget> widget;
        QPointF topLeft;
    };

    LottieView* m_animation;
    std::vector<Placed> m_placed;
    double m_scale = 375.0 / 412.0;
    double m_zoom = 1.0;
    double m_windowHeight = 0.0;
};

// Fades a widget in and out over 300 ms (or `durationMs`), right inside the scaled canvas;
// a widget faded out is hidden and takes no clicks, one shown at rest has
// no effect set (it draws straight onto the canvas, and an opaque one hides
// what lies beneath it from the repaints). UI thread.
class OpacityFader : public QObject
{
    Q_OBJECT
public:
    static constexpr int kFadeMs = 300;

    OpacityFader(QWidget* widget, bool shown, int durationMs = kFadeMs);

    void setShown(bool shown);
    bool isShown() const { return m_shown; }
    double opacity() const;

private:
    // The effect, set on the widget when there is none.
    CanvasOpacityEffect& effect();
    void rest();

    QPointer<QWidget> m_widget;
    QPointer<CanvasOpacityEffect> m_effect;
    QVariantAnimation* m_fade;
    bool m_shown;
};

} // namespace kadenzo
