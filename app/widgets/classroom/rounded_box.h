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

    // A transparent colour draws nothing, keeping the box's place.
    void setColor(const QColor& color);
    QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
    double m_radius;
};

} // namespace kadenzo
