/*
 * Tracks one pull from its start to its end. A pull enters drag and turns armed when it is far
 * enough; a release then leads through snap, refresh and done, an earlier one to canceled, and
 * both ways end in finishDismissal() with no mode set. The owner must run the animations asked for
 * and report their ends through animationFinished(), which moves the machine on; the refresh
 * itself ends with its future.
 */
#include "widgets/feedback/refresh_indicator_state.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace kadenzo
{

namespace
{
constexpr double kArmedPosition = 2.0 / 3.0;
// A pull of a quarter of the viewport is position 1: in a viewport of 600 pixels that is 150, and
// the pull arms at 100.
constexpr double kDragContainerExtent = 0.25;
} // namespace

RefreshIndicatorState::RefreshIndicatorState(RefreshOperation onRefresh, AnimationRequest animate,
                                             QObject* parent)
    : QObject(parent), m_onRefresh(std::move(onRefresh)), m_animate(std::move(animate))
{
}

double RefreshIndicatorState::colorOpacity() const
{
    return std::clamp(m_position / kArmedPosition, 0.0, 1.0);
}

bool RefreshIndicatorState::spinning() const
{
    return m_mode == RefreshIndicatorMode::refresh || m_mode == RefreshIndicatorMode::done;
}

void RefreshIndicatorState::scrollStart(bool byDrag, bool atLeadingEdge, bool horizontal)
{
    // A mode that is still set means an indicator is in use, so a new press cannot reset a refresh
    // under way.
    if (m_mode || !byDrag || !atLeadingEdge || horizontal)
    {
        return;
    }
    m_dragOffset = 0;
    m_position = 0;
    m_scale = 0;
    m_mode = RefreshIndicatorMode::drag;
    emit changed();
}

void RefreshIndicatorState::directionChanged()
{
    if (m_mode == RefreshIndicatorMode::drag || m_mode == RefreshIndicatorMode::armed)
    {
        dismiss(RefreshIndicatorMode::canceled);
    }
}

void RefreshIndicatorState::scrollUpdate(double delta, bool scrolledBeforeViewport, bool hasDrag)
{
    if (m_mode != RefreshIndicatorMode::drag && m_mode != RefreshIndicatorMode::armed)
    {
        return;
    }
    if (scrolledBeforeViewport)
    {
        dismiss(RefreshIndicatorMode::canceled);
        return;
    }
    m_dragOffset -= delta;
    checkDragOffset();
    if (m_mode == RefreshIndicatorMode::armed && !hasDrag)
    {
        show();
    }
}

void RefreshIndicatorState::overscroll(double amount)
{
    if (m_mode != RefreshIndicatorMode::drag && m_mode != RefreshIndicatorMode::armed)
    {
        return;
    }
    m_dragOffset -= amount;
    checkDragOffset();
}

void RefreshIndicatorState::scrollEnd()
{
    if (m_mode == RefreshIndicatorMode::armed)
    {
        show();
    }
    else if (m_mode == RefreshIndicatorMode::drag)
    {
        dismiss(RefreshIndicatorMode::canceled);
    }
}

void RefreshIndicatorState::checkDragOffset()
{
    double v = m_extent > 0 ? m_dragOffset / (m_extent * kDragContainerExtent) : 0;
    if (m_mode == RefreshIndicatorMode::armed)
    {
        // Once armed, the position does not fall below 2/3, so pulling back cannot disarm: with
        // 600 pixels, going back from 100 to 60 gives 0.4, which is raised to 2/3.
        v = std::max(v, kArmedPosition);
    }
    m_position = std::clamp(v, 0.0, 1.0);
    if (m_mode == RefreshIndicatorMode::drag && colorOpacity() >= 1.0)
    {
        m_mode = RefreshIndicatorMode::armed;
    }
    emit changed();
}

void RefreshIndicatorState::show()
{
    m_mode = RefreshIndicatorMode::snap;
    emit changed();
    if (m_animate)
    {
        m_animate(Animation::position, kArmedPosition, 150);
    }
}

// An end that does not match the current mode is ignored, such as a position end during refresh.
void RefreshIndicatorState::animationFinished(Animation animation)
{
    if (animation == Animation::position && m_mode == RefreshIndicatorMode::snap)
    {
        startRefresh();
        return;
    }
    if ((animation == Animation::scale && m_mode == RefreshIndicatorMode::done) ||
        (animation == Animation::position && m_mode == RefreshIndicatorMode::canceled))
    {
        finishDismissal();
    }
}

void RefreshIndicatorState::startRefresh()
{
    // Set before the call, because completed() acts only in refresh mode, and an operation without
    // a valid future completes at once.
    m_mode = RefreshIndicatorMode::refresh;
    emit changed();
    QFuture<void> operation = m_onRefresh ? m_onRefresh() : QFuture<void>();
    QPointer<RefreshIndicatorState> self(this);
    auto completed = [self]
    {
        if (self && self->m_mode == RefreshIndicatorMode::refresh)
        {
            self->dismiss(RefreshIndicatorMode::done);
        }
    };
    // A default-constructed future is invalid and cannot take a continuation, so it counts as an
    // operation that is already over.
    if (!operation.isValid())
    {
        completed();
        return;
    }
    // Successful or not, the end of the operation ends the spinner.
    operation.then(this, completed).onFailed(this, completed);
}

void RefreshIndicatorState::dismiss(RefreshIndicatorMode target)
{
    // Yields once to the event loop first.
    QPointer<RefreshIndicatorState> self(this);
    // The mode changes inside the timer, so until then callers still see the old one. A finished
    // refresh shrinks where it is (scale to 1); a canceled pull slides back (position to 0).
    QTimer::singleShot(0, this,
                       [self, target]
                       {
                           if (!self)
                           {
                               return;
                           }
                           self->m_mode = target;
                           emit self->changed();
                           if (!self->m_animate)
                           {
                               self->finishDismissal();
                               return;
                           }
                           if (target == RefreshIndicatorMode::done)
                           {
                               self->m_animate(Animation::scale, 1.0, 200);
                           }
                           else
                           {
                               self->m_animate(Animation::position, 0.0, 200);
                           }
                       });
}

// Position and scale keep their last values; scrollStart() sets them to 0 for the next pull.
void RefreshIndicatorState::finishDismissal()
{
    m_dragOffset = 0;
    m_mode.reset();
    emit changed();
}

} // namespace kadenzo
