/*
 * Turns each drum hit, from a device or by hand, into a new current note and then tells the
 * listeners, analytics and, for device notes, the activity tracker. Both paths share m_currentNote
 * and take the event's kit name from m_drumKitName. updateDevices drops the current note when its
 * device is gone.
 */
#include "models/state/notes_model.h"

#include "services/analytics/activity_tracking_handler.h"
#include "services/analytics/analytics_controller.h"
#include "services/analytics/free_play_analytics.h"
#include "services/kadenzo_interop_sender.h"

namespace kadenzo
{

namespace
{
const QString kManualDevice = QStringLiteral("manual");
}

// m_tracker is set in either case, so handleNoteOn uses it without a check, while m_analytics may
// stay null.
NotesModel::NotesModel(std::unique_ptr<ActivityTrackingHandler> tracker, AnalyticsController* analytics)
    : m_tracker(tracker ? std::move(tracker) : std::make_unique<ActivityTrackingHandler>()),
      m_analytics(analytics)
{
}

NotesModel::~NotesModel() = default;

QString NotesModel::pieceName(qint64 note)
{
    switch (note)
    {
    case 36:
        return QStringLiteral("kick");
    case 38:
        return QStringLiteral("snare");
    case 41:
        return QStringLiteral("low_floor_tom");
    case 42:
        return QStringLiteral("closed_hihat");
    case 43:
        return QStringLiteral("hi_floor_tom");
    case 44:
        return QStringLiteral("pedal_hihat");
    case 45:
        return QStringLiteral("low_tom");
    case 46:
        return QStringLiteral("open_hihat");
    case 47:
        return QStringLiteral("mid_tom");
    case 49:
        return QStringLiteral("crash_1");
    case 50:
        return QStringLiteral("hi_tom");
    case 51:
        return QStringLiteral("ride_bow");
    case 52:
        return QStringLiteral("china");
    case 53:
        return QStringLiteral("ride_bell");
    case 57:
        return QStringLiteral("crash");
    // 146 lies above the MIDI range of 0 to 127, so a note number must not be cut to seven bits
    // before it gets here.
    case 146:
        return QStringLiteral("semi_open_hihat");
    default:
        return QStringLiteral("unknown");
    }
}

void NotesModel::handleNoteOn(const QString& device, int channel, int note, std::optional<double> velocity,
                              double time)
{
    // Each hit gets its own object, so a repeated note differs by pointer and a holder of the
    // earlier one keeps it unchanged. The local pointer also keeps this note for the tracker if a
    // listener replaces m_currentNote during the notification.
    auto played = std::make_shared<Note>(Note{device, note, velocity, time});
    m_currentNote = played;
    notifyListeners();
    const DrumHitLocation location =
        note == 36 || note == 44 ? DrumHitLocation::foot : DrumHitLocation::stick;
    // Runs after the notification, so listeners react to the hit before any reporting work.
    if (m_analytics)
    {
        FreePlayAnalytics::logDrumHit(pieceName(note), m_drumKitName, location, velocity, *m_analytics);
    }
    m_tracker->notePlayed(*played);
}

void NotesModel::playNoteManually(int time, int note)
{
    m_currentNote = std::make_shared<Note>(Note{kManualDevice, note, std::nullopt, double(time)});
    notifyListeners();
    if (m_analytics)
    {
        // The note itself carries no velocity, but the event gets 0.0 and the location `manual`,
        // whatever the piece: a kick played by hand does not count as a foot hit.
        FreePlayAnalytics::logDrumHit(pieceName(note), m_drumKitName, DrumHitLocation::manual, 0.0,
                                      *m_analytics);
    }
}

void NotesModel::updateDevices(const QStringList& deviceNames)
{
    if (m_currentNote && !deviceNames.contains(m_currentNote->deviceName))
    {
        m_currentNote.reset();
    }
    notifyListeners();
}

void playNoteByHand(KadenzoInteropSender* sender, NotesModel* notes, int time, int note)
{
    if (sender)
    {
        sender->playNote(note);
    }
    if (notes)
    {
        notes->playNoteManually(time, note);
    }
}

} // namespace kadenzo
