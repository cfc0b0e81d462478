/*
 * Tells whether a judged note belongs to the foot and writes the judgement as log text, with
 * "null" for an absent time or song event.
 */
#include "models/classes/note_hit.h"

namespace kadenzo
{

bool NoteHit::isFootNote() const
{
    // The matched event outranks the played note, which counts only without a match.
    const std::int64_t judged = midi ? midi->note : note;
    return judged == 36 || judged == 44;
}

QString NoteHit::toString() const
{
    return QStringLiteral("NoteHit{timingAccuracy: %1, time: %2, position: %3, timestamp: %4, note: %5, "
                          "streak: %6, midi: %7}")
        .arg(debugName(timingAccuracy), time ? QString::number(*time) : QStringLiteral("null"))
        .arg(position)
        .arg(timestamp)
        .arg(note)
        .arg(streak)
        .arg(midi ? midi->toString() : QStringLiteral("null"));
}

} // namespace kadenzo
