#pragma once

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <QTransform>
#include <QWidget>

#include <array>

class QVariantAnimation;

namespace kadenzo
{

enum class PositionIndicatorItem
{
    stickSensor,
    kneeSensor,
};

// Where a position marker lies in the 412 × 726 design frame of the sensor
// set's drawing: the label box (100 wide, its text right-aligned), the
// line's three points and the circle (34 across) about the drawn sensor.
struct PositionIndicatorGeometry
{
    QRectF label;
    std::array<QPointF, 3> line;
    QRectF circle;

    static PositionIndicatorGeometry of(PositionIndicatorItem item, double labelHeight);
};

// A marker pointing from its label ("Stick Sensor Setup ●") along an orange
// line to an orange circle on the drawn sensor, painted in the design
// frame's coordinates. Pure.
class PositionIndicatorPainter
{
public:
    explicit PositionIndicatorPainter(PositionIndicatorItem item) : m_item(item) {}

    void paint(QPainter& painter) const;
    QString title() const;
    PositionIndicatorGeometry geometry() const;

    static constexpr QSizeF kFrame{412, 726};
    static QFont labelFont();

private:
    PositionIndicatorItem m_item;
};

// Shows or hides a child with a 300 ms fade. What it draws is kept as a
// picture at the device's pixels and drawn again from it (the set's pages
// repaint the animation beneath at display rate); a subclass whose content
// changes calls contentChanged(). UI thread.
class FadingOverlay : public QWidget
{
    Q_OBJECT
public:
    explicit FadingOverlay(bool visible, QWidget* parent = nullptr);

    void setShown(bool visible);
    bool isShown() const { return m_shown; }
    double opacity() const { return m_opacity; }

    static constexpr int kFadeMs = 300;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    virtual void paintContent(QPainter& painter) = 0;
    void contentChanged();

private:
    bool m_shown;
    double m_opacity;
    QVariantAnimation* m_fade;
    // The content at the device's scale, its origin at `m_phase` within
    // the device pixel where the widget's origin falls.
    QImage m_picture;
    QTransform m_pictureScale;
    QPointF m_phase;
    // Where the picture has any pixel (most of a marker's view is empty).
    QRect m_drawn;
};

// The marker as a view over the whole design frame (412 × 726), let
// through by the mouse.
class PositionIndicator : public FadingOverlay
{
    Q_OBJECT
public:
    PositionIndicator(PositionIndicatorItem item, bool visible, QWidget* parent = nullptr);
    PositionIndicatorItem item() const { return m_item; }
    // Drawn scaled by `scale` (the design frame's scale on a page); the view
    // takes the scaled frame's size.
    void setScale(double scale);
    double scale() const { return m_scale; }

protected:
    void paintContent(QPainter& painter) override;

private:
    PositionIndicatorItem m_item;
    double m_scale = 1.0;
};

// A 24 × 24 light round badge with a white border and a short text ("L",
// "R") that the set's pages place beside each sensor.
class LocationIndicator : public FadingOverlay
{
    Q_OBJECT
public:
    LocationIndicator(const QString& text, bool visible, QWidget* parent = nullptr);
    QString text() const { return m_text; }

    static constexpr int kSide = 24;

protected:
    void paintContent(QPainter& painter) override;

private:
    QString m_text;
};

} // namespace kadenzo
