#pragma once

#include <QWidget>

namespace kadenzo
{

// A one-pixel rule in the theme's divider colour.
class CourseDetailDivider : public QWidget
{
public:
    explicit CourseDetailDivider(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace kadenzo
