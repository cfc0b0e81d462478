#include "utils/painters/note_highway_painter.h"

#include "models/classes/drum_notes.h"
#include "utils/gaussian_blur.h"
#include "utils/painters/note_gem_sprites.h"
#include "utils/painters/note_highway_index.h"
#include "utils/painters/raster_runs.h"
#include "utils/percent_format.h"

#include <QHash>
#include <QLinearGradient>
#include <QLocale>
#include <QMap>
#include <QPainter>
#include <QRadialGradient>
#include <QStaticText>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kadenzo
{
namespace
{

constexpr QRgb kNearBackground = 0xFFF6F6F6;
constexpr QRgb kBandOdd = 0xCCE9E9E9;
constexpr QRgb kBandEven = 0xCCFFFFFF;
constexpr QRgb kBarLine = 0xCC8F8F8F;
constexpr QRgb kLaneLine = 0xFFFCFCFC;
constexpr QRgb kWrong = 0xFFFF1744;
constexpr QRgb kNotice = 0xFF696969;
constexpr QRgb kGlow = 0xFF2F8400;
constexpr QRgb kTarget = 0xFFEFEFEF;
constexpr QRgb kJudgedInner = 0xFFEBEBEB;
constexpr QRgb kJudgedOuter = 0xFFC9C9C9;
constexpr QRgb kCross = 0xFFF8F8F8;

QColor withAlpha(QRgb rgb, int alpha)
{
    QColor colour = QColor::fromRgba(rgb);
    colour.setAlpha(std::clamp(alpha, 0, 255));
    return colour;
}

QColor withAlpha(QColor colour, int alpha)
{
    colour.setAlpha(std::clamp(alpha, 0, 255));
    return colour;
}

bool isRunning(const NoteHit& hit)
{
    return hit.animation && hit.animation->state() == QAbstractAnimation::Running;
}

bool isCompleted(const NoteHit& hit)
{
    return hit.animation && hit.animation->state() == QAbstractAnimation::Stopped &&
           hit.animation->currentTime() >= hit.animation->duration();
}

double progress(const NoteHit& hit)
{
    return std::clamp(hit.animation->currentValue().toDouble(), 0.0, 1.0);
}

QColor judgementColour(const NoteHit& hit)
{
    switch (hit.timingAccuracy)
    {
    case TimingAccuracy::early:
    case TimingAccuracy::perfect:
    case TimingAccuracy::late:
        return QColor::fromRgba(hit.color);
    default:
        return QColor::fromRgba(kWrong);
    }
}

// Appends the smaller clockwise arc (on a y-down canvas) from the path's
// current point to `to` with `radius`; a radius too small for the chord is
// grown to half of it.
void arcToPoint(QPainterPath& path, QPointF to, double radius)
{
    const QPointF from = path.currentPosition();
    const QPointF chord = to - from;
    const double d = std::hypot(chord.x(), chord.y());
    if (d <= 0.0)
    {
        return;
    }
    const double r = std::max(radius, d / 2.0);
    const double h = std::sqrt(std::max(0.0, r * r - d * d / 4.0));
    const QPointF mid = (from + to) / 2.0;
    const QPointF normal(-chord.y() / d, chord.x() / d);
    for (const double side : {1.0, -1.0})
    {
        const QPointF c = mid + normal * (h * side);
        const double a0 = std::atan2(from.y() - c.y(), from.x() - c.x());
        const double a1 = std::atan2(to.y() - c.y(), to.x() - c.x());
        double sweep = a1 - a0;
        while (sweep < 0.0)
        {
            sweep += 2.0 * M_PI;
        }
        while (sweep >= 2.0 * M_PI)
        {
            sweep -= 2.0 * M_PI;
        }
        if (sweep <= M_PI + 1e-9)
        {
            // Qt's angles run counter-clockwise on screen.
            path.arcTo(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), -a0 * 180.0 / M_PI, -sweep * 180.0 / M_PI);
            return;
        }
    }
    path.lineTo(to);
}

constexpr double kShadowMargin = 24.0; // logical pixels around the shadowed box
constexpr int kShadowAlpha = 64;

// `image`, a box filled with one colour on transparent, blurred by `sigma`:
// worked out from the box's rows and columns when it is one, which is what
// makes a new size (a resized window) cheap.
QImage blurredBox(const QImage& image, double sigma)
{
    const int middleRow = image.height() / 2;
    const int middleColumn = image.width() / 2;
    const QRgb colour = image.pixel(middleColumn, middleRow);
    int left = -1;
    int right = -1;
    for (int x = 0; x < image.width(); ++x)
    {
        if (image.pixel(x, middleRow) != 0)
        {
            left = left < 0 ? x : left;
            right = x;
        }
    }
    int top = -1;
    int bottom = -1;
    for (int y = 0; y < image.height(); ++y)
    {
        if (image.pixel(middleColumn, y) != 0)
        {
            top = top < 0 ? y : top;
            bottom = y;
        }
    }
    const QRect box(QPoint(left, top), QPoint(right, bottom));
    const QImage premultiplied = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QRgb filled = reinterpret_cast<const QRgb*>(premultiplied.constScanLine(middleRow))[middleColumn];
    const QImage guess =
        colour == 0 || top < 0 || left < 0 ? QImage() : gaussianBlurredRect(image.size(), box, filled, 0.0);
    if (guess.isNull() || guess != premultiplied)
    {
        return gaussianBlur(image, sigma);
    }
    return gaussianBlurredRect(image.size(), box, filled, sigma);
}

// The field's shadow: a pre-blurred black box at a device pixel scale,
// kept for the last size and scale asked for.
const QImage& fieldShadowSprite(QSizeF box, double scale)
{
    static QSizeF cachedBox;
    static double cachedScale = 0.0;
    static QImage cached;
    if (cachedBox != box || cachedScale != scale)
    {
        const QSize pixels = ((box + QSizeF(2 * kShadowMargin, 2 * kShadowMargin)) * scale).toSize();
        QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            p.scale(scale, scale);
            p.fillRect(QRectF(QPointF(kShadowMargin, kShadowMargin), box), QColor(0, 0, 0, kShadowAlpha));
        }
        cached = blurredBox(image, 5.0 * scale);
        cachedBox = box;
        cachedScale = scale;
    }
    return cached;
}

