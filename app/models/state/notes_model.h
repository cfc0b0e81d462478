#pragma once

#include "models/classes/note.h"
#include "models/state/state_model.h"
#include "services/analytics/activity_tracking_handler.h"
#include "services/state/notes_state.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace kadenzo
{

class AnalyticsController;
class KadenzoInteropSender;

// Every drum note the player plays arrives here, whatever the input: device
// notes from the native library ("handleNoteOn") and notes of the on-screen
// pads and the computer keyboard (`playNoteManually`). Each note becomes the
// new current note and notifies the listeners (synchronously); then the
// drum-hit usage event is reported, and a device note goes to activity
// tracking. Owns the application's single activity-tracking handler.
//
// Lives for the application on the UI thread; every call comes from it.
class NotesModel : public StateModel, public NotesState
{
public:
    // `tracker`: the activity-tracking handler to own (a new, empty one when
    // null). `analytics`: where drum hits are reported (none when null).
    explicit NotesModel(std::unique_ptr<ActivityTrackingHandler> tracker = nullptr,
                        AnalyticsController* analytics = nullptr);
    ~NotesModel() override;

    // A note from a device: its name, the MIDI channel (not used), the MIDI
    // note, the velocity (0 to 127, or none) and the library's time stamp.
    virtual void handleNoteOn(const QString& device, int channel, int note, std::optional<double> velocity,
                              double time);
    // A note from an on-screen pad or a computer key; callers without a
    // time stamp pass 0. The caller has played the sound (playNoteByHand).
    virtual void playNoteManually(int time, int note);
    // The connected devices changed: the current note is forgotten when its
    // device is not among `deviceNames` (a manual note always is).
    // Notifies in every case.
    void updateDevices(const QStringList& deviceNames);

    // The last note played; null when none or when its device went away.
    std::shared_ptr<Note> currentNote() const { return m_currentNote; }

    // The selected kit's name, kept by the user's data; the drum-hit event
    // sends "Standard" while there is none.
    const std::optional<QString>& drumKitName() const { return m_drumKitName; }
    void setDrumKitName(std::optional<QString> name) override { m_drumKitName = std::move(name); }

    ActivityTrackingHandler* trackingHandler() const override { return m_tracker.get(); }

    // Finger-drumming keys held down: the host channel adds each key it
    // reports, the pad that bears a key removes it.
    QSet<QString>& pressedKeys() { return m_pressedKeys; }

    // The drum-piece name of a MIDI note ("kick", ..., "unknown").
    static QString pieceName(qint64 note);

private:
    std::unique_ptr<ActivityTrackingHandler> m_tracker;
    AnalyticsController* m_analytics = nullptr;
    std::shared_ptr<Note> m_currentNote;
    std::optional<QString> m_drumKitName;
    QSet<QString> m_pressedKeys;
};

// A note played by hand (an on-screen pad, a finger-drumming key): the
// sound leaves for the library first, then `notes` takes the note and its
// listeners (the pads' flash, the kit's light, a recording) run. Either may
// be null. UI thread.
void playNoteByHand(KadenzoInteropSender* sender, NotesModel* notes, int time, int note);

} // namespace kadenzo
