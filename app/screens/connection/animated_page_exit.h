#pragma once

class QWidget;

namespace kadenzo
{

class AnimationController;

// How a page of the sensor set leaves: its opening animation runs backward,
// and the page pops once the animation is back at its start. Back requests
// while it runs are taken and do nothing. UI thread.
class AnimatedPageExit
{
public:
    // `page` and `controller` outlive this object (the page owns both).
    AnimatedPageExit(QWidget* page, AnimationController* controller);

    // Starts the backward run.
    void close();
    // Closes, or pops a page already back at its start; always taken.
    bool handleBackRequest();
    // To be called on each status change of the controller.
    void statusChanged();
    bool isClosing() const { return m_closing; }

private:
    void pop();

    QWidget* m_page;
    AnimationController* m_controller;
    bool m_closing = false;
    bool m_closed = false;
};

} // namespace kadenzo
