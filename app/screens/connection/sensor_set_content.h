#pragma once

#include <QWidget>

namespace kadenzo
{

class SensorSetFrame;

// A sensor-set page's content: the frame filling it, the title centred 8
// below its top, and the control at its foot 16 above its bottom, centred
// at `bottomWidth` (0: the full width). Takes the three as children. UI
// thread.
class SensorSetContent : public QWidget
{
public:
    SensorSetContent(SensorSetFrame* frame, QWidget* title, QWidget* bottom, int bottomWidth);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    SensorSetFrame* m_frame;
    QWidget* m_title;
    QWidget* m_bottom;
    int m_bottomWidth;
};

} // namespace kadenzo
