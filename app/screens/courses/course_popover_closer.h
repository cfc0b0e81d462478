#pragma once

#include <QWidget>

#include <functional>

namespace kadenzo
{

// The clear layer under a course's chapter popover: a click closes it, and
// the list under it neither scrolls nor takes clicks meanwhile.
class CoursePopoverCloser : public QWidget
{
public:
    CoursePopoverCloser(std::function<void()> close, QWidget* parent);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    std::function<void()> m_close;
};

} // namespace kadenzo
