/*
 * Captures what a QPainter draws as a list of DrawCall records, so that tests can check geometry,
 * pens and text without comparing pixels. A painter opened on the canvas reaches the engine
 * through paintEngine() and sends it state changes and primitives. The engine keeps the latest
 * pen, brush, font and transform, and stores a copy of them with each primitive, whose coordinates
 * it maps to the device first. calls() and ofKind() then read the log in paint order. Nothing
 * clears that log, so painting twice on one canvas appends.
 */
#include "recording_canvas.h"

#include <QPainterPath>
#include <QPolygonF>
#include <QTextItem>

namespace kadenzo::test
{
namespace
{

class RecordingEngine : public QPaintEngine
{
public:
    // Claiming all features makes QPainter pass primitives on with the transform unapplied, which
    // is why the draw methods map coordinates themselves.
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

    std::vector<DrawCall> calls;

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    void updateState(const QPaintEngineState& state) override
    {
        // Qt flags just what changed, so a field without its flag must keep the value of an
        // earlier update.
        if (state.state() & DirtyPen)
        {
            m_pen = state.pen();
        }
        if (state.state() & DirtyBrush)
        {
            m_brush = state.brush();
        }
        if (state.state() & DirtyTransform)
        {
            m_transform = state.transform();
        }
        if (state.state() & DirtyFont)
        {
            m_font = state.font();
        }
    }

    void drawLines(const QLineF* lines, int count) override
    {
        for (int i = 0; i < count; ++i)
        {
            DrawCall call = base(DrawCall::Kind::line);
            call.line = m_transform.map(lines[i]);
            call.bounds = QRectF(call.line.p1(), call.line.p2()).normalized();
            calls.push_back(call);
        }
    }
    void drawLines(const QLine* lines, int count) override
    {
        for (int i = 0; i < count; ++i)
        {
            const QLineF line(lines[i]);
            drawLines(&line, 1);
        }
    }
    void drawRects(const QRectF* rects, int count) override
    {
        for (int i = 0; i < count; ++i)
        {
            DrawCall call = base(DrawCall::Kind::rect);
            // mapRect() gives the upright rectangle around the mapped corners, so under a slanted
            // rotation the bounds exceed the shape.
            call.bounds = m_transform.mapRect(rects[i]);
            calls.push_back(call);
        }
    }
    void drawRects(const QRect* rects, int count) override
    {
        for (int i = 0; i < count; ++i)
        {
            const QRectF rect(rects[i]);
            drawRects(&rect, 1);
        }
    }
    void drawEllipse(const QRectF& rect) override
    {
        DrawCall call = base(DrawCall::Kind::ellipse);
        // The centre and size as drawn; a rotation keeps the centre.
        const QPointF centre = m_transform.map(rect.center());
        // The size is taken before the transform and the centre after it: (0, 0, 4, 4) moved by
        // (10, 20) has its centre at (12, 22) and bounds (10, 20, 4, 4).
        call.bounds = QRectF(centre - QPointF(rect.width() / 2, rect.height() / 2), rect.size());
        calls.push_back(call);
    }
    void drawPath(const QPainterPath& path) override
    {
        DrawCall call = base(DrawCall::Kind::path);
        call.bounds = m_transform.map(path).boundingRect();
        calls.push_back(call);
    }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode) override
    {
        // Open polylines arrive here too; the mode is not logged, so both count as polygons.
        DrawCall call = base(DrawCall::Kind::polygon);
        QPolygonF polygon;
        for (int i = 0; i < count; ++i)
        {
            polygon.append(points[i]);
        }
        call.bounds = m_transform.map(polygon).boundingRect();
        calls.push_back(call);
    }
    void drawTextItem(const QPointF& at, const QTextItem& item) override
    {
        DrawCall call = base(DrawCall::Kind::text);
        call.at = m_transform.map(at);
        call.text = item.text();
        // Replaces the font that base() copied from the painter state.
        call.font = item.font();
        calls.push_back(call);
    }
    void drawPixmap(const QRectF& target, const QPixmap& pixmap, const QRectF&) override
    {
        DrawCall call = base(DrawCall::Kind::image);
        call.bounds = m_transform.mapRect(target);
        call.image = pixmap.toImage();
        calls.push_back(call);
    }
    void drawImage(const QRectF& target, const QImage& image, const QRectF&,
                   Qt::ImageConversionFlags) override
    {
        DrawCall call = base(DrawCall::Kind::image);
        call.bounds = m_transform.mapRect(target);
        call.image = image;
        calls.push_back(call);
    }

private:
    // Copies the state at the time of the call, so later pen or font changes leave logged calls
    // alone. The transform is for information: applying it to the logged coordinates would map
    // them twice.
    DrawCall base(DrawCall::Kind kind) const
    {
        DrawCall call;
        call.kind = kind;
        call.pen = m_pen;
        call.brush = m_brush;
        call.font = m_font;
        call.transform = m_transform;
        return call;
    }

    QPen m_pen;
    QBrush m_brush;
    QFont m_font;
    QTransform m_transform;
};

} // namespace

RecordingCanvas::RecordingCanvas(int width, int height)
    : m_width(width), m_height(height), m_engine(std::make_unique<RecordingEngine>())
{
}

RecordingCanvas::~RecordingCanvas() = default;

QPaintEngine* RecordingCanvas::paintEngine() const
{
    return m_engine.get();
}

const std::vector<DrawCall>& RecordingCanvas::calls() const
{
    // The cast holds because the constructor puts a RecordingEngine into m_engine and nothing
    // replaces it.
    return static_cast<RecordingEngine*>(m_engine.get())->calls;
}

std::vector<DrawCall> RecordingCanvas::ofKind(DrawCall::Kind kind) const
{
    std::vector<DrawCall> result;
    for (const DrawCall& call : calls())
    {
        if (call.kind == kind)
        {
            result.push_back(call);
        }
    }
    return result;
}

int RecordingCanvas::metric(PaintDeviceMetric metric) const
{
    switch (metric)
    {
    case PdmWidth:
        return m_width;
    case PdmHeight:
        return m_height;
    case PdmWidthMM:
        // 25.4 mm to the inch at 96 dpi, in whole numbers: 960 px give 254 mm, and 100 px give 26,
        // rounded down.
        return m_width * 254 / 960;
    case PdmHeightMM:
        return m_height * 254 / 960;
    case PdmNumColors:
        return 1 << 24;
    case PdmDepth:
        return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return 96;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return int(devicePixelRatioFScale());
    }
    return 0;
}

} // namespace kadenzo::test
