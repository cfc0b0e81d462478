#pragma once

#include <QFuture>
#include <QObject>

#include <functional>
#include <optional>

namespace kadenzo
{

// The pull-to-refresh modes; none means no indicator is shown.
enum class RefreshIndicatorMode
{
    drag,     // pulling, not far enough
    armed,    // pulled far enough: releasing refreshes
    snap,     // released: the spinner settles
    refresh,  // the operation runs
    done,     // the operation finished: the spinner shrinks away
    canceled, // the pull was abandoned: the spinner slides back
};

// The pull-to-refresh indicator as a state machine over the list's scroll
// notifications (a pull that starts at the leading edge with a drag; the
// wheel never starts one). Its owner runs the animations it asks for and
// reports their ends. UI thread.
class RefreshIndicatorState : public QObject
{
    Q_OBJECT
public:
    enum class Animation
    {
        position, // the indicator's position (0 to 1)
        scale,    // its shrinking after a refresh (0 to 1)
    };
    using RefreshOperation = std::function<QFuture<void>()>;
    using AnimationRequest = std::function<void(Animation animation, double to, int milliseconds)>;

    RefreshIndicatorState(RefreshOperation onRefresh, AnimationRequest animate, QObject* parent = nullptr);

    void setViewportExtent(double extent) { m_extent = extent; }

    // The list's notifications.
    void scrollStart(bool byDrag, bool atLeadingEdge, bool horizontal = false);
    void scrollUpdate(double delta, bool scrolledBeforeViewport, bool hasDrag);
    void overscroll(double overscroll);
    void scrollEnd();
    // The list's direction no longer matches the indicator's side.
    void directionChanged();
    // An animation the state asked for reached its end.
    void animationFinished(Animation animation);
    // The owner moves the animations it runs (values as drawn).
    void setPosition(double position) { m_position = position; }
    void setScale(double scale) { m_scale = scale; }

    std::optional<RefreshIndicatorMode> mode() const { return m_mode; }
    double dragOffset() const { return m_dragOffset; }
    double position() const { return m_position; }
    double scale() const { return m_scale; }
    // The spinner's arc (position × 0.75), its colour's opacity (reaching 1
    // at two thirds of the position) and the band's height factor (× 1.5).
    double value() const { return m_position * 0.75; }
    double colorOpacity() const;
    double positionFactor() const { return m_position * 1.5; }
    bool spinning() const;

signals:
    void changed();

private:
    void checkDragOffset();
    void show();
    void dismiss(RefreshIndicatorMode target);
    void finishDismissal();
    void startRefresh();

    RefreshOperation m_onRefresh;
    AnimationRequest m_animate;
    double m_extent = 0;
    std::optional<RefreshIndicatorMode> m_mode;
    double m_dragOffset = 0;
    double m_position = 0;
    double m_scale = 0;
};

} // namespace kadenzo
