#pragma once

#include <functional>

class QMouseEvent;
class QWidget;

namespace kadenzo
{

// The press-and-release tap of a widget that draws its own pressed look:
// a left press marks it down and repaints it; the release repaints it and,
// when it ends over the widget, runs the tap action. The widget hands its
// mouse presses and releases to it. UI thread.
class TapGesture
{
public:
    TapGesture(QWidget* widget, std::function<void()> onTap);

    bool isDown() const { return m_down; }
    void press(const QMouseEvent& event);
    void release(const QMouseEvent& event);

private:
    QWidget* m_widget;
    std::function<void()> m_onTap;
    bool m_down = false;
};

} // namespace kadenzo