// The part of a shadow sprite that is not clear, found from its middle row
// and column (a blurred box reaches equally far along every row).
QRect shadowReach(const QImage& sprite)
{
    static qint64 cachedKey = -1;
    static QRect cached;
    if (sprite.cacheKey() == cachedKey)
    {
        return cached;
    }
    // The first and last of `count` pixels that are not clear; last < 0
    // when all are.
    const auto notClear = [](int count, const auto& pixelAt)
    {
        int first = count;
        int last = -1;
        for (int i = 0; i < count; ++i)
        {
            if (qAlpha(pixelAt(i)) != 0)
            {
                first = std::min(first, i);
                last = i;
            }
        }
        return std::pair{first, last};
    };
    const auto [left, right] =
        notClear(sprite.width(), [&](int x) { return sprite.pixel(x, sprite.height() / 2); });
    const auto [top, bottom] =
        notClear(sprite.height(), [&](int y) { return sprite.pixel(sprite.width() / 2, y); });
    cachedKey = sprite.cacheKey();
    cached = right < 0 || bottom < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
    return cached;
}

} // namespace

struct NoteHighwayPainter::Frame
{
    double wc = 0.0;
    double h = 0.0;
    double x0 = 0.0;
    double s = 0.0;
    double b = 0.0;
    double t = 0.0;
    double y0 = 0.0;
    double scroll = 0.0;
    double offset = 0.0; // count-in offset O
    double s0 = -std::numeric_limits<double>::infinity();
    double s1 = std::numeric_limits<double>::infinity();
    bool section = false;
    // The last running hit per lane.
    const NoteHit* laneHit[8] = {};
    // Per timestamp, the first hit with a completed animation.
    QHash<double, const NoteHit*> completedByTime;
    const NoteHighwayIndex* index = nullptr;
    std::pair<std::size_t, std::size_t> visible{0, 0};
    // Notes collected per time for the chord lines.
    QMap<double, QList<const Midi*>> chords;
};

NoteHighwayPainter::NoteHighwayPainter(NoteHighwayPainterInputs inputs, NoteHighwayScratch* scratch)
    : m_in(std::move(inputs)), m_scratch(scratch)
{
}

NoteHighwayPainter::~NoteHighwayPainter() = default;

bool NoteHighwayPainter::shouldRepaint(const NoteHighwayPainter& previous) const
{
    if (m_in.displayTime != previous.m_in.displayTime)
    {
        return true;
    }
    const QList<NoteHit> empty;
    const QList<NoteHit>& a = m_in.hits ? *m_in.hits : empty;
    const QList<NoteHit>& b = previous.m_in.hits ? *previous.m_in.hits : empty;
    if (a.size() != b.size())
    {
        return false;
    }
    for (qsizetype i = 0; i < a.size(); ++i)
    {
        if (a.at(i).animation != b.at(i).animation || a.at(i).midi != b.at(i).midi ||
            a.at(i).timestamp != b.at(i).timestamp)
        {
            return false;
        }
    }
    return true;
}

double NoteHighwayPainter::timestampToY(double beatHeight, double scroll, double base, double beats)
{
    return beats * beatHeight - scroll + base;
}

QList<NoteHighwayPainter::Band> NoteHighwayPainter::beatBands(double scroll, double beatHeight, int beatUnit,
                                                              double height)
{
    QList<Band> bands;
    const double y0 = targetRow(height);
    const double bb = beatHeight / beatUnit * 4.0;
    for (int i = beatUnit + 4; i >= 0; --i)
    {
        const double c = std::ceil(scroll / bb + i - 1);
        const double top = c * bb - scroll + y0;
        const double bottom = std::min(top + bb, y0 + height);
        if (bottom <= y0)
        {
            continue;
        }
        const bool odd = std::fmod(std::fabs(c), 2.0) == 1.0;
        bands.append({std::clamp(top, y0, y0 + height), bottom, odd});
    }
    return bands;
}

QPainterPath NoteHighwayPainter::createNotePath(double w, double h, double r, double p)
{
    QPainterPath path;
    const QPointF start(-w / 2 - 0.5, -5 * r);
    path.moveTo(start);
    const double r1 = w / 2 - 1 + 8 * r;
    arcToPoint(path, QPointF(0, -h / 2 + 1.6 + r), r1);
    arcToPoint(path, QPointF(w / 2 + 0.5, -5 * r), r1);
    arcToPoint(path, QPointF(4 * p, h / 2 + 2), (w + 1) / ((p + 1) * 0.3 + 1.8));
    arcToPoint(path, start, (w + 1) / (std::fabs(p - 1) * 0.3 + 1.8));
    path.closeSubpath();
    return path;
}

QBrush NoteHighwayPainter::createNotePaint(std::optional<Midi> note, std::optional<QColor> colour, int alpha,
                                           QSizeF size, const NoteHit* judged, std::optional<QColor> fallback)
{
    QColor inner;
    QColor outer;
    if (judged)
    {
        inner = QColor::fromRgba(kJudgedInner);
        outer = QColor::fromRgba(kJudgedOuter);
    }
    else if (colour)
    {
        outer = *colour;
        inner = QColor::fromHslF(colour->hslHueF(), colour->hslSaturationF(), 0.8, colour->alphaF());
    }
    else if (!note)
    {
        inner = Qt::white;
        outer = fallback.value_or(QColor(Qt::transparent));
    }
    else if (note->velocity <= 110)
    {
        inner = Qt::white;
        outer = withAlpha(DrumNotes::colorOf(note->note), alpha);
    }
    else
    {
        inner = QColor::fromRgba(0xFFAAAAAA);
        outer = withAlpha(DrumNotes::hardColorOf(note->note), alpha);
    }
    const double radius = std::min(size.width(), size.height()) / 2.0;
    QRadialGradient gradient(QPointF(-0.1 * size.width(), 0.25 * size.height()), radius);
    gradient.setColorAt(0.0, inner);
    gradient.setColorAt(1.0, outer);
    gradient.setSpread(QGradient::PadSpread);
    return QBrush(gradient);
}

QString NoteHighwayPainter::tempoChangeText(double bpm)
{
    return QStringLiteral("%1 BPM").arg(std::llround(bpm));
}

QString NoteHighwayPainter::guidedTempoText(double factor, const QString& locale)
{
    return formatPercent(factor, QLocale(locale));
}

