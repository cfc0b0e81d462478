#pragma once

#include "widgets/canvas/box_shadow.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QVariantAnimation;

namespace kadenzo
{

class CanvasOpacityEffect;
class ClockTimer;
class OverlayLayer;

// What toasts and banners share: an overlay entry at the top of the nearest
// navigator's overlay, that slides down from 30 % of its height above its
// place while fading in (300 ms, ease-out), leaves after 10 s (or when
// dismissed) by running that animation back, and then goes. A second
// dismissal, or one after it left, does nothing. UI thread.
class TransientEntry : public QWidget
{
    Q_OBJECT
public:
    ~TransientEntry() override;

    // Runs the exit animation; then the entry goes. Once only.
    void dismiss();
    // No 10 s limit: the entry stays until it is dismissed.
    void keepUntilDismissed();
    bool isDismissing() const { return m_dismissing; }
    // The card (box) inside the widget; the rest is the shadow's margin.
    QRect boxRect() const;
    QVariantAnimation* animation() const { return m_animation; }
    // Places the entry at its overlay's top, as the subclass lays it out.
    void place();

    static constexpr int kAnimationMs = 300;
    static constexpr int kLifetimeMs = 10000;

signals:
    // After the exit animation, right before the entry goes.
    void dismissed();

protected:
    TransientEntry(QMargins boxMargins, QWidget* parent = nullptr);
    // Puts `entry` into the overlay of the navigator that holds `context`;
    // false (entry deleted) when there is none.
    static bool insert(QWidget* context, TransientEntry* entry);
    // The entry's rectangle for an overlay of `width`.
    virtual QRect geometryFor(int overlayWidth) const = 0;
    // What happens after the exit animation (default: delete the entry).
    virtual void finishDismissal();
    void paintCard(QPainter& painter, const QColor& color, double topRadius, double bottomRadius);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyProgress(double value);

    QMargins m_boxMargins;
    QVariantAnimation* m_animation;
    CanvasOpacityEffect* m_opacity;
    std::unique_ptr<ClockTimer> m_lifetime;
    bool m_dismissing = false;
    bool m_gone = false;
};

} // namespace kadenzo
