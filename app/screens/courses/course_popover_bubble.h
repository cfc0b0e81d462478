#pragma once

#include <QWidget>

namespace kadenzo
{

// The bubble behind a course's chapter popover: the card with its arrow at
// the chapter `index` of the row.
class CoursePopoverBubble : public QWidget
{
public:
    explicit CoursePopoverBubble(QWidget* parent);
    void setIndex(int index);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_index = 0;
};

} // namespace kadenzo
