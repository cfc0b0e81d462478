#pragma once

#include <QBrush>
#include <QFont>
#include <QImage>
#include <QLineF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPen>
#include <QRectF>
#include <QString>
#include <QTransform>

#include <memory>
#include <vector>

namespace kadenzo::test
{

// One thing a painter drew, in device pixels.
struct DrawCall
{
    enum class Kind
    {
        line,
        rect,
        ellipse,
        path,
        polygon,
        text,
        image,
    };
    Kind kind = Kind::line;
    QLineF line;   // lines
    QRectF bounds; // rects, ellipses, paths, polygons, images, texts
    QPointF at;    // a text's baseline start
    QString text;
    QFont font;
    QPen pen;
    QBrush brush;
    QTransform transform;
    QImage image;
};

// A canvas that logs the draw calls made on it instead of drawing them.
class RecordingCanvas : public QPaintDevice
{
public:
    RecordingCanvas(int width, int height);
    ~RecordingCanvas() override;

    QPaintEngine* paintEngine() const override;
    const std::vector<DrawCall>& calls() const;

    std::vector<DrawCall> lines() const { return ofKind(DrawCall::Kind::line); }
    std::vector<DrawCall> texts() const { return ofKind(DrawCall::Kind::text); }
    std::vector<DrawCall> ofKind(DrawCall::Kind kind) const;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    int m_width;
    int m_height;
    std::unique_ptr<QPaintEngine> m_engine;
};

} // namespace kadenzo::test
