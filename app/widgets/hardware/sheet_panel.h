#pragma once

#include <QWidget>

namespace kadenzo
{

// The white panel of the sensor set's bottom sheets: rounded top corners
// (radius 20), square at the bottom edge. UI thread.
class SheetPanel : public QWidget
{
    Q_OBJECT
public:
    explicit SheetPanel(QWidget* parent = nullptr);

    static constexpr int kRadius = 20;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace kadenzo