int NoteHighwayPainter::noteAlpha(double y, double height, std::int64_t velocity)
{
    const double y0 = targetRow(height);
    int alpha = int(std::floor(255.0 * std::min((y0 + height - y) / tail(height), 1.0)));
    if (velocity < 80)
    {
        alpha /= 2;
    }
    return alpha;
}

double NoteHighwayPainter::y(const Frame& f, double time) const
{
    const double beats = m_in.secondsToBeats ? m_in.secondsToBeats(time) : 0.0;
    return timestampToY(f.b, f.scroll, f.y0, beats);
}

void NoteHighwayPainter::paint(QPainter& canvas, QSizeF size)
{
    Frame f;
    f.wc = size.width();
    f.h = size.height();
    f.x0 = f.wc / 2 - kFieldWidth / 2;
    f.s = visibleSpan(f.h);
    f.b = beatHeight(f.h);
    f.t = tail(f.h);
    f.y0 = targetRow(f.h);
    const auto toBeats = [this](double t) { return m_in.secondsToBeats ? m_in.secondsToBeats(t) : 0.0; };
    f.scroll = toBeats(m_in.displayTime) * f.b;
    if (m_in.countInBeat)
    {
        f.offset = (toBeats(m_in.songPosition) - toBeats(m_in.displayTime)) * f.b;
    }
    if (m_in.selectedSection)
    {
        f.section = true;
        f.s0 = m_in.selectedSection->timestamp;
        f.s1 = m_in.selectedSection->timestamp + m_in.selectedSection->duration;
    }
    std::optional<NoteHighwayIndex> ownIndex;
    const QList<Midi> noEvents;
    const QList<Midi>& events = m_in.songEvents ? *m_in.songEvents : noEvents;
    f.index = m_in.index;
    if (!f.index || !f.index->matches(events))
    {
        ownIndex.emplace(events);
        f.index = &*ownIndex;
    }
    if (f.section)
    {
        f.visible = f.index->halfOpenWindow(f.s0, f.s1);
    }
    else if (m_in.seeking)
    {
        f.visible = {0, f.index->playable().size()};
    }
    else
    {
        const double bpm = m_in.songBpmAt ? m_in.songBpmAt(m_in.songPosition) : 120.0;
        f.visible = f.index->window(m_in.songPosition - 1.0, m_in.songPosition + 6.0 * 60.0 / bpm);
    }

    // Only notes in the window are drawn: their times bound the hits that
    // can grey one.
    const auto& times = f.index->playableTimes();
    const bool anyVisible = f.visible.first < f.visible.second;
    const double firstTime = anyVisible ? times[f.visible.first] : 0.0;
    const double lastTime = anyVisible ? times[f.visible.second - 1] : -1.0;
    if (m_in.hits)
    {
        for (const NoteHit& hit : *m_in.hits)
        {
            if (isRunning(hit))
            {
                if (hit.position >= 0 && hit.position < 8)
                {
                    f.laneHit[hit.position] = &hit;
                }
            }
            else if (hit.midi && hit.midi->timestamp >= firstTime && hit.midi->timestamp <= lastTime &&
                     isCompleted(hit) && !f.completedByTime.contains(hit.midi->timestamp))
            {
                f.completedByTime.insert(hit.midi->timestamp, &hit);
            }
        }
    }

    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    drawFieldShadow(canvas, f);
    RasterRuns::fillRect(canvas, QRectF(f.x0, -f.h, kFieldWidth, f.y0 + f.h),
                         QColor::fromRgba(kNearBackground));
    drawLayer(canvas, f);
    drawLanes(canvas, f);
    drawStreak(canvas, f);
    drawTempoNotice(canvas, f);
    drawCountInImage(canvas, f);
    drawHiHatLines(canvas, f);
    drawTargets(canvas, f);
    drawNotes(canvas, f);
    drawChordLines(canvas, f);
    canvas.restore();
}

void NoteHighwayPainter::drawFieldShadow(QPainter& canvas, const Frame& f) const
{
    // The shadow of the box x0..x0+355 x 0..(H - 50 + Y0), 4 below it. It
    // is drawn in device pixels, unscaled; inside the box it is a flat
    // tint, filled directly, and below the target row the near background
    // covers it.
    const QTransform device = canvas.transform();
    const double scale = std::sqrt(std::fabs(device.determinant()));
    const QSizeF box(kFieldWidth, f.h - 50 + f.y0);
    const QImage& sprite = fieldShadowSprite(box, scale);
    const QRectF logical(f.x0 - kShadowMargin, 4.0 - kShadowMargin, box.width() + 2 * kShadowMargin,
                         box.height() + 2 * kShadowMargin);
    const QPointF origin = device.map(logical.topLeft());
    const double edge = 2 * kShadowMargin * scale; // blurred border, in pixels
    const double w = sprite.width();
    const double h = sprite.height();
    // Only what shows is copied: the blur's reach (beyond it the image is
    // clear), and in front of the target row only what lies outside the
    // near background's fully covered columns.
    const QRect reach =
        device
            .mapRect(QRectF(f.x0 - kShadowMargin, 4.0 - kShadowMargin, kFieldWidth + 2 * kShadowMargin,
                            box.height() + 2 * kShadowMargin))
            .toAlignedRect()
            .intersected(shadowReach(sprite).translated(origin.toPoint()).adjusted(-2, -2, 2, 2));
    const QRectF near = device.mapRect(QRectF(f.x0, -f.h, kFieldWidth, f.y0 + f.h));
    const int nearLeft = int(std::ceil(near.left())) + 1;
    const int nearRight = int(std::floor(near.right())) - 1;
    const int nearBottom = int(std::floor(near.bottom())) - 1;
    const bool upright = device.type() <= QTransform::TxScale && device.m11() > 0.0 && device.m22() > 0.0;
    const QRect besideNearLeft =
        upright ? QRect(QPoint(reach.left(), reach.top()), QPoint(nearLeft - 1, nearBottom)) : QRect();
    const QRect besideNearRight =
        upright ? QRect(QPoint(nearRight + 1, reach.top()), QPoint(reach.right(), nearBottom)) : QRect();
    const QRect beyondNear =
        upright ? QRect(QPoint(reach.left(), nearBottom + 1), reach.bottomRight()) : QRect();
    canvas.save();
    canvas.resetTransform();
    const auto part = [&](const QRectF& source)
    {
        const QRectF target(origin + source.topLeft(), source.size());
        if (!upright)
        {
            RasterRuns::drawImage(canvas, target.topLeft(), sprite, source);
            return;
        }
        for (const QRect& shows : {besideNearLeft, besideNearRight, beyondNear})
        {
            if (shows.isValid() && target.intersects(QRectF(shows)))
            {
                canvas.save();
                canvas.setClipRect(shows, Qt::IntersectClip);
                RasterRuns::drawImage(canvas, target.topLeft(), sprite, source);
                canvas.restore();
            }
        }
    };
    part(QRectF(0, 0, w, edge));                      // far end
    part(QRectF(0, h - edge, w, edge));               // near end
    part(QRectF(0, edge, edge, h - 2 * edge));        // left
    part(QRectF(w - edge, edge, edge, h - 2 * edge)); // right
    // Inside the box the shadow is a flat tint: the bands in front of it
    // take it into their colour (drawLayer); below the target row the near
    // background covers it.
    canvas.restore();
}

