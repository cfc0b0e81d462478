#pragma once

#include <QColor>
#include <QWidget>

namespace kadenzo
{

// A plain box with rounded corners behind its children. UI thread.
class RoundedBox : public QWidget
{
    Q_OBJECT
public:
    RoundedBox(QColor color, double radius, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
    double m_radius;
};

} // namespace kadenzo
