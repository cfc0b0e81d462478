#pragma once

#include "models/state/state_model.h"

#include <QString>
#include <QStringList>

namespace kadenzo
{

class ActivityTrackingHandler;

// The played notes of every input. The note handling comes with the
// play-along engine; here is what the bridge hands it.
class NotesModel : public StateModel
{
public:
    virtual void handleNoteOn(const QString& device, int channel, int note, double velocity, double time) {}
    // A note played on screen or with the computer keyboard.
    virtual void playNoteManually(double time, int note) {}
    // The tracking of the open play session (none while no session is open).
    virtual ActivityTrackingHandler* trackingHandler() const { return nullptr; }

    // Finger-drumming keys held down; the pad that bears a key removes it.
    QStringList& pressedKeys() { return m_pressedKeys; }

    // The kit name reported with drum-hit usage events.
    const QString& kitName() const { return m_kitName; }
    void setKitName(const QString& name) { m_kitName = name; }

private:
    QString m_kitName = QStringLiteral("Standard");
    QStringList m_pressedKeys;
};

} // namespace kadenzo
