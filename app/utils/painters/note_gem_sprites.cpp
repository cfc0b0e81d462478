#include "utils/painters/note_gem_sprites.h"

#include "utils/images/asset_image_service.h"
#include "utils/painters/note_highway_gems.h"
#include "utils/painters/note_highway_painter.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <cstring>

namespace kadenzo
{
namespace
{

// How finely images are kept: gem height per image and places per device
// pixel. On a dense screen (two device pixels a unit or more) half the
// steps give the same precision in units, and a quarter of the images.
struct GemSpriteSteps
{
    double height;    // device pixels of gem height per image
    int rowPhases;    // vertical places per device pixel
    int columnPhases; // horizontal places per device pixel
};

GemSpriteSteps gemSpriteSteps(double sx, double sy)
{
    if (sx >= 2.0 && sy >= 2.0)
    {
        return {1.0, 2, 4};
    }
    return {0.5, 4, 8};
}

// What tells one gem image from another; its bytes make the service's key.
struct GemSpriteKey
{
    QRgb inner;
    QRgb outer;
    int shadowAlpha;
    int lane;
    int heightStep;
    int columnPhase;
    int rowPhase;
    float scaleX;
    float scaleY;
};
static_assert(sizeof(GemSpriteKey) == 2 * sizeof(QRgb) + 5 * sizeof(int) + 2 * sizeof(float),
              "the key's bytes are its fields, without padding");

QByteArray serviceKey(const GemSpriteKey& key)
{
    QByteArray bytes = QByteArrayLiteral("gem:");
    bytes.append(reinterpret_cast<const char*>(&key), sizeof key);
    return bytes;
}

// `value` in steps of 1 / `phases`: the whole part and the step within it.
std::pair<int, int> quantised(double value, int phases)
{
    const long long steps = std::llround(value * phases);
    const long long whole = steps >= 0 ? steps / phases : -((-steps + phases - 1) / phases);
    return {int(whole), int(steps - whole * phases)};
}

} // namespace

void NoteGemSprites::paintGem(QPainter& painter, double depth, const Look& look)
{
    constexpr double w = NoteHighwayPainter::kGemWidth;
    constexpr double h = NoteHighwayPainter::kGemHeight;
    painter.scale(0.95, depth + 0.7);
    const QPainterPath path =
        NoteHighwayGems::createNotePath(w, h, depth, NoteHighwayPainter::lanePosition(look.lane));
    painter.setPen(Qt::NoPen);
    if (look.shadowAlpha > 0)
    {
        // An elevation-1 shadow: a soft copy just beyond the gem.
        painter.setBrush(QColor(0, 0, 0, look.shadowAlpha / 5));
        painter.drawPath(path.translated(0.0, 1.2));
        painter.setBrush(QColor(0, 0, 0, look.shadowAlpha / 10));
        painter.drawPath(path.translated(0.0, 2.0));
    }
    QRadialGradient gradient(QPointF(-0.1 * w, 0.25 * h), std::min(w, h) / 2.0);
    gradient.setColorAt(0.0, QColor::fromRgba(look.inner));
    gradient.setColorAt(1.0, QColor::fromRgba(look.outer));
    gradient.setSpread(QGradient::PadSpread);
    painter.setBrush(gradient);
    painter.drawPath(path);
}

void NoteGemSprites::draw(QPainter& canvas, QPointF anchor, double depth, const Look& look)
{
    const QTransform device = canvas.transform();
    if (device.type() > QTransform::TxScale || device.m11() <= 0.0 || device.m22() <= 0.0)
    {
        canvas.save();
        canvas.translate(anchor);
        paintGem(canvas, depth, look);
        canvas.restore();
        return;
    }
    const double sx = device.m11();
    const double sy = device.m22();
    constexpr double h = NoteHighwayPainter::kGemHeight;
    const GemSpriteSteps steps = gemSpriteSteps(sx, sy);
    const int heightStep = int(std::lround(h * (depth + 0.7) * sy / steps.height));
    const QPointF place = device.map(anchor);
    const auto [column, columnPhase] = quantised(place.x(), steps.columnPhases);
    const auto [row, rowPhase] = quantised(place.y(), steps.rowPhases);
    const GemSpriteKey key{look.inner,  look.outer, look.shadowAlpha, look.lane, heightStep,
                           columnPhase, rowPhase,   float(sx),        float(sy)};
    // A gem image, and where the gem's origin lies in it, in whole pixels
    // left of and above the quantised place.
    AssetImageService& service = AssetImageService::instance();
    const QByteArray spriteKey = serviceKey(key);
    std::optional<AssetImageService::Picture> sprite = service.find(spriteKey);
    if (!sprite)
    {
        const double stepDepth = heightStep * steps.height / (h * sy) - 0.7;
        constexpr double w = NoteHighwayPainter::kGemWidth;
        // The gem with its shadow, 2 below it.
        const QRectF local =
            NoteHighwayGems::createNotePath(w, h, stepDepth, NoteHighwayPainter::lanePosition(look.lane))
                .controlPointRect()
                .adjusted(0.0, 0.0, 0.0, 2.0);
        const QRectF pixels = QTransform::fromScale(sx * 0.95, sy * (stepDepth + 0.7)).mapRect(local);
        const QPoint origin(int(std::ceil(-pixels.left())) + 2, int(std::ceil(-pixels.top())) + 2);
        const QSize size(origin.x() + int(std::ceil(pixels.right())) + 3,
                         origin.y() + int(std::ceil(pixels.bottom())) + 3);
        AssetImageService::Picture made;
        made.image = QImage(size, QImage::Format_ARGB32_Premultiplied);
        made.image.fill(Qt::transparent);
        made.origin = origin;
        {
            QPainter p(&made.image);
            p.setRenderHint(QPainter::Antialiasing);
            p.translate(origin.x() + double(columnPhase) / steps.columnPhases,
                        origin.y() + double(rowPhase) / steps.rowPhases);
            p.scale(sx, sy);
            paintGem(p, stepDepth, look);
        }
        if (!service.insert(spriteKey, made))
        {
            canvas.save();
            canvas.translate(anchor);
            paintGem(canvas, depth, look);
            canvas.restore();
            return;
        }
        sprite = std::move(made);
    }
    const QPoint origin = sprite->origin.toPoint();
    canvas.setWorldTransform(QTransform());
    canvas.drawImage(QPoint(column - origin.x(), row - origin.y()), sprite->image);
    canvas.setWorldTransform(device);
}

} // namespace kadenzo