void NoteHighwayPainter::drawLayer(QPainter& canvas, const Frame& f)
{
    // Only the far fade needs a layer of its own: what lies nearer is
    // composited the same drawn straight onto the canvas.
    const double fadeTop = f.y0 + f.h - f.t / 4;
    // A band over the shadow's flat tint, as one colour.
    const auto overTint = [](QRgb band)
    {
        const double a = qAlpha(band) / 255.0;
        const double tint = kShadowAlpha / 255.0;
        const double alpha = a + tint * (1.0 - a);
        QColor colour;
        colour.setRgbF(qRed(band) / 255.0 * a / alpha, qGreen(band) / 255.0 * a / alpha,
                       qBlue(band) / 255.0 * a / alpha, alpha);
        return colour;
    };
    const QColor tintedOdd = overTint(kBandOdd);
    const QColor tintedEven = overTint(kBandEven);
    bool tinted = false; // the bands drawn straight lie over the tint
    // On a clear canvas nothing lies under the middle of the bands short of
    // the shadow's far edge: their whole pixels are written, and only their
    // edges blended.
    const QTransform device = canvas.transform();
    const bool writeMiddle =
        m_in.canvasClear && device.type() <= QTransform::TxScale && device.m11() > 0.0 && device.m22() > 0.0;
    const double clearBelow =
        std::floor(device.map(QPointF(0.0, 4.0 + (f.h - 50 + f.y0) - kShadowMargin)).y()) - 1.0;
    const auto fillMiddle = [&](QPainter& p, const QRectF& rect, const QColor& colour)
    {
        const QRectF d = device.mapRect(rect);
        const double top = std::ceil(d.top());
        const double bottom = std::min(std::floor(d.bottom()), std::max(top, clearBelow));
        const double left = std::ceil(d.left());
        const double right = std::floor(d.right());
        if (&p != &canvas || !writeMiddle || !(top < bottom) || !(left < right))
        {
            RasterRuns::fillRect(p, rect, colour);
            return;
        }
        p.save();
        p.resetTransform();
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(QRect(int(left), int(top), int(right - left), int(bottom - top)), colour);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        const auto edge = [&](double x1, double y1, double x2, double y2)
        {
            if (x1 < x2 && y1 < y2)
            {
                RasterRuns::fillRect(p, QRectF(QPointF(x1, y1), QPointF(x2, y2)), colour);
            }
        };
        edge(d.left(), d.top(), d.right(), top);
        edge(d.left(), bottom, d.right(), d.bottom());
        edge(d.left(), top, left, bottom);
        edge(right, top, d.right(), bottom);
        p.restore();
    };
    const auto drawBandsAndBars = [&](QPainter& p)
    {
        for (const Band& band : beatBands(f.scroll, f.b, std::max(1, m_in.beatUnit), f.h))
        {
            const QColor plain = QColor::fromRgba(band.odd ? kBandOdd : kBandEven);
            if (!tinted)
            {
                RasterRuns::fillRect(p, QRectF(f.x0, band.top, kFieldWidth, band.bottom - band.top), plain);
                continue;
            }
            // The blurred edges of the shadow lie under the outer strips.
            const double inner = kShadowMargin;
            RasterRuns::fillRect(p, QRectF(f.x0, band.top, inner, band.bottom - band.top), plain);
            fillMiddle(p, QRectF(f.x0 + inner, band.top, kFieldWidth - 2 * inner, band.bottom - band.top),
                       band.odd ? tintedOdd : tintedEven);
            RasterRuns::fillRect(
                p, QRectF(f.x0 + kFieldWidth - inner, band.top, inner, band.bottom - band.top), plain);
        }
        if (m_in.barStartTimes)
        {
            p.setPen(QPen(QColor::fromRgba(kBarLine), 3.0));
            for (const double t : *m_in.barStartTimes)
            {
                const double barY = y(f, t);
                if (barY >= f.y0 && barY < f.y0 + f.h)
                {
                    p.drawLine(QPointF(f.x0, barY), QPointF(f.x0 + kFieldWidth, barY));
                }
            }
        }
    };
    canvas.save();
    canvas.setClipRect(QRectF(f.x0 - 2, f.y0 - 2, kFieldWidth + 4, fadeTop - f.y0 + 2));
    tinted = true;
    drawBandsAndBars(canvas);
    tinted = false;
    canvas.restore();

    const double scale = std::sqrt(std::fabs(device.determinant()));
    const QRectF strip(f.x0 - 2, fadeTop, kFieldWidth + 4, f.y0 + f.h + 2 - fadeTop);
    const QSize size = (strip.size() * scale).toSize() + QSize(1, 1);
    NoteHighwayScratch own;
    NoteHighwayScratch& scratch = m_scratch ? *m_scratch : own;
    if (scratch.layer.size() != size)
    {
        scratch.layer = QImage(size, QImage::Format_ARGB32_Premultiplied);
    }
    scratch.layer.fill(Qt::transparent);
    {
        QPainter layer(&scratch.layer);
        layer.setRenderHint(QPainter::Antialiasing);
        layer.scale(scale, scale);
        layer.translate(-strip.topLeft());
        drawBandsAndBars(layer);
    }
    // The layer fades out linearly from the fade's top to the far end: each
    // row is laid on the canvas at the opacity the fade leaves it, taken at
    // the row's centre.
    canvas.save();
    const QPointF origin = device.map(strip.topLeft());
    canvas.resetTransform();
    const double fadeRows = (f.y0 + f.h - fadeTop) * scale;
    const double opacity = canvas.opacity();
    for (int row = 0; row < scratch.layer.height(); ++row)
    {
        const double kept = 1.0 - std::clamp((row + 0.5) / fadeRows, 0.0, 1.0);
        if (kept <= 0.0)
        {
            break;
        }
        canvas.setOpacity(opacity * kept);
        canvas.drawImage(QPointF(origin.x(), origin.y() + row), scratch.layer,
                         QRectF(0.0, row, scratch.layer.width(), 1.0));
    }
    canvas.restore();
}

