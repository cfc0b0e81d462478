#include "widgets/highway/note_highway_widget.h"

#include "models/state/duration_model.h"
#include "models/state/guided_practice_model.h"
#include "models/state/play_along_model.h"
#include "utils/context/app_context.h"
#include "utils/painters/highway_transform.h"
#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "widgets/highway/highway_tutorial_bubble.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPolygonF>
#include <QRegion>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace kadenzo
{
namespace
{

// Canvas points nearer than this to the eye are left out: they land far
// below the view.
constexpr double kNearMargin = 8.0;
// The canvas drawn: a little wider than the field for its shadow.
constexpr double kSideMargin = 32.0;
// A frame asks for its field's rows in this many bands, each as wide as the
// field is within it.
constexpr int kRepaintBands = 8;

// The left and right ends of convex `polygon` between rows `top` and
// `bottom`: at its corners between them and where its edges cross them.
std::pair<double, double> extentBetween(const QPolygonF& polygon, double top, double bottom)
{
    double left = std::numeric_limits<double>::infinity();
    double right = -std::numeric_limits<double>::infinity();
    const auto take = [&](double x)
    {
        left = std::min(left, x);
        right = std::max(right, x);
    };
    for (qsizetype i = 0; i < polygon.size(); ++i)
    {
        const QPointF a = polygon.at(i);
        const QPointF b = polygon.at((i + 1) % polygon.size());
        if (a.y() >= top && a.y() <= bottom)
        {
            take(a.x());
        }
        for (const double y : {top, bottom})
        {
            if ((a.y() - y) * (b.y() - y) < 0.0)
            {
                take(a.x() + (y - a.y()) * (b.x() - a.x()) / (b.y() - a.y()));
            }
        }
    }
    return {left, right};
}

} // namespace

NoteHighwayWidget::NoteHighwayWidget(const SessionModels& session, QWidget* parent)
    : QWidget(parent), m_session(session)
{
    setObjectName(QStringLiteral("noteHighwayWidget"));
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    if (m_session.playAlong->mode() == PlayAlongMode::tutorial)
    {
        m_bubble = new HighwayTutorialBubble(m_session, this);
    }
}

NoteHighwayWidget::~NoteHighwayWidget() = default;

void NoteHighwayWidget::setFrame(double displayTime, bool seeking)
{
    m_displayTime = displayTime;
    m_seeking = seeking;
    updateFrame();
}

void NoteHighwayWidget::setStage(const HighwayStage& stage)
{
    m_stage = stage;
    m_frameDue = true;
    update();
}

void NoteHighwayWidget::setLayoutWidth(double width)
{
    if (m_bubble)
    {
        m_bubble->setMaximumBubbleWidth(width);
    }
}

void NoteHighwayWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_frameDue = true;
    if (m_bubble)
    {
        m_bubble->setGeometry(rect());
        m_bubble->setMaximumBubbleWidth(width());
    }
}

NoteHighwayPainterInputs NoteHighwayWidget::painterInputs() const
{
    const PlayAlongModel* playAlong = m_session.playAlong;
    const DurationModel* clock = m_session.duration;
    const GuidedPracticeModel* guided = playAlong->guidedPracticeModel();
    NoteHighwayPainterInputs in;
    in.displayTime = m_displayTime;
    in.seeking = m_seeking;
    in.songPosition = clock ? clock->position() : 0.0;
    in.countInBeat = clock ? clock->countInBeat() : std::nullopt;
    in.beatUnit =
        playAlong->timeSignatures().isEmpty() ? 4 : int(playAlong->timeSignatures().constFirst().denominator);
    in.streak = guided ? 0 : playAlong->currentStreak();
    in.secondsToBeats = [playAlong](double t) { return playAlong->secondsToBeats(t); };
    in.songBpmAt = [playAlong](double t) { return playAlong->getCurrentSongBpm(t); };
    in.songEvents = &playAlong->songEvents();
    in.selectedSection = playAlong->selectedSection();
    in.countInImages = &playAlong->countInImages();
    in.tempoChangeIcon = &playAlong->tempoChangeIcon();
    in.hits = &playAlong->sessionHits();
    in.hitIndex = &playAlong->sessionHitIndex();
    in.barStartTimes = &playAlong->barTimestamps();
    in.headlineFont = Theme::font(Theme::TextStyle::headlineMedium);
    in.displayFont = Theme::font(Theme::TextStyle::displaySmall);
    in.streakLabel =
        appContext().localizations() ? localizations(this).hitStreak() : QStringLiteral("Streak");
    in.mode = playAlong->mode();
    if (guided)
    {
        in.showTargetGlow = guided->waitMode();
        in.guidedTempoNotice = guided->tempoNotice();
    }
    else
    {
        in.showTargetGlow = playAlong->mode() == PlayAlongMode::tutorial &&
                            playAlong->difficulty().level() != ChapterLevel::challenging;
    }
    in.tempoChangeBpm = playAlong->tempoChangeNotice();
    in.locale = QLocale::languageToCode(appContext().locale().language());
    in.index = &m_index;
    return in;
}

void NoteHighwayWidget::updateFrame()
{
    m_frameDue = true;
    const Placement p = placement(QSizeF(size()));
    if (p.canvasRect.isEmpty())
    {
        update();
        return;
    }
    // The warp draws inside the canvas' image only; a pixel more for the
    // bilinear edge. The field narrows toward its far end: beside it
    // nothing is painted again.
    const QPolygonF field = p.warp.map(QPolygonF(p.canvasRect));
    const QRect bounds = field.boundingRect().toAlignedRect().adjusted(-2, -2, 2, 2);
    QRegion region;
    for (int band = 0; band < kRepaintBands; ++band)
    {
        const int top = bounds.top() + bounds.height() * band / kRepaintBands;
        const int bottom = bounds.top() + bounds.height() * (band + 1) / kRepaintBands;
        const auto [left, right] = extentBetween(field, top - 2.0, bottom + 2.0);
        if (left <= right)
        {
            region +=
                QRect(QPoint(int(std::floor(left)) - 2, top), QPoint(int(std::ceil(right)) + 2, bottom - 1))
                    .intersected(bounds);
        }
    }
    update(region);
}

