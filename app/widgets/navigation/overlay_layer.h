#pragma once

#include <QWidget>

namespace kadenzo
{

// A navigator's layer for overlay entries (toasts, banners, popovers), above
// its routes, newest entry on top. Clicks pass through wherever no entry is
// shown: the layer's mask is the union of its visible entries (of an
// entry's "overlayHitRect" property, in its own coordinates, when it sets
// one: a shadow around a card takes no clicks). UI thread.
class OverlayLayer : public QWidget
{
    Q_OBJECT
public:
    explicit OverlayLayer(QWidget* parent);

    // Takes `entry` (its geometry is the caller's) and shows it on top.
    void insert(QWidget* entry);
    // Recomputes the mask (an entry whose hit rectangle changed calls it).
    void updateMask();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace kadenzo