namespace
{

// One lane line (2 wide, from the target row to the far end), drawn once
// per place and scale into a narrow image and then copied.
void drawLaneLine(QPainter& canvas, double x, double y0, double height, double tail, const QBrush& brush)
{
    const QTransform device = canvas.transform();
    if (device.type() > QTransform::TxScale)
    {
        RasterRuns::fillRect(canvas, QRectF(x - 1.0, y0, 2.0, height), brush);
        return;
    }
    const QRectF line(x - 1.0, y0, 2.0, height);
    const QRectF pixels = device.mapRect(line);
    const QPoint origin(int(std::floor(pixels.left())) - 1, int(std::floor(pixels.top())) - 1);
    static QHash<QString, QImage> cache;
    const QString key = QStringLiteral("%1|%2|%3|%4|%5|%6")
                            .arg(pixels.left() - origin.x())
                            .arg(pixels.top() - origin.y())
                            .arg(device.m11())
                            .arg(device.m22())
                            .arg(height)
                            .arg(tail);
    auto found = cache.find(key);
    if (found == cache.end())
    {
        if (cache.size() > 64)
        {
            cache.clear();
        }
        QImage image(QSize(int(std::ceil(pixels.width())) + 3, int(std::ceil(pixels.height())) + 3),
                     QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            p.translate(-origin);
            p.setTransform(device, true);
            p.fillRect(line, brush);
        }
        found = cache.insert(key, image);
    }
    canvas.save();
    canvas.resetTransform();
    RasterRuns::drawImage(canvas, origin, *found);
    canvas.restore();
}

} // namespace

void NoteHighwayPainter::drawLanes(QPainter& canvas, const Frame& f) const
{
    QLinearGradient gradient(0.0, f.y0 + f.h - f.t, 0.0, f.y0 + f.h);
    gradient.setColorAt(0.0, QColor::fromRgba(kLaneLine));
    gradient.setColorAt(1.0, QColor::fromRgba(0x00FFFFFF));
    const QBrush laneBrush(gradient);
    for (int k = 0; k < 8; ++k)
    {
        const double x = f.x0 + kLaneWidth * k + kLaneWidth / 2;
        drawLaneLine(canvas, x, f.y0, f.h, f.t, laneBrush);
        const NoteHit* hit = f.laneHit[k];
        if (!hit)
        {
            continue;
        }
        double c = 0.0;
        if (hit->timingAccuracy == TimingAccuracy::perfect)
        {
            c = 0.5;
        }
        else if (hit->timingAccuracy == TimingAccuracy::early || hit->timingAccuracy == TimingAccuracy::late)
        {
            c = 0.1;
        }
        // A 1.5-wide line with square caps, filled as the rectangle it covers.
        const double length = f.h * c * (1.0 - progress(*hit));
        RasterRuns::fillRect(canvas, QRectF(x - 0.75, f.y0 - 0.75, 1.5, length + 1.5), judgementColour(*hit));
    }
}

namespace
{

// Draws `text` through the vertical mirror at horizontal `offset`, laid out
// at (0, v) in text coordinates; returns its height.
void drawMirrored(QPainter& canvas, double offset, double v, const QStaticText& text, const QFont& font)
{
    const QTransform device = canvas.transform();
    if (device.type() > QTransform::TxScale || device.m11() <= 0.0 || device.m22() <= 0.0)
    {
        canvas.save();
        canvas.translate(offset, 900.0);
        canvas.scale(1.0, -1.0);
        canvas.setFont(font);
        canvas.drawStaticText(QPointF(0.0, v), text);
        canvas.restore();
        return;
    }
    // Drawn once per text, colour and scale into a mirrored image, then
    // copied: mirrored glyphs miss the glyph cache.
    const QSizeF size = text.size();
    const QColor colour = canvas.pen().color();
    static QHash<QString, QImage> cache;
    const QString key = QStringLiteral("%1|%2|%3|%4|%5")
                            .arg(font.key(), text.text())
                            .arg(colour.rgba())
                            .arg(device.m11())
                            .arg(device.m22());
    auto found = cache.find(key);
    if (found == cache.end())
    {
        if (cache.size() > 32)
        {
            cache.clear();
        }
        QImage image(QSize(int(std::ceil(size.width() * device.m11())) + 2,
                           int(std::ceil(size.height() * device.m22())) + 2),
                     QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            p.setRenderHint(QPainter::TextAntialiasing);
            p.scale(device.m11(), device.m22());
            p.translate(0.0, size.height());
            p.scale(1.0, -1.0);
            p.setPen(colour);
            p.setFont(font);
            p.drawStaticText(QPointF(0.0, 0.0), text);
        }
        found = cache.insert(key, image);
    }
    // The text's box in canvas coordinates: from 900 - v - height to 900 - v.
    const QPointF at = device.map(QPointF(offset, 900.0 - v - size.height()));
    canvas.save();
    canvas.resetTransform();
    canvas.drawImage(QPoint(int(std::lround(at.x())), int(std::lround(at.y()))), *found);
    canvas.restore();
}

QFont noticeFont(QFont font)
{
    font.setPixelSize(std::max(1, font.pixelSize()) + 44);
    return font;
}

// The notice texts, laid out once: the streak changes only with a hit.
QStaticText staticText(const QString& text, const QFont& font)
{
    static QHash<QString, QStaticText> cache;
    const QString key = font.key() + QLatin1Char('\n') + text;
    const auto found = cache.constFind(key);
    if (found != cache.constEnd())
    {
        return *found;
    }
    if (cache.size() > 64)
    {
        cache.clear();
    }
    QStaticText result(text);
    result.setTextFormat(Qt::PlainText);
    result.setPerformanceHint(QStaticText::AggressiveCaching);
    result.prepare(QTransform(), font);
    cache.insert(key, result);
    return result;
}

} // namespace

