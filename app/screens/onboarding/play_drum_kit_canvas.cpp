/*
 * Paints the exercise's kit in one widget: the constructor picks the pieces to draw once, while
 * each paint reads the sticks' current angles from the position model. Coordinates stay in the
 * unshifted kit frame; paintEvent moves the painter sideways once, so sticks, guide lines and
 * confetti need no offset of their own. Repaints are asked for by the items' changed signal and
 * the confetti's frame signal. The position model and the confetti may be null or be destroyed
 * first, hence the checks before use.
 */
#include "screens/onboarding/play_drum_kit_canvas.h"

#include "models/state/position_model.h"
#include "screens/onboarding/play_drum_piece.h"
#include "screens/onboarding/top_down_drum_item.h"
#include "utils/painters/dotted_line_painter.h"
#include "widgets/confetti/confetti_controller.h"
#include "widgets/page/asset_image.h"

#include <QPainter>
#include <QTransform>

namespace kadenzo
{

const QString PlayDrumKitCanvas::kFloorPicture =
    QStringLiteral("assets/images/onboarding/background-circle.webp");
const QString PlayDrumKitCanvas::kStickPicture =
    QStringLiteral("assets/images/onboarding/volantix-stick.png");

namespace
{
constexpr QPointF kStickOrigins[2] = {QPointF(490, 275), QPointF(450, 275)};
const QSizeF kStickSize(24, 240);

// Where a stick's picture lands: about its bottom centre, turned by the
// horizontal angle after sliding along itself by the vertical one.
QTransform stickTransform(int index, double horizontal, double vertical)
{
    const QPointF bottomCentre = kStickOrigins[index] + QPointF(kStickSize.width() / 2, kStickSize.height());
    QTransform transform;
    // Each call acts on a point before the ones written above it, so this reads from the bottom
    // up: pivot to the origin, slide, turn, pivot back. For stick 0 the pivot is (502, 515); at
    // vertical 0.5 and horizontal 0 its corner (490, 275) slides 100 pixels up to (490, 175).
    transform.translate(bottomCentre.x(), bottomCentre.y());
    transform.rotateRadians(horizontal);
    transform.translate(0, -vertical * PlayDrumKitCanvas::kStickTravel);
    transform.translate(-bottomCentre.x(), -bottomCentre.y());
    return transform;
}
} // namespace

PlayDrumKitCanvas::PlayDrumKitCanvas(std::optional<AssignmentStepType> current, NotesModel* notes,
                                     PositionModel* positions, ConfettiController* confetti, QWidget* parent)
    : QWidget(parent), m_current(current), m_positions(positions), m_confetti(confetti)
{
    setObjectName(QStringLiteral("playDrumKitCanvas"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(sizeHint());
    if (m_current)
    {
        const int currentIndex = PlayDrumPiece::indexOf(*m_current);
        for (const AssignmentStepType step : AssignmentStepContent::layers())
        {
            // The walk order decides which pieces are kept, layers() which of them covers another:
            // with the hi-hat (1) current, only the snare (0) and the hi-hat stay, in the order
            // layers() gives them.
            if (PlayDrumPiece::indexOf(step) > currentIndex)
            {
                continue;
            }
            auto* item = new TopDownDrumItem(step, step == *m_current, notes, positions, this);
            connect(item, &TopDownDrumItem::changed, this, qOverload<>(&QWidget::update));
            m_items.append(item);
        }
    }
    if (m_confetti)
    {
        connect(m_confetti, &ConfettiController::frame, this, qOverload<>(&QWidget::update));
    }
}

QSize PlayDrumKitCanvas::sizeHint() const
{
    return {int(PlayDrumPiece::kCanvasWidth), int(PlayDrumPiece::kCanvasHeight)};
}

double PlayDrumKitCanvas::shift() const
{
    // For the hi-hat 388 - 165 moves the canvas 223 to the right; for the ride 388 - 694 moves it
    // 306 to the left.
    return m_current ? PlayDrumPiece::kAnchorX - PlayDrumPiece::of(*m_current).position.x() : 0.0;
}

bool PlayDrumKitCanvas::guideLineShown(int index) const
{
    if (!m_current || !m_positions)
    {
        return false;
    }
    const std::optional<ConfigurationItem>& pointed = m_positions->pointedPad(index);
    // A stick that points at no pad gets a line too. Pads are matched by note: with the snare
    // current, pointing at a pad whose noteNormal is 38 removes the line.
    return !pointed || pointed->noteNormal != PlayDrumPiece::of(*m_current).note;
}

QPointF PlayDrumKitCanvas::stickTip(int index) const
{
    const double horizontal = m_positions ? m_positions->angles()[std::size_t(index)] : 0.0;
    const double vertical = m_positions ? m_positions->reaches()[std::size_t(index)] : 0.0;
    return stickTransform(index, horizontal, vertical).map(kStickOrigins[index]);
}

void PlayDrumKitCanvas::paintStick(QPainter& painter, int index) const
{
    const double horizontal = m_positions ? m_positions->angles()[std::size_t(index)] : 0.0;
    const double vertical = m_positions ? m_positions->reaches()[std::size_t(index)] : 0.0;
    const QPixmap stick = assetPixmap(kStickPicture, devicePixelRatioF());
    if (stick.isNull())
    {
        return;
    }
    painter.save();
    // The true combines this with the sideways move already on the painter; without it the stick
    // would land at its unshifted place, away from its guide line.
    painter.setTransform(stickTransform(index, horizontal, vertical), true);
    painter.drawPixmap(QRectF(kStickOrigins[index], kStickSize), stick, QRectF(stick.rect()));
    painter.restore();
}

void PlayDrumKitCanvas::paintEvent(QPaintEvent*)
{
    if (!m_current)
    {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(shift(), 0);
    const QPixmap floor = assetPixmap(kFloorPicture, devicePixelRatioF());
    if (!floor.isNull())
    {
        painter.drawPixmap(QPointF(0, 10), floor);
    }
    for (const TopDownDrumItem* item : m_items)
    {
        item->paint(painter);
    }
    for (int index = 0; index < 2; ++index)
    {
        paintStick(painter, index);
    }
    const PlayDrumPiece& piece = PlayDrumPiece::of(*m_current);
    // A loop of its own, so that neither line is covered by a stick.
    for (int index = 0; index < 2; ++index)
    {
        if (guideLineShown(index))
        {
            DottedLinePainter(piece.centre(), stickTip(index), piece.height).paint(painter, QSizeF(size()));
        }
    }
    if (m_confetti)
    {
        m_confetti->paint(painter, piece.centre() - QPointF(10, 10));
    }
}

} // namespace kadenzo
