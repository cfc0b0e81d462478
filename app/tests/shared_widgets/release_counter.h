// A control of the input tests that acts on the release alone: it counts
// the releases inside it and takes no press. UI thread.
#pragma once

#include <QMouseEvent>
#include <QWidget>

namespace kadenzo::test
{

class ReleaseCounter : public QWidget
{
public:
    int taps = 0;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (rect().contains(event->position().toPoint()))
        {
            ++taps;
        }
    }
};

} // namespace kadenzo::test
