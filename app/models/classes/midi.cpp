/*
 * Turns one song event into text for display and logs: a localised section name, a section letter,
 * a clock time and a debug string. The key table is in note order, so a marker's note leads
 * straight to its text key. The jazz naming overrides two notes and leaves the rest to the plain
 * naming. None of the methods change the event.
 */
#include "models/classes/midi.h"

#include "services/localization/text_lookup.h"

#include <cmath>

namespace kadenzo
{
namespace
{

// The text keys of the marker notes 1 to 25.
constexpr const char* kMarkerKeys[] = {
    "sectionIntro",        "sectionIntroLoop",        "sectionIntroFills",
    "sectionVerse",        "sectionVerseLoop",        "sectionVerseFills",
    "sectionPreChorus",    "sectionPreChorusLoop",    "sectionPreChorusFills",
    "sectionChorus",       "sectionChorusLoop",       "sectionChorusFills",
    "sectionPostChorus",   "sectionPostChorusLoop",   "sectionPostChorusFills",
    "sectionBridge",       "sectionBridgeLoop",       "sectionBridgeFills",
    "sectionInstrumental", "sectionInstrumentalLoop", "sectionInstrumentalFills",
    "sectionOutro",        "sectionOutroLoop",        "sectionOutroFills",
    "sectionTransition",
};

// Pads to at least two digits and never cuts: 5 gives "05", 125 stays "125".
QString twoDigits(long long value)
{
    return QString::number(value).rightJustified(2, QLatin1Char('0'));
}

} // namespace

QString Midi::noteName(const TextLookup& texts) const
{
    // Keeps the index inside the 25-entry table: note 1 reads entry 0, note 25 the last one.
    if (note < 1 || note > 25)
    {
        return QString();
    }
    return textOf(texts, QLatin1String(kMarkerKeys[note - 1]));
}

QString Midi::noteNameJazz(const TextLookup& texts) const
{
    if (note == 10)
    {
        return QStringLiteral("A");
    }
    if (note == 16)
    {
        return QStringLiteral("B");
    }
    return noteName(texts);
}

QString Midi::getSectionLetter(int position, bool byNote) const
{
    if (!byNote)
    {
        // 65 is the code of 'A', so position 2 gives "C"; there is no wrap after 'Z' at position
        // 25.
        return QString(QChar(char16_t(65 + position)));
    }
    switch (note)
    {
    case 1:
        return QStringLiteral("I");
    case 4:
        return QStringLiteral("C");
    case 10:
        return QStringLiteral("A");
    case 16:
        return QStringLiteral("B");
    case 22:
        return QStringLiteral("O");
    default:
        return QStringLiteral("-");
    }
}

QString Midi::timeStampFormatted() const
{
    // The fraction is dropped before the split, so 125.9 becomes 125 seconds, then 2 minutes and 5
    // seconds: "02:05".
    const auto seconds = static_cast<long long>(std::trunc(timestamp));
    const long long minutes = seconds / 60;
    return twoDigits(minutes) + QLatin1Char(':') + twoDigits(seconds - 60 * minutes);
}

QString Midi::toString() const
{
    return QStringLiteral(
               "Midi{index: %1 (track event %2), timestamp: %3, duration: %4, note: %5, velocity: %6}")
        .arg(index)
        .arg(trackEventIndex)
        .arg(timestamp)
        .arg(duration)
        .arg(note)
        .arg(velocity);
}

} // namespace kadenzo
