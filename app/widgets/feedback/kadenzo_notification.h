#pragma once

#include "widgets/feedback/transient_entry.h"

#include <QPointF>

class QVBoxLayout;

#include <deque>
#include <functional>

namespace kadenzo
{

class ImageButton;
class KadenzoButton;
class StyledLabel;

// A notification banner: a floating card 8 pixels from the overlay's edges
// with a title, a message and the red close control. A click runs `onTap`;
// an upward fling (faster than 400 pixels a second over the drag's last
// 100 ms), the close control or 10 s dismiss it, and it leaves the overlay
// when its exit animation ends. UI thread.
class KadenzoNotification : public TransientEntry
{
    Q_OBJECT
public:
    KadenzoNotification(const QString& title, const QString& message, std::function<void()> onTap,
                        QWidget* parent = nullptr);

    // Shows a banner in the nearest overlay of `context`; null without one.
    static KadenzoNotification* show(QWidget* context, const QString& title, const QString& message,
                                     std::function<void()> onTap);

    ImageButton* closeControl() const { return m_close; }
    // Writes the title and the message anew (the banner's owner, when the
    // language changes) and lays the card out around them.
    void setTexts(const QString& title, const QString& message);
    // A button under the message that dismisses the banner and runs
    // `action`; null until set.
    KadenzoButton* setAction(const QString& title, std::function<void()> action);
    KadenzoButton* actionButton() const { return m_action; }
    // The vertical speed of a drag's last 100 ms (pixels per second) from
    // samples of (time in ms, y); 0 with fewer than two samples.
    static double flingVelocity(const std::deque<QPointF>& samples);

    static constexpr double kDismissVelocity = -400;
    static constexpr int kVelocityWindowMs = 100;

protected:
    QRect geometryFor(int overlayWidth) const override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void sample(const QMouseEvent& event);

    std::function<void()> m_onTap;
    ImageButton* m_close;
    QVBoxLayout* m_column;
    StyledLabel* m_title;
    StyledLabel* m_message;
    KadenzoButton* m_action = nullptr;
    std::deque<QPointF> m_samples; // (timestamp ms, global y)
    QPointF m_pressAt;
    bool m_pressed = false;
    bool m_dragging = false;
};

} // namespace kadenzo
