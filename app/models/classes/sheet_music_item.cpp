/*
 * Renders a notation item and its kind as one line of diagnostic text.
 */
#include "models/classes/sheet_music_item.h"

namespace kadenzo
{

QString toString(SheetMusicType type)
{
    return type == SheetMusicType::note ? QStringLiteral("SheetMusicType.note")
                                        : QStringLiteral("SheetMusicType.rest");
}

QString SheetMusicItem::toString() const
{
    // The namespace is needed because the member toString hides the free one. A default item with
    // duration 0.25 gives "SheetMusicType.rest, duration: 0.25, position: 0, bar: 0, beat: 0 note:
    // null, flam, false".
    return kadenzo::toString(type) + QStringLiteral(", duration: ") + QString::number(duration) +
           QStringLiteral(", position: ") + QString::number(position) + QStringLiteral(", bar: ") +
           QString::number(bar) + QStringLiteral(", beat: ") + QString::number(beat) +
           QStringLiteral(" note: ") + (midi ? QString::number(midi->note) : QStringLiteral("null")) +
           QStringLiteral(", flam, ") + (flam ? QStringLiteral("true") : QStringLiteral("false"));
}

} // namespace kadenzo
