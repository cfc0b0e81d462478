#pragma once

#include "widgets/buttons/tap_gesture.h"

#include <QWidget>

#include <functional>

namespace kadenzo
{

// Makes a view that has no tap action of its own tappable: it holds `child`
// at its whole size, and a release on it after a press runs `onTap`. Clicks
// the child does not take itself reach the area. UI thread.
class TapArea : public QWidget
{
    Q_OBJECT
public:
    TapArea(QWidget* child, std::function<void()> onTap, QWidget* parent = nullptr);

    QWidget* child() const { return m_child; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QWidget* m_child;
    TapGesture m_tap;
};

} // namespace kadenzo
