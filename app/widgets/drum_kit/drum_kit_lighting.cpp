/*
 * Decides how brightly each drum piece is lit and drives its bounce, from the current note, the
 * hovered pads and the connected sensors. lightCurrentNote() marks the matching pieces and sets
 * their bounce targets, step() moves the bounces with time, and level() turns the state into a
 * light strength. recordFootPads() remembers which of pads 1 and 2 each device last hovered, which
 * the other methods use to tell those two apart.
 */
#include "widgets/drum_kit/drum_kit_lighting.h"

#include "models/classes/note.h"
#include "models/state/hover_model.h"
#include "models/state/notes_model.h"
#include "models/state/sensors_model.h"

#include <algorithm>

namespace kadenzo
{

namespace
{
constexpr double kRiseMs = 25.0;  // the full range up
constexpr double kFallMs = 100.0; // and down

// A note without a velocity counts as 90.
double velocityOf(const Note& note)
{
    return note.velocity.value_or(90.0);
}
} // namespace

DrumKitLighting::DrumKitLighting(const QPointer<NotesModel>& notes, const QPointer<HoverModel>& hover,
                                 const QPointer<SensorsModel>& sensors)
    : m_notes(notes), m_hover(hover), m_sensors(sensors)
{
}

// The piece with note 42 also answers to 44 and 46, but not the other way round: a piece with note
// 44 ignores note 42.
bool DrumKitLighting::matches(const DrumKitPiece& piece, const Note& note) const
{
    return note.midiNote == piece.item.midiNote ||
           (piece.item.midiNote == 42 && (note.midiNote == 44 || note.midiNote == 46));
}

// Only pads 1 and 2 without an electronic kit need a closer look. There the device's remembered
// pad decides, or else the note's time cut to an integer, so 2.0 selects pad 2; "manual" notes use
// the time alone.
bool DrumKitLighting::animates(const DrumKitPiece& piece, const Note& note) const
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

double DrumKitLighting::level(const DrumKitPiece& piece) const
{
    if (piece.lit)
    {
        const std::shared_ptr<Note> note = m_notes ? m_notes->currentNote() : nullptr;
        if (!note || !matches(piece, *note))
        {
            return 0.0;
        }
        // Velocity 90 gives 0.28; the cap of 0.35 is reached at 112.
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
        // A match by time alone gets a weaker, fixed light.
        return int(note->time) == piece.padId ? 0.2 : 0.0;
    }
    if (!m_hover)
    {
        return 0.0;
    }
    for (const int pad : m_hover->hoveredPads())
    {
        // Hovering pad 0 also lights the piece with note 42.
        if (pad == piece.padId || (pad == 0 && piece.item.midiNote == 42))
        {
            return 0.2;
        }
    }
    return 0.0;
}

void DrumKitLighting::recordFootPads()
{
    if (!m_hover)
    {
        return;
    }
    for (auto entry = m_hover->hoveredPads().constBegin(); entry != m_hover->hoveredPads().constEnd();
         ++entry)
    {
        if (entry.value() == 1 || entry.value() == 2)
        {
            // Entries are replaced but not removed here, so the pad is still known after the hover
            // ends.
            m_footPadByDevice.insert(entry.key(), entry.value());
        }
    }
}

bool DrumKitLighting::lightCurrentNote(std::vector<DrumKitPiece>& pieces) const
{
    const std::shared_ptr<Note> note = m_notes ? m_notes->currentNote() : nullptr;
    if (!note)
    {
        return false;
    }
    bool started = false;
    for (DrumKitPiece& piece : pieces)
    {
        if (piece.hitImage.isNull() || !matches(piece, *note))
        {
            continue;
        }
        piece.lit = true;
        if (animates(piece, *note))
        {
            // The current bounce is kept, so a stronger hit during the fall rises from where the
            // piece stands.
            piece.bounceTarget = velocityOf(*note) / 128.0;
            piece.rising = true;
            started = true;
        }
    }
    return started;
}

bool DrumKitLighting::step(std::vector<DrumKitPiece>& pieces, double elapsedMs)
{
    bool running = false;
    for (DrumKitPiece& piece : pieces)
    {
        if (piece.rising)
        {
            // For velocity 90 the target is 0.70: steps of 10 ms give 0.4, then 0.70, and after
            // that the piece falls by 0.1 a step.
            piece.bounce = std::min(piece.bounceTarget, piece.bounce + elapsedMs / kRiseMs);
            piece.rising = piece.bounce < piece.bounceTarget;
            running = true;
        }
        else if (piece.bounce > 0.0)
        {
            piece.bounce = std::max(0.0, piece.bounce - elapsedMs / kFallMs);
            if (piece.bounce == 0.0)
            {
                // Back at rest: the light goes with the bounce.
                piece.lit = false;
            }
            // Also true for the step that lands at rest; the next call returns false if nothing
            // else moves.
            running = true;
        }
    }
    return running;
}

} // namespace kadenzo
