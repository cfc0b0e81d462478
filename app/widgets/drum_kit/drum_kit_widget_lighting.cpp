/*
 * Works out how each drum piece is coloured and lit, and moves the bounce a played note gives it.
 * noteChanged and hoverChanged take in new input and set state; tick then steps the bounces on the
 * frame ticker until no piece moves. level() derives the light from the current note or the
 * hovered pads whenever asked. updateChangedPieces compares light and bounce with the values last
 * shown and requests repaints, for which overlay() and overlayOpacity() supply picture and
 * strength.
 */
#include "widgets/drum_kit/drum_kit_widget.h"

#include "models/classes/note.h"
#include "models/state/hover_model.h"
#include "models/state/notes_model.h"
#include "models/state/sensors_model.h"
#include "services/clock/frame_ticker.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

// The kit view's colours and light: the tints of the pieces, the overlay
// that lights a played or hovered piece, and the bounce and fade of the
// light as notes come.

namespace kadenzo
{

namespace
{
constexpr double kRiseMs = 25.0;  // the full range up
constexpr double kFallMs = 100.0; // and down

double velocityOf(const Note& note)
{
    return note.velocity.value_or(90.0);
}
} // namespace

QColor DrumKitWidget::tintColor(DrumKitItemType type)
{
    std::uint32_t argb = 0xFF7F7FDD;
    switch (type)
    {
    case DrumKitItemType::crash1:
        argb = 0xFF7F7FDD;
        break;
    case DrumKitItemType::hiHat:
        argb = 0xFF7B00CC;
        break;
    case DrumKitItemType::snare:
        argb = 0xFF007FD5;
        break;
    case DrumKitItemType::kick:
        argb = 0xFF00D900;
        break;
    case DrumKitItemType::hiTom:
        argb = 0xFFFFCE00;
        break;
    case DrumKitItemType::lowTom:
        argb = 0xFFFF9900;
        break;
    case DrumKitItemType::lowFloorTom:
        argb = 0xFFDE83DE;
        break;
    case DrumKitItemType::ride:
        argb = 0xFF00D99F;
        break;
    }
    // Only the hue of the table's colour survives: 0xFF00D900 has hue 120 degrees and comes out as
    // pure green at half opacity.
    const QColor hsv = QColor::fromRgba(argb).toHsv();
    return QColor::fromHsvF(hsv.hsvHueF(), 1.0, 1.0, 0.5);
}

bool DrumKitWidget::colors(const std::vector<ColoredDrumKitItemType>& types, DrumKitItemType type)
{
    using C = ColoredDrumKitItemType;
    auto has = [&types](C value) { return std::find(types.begin(), types.end(), value) != types.end(); };
    switch (type)
    {
    case DrumKitItemType::crash1:
        return has(C::crash1) || has(C::crash2);
    case DrumKitItemType::hiHat:
        return has(C::closedHiHat);
    case DrumKitItemType::snare:
        return has(C::snare);
    case DrumKitItemType::kick:
        return has(C::kick);
    case DrumKitItemType::hiTom:
        return has(C::hiTom);
    case DrumKitItemType::lowTom:
        return has(C::lowTom);
    case DrumKitItemType::lowFloorTom:
        return has(C::lowFloorTom) || has(C::hiFloorTom);
    case DrumKitItemType::ride:
        return has(C::ride);
    }
    return false;
}

// The order of the tests sets the priority: a missing picture first, then the wash for a piece
// left out of the highlights, then the tint. A highlighted piece can still be tinted.
DrumKitWidget::Look DrumKitWidget::lookOf(const Piece& piece) const
{
    if (piece.hitImage.isNull())
    {
        return Look::none;
    }
    const auto& highlighted = m_options.highlightedItems;
    if (!highlighted.empty() &&
        std::none_of(highlighted.begin(), highlighted.end(),
                     [&piece](const DrumKitItem& item) { return item.id == piece.item.id; }))
    {
        return Look::washedOut;
    }
    const std::optional<DrumKitItemType> kind = piece.item.itemType();
    return kind && colors(m_options.coloredItemTypes, *kind) ? Look::tinted : Look::shaded;
}

// Only the shade varies with the light. Tint and wash carry their strength in their pixels' alpha,
// so they are drawn at 1.
double DrumKitWidget::overlayOpacity(const Piece& piece) const
{
    const Look look = lookOf(piece);
    return look == Look::shaded ? level(piece) : look == Look::none ? 0.0 : 1.0;
}

// Built on first use and kept in the piece until its look changes. The look is the whole cache
// key, so code that swaps hitImage must also reset overlayLook, or the overlay of the former
// picture is returned.
const QImage& DrumKitWidget::overlay(const Piece& piece) const
{
    const Look look = lookOf(piece);
    if (look == piece.overlayLook)
    {
        return piece.overlay;
    }
    piece.overlayLook = look;
    piece.overlay = QImage();
    piece.sprite = Sprite();
    if (look == Look::none)
    {
        return piece.overlay;
    }
    const QImage& base = piece.hitImage;
    QImage result(base.size(), QImage::Format_ARGB32);
    // Made per pixel: modulate multiplies every channel, alpha too, and
    // source-atop keeps the piece's own alpha. The shade is drawn at the
    // light level's opacity.
    const std::optional<DrumKitItemType> kind = piece.item.itemType();
    const QColor tint = look == Look::tinted ? tintColor(*kind) : QColor();
    for (int y = 0; y < base.height(); ++y)
    {
        const QRgb* in = reinterpret_cast<const QRgb*>(base.constScanLine(y));
        QRgb* out = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < base.width(); ++x)
        {
            // hitImage has to hold 32-bit premultiplied pixels. Undoing that gives the true colour
            // to multiply: red stored as 64 at alpha 128 is really about 128.
            const QRgb pixel = qUnpremultiply(in[x]);
            const int alpha = qAlpha(pixel);
            if (look == Look::washedOut)
            {
                out[x] = qRgba(0xEF, 0xEF, 0xEF, int(std::round(alpha * 0.75)));
            }
            else if (look == Look::tinted)
            {
                out[x] = qRgba(int(qRed(pixel) * tint.redF()), int(qGreen(pixel) * tint.greenF()),
                               int(qBlue(pixel) * tint.blueF()), int(std::round(alpha * tint.alphaF())));
            }
            else
            {
                out[x] = qRgba(0, 0, 0, alpha);
            }
        }
    }
    piece.overlay = result.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return piece.overlay;
}

