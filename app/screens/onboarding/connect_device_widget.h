#pragma once

#include <QWidget>

namespace kadenzo
{

// The picture of a connected (or disconnected) sensor: three concentric
// discs 264, 194 and 126 across, each with an inner shadow, and the sensor
// picture in the smallest. Drawn at `scale`. UI thread.
class ConnectDeviceWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ConnectDeviceWidget(bool disconnected, double scale = 1.0, QWidget* parent = nullptr);

    QString imagePath() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_disconnected;
    double m_scale;
};

} // namespace kadenzo