void NoteHighwayPainter::drawStreak(QPainter& canvas, const Frame& f) const
{
    if (m_in.streak <= 5 || m_in.guidedTempoNotice || m_in.tempoChangeBpm)
    {
        return;
    }
    const QFont labelFont = noticeFont(m_in.headlineFont);
    const QFont numberFont = noticeFont(m_in.displayFont);
    const QStaticText label = staticText(m_in.streakLabel.toUpper(), labelFont);
    const QStaticText number = staticText(QString::number(m_in.streak), numberFont);
    canvas.setPen(withAlpha(kNotice, 64));
    const double centre = f.x0 + kFieldWidth / 2;
    drawMirrored(canvas, centre - label.size().width() / 2, 100.0, label, labelFont);
    drawMirrored(canvas, centre - number.size().width() / 2, 100.0 + label.size().height(), number,
                 numberFont);
}

void NoteHighwayPainter::drawTempoNotice(QPainter& canvas, const Frame& f) const
{
    QString text;
    if (m_in.tempoChangeBpm)
    {
        text = tempoChangeText(*m_in.tempoChangeBpm);
    }
    else if (m_in.guidedTempoNotice)
    {
        text = guidedTempoText(*m_in.guidedTempoNotice, m_in.locale);
    }
    else
    {
        return;
    }
    const QFont font = noticeFont(m_in.headlineFont);
    const QStaticText notice = staticText(text, font);
    const double centre = f.x0 + kFieldWidth / 2;
    const double width = notice.size().width();
    canvas.setPen(withAlpha(kNotice, 64));
    if (m_in.tempoChangeIcon && *m_in.tempoChangeIcon && !(*m_in.tempoChangeIcon)->isNull())
    {
        canvas.save();
        canvas.translate(centre - width / 2 - 42, 900.0);
        canvas.scale(1.0, -1.0);
        canvas.drawImage(QRectF(0.0, 100.0, 64.0, 64.0), **m_in.tempoChangeIcon);
        canvas.restore();
        drawMirrored(canvas, centre - width / 2 + 32, 100.0, notice, font);
    }
    else
    {
        drawMirrored(canvas, centre - width / 2, 100.0, notice, font);
    }
}

void NoteHighwayPainter::drawCountInImage(QPainter& canvas, const Frame& f) const
{
    if (!m_in.countInImages || !*m_in.countInImages || (*m_in.countInImages)->size() != 4 ||
        !m_in.countInBeat || *m_in.countInBeat < 0 || *m_in.countInBeat >= 4)
    {
        return;
    }
    const QImage& image = (*m_in.countInImages)->at(*m_in.countInBeat);
    if (image.isNull())
    {
        return;
    }
    const double bpm = m_in.songBpmAt ? m_in.songBpmAt(m_in.songPosition) : 120.0;
    const double m = m_in.beatUnit == 8 ? 1.5 : 1.0;
    const double r = std::fmod(m_in.songPosition - m_in.displayTime, 60.0 / bpm * m);
    // A beat longer than a second would go past opaque: held at opaque.
    const int alpha = std::clamp(int(std::floor(255.0 * r)), 0, 255);
    if (alpha == 0)
    {
        return;
    }
    const QSizeF size = image.deviceIndependentSize();
    const QRectF box(f.x0 + kFieldWidth / 2 - size.width() / 2, f.y0 + 150, size.width(), size.height());
    // Tinted white (the images are white already) at the beat's alpha. The
    // view shows the canvas upside down, so the number is mirrored about
    // its own middle to read upright.
    canvas.save();
    canvas.setOpacity(alpha / 255.0);
    canvas.translate(0.0, box.center().y());
    canvas.scale(1.0, -1.0);
    canvas.translate(0.0, -box.center().y());
    canvas.drawImage(box, image);
    canvas.restore();
}

void NoteHighwayPainter::drawHiHatLines(QPainter& canvas, const Frame& f) const
{
    if (!m_in.songEvents)
    {
        return;
    }
    const QList<Midi>& events = *m_in.songEvents;
    const QColor colour = QColor::fromRgba(DrumNotes::colorOf(46));
    const int passes = f.section ? 2 : 1;
    for (int pass = 0; pass < passes; ++pass)
    {
        const double shift = pass == 0 ? 0.0 : f.s1 - f.s0;
        const auto& pairs = f.index->hiHatPairs();
        for (auto it = pairs.rbegin(); it != pairs.rend(); ++it)
        {
            const Midi& open = events.at(it->open);
            if (f.section && !(open.timestamp >= f.s0 - 1e-6 && open.timestamp < f.s1 + 1e-6))
            {
                continue;
            }
            if (!(y(f, open.timestamp + shift) < f.y0 + f.h) || it->pedal < 0)
            {
                continue;
            }
            const double pedal = events.at(it->pedal).timestamp;
            if (f.section &&
                ((open.timestamp < f.s0 && pedal < f.s0) || (open.timestamp > f.s1 && pedal > f.s1)))
            {
                continue;
            }
            drawClampedLine(canvas, colour, f, open.timestamp, pedal, shift);
        }
    }
}

void NoteHighwayPainter::drawClampedLine(QPainter& canvas, const QColor& colour, const Frame& f,
                                         double openTime, double pedalTime, double shift) const
{
    const double start = std::max(openTime + shift, f.s0 + shift);
    const double end = std::min(pedalTime + shift, f.s1 + shift);
    if (!(start < end))
    {
        return;
    }
    const double lo = f.y0 + f.offset;
    const double hi = f.y0 + f.h;
    const double yStart = std::clamp(y(f, start), lo, hi);
    const double yEnd = std::clamp(y(f, end), lo, hi);
    if (yEnd <= lo || yStart >= hi)
    {
        return;
    }
    const double x = f.x0 + 1.5 * kLaneWidth;
    QLinearGradient gradient(x, yStart, x, yEnd);
    gradient.setColorAt(0.0, colour);
    gradient.setColorAt(
        1.0, withAlpha(colour, int(std::floor(255.0 * std::clamp((hi - yStart) / f.t, 0.0, 1.0)))));
    canvas.setPen(QPen(QBrush(gradient), 4.0));
    canvas.drawLine(QPointF(x, yStart), QPointF(x, yEnd));
}