QImage DrumKitWidget::renderPiece(int midiNote) const
{
    for (const Piece& piece : m_pieces)
    {
        if (piece.item.midiNote != midiNote || piece.hitImage.isNull())
        {
            continue;
        }
        QImage image(piece.hitImage.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.translate(image.width() / 2.0, image.height() / 2.0);
        paintPiece(painter, piece, QSizeF(image.size()));
        return image;
    }
    return QImage();
}

// The extra match runs one way: a piece on 42 answers to 44 and 46 as well, while a piece on 46
// ignores a 42.
bool DrumKitWidget::matches(const Piece& piece, const Note& note) const
{
    return note.midiNote == piece.item.midiNote ||
           (piece.item.midiNote == 42 && (note.midiNote == 44 || note.midiNote == 46));
}

// Without an electronic kit, the note number alone does not move pads 1 and 2. The pad must also
// equal the whole part of note.time or, unless the note is "manual", the foot pad remembered for
// its device; either match is enough.
bool DrumKitWidget::animates(const Piece& piece, const Note& note) const
{
    if ((piece.padId != 1 && piece.padId != 2) || (m_sensors && m_sensors->electronicDrumKitConnected()))
    {
        return true;
    }
    if (note.deviceName == QLatin1String("manual"))
    {
        return int(note.time) == piece.padId;
    }
    if (m_footPadByDevice.value(note.deviceName, -1) == piece.padId)
    {
        return true;
    }
    return int(note.time) == piece.padId;
}

// A lit piece takes its light from the current note and ignores hovering; an unlit one looks only
// at the hovered pads. Once a note it does not match becomes current, a lit piece goes dark even
// if its bounce is still falling.
double DrumKitWidget::level(const Piece& piece) const
{
    if (piece.lit)
    {
        const std::shared_ptr<Note> note = m_notes ? m_notes->currentNote() : nullptr;
        if (!note || !matches(piece, *note))
        {
            return 0.0;
        }
        // Velocity 90 gives 0.28; the cap of 0.35 is reached at velocity 112.
        const double full = std::min(velocityOf(*note) / 128.0 * 0.4, 0.35);
        if ((piece.padId != 1 && piece.padId != 2) || (m_sensors && m_sensors->electronicDrumKitConnected()))
        {
            return full;
        }
        if (note->deviceName != QLatin1String("manual") &&
            m_footPadByDevice.value(note->deviceName, -1) == piece.padId)
        {
            return full;
        }
        return int(note->time) == piece.padId ? 0.2 : 0.0;
    }
    if (!m_hover)
    {
        return 0.0;
    }
    for (const int pad : m_hover->hoveredPads())
    {
        if (pad == piece.padId || (pad == 0 && piece.item.midiNote == 42))
        {
            return 0.2;
        }
    }
    return 0.0;
}

void DrumKitWidget::hoverChanged()
{
    if (!m_hover)
    {
        return;
    }
    // Foot pads are remembered per device and kept here after the stick leaves them, so a later
    // note from that device can still be matched to pad 1 or 2.
    for (auto entry = m_hover->hoveredPads().constBegin(); entry != m_hover->hoveredPads().constEnd();
         ++entry)
    {
        if (entry.value() == 1 || entry.value() == 2)
        {
            m_footPadByDevice.insert(entry.key(), entry.value());
        }
    }
    updateChangedPieces();
}

void DrumKitWidget::noteChanged()
{
    // Runs first so that animates() and level() below see the device's latest foot pad.
    hoverChanged();
    const std::shared_ptr<Note> note = m_notes ? m_notes->currentNote() : nullptr;
    if (!note)
    {
        return;
    }
    bool started = false;
    for (Piece& piece : m_pieces)
    {
        if (piece.hitImage.isNull() || !matches(piece, *note))
        {
            continue;
        }
        piece.lit = true;
        if (animates(piece, *note))
        {
            // The bounce is not reset: a piece hit again while falling rises from where it is.
            piece.bounceTarget = velocityOf(*note) / 128.0;
            piece.rising = true;
            started = true;
        }
    }
    if (started && !m_ticker->isActive())
    {
        // Without a fresh start time the first step would span the whole idle period and jump
        // straight to the target.
        m_lastFrameMs = m_ticker->nowMs();
        m_ticker->start();
    }
    updateChangedPieces();
}

// With 16 ms frames and target 0.70, the bounce goes to 0.64, then 0.70, then falls by 0.16 a
// frame and reaches 0 on the fifth.
void DrumKitWidget::tick()
{
    const double now = m_ticker->nowMs();
    const double step = now - m_lastFrameMs;
    m_lastFrameMs = now;
    bool running = false;
    for (Piece& piece : m_pieces)
    {
        if (piece.rising)
        {
            piece.bounce = std::min(piece.bounceTarget, piece.bounce + step / kRiseMs);
            piece.rising = piece.bounce < piece.bounceTarget;
            running = true;
        }
        else if (piece.bounce > 0.0)
        {
            piece.bounce = std::max(0.0, piece.bounce - step / kFallMs);
            if (piece.bounce == 0.0)
            {
                // Back at rest: the light goes with the bounce.
                piece.lit = false;
            }
            running = true;
        }
    }
    if (!running)
    {
        m_ticker->stop();
    }
    updateChangedPieces();
}

void DrumKitWidget::updateChangedPieces()
{
    const QTransform kit = kitTransform();
    for (Piece& piece : m_pieces)
    {
        const double shownLevel = piece.hitImage.isNull() ? 0.0 : level(piece);
        if (piece.bounce == piece.shownBounce && shownLevel == piece.shownLevel)
        {
            continue;
        }
        // Where the piece was drawn and where it is drawn now.
        const QSizeF size = rectOf(piece).size();
        const QRectF local(-size.width() / 2, -size.height() / 2, size.width(), size.height());
        // Both places are repainted: the old one to clear the former drawing, the new one to show
        // the piece. The piece's transform applies first, then the kit's.
        const QRectF before = (pieceTransform(piece, piece.shownBounce) * kit).mapRect(local);
        const QRectF after = (pieceTransform(piece, piece.bounce) * kit).mapRect(local);
        update(before.united(after).toAlignedRect().adjusted(-1, -1, 1, 1));
        // These must be stored with each request, as the next call takes its old rectangle from
        // shownBounce.
        piece.shownBounce = piece.bounce;
        piece.shownLevel = shownLevel;
    }
}

double DrumKitWidget::lightLevel(int padId, int midiNote) const
{
    for (const Piece& piece : m_pieces)
    {
        if (piece.padId == padId && piece.item.midiNote == midiNote)
        {
            return piece.hitImage.isNull() ? 0.0 : level(piece);
        }
    }
    return 0.0;
}

} // namespace kadenzo
