#pragma once

#include <QWidget>

namespace kadenzo
{

// The white box with corners of radius 10 that holds the streak counts and
// each reward row of the activity statistics. UI thread.
class ActivityWhiteBox : public QWidget
{
    Q_OBJECT

public:
    static constexpr double kRadius = 10.0;

    explicit ActivityWhiteBox(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace kadenzo
