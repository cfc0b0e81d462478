/*
 * Turns note notifications into a short pulse and paints the drum at the resulting scale.
 * noteChanged() filters the current note and starts the animation forward; the finished handler
 * sends the same animation back to rest, and each value lands in m_pulse and emits changed(). The
 * item is not a widget, so whoever listens to changed() has to repaint and call paint().
 */
#include "screens/onboarding/top_down_drum_item.h"

#include "models/classes/note.h"
#include "models/state/notes_model.h"
#include "models/state/position_model.h"
#include "screens/onboarding/onboarding_target_circles.h"
#include "screens/onboarding/play_drum_piece.h"
#include "widgets/page/asset_image.h"

#include <QPainter>
#include <QRadialGradient>

namespace kadenzo
{

TopDownDrumItem::TopDownDrumItem(AssignmentStepType step, bool isCurrent, NotesModel* notes,
                                 PositionModel* positions, QObject* parent)
    : QObject(parent), m_step(step), m_isCurrent(isCurrent), m_notes(notes), m_positions(positions)
{
    connect(&m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value)
            {
                m_pulse = value.toDouble();
                emit changed();
            });
    connect(&m_animation, &QVariantAnimation::finished, this,
            [this]
            {
                // The way back ends in finished too; without this test it would start itself again
                // and again.
                if (m_animation.direction() == QAbstractAnimation::Forward)
                {
                    // Back to rest, four times slower.
                    m_animation.setDuration(100);
                    m_animation.setDirection(QAbstractAnimation::Backward);
                    // Start and end values stay as the hit set them, so the pulse returns from the
                    // same height it rose to.
                    m_animation.start();
                }
            });
    if (m_notes)
    {
        connect(m_notes, &StateModel::changed, this, &TopDownDrumItem::noteChanged);
    }
}

void TopDownDrumItem::noteChanged()
{
    const std::shared_ptr<Note> note = m_notes ? m_notes->currentNote() : nullptr;
    const PlayDrumPiece& piece = PlayDrumPiece::of(m_step);
    if (!note || !m_positions || note->midiNote != m_positions->personalisationNote ||
        note->midiNote != piece.note)
    {
        return;
    }
    // A velocity of 64 gives 64 / 128 = 0.5, so scale() peaks at 1.025.
    const double target = note->velocity ? *note->velocity / 128.0 : 1.0;
    // A hit during a running pulse starts over from 0 instead of adding to it.
    m_animation.stop();
    m_animation.setStartValue(0.0);
    m_animation.setEndValue(target);
    m_animation.setDirection(QAbstractAnimation::Forward);
    m_animation.setDuration(25);
    m_animation.start();
}

QRectF TopDownDrumItem::pictureRect() const
{
    const PlayDrumPiece& piece = PlayDrumPiece::of(m_step);
    const QPixmap pixmap = assetPixmap(piece.picture, 1.0);
    const QSizeF natural =
        pixmap.isNull() ? QSizeF(piece.height, piece.height) : pixmap.deviceIndependentSize();
    // Keeps the picture's proportions: 300 by 200 at a piece height of 100 becomes 150 wide. A
    // height of 0 would divide by zero, so the piece then counts as square.
    const double width =
        natural.height() > 0 ? piece.height * natural.width() / natural.height() : piece.height;
    return {piece.position, QSizeF(width, piece.height)};
}

void TopDownDrumItem::paint(QPainter& painter) const
{
    const PlayDrumPiece& piece = PlayDrumPiece::of(m_step);
    const QRectF picture = pictureRect();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPointF centre = picture.center();
    // A point goes through these steps last to first: centre to the origin, scale, then back,
    // which keeps the centre in place.
    painter.translate(centre);
    painter.scale(scale(), scale());
    painter.translate(-centre);
    // The round soft shadow beneath the piece.
    const double radius = piece.height / 2.0;
    const QPointF shadowCentre = OnboardingTargetCircles::area(m_step, picture).center() + QPointF(0, 8);
    // For a piece 100 high the radius is 50 * 1.08 = 54; the shadow is even up to 40.5 and fades
    // out from there to the edge.
    QRadialGradient shadow(shadowCentre, radius * 1.08);
    shadow.setColorAt(0.75, QColor(0, 0, 0, 60));
    shadow.setColorAt(1.0, QColor(0, 0, 0, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(shadow);
    painter.drawEllipse(shadowCentre, radius * 1.08, radius * 1.08);
    // The factor 1.05 is scale() at a full pulse, so the picture is asked for at its largest size.
    const QPixmap pixmap = assetPixmap(piece.picture, painter.device()->devicePixelRatioF() * 1.05);
    if (!pixmap.isNull())
    {
        painter.drawPixmap(picture, pixmap, QRectF(pixmap.rect()));
    }
    if (m_isCurrent)
    {
        // Drawn inside the scaled painter, so the circles pulse along with the picture.
        OnboardingTargetCircles::paint(painter, m_step, picture);
    }
    painter.restore();
}

} // namespace kadenzo
