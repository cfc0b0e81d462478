#include "utils/painters/note_gem_sprites.h"

#include "utils/context/app_context.h"
#include "utils/images/asset_image_service.h"
#include "utils/painters/note_highway_gems.h"
#include "utils/painters/note_highway_painter.h"
#include "utils/painters/raster_runs.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QSemaphore>
#include <QSet>
#include <QThread>
#include <QThreadPool>

#include <cmath>
#include <cstring>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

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

// Where a gem lands on the device and the image it is copied from.
struct PlacedGem
{
    GemSpriteKey key;
    QByteArray serviceKey;
    int column = 0; // the quantised place's whole pixels
    int row = 0;
};

PlacedGem placeGem(QPointF place, double depth, const NoteGemSprites::Look& look, double sx, double sy,
                   const GemSpriteSteps& steps)
{
    constexpr double h = NoteHighwayPainter::kGemHeight;
    const int heightStep = int(std::lround(h * (depth + 0.7) * sy / steps.height));
    const auto [column, columnPhase] = quantised(place.x(), steps.columnPhases);
    const auto [row, rowPhase] = quantised(place.y(), steps.rowPhases);
    PlacedGem placed;
    placed.key = GemSpriteKey{look.inner,  look.outer, look.shadowAlpha, look.lane, heightStep,
                              columnPhase, rowPhase,   float(sx),        float(sy)};
    placed.serviceKey = serviceKey(placed.key);
    placed.column = column;
    placed.row = row;
    return placed;
}

// The depth a gem image is drawn for: its height step's.
double stepDepthOf(const GemSpriteKey& key, double sy, const GemSpriteSteps& steps)
{
    return key.heightStep * steps.height / (NoteHighwayPainter::kGemHeight * sy) - 0.7;
}

// Where the gem of `placed` lies in its image at scale `sx`, `sy`: its
// origin, in whole pixels left of and above the quantised place, and the
// image's size.
std::pair<QPoint, QSize> spriteBox(const PlacedGem& placed, const NoteGemSprites::Look& look, double sx,
                                   double sy, const GemSpriteSteps& steps)
{
    constexpr double w = NoteHighwayPainter::kGemWidth;
    constexpr double h = NoteHighwayPainter::kGemHeight;
    const double stepDepth = stepDepthOf(placed.key, sy, steps);
    // The gem with its shadow, 2 below it.
    const QRectF local =
        NoteHighwayGems::createNotePath(w, h, stepDepth, NoteHighwayPainter::lanePosition(look.lane))
            .controlPointRect()
            .adjusted(0.0, 0.0, 0.0, 2.0);
    const QRectF pixels = QTransform::fromScale(sx * 0.95, sy * (stepDepth + 0.7)).mapRect(local);
    const QPoint origin(int(std::ceil(-pixels.left())) + 2, int(std::ceil(-pixels.top())) + 2);
    const QSize size(origin.x() + int(std::ceil(pixels.right())) + 3,
                     origin.y() + int(std::ceil(pixels.bottom())) + 3);
    return {origin, size};
}

// A clear image of `box` (spriteBox()).
AssetImageService::Picture blankSprite(const std::pair<QPoint, QSize>& box)
{
    AssetImageService::Picture blank;
    blank.image = QImage(box.second, QImage::Format_ARGB32_Premultiplied);
    blank.image.fill(Qt::transparent);
    blank.origin = box.first;
    return blank;
}

// Draws the gem of `placed` into its blank image.
void paintSprite(AssetImageService::Picture& sprite, const PlacedGem& placed,
                 const NoteGemSprites::Look& look, double sx, double sy, const GemSpriteSteps& steps)
{
    QPainter p(&sprite.image);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(sprite.origin.x() + double(placed.key.columnPhase) / steps.columnPhases,
                sprite.origin.y() + double(placed.key.rowPhase) / steps.rowPhases);
    p.scale(sx, sy);
    NoteGemSprites::paintGem(p, stepDepthOf(placed.key, sy, steps), look);
}

// Runs `work` on a thread of the global pool and waits for it. Qt's raster
// engine hands the pieces of a fill of many spans to that pool's threads,
// unless it is painting on one of them: for a gem image of a few thousand
// pixels the hand-overs cost several times the fill itself (on one busy
// core most of all), and the images a frame lacks go over in one.
void runOnPoolThread(const std::function<void()>& work)
{
    QThreadPool* pool = QThreadPool::globalInstance();
    if (!pool || pool->contains(QThread::currentThread()))
    {
        work();
        return;
    }
    QSemaphore done;
    // A thread of its own, whatever the pool is busy with.
    pool->reserveThread();
    pool->startOnReservedThread(
        [&]
        {
            work();
            done.release();
        });
    done.acquire();
}

bool servesImages(const QTransform& device)
{
    return device.type() <= QTransform::TxScale && device.m11() > 0.0 && device.m22() > 0.0;
}

// Each of `gems` placed on the pixels of `device` (a plain scale).
std::vector<PlacedGem> placeAll(const QTransform& device, const QList<NoteGemSprites::Gem>& gems,
                                const GemSpriteSteps& steps)
{
    std::vector<PlacedGem> placed;
    placed.reserve(std::size_t(gems.size()));
    for (const NoteGemSprites::Gem& gem : gems)
    {
        placed.push_back(
            placeGem(device.map(gem.anchor), gem.depth, gem.look, device.m11(), device.m22(), steps));
    }
    return placed;
}

