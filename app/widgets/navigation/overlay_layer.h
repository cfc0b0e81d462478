#pragma once

#include <QWidget>

namespace kadenzo
{

// A navigator's layer for overlay entries (toasts, banners, popovers), above
// its routes, newest entry on top. Clicks pass through wherever no entry is
// shown: the layer's mask is the union of its visible entries. UI thread.
class OverlayLayer : public QWidget
{
    Q_OBJECT
public:
    explicit OverlayLayer(QWidget* parent);

    // Takes `entry` (its geometry is the caller's) and shows it on top.
    void insert(QWidget* entry);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateMask();
};

} // namespace kadenzo