NoteHighwayWidget::Placement NoteHighwayWidget::placement(QSizeF size) const
{
    Placement p;
    const HighwayStage stage = m_stage.value_or(HighwayStage::forSize(size));
    const double aspect = size.height() > 0.0 ? size.width() / size.height() : 1.0;
    const double wc = stage.logicalWidth;
    const double x0 = wc / 2.0 - NoteHighwayPainter::kFieldWidth / 2.0;
    const double left = x0 - kSideMargin;
    // Rows nearer than the view's bottom edge are not drawn.
    const double viewBottom = (size.height() - stage.offset.y()) / stage.scale;
    const double boxBottom = viewBottom - (HighwayStage::targetRowY() - kCanvasHeight);
    const double top = std::max(HighwayTransform::behindEyeY(aspect) + kNearMargin,
                                HighwayTransform::canvasYAtBoxY(boxBottom, aspect, kCanvasHeight) - 4.0);
    const double bottom = NoteHighwayPainter::targetRow(kCanvasHeight) + kCanvasHeight + 2.0;
    p.stage = stage;
    p.aspect = aspect;
    p.canvasRect = QRectF(left, top, NoteHighwayPainter::kFieldWidth + 2 * kSideMargin, bottom - top);
    // The 1200-high box stands on the target row, as wide as the stage.
    const double boxTop = HighwayStage::targetRowY() - kCanvasHeight;
    QTransform stageTransform;
    stageTransform.translate(stage.offset.x(), stage.offset.y());
    stageTransform.scale(stage.scale, stage.scale);
    stageTransform.translate(0.0, boxTop);
    p.warp = HighwayTransform::make(wc, aspect, kCanvasHeight) * stageTransform;
    return p;
}

void NoteHighwayWidget::renderFrame(QPainter& painter, QSizeF size, double devicePixelRatio)
{
    const Placement place = placement(size);
    const HighwayStage& stage = place.stage;
    const double wc = stage.logicalWidth;
    const QRectF& canvasRect = place.canvasRect;

    if (!m_index.matches(m_session.playAlong->songEvents()))
    {
        m_index = NoteHighwayIndex(m_session.playAlong->songEvents());
        m_gemsDue = true;
    }
    // Painted at the device's own scale: the shell canvas's scaling (part
    // of the painter's transform, not of the pixel ratio) folded in, so the
    // canvas is neither painted finer than it is shown nor enlarged twice.
    const QTransform device = painter.deviceTransform();
    m_keptDevice = device;
    m_keptSize = size;
    const double deviceScale = device.type() <= QTransform::TxScale
                                   ? std::max(std::abs(device.m11()), std::abs(device.m22()))
                                   : devicePixelRatio;
    const double pixelScale = stage.scale * (deviceScale > 0.0 ? deviceScale : devicePixelRatio);
    const QSize pixels(int(std::ceil(canvasRect.width() * pixelScale)),
                       int(std::ceil(canvasRect.height() * pixelScale)));
    if (m_canvas.size() != pixels)
    {
        m_canvas = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    }
    const QRectF clip(QPointF(0.0, 0.0), size);
    // Only the canvas rows the warp reads are drawn: worked out again when
    // the canvas or its place changes.
    if (m_shownRowsCanvas != m_canvas.size() || m_shownRowsRect != canvasRect ||
        m_shownRowsWarp != place.warp || m_shownRowsDevice != device || m_shownRowsClip != clip)
    {
        m_shownRows = HighwayWarp::rowsRead(m_canvas, canvasRect, place.warp, device, clip);
        m_shownRowsCanvas = m_canvas.size();
        m_shownRowsRect = canvasRect;
        m_shownRowsWarp = place.warp;
        m_shownRowsDevice = device;
        m_shownRowsClip = clip;
    }
    {
        QPainter canvas(&m_canvas);
        canvas.scale(pixelScale, pixelScale);
        canvas.translate(-canvasRect.left(), -canvasRect.top());
        NoteHighwayPainterInputs inputs = painterInputs();
        // The painter clears the last frame where it does not write whole
        // pixels anyway.
        inputs.canvasStale = true;
        inputs.shownRows = m_shownRows.isEmpty() ? nullptr : &m_shownRows;
        NoteHighwayPainter painter(inputs, &m_scratch);
        if (m_gemsDue || (pixelScale != m_gemsScale && m_displayTime <= 0.0))
        {
            m_gemsDue = false;
            m_gemsScale = pixelScale;
            painter.prepareGems(canvas.transform(), QSizeF(wc, kCanvasHeight));
        }
        painter.paint(canvas, QSizeF(wc, kCanvasHeight));
    }

    m_warp.draw(painter, m_canvas, canvasRect, place.warp, clip);
}

void NoteHighwayWidget::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    if (!m_frameDue && !m_canvas.isNull() && painter.deviceTransform() == m_keptDevice &&
        QSizeF(size()) == m_keptSize)
    {
        const Placement place = placement(QSizeF(size()));
        m_warp.draw(painter, m_canvas, place.canvasRect, place.warp,
                    QRectF(event->rect()).intersected(QRectF(rect())));
        return;
    }
    m_frameDue = false;
    renderFrame(painter, QSizeF(size()), devicePixelRatioF());
}

} // namespace kadenzo