// The images of the gems at `toMake` (indexes into `placed` and `gems`),
// drawn together on a pool thread.
std::vector<AssetImageService::Picture> makeSprites(const std::vector<PlacedGem>& placed,
                                                    const QList<NoteGemSprites::Gem>& gems,
                                                    const std::vector<std::size_t>& toMake,
                                                    const std::vector<std::pair<QPoint, QSize>>& boxes,
                                                    double sx, double sy, const GemSpriteSteps& steps)
{
    // The images are made here and only painted on the pool's thread:
    // kept, they would grow that thread's own heap a piece at a time.
    std::vector<AssetImageService::Picture> made;
    made.reserve(toMake.size());
    for (const std::pair<QPoint, QSize>& box : boxes)
    {
        made.push_back(blankSprite(box));
    }
    runOnPoolThread(
        [&]
        {
            for (std::size_t k = 0; k < toMake.size(); ++k)
            {
                paintSprite(made[k], placed[toMake[k]], gems.at(qsizetype(toMake[k])).look, sx, sy, steps);
            }
        });
    return made;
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
    draw(canvas, QList<Gem>{Gem{anchor, depth, look}});
}

void NoteGemSprites::draw(QPainter& canvas, const QList<Gem>& gems)
{
    const QTransform device = canvas.transform();
    const auto paintDirectly = [&](const Gem& gem)
    {
        canvas.save();
        canvas.translate(gem.anchor);
        paintGem(canvas, gem.depth, gem.look);
        canvas.restore();
    };
    if (!servesImages(device))
    {
        for (const Gem& gem : gems)
        {
            paintDirectly(gem);
        }
        return;
    }
    const double sx = device.m11();
    const double sy = device.m22();
    const GemSpriteSteps steps = gemSpriteSteps(sx, sy);
    const std::vector<PlacedGem> placed = placeAll(device, gems, steps);
    AssetImageService& service = *appContext().images;
    std::vector<std::optional<AssetImageService::Picture>> sprites(std::size_t(gems.size()));
    // The images not kept yet, one per key: the first gem that needs it.
    QHash<QByteArray, std::size_t> lacking;
    std::vector<std::size_t> toMake;
    for (std::size_t i = 0; i < std::size_t(gems.size()); ++i)
    {
        sprites[i] = service.find(placed[i].serviceKey);
        if (!sprites[i] && !lacking.contains(placed[i].serviceKey))
        {
            lacking.insert(placed[i].serviceKey, i);
            toMake.push_back(i);
        }
    }
    if (!toMake.empty())
    {
        std::vector<std::pair<QPoint, QSize>> boxes;
        boxes.reserve(toMake.size());
        for (const std::size_t i : toMake)
        {
            boxes.push_back(spriteBox(placed[i], gems.at(qsizetype(i)).look, sx, sy, steps));
        }
        std::vector<AssetImageService::Picture> made =
            makeSprites(placed, gems, toMake, boxes, sx, sy, steps);
        for (std::size_t k = 0; k < toMake.size(); ++k)
        {
            // Past the service's budget the gems that need it are drawn
            // directly.
            if (service.insert(placed[toMake[k]].serviceKey, made[k]))
            {
                sprites[toMake[k]] = std::move(made[k]);
            }
        }
    }
    canvas.setWorldTransform(QTransform());
    for (std::size_t i = 0; i < std::size_t(gems.size()); ++i)
    {
        const PlacedGem& at = placed[i];
        std::optional<AssetImageService::Picture>& sprite = sprites[i];
        if (!sprite)
        {
            if (const auto first = lacking.constFind(at.serviceKey); first != lacking.cend() && *first != i)
            {
                sprite = sprites[*first];
            }
        }
        if (!sprite)
        {
            canvas.setWorldTransform(device);
            paintDirectly(gems.at(qsizetype(i)));
            canvas.setWorldTransform(QTransform());
            continue;
        }
        // Blended straight into the canvas where it can be: a call of the
        // painter's costs more than a small image's pixels.
        const QPoint origin = sprite->origin.toPoint();
        RasterRuns::blendImage(canvas, QPoint(at.column - origin.x(), at.row - origin.y()), sprite->image);
    }
    canvas.setWorldTransform(device);
}

qsizetype NoteGemSprites::prepare(const QTransform& device, const QList<Gem>& gems, qsizetype budgetBytes)
{
    if (!servesImages(device))
    {
        return 0;
    }
    const double sx = device.m11();
    const double sy = device.m22();
    const GemSpriteSteps steps = gemSpriteSteps(sx, sy);
    const std::vector<PlacedGem> placed = placeAll(device, gems, steps);
    AssetImageService& service = *appContext().images;
    std::vector<std::size_t> toMake;
    std::vector<std::pair<QPoint, QSize>> boxes;
    QSet<QByteArray> met;
    qsizetype bytes = 0;
    for (std::size_t i = 0; i < std::size_t(gems.size()); ++i)
    {
        const QByteArray& key = placed[i].serviceKey;
        if (met.contains(key))
        {
            continue;
        }
        met.insert(key);
        if (service.find(key))
        {
            continue;
        }
        const std::pair<QPoint, QSize> box = spriteBox(placed[i], gems.at(qsizetype(i)).look, sx, sy, steps);
        const qsizetype imageBytes = qsizetype(box.second.width()) * box.second.height() * 4;
        if (bytes + imageBytes > budgetBytes)
        {
            break;
        }
        bytes += imageBytes;
        toMake.push_back(i);
        boxes.push_back(box);
    }
    std::vector<AssetImageService::Picture> made = makeSprites(placed, gems, toMake, boxes, sx, sy, steps);
    for (std::size_t k = 0; k < toMake.size(); ++k)
    {
        service.insert(placed[toMake[k]].serviceKey, std::move(made[k]));
    }
    return bytes;
}

double NoteGemSprites::placeStep(const QTransform& device)
{
    const double sy = servesImages(device) ? device.m22() : 1.0;
    return 1.0 / (gemSpriteSteps(device.m11(), sy).rowPhases * sy);
}

} // namespace kadenzo