namespace
{

// The row of targets, drawn once per place and scale into device-pixel
// images on the same pixel grid as the canvas and then copied: the ovals
// (with their glow) over the canvas, and their rims apart, laid on with an
// overlay.
struct TargetRowSprites
{
    QTransform device;
    double x0 = 0.0;
    double y0 = 0.0;
    bool glow = false;
    QPoint origin;
    QImage ovals;
    QImage rims;
    QList<QRect> rimBoxes; // each lane's rim, in image pixels
};

QRectF targetOval(double x0, double y0, int lane)
{
    const double w = NoteHighwayPainter::kGemWidth;
    const double h = NoteHighwayPainter::kGemHeight;
    const double xk = x0 + NoteHighwayPainter::kLaneWidth * lane + NoteHighwayPainter::kLaneWidth / 2;
    return QRectF(xk - (w - 0.3) / 2, y0 + 1 - (h - 3) / 2, w - 0.3, h - 3);
}

void drawTargetOvals(QPainter& p, double x0, double y0, bool glow)
{
    for (int k = 0; k < 8; ++k)
    {
        const QRectF oval = targetOval(x0, y0, k);
        if (glow)
        {
            p.setBrush(Qt::NoBrush);
            for (int i = 0; i < 20; ++i)
            {
                const double grow = i / 7.0;
                p.setPen(QPen(withAlpha(kGlow, 255 - (i * 255) / 20), 0.0));
                p.drawEllipse(oval.adjusted(-grow, -grow, grow, grow));
            }
            p.setPen(Qt::NoPen);
            p.setBrush(QColor::fromRgba(kGlow));
            p.drawEllipse(oval);
            p.setBrush(withAlpha(kTarget, 200));
            p.drawEllipse(oval);
        }
        else
        {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor::fromRgba(kTarget));
            p.drawEllipse(oval);
        }
    }
}

void drawTargetRims(QPainter& p, double x0, double y0)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor::fromRgba(kLaneLine), 2.0));
    for (int k = 0; k < 8; ++k)
    {
        p.drawEllipse(targetOval(x0, y0, k).adjusted(-0.9, -0.9, 0.9, 0.9));
    }
}

const TargetRowSprites& targetRowSprites(const QTransform& device, double x0, double y0, bool glow)
{
    static TargetRowSprites cached;
    if (!cached.ovals.isNull() && cached.device == device && cached.x0 == x0 && cached.y0 == y0 &&
        cached.glow == glow)
    {
        return cached;
    }
    cached.device = device;
    cached.x0 = x0;
    cached.y0 = y0;
    cached.glow = glow;
    const QRectF row = targetOval(x0, y0, 0).united(targetOval(x0, y0, 7)).adjusted(-6.0, -6.0, 6.0, 6.0);
    const QRectF pixels = device.mapRect(row);
    cached.origin = QPoint(int(std::floor(pixels.left())), int(std::floor(pixels.top())));
    const QSize size(int(std::ceil(pixels.right())) - cached.origin.x() + 1,
                     int(std::ceil(pixels.bottom())) - cached.origin.y() + 1);
    const auto render = [&](QImage& image, const std::function<void(QPainter&)>& draw)
    {
        image = QImage(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(-cached.origin);
        p.setTransform(device, true);
        draw(p);
    };
    render(cached.ovals, [&](QPainter& p) { drawTargetOvals(p, x0, y0, glow); });
    render(cached.rims, [&](QPainter& p) { drawTargetRims(p, x0, y0); });
    cached.rimBoxes.clear();
    for (int k = 0; k < 8; ++k)
    {
        const QRectF rim = device.mapRect(targetOval(x0, y0, k).adjusted(-2.0, -2.0, 2.0, 2.0));
        cached.rimBoxes.append(QRect(QPoint(int(std::floor(rim.left())), int(std::floor(rim.top()))),
                                     QPoint(int(std::ceil(rim.right())), int(std::ceil(rim.bottom()))))
                                   .translated(-cached.origin)
                                   .intersected(cached.rims.rect()));
    }
    return cached;
}

} // namespace

void NoteHighwayPainter::drawTargets(QPainter& canvas, const Frame& f) const
{
    const double w = kGemWidth;
    const double h = kGemHeight;
    const QTransform device = canvas.transform();
    if (device.type() <= QTransform::TxScale && device.m11() > 0.0 && device.m22() > 0.0)
    {
        const TargetRowSprites& sprites = targetRowSprites(device, f.x0, f.y0, m_in.showTargetGlow);
        canvas.save();
        canvas.resetTransform();
        canvas.drawImage(sprites.origin, sprites.ovals);
        if (!m_in.showTargetGlow)
        {
            // The rims laid on with an overlay, each over its own box only.
            canvas.setCompositionMode(QPainter::CompositionMode_Overlay);
            for (const QRect& box : sprites.rimBoxes)
            {
                canvas.drawImage(sprites.origin + box.topLeft(), sprites.rims, box);
            }
        }
        canvas.restore();
    }
    else
    {
        drawTargetOvals(canvas, f.x0, f.y0, m_in.showTargetGlow);
        if (!m_in.showTargetGlow)
        {
            canvas.save();
            canvas.setCompositionMode(QPainter::CompositionMode_Overlay);
            drawTargetRims(canvas, f.x0, f.y0);
            canvas.restore();
        }
    }
    // The hit effects stay within their lanes: drawn after every target.
    for (int k = 0; k < 8; ++k)
    {
        const double xk = f.x0 + kLaneWidth * k + kLaneWidth / 2;
        const NoteHit* hit = f.laneHit[k];
        if (!hit)
        {
            continue;
        }
        const double t = progress(*hit);
        const QColor colour = withAlpha(judgementColour(*hit), int(std::floor(255.0 * (1.0 - t))));
        double d = 0.0;
        if (hit->timingAccuracy == TimingAccuracy::early)
        {
            d = kLaneWidth / 4;
        }
        else if (hit->timingAccuracy == TimingAccuracy::late && !hit->isWaitModeHit)
        {
            d = -kLaneWidth / 4;
        }
        const double grow = hit->timingAccuracy == TimingAccuracy::perfect ? 5.0 * (1.0 - t) : 0.0;
        const QSizeF size(w + grow, h + grow);
        const int m = t < 0.25 ? 255 : int(std::floor(255.0 * (1.0 - (t - 0.25) / 0.75)));
        const bool wrong =
            hit->timingAccuracy == TimingAccuracy::missed || hit->timingAccuracy == TimingAccuracy::misplayed;
        canvas.save();
        canvas.translate(xk, f.y0 + d);
        canvas.scale(0.95, 1.0);
        canvas.setPen(Qt::NoPen);
        canvas.setBrush(createNotePaint(hit->midi, wrong ? std::optional<QColor>(colour) : std::nullopt, m,
                                        size, nullptr, QColor::fromRgba(hit->color)));
        canvas.drawPath(createNotePath(size.width(), size.height(), (f.y0 + d) / f.h, lanePosition(k)));
        if (hit->timingAccuracy == TimingAccuracy::missed)
        {
            const double l = kLaneWidth / 10;
            canvas.setPen(QPen(withAlpha(kCross, int(std::floor(255.0 * (1.0 - t)))), 1.5));
            canvas.drawLine(QPointF(-l, 2 - l), QPointF(l, 2 + l));
            canvas.drawLine(QPointF(l, 2 - l), QPointF(-l, 2 + l));
        }
        canvas.restore();
    }
}

