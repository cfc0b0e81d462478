/*
 * Sorts the song's marker notes into sections, transitions and sheet music markers, keeps the one
 * section selected for looping, and does the arithmetic of the scrubbers. The three lists are
 * built together on first use and kept until marked invalid. The label and scrubber functions work
 * on the list of sections their caller passes in.
 */
#include "models/play_along/section_loops.h"

#include <algorithm>
#include <cmath>

namespace kadenzo
{
namespace
{

constexpr std::int64_t kTransitionNote = 25;
// Every section of the large scrubber's strip is this wide.
constexpr double kSectionWidth = 280.0;

// Accepts every third note from 1: 1, 4, 7 and so on to 22, then 28. Note 25 fits the pattern too
// but marks a transition, so it is left out.
bool isSectionStart(std::int64_t note)
{
    return note >= 1 && note <= 29 && note != kTransitionNote && (note - 1) % 3 == 0;
}

// Differs from the section starts at the edges: 0 and 29 count here, 28 does not.
bool isSheetMusicMarker(std::int64_t note)
{
    return note == 0 || note == 29 || (note >= 1 && note <= 22 && (note - 1) % 3 == 0);
}

// Cut to two decimals, toward zero.
double cutToHundredths(double value)
{
    return std::trunc(value * 100.0) / 100.0;
}

} // namespace

SectionLoops::SectionLoops(const QList<Midi>& songEvents) : m_songEvents(songEvents) {}

void SectionLoops::rebuild() const
{
    if (m_valid)
    {
        return;
    }
    m_sections.clear();
    m_transitions.clear();
    m_sheetMusicMarkers.clear();
    for (const Midi& event : m_songEvents)
    {
        if (isSectionStart(event.note))
        {
            m_sections.append(event);
        }
        if (event.note == kTransitionNote)
        {
            m_transitions.append(event);
        }
        if (isSheetMusicMarker(event.note))
        {
            m_sheetMusicMarkers.append(event);
        }
    }
    // Sections with equal timestamps keep stream order.
    std::stable_sort(m_sections.begin(), m_sections.end(),
                     [](const Midi& a, const Midi& b) { return a.timestamp < b.timestamp; });
    m_valid = true;
}

const QList<Midi>& SectionLoops::sections() const
{
    rebuild();
    return m_sections;
}

const QList<Midi>& SectionLoops::transitions() const
{
    rebuild();
    return m_transitions;
}

const QList<Midi>& SectionLoops::sheetMusicMarkers() const
{
    rebuild();
    return m_sheetMusicMarkers;
}

// Searches the song events directly, so it needs no rebuild; the first match in stream order wins.
std::optional<Midi> SectionLoops::loopMarker(std::int64_t note, std::int64_t velocity) const
{
    for (const Midi& event : m_songEvents)
    {
        if (event.note == note && event.velocity == velocity)
        {
            return event;
        }
    }
    return std::nullopt;
}

void SectionLoops::toggle(const Midi& section)
{
    // Sections are told apart by timestamp alone, so choosing the selected one again clears the
    // selection.
    if (m_selected && m_selected->timestamp == section.timestamp)
    {
        m_selected.reset();
    }
    else
    {
        m_selected = section;
    }
}

QString SectionLoops::label(const QList<Midi>& sections, const TextLookup& texts) const
{
    if (!m_selected)
    {
        return QString();
    }
    const Midi& selected = *m_selected;
    if (!isSectionStart(selected.note))
    {
        return selected.noteName(texts);
    }
    // Each kind of section gets the next letter when first met; a repeated
    // kind repeats its letter.
    QList<std::int64_t> kinds;
    // For section notes 1, 4, 1, 7 with the last selected, the kinds become 1, 4, 7 and the
    // position ends at 2, giving the letter C.
    qsizetype position = 0;
    for (const Midi& section : sections)
    {
        position = kinds.indexOf(section.note);
        if (position < 0)
        {
            kinds.append(section.note);
            position = kinds.size() - 1;
        }
        if (section == selected)
        {
            break;
        }
    }
    return QString(QChar(char16_t(u'A' + position))) + QLatin1Char(' ') + selected.noteName(texts);
}

double SectionLoops::bigScrubberPosition(const QList<Midi>& sections, double songPosition, double width)
{
    const double position = cutToHundredths(songPosition);
    for (qsizetype i = 0; i < sections.size(); ++i)
    {
        const double start = cutToHundredths(sections[i].timestamp);
        const double end = cutToHundredths(sections[i].timestamp + sections[i].duration);
        // The end is exclusive, so a position on a boundary belongs to the later section. A match
        // also means end is above start, so the division below never meets a zero length.
        if (start <= position && position < end)
        {
            const double inner = (position - start) / (end - start) * kSectionWidth;
            if (i == 0)
            {
                return inner;
            }
            const double stripEnd = double(sections.size() - 2) * kSectionWidth + 400.0 - width;
            // With five sections, a width of 800 and the song halfway through the third, inner is
            // 140, centred is 560 - 80 + 140 - 400 = 220 and stripEnd is 440, so 220 is returned.
            // Near the song's end stripEnd takes over and stops the scrolling.
            const double centred = double(i) * kSectionWidth - 80.0 + inner - width / 2.0;
            return std::min(stripEnd, centred);
        }
    }
    return 0.0;
}

double SectionLoops::timestampForValue(const QList<Midi>& sections, double fraction)
{
    if (sections.isEmpty())
    {
        return 0.0;
    }
    const Midi& last = sections.constLast();
    // The fraction is of the last section's end, and the result snaps to a section's start: with
    // sections 0 to 10 and 10 to 30, a fraction of 0.5 aims at 15 and returns 10.
    const double target = (last.timestamp + last.duration) * fraction;
    for (const Midi& section : sections)
    {
        if (section.timestamp < target && target < section.timestamp + section.duration)
        {
            return section.timestamp;
        }
    }
    return 0.0;
}

} // namespace kadenzo