void NoteHighwayPainter::drawNotes(QPainter& canvas, Frame& f) const
{
    if (!m_in.songEvents)
    {
        return;
    }
    const QList<Midi>& events = *m_in.songEvents;
    const auto& playable = f.index->playable();
    // Closed hi-hats among the visible notes hide a pedal at their time.
    QSet<double> closedHiHats;
    for (std::size_t i = f.visible.first; i < f.visible.second; ++i)
    {
        const Midi& note = events.at(playable[i]);
        if (note.note == 42)
        {
            closedHiHats.insert(note.timestamp);
        }
    }
    const bool greyJudged = m_in.mode == PlayAlongMode::performance || m_in.mode == PlayAlongMode::tutorial;
    const int passes = f.section ? 2 : 1;
    const double ratio = f.section && m_in.songBpmAt ? m_in.songBpmAt(f.s0) / m_in.songBpmAt(f.s1) : 1.0;
    for (int pass = 0; pass < passes; ++pass)
    {
        for (std::size_t i = f.visible.first; i < f.visible.second; ++i)
        {
            const Midi& note = events.at(playable[i]);
            if (note.note == 44 && closedHiHats.contains(note.timestamp))
            {
                continue;
            }
            const double time = pass == 0 ? note.timestamp : f.s1 + (note.timestamp - f.s0) * ratio;
            f.chords[time].append(&note);
            const double noteY = y(f, time);
            if (!(noteY >= f.y0 + f.offset - 0.01 && noteY < f.y0 + f.h))
            {
                continue;
            }
            const int alpha = noteAlpha(noteY, f.h, note.velocity);
            const NoteHit* judged = greyJudged ? f.completedByTime.value(note.timestamp, nullptr) : nullptr;
            const std::int64_t lane = DrumNotes::laneOf(note.note);
            drawNote(canvas, note, f.x0 + kLaneWidth * lane + kLaneWidth / 2, noteY, alpha, lane, judged,
                     f.h);
        }
    }
}

void NoteHighwayPainter::drawNote(QPainter& canvas, const Midi& note, double centreX, double noteY, int alpha,
                                  std::int64_t lane, const NoteHit* judged, double height) const
{
    const double r = noteY / height;
    // Fading out at the far end a gem's alpha changes every pixel: kept in
    // steps of 8 there, its images are shared (within 4 levels).
    if (alpha != 255 && alpha != 127)
    {
        alpha = std::min(255, alpha / 8 * 8 + 4);
    }
    const QBrush paint =
        createNotePaint(note, std::nullopt, alpha, QSizeF(kGemWidth, kGemHeight), judged, std::nullopt);
    const QGradientStops stops = paint.gradient()->stops();
    NoteGemSprites::Look look;
    look.inner = stops.constFirst().second.rgba();
    look.outer = stops.constLast().second.rgba();
    look.shadowAlpha = note.velocity >= 80 && !judged ? alpha : 0;
    look.lane = int(lane);
    NoteGemSprites::draw(canvas, QPointF(centreX, noteY + 0.5 - r), r, look);
}

void NoteHighwayPainter::drawChordLines(QPainter& canvas, const Frame& f) const
{
    const bool greyJudged = m_in.mode == PlayAlongMode::performance;
    for (auto it = f.chords.cbegin(); it != f.chords.cend(); ++it)
    {
        if (it.value().size() < 2)
        {
            continue;
        }
        const double chordY = y(f, it.key());
        if (!(chordY >= f.y0 + f.offset - 0.01 && chordY < f.y0 + f.h))
        {
            continue;
        }
        const int alpha = int(std::floor(255.0 * std::min((f.y0 + f.h - chordY) / f.t, 1.0)));
        QList<const Midi*> notes = it.value();
        std::stable_sort(notes.begin(), notes.end(),
                         [](const Midi* a, const Midi* b)
                         { return DrumNotes::laneOf(a->note) < DrumNotes::laneOf(b->note); });
        const bool judged = greyJudged && f.completedByTime.contains(notes.constFirst()->timestamp);
        for (qsizetype i = 0; i + 1 < notes.size(); ++i)
        {
            const std::int64_t ka = DrumNotes::laneOf(notes.at(i)->note);
            const std::int64_t kb = DrumNotes::laneOf(notes.at(i + 1)->note);
            const double x1 = f.x0 + ka * kLaneWidth + 1.5 * kGemWidth - 1;
            const double x2 = f.x0 + kb * kLaneWidth + kLaneWidth - (1.5 * kGemWidth - 1);
            const double e = double(kb - ka) * kLaneWidth;
            const QColor left = judged ? withAlpha(kJudgedOuter, alpha)
                                       : withAlpha(DrumNotes::colorOf(notes.at(i)->note), alpha);
            const QColor right = judged ? withAlpha(kJudgedOuter, alpha)
                                        : withAlpha(DrumNotes::colorOf(notes.at(i + 1)->note), alpha);
            QLinearGradient gradient(x1, chordY, x2, chordY);
            if (e > 0.0)
            {
                gradient.setColorAt(std::clamp((kLaneWidth / 4) / e, 0.0, 1.0), left);
                gradient.setColorAt(std::clamp((e - kLaneWidth / 4) / e, 0.0, 1.0), right);
            }
            else
            {
                gradient.setColorAt(0.0, left);
                gradient.setColorAt(1.0, right);
            }
            canvas.setPen(QPen(QBrush(gradient), 4.0));
            canvas.drawLine(QPointF(x1, chordY), QPointF(x2, chordY));
        }
    }
}

} // namespace kadenzo
