// PlayAlongModel: the song's sections, the selected loop section, the large
// scrubber's offset and the bar start times.
#include "models/state/play_along_model.h"

#include "services/analytics/courses_analytics.h"
#include "services/kadenzo_interop_sender.h"

#include <algorithm>
#include <cmath>

namespace kadenzo
{
namespace
{

constexpr std::int64_t kTransitionNote = 25;
// Every section of the large scrubber's strip is this wide.
constexpr double kSectionWidth = 280.0;
// The longest bar has 255 beats of a whole note: 1020 quarter beats.
constexpr int kMaxBeatsPastEnd = 1024;

bool isSectionStart(std::int64_t note)
{
    return note >= 1 && note <= 29 && note != kTransitionNote && (note - 1) % 3 == 0;
}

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

void PlayAlongModel::rebuildSections() const
{
    if (m_sectionsValid)
    {
        return;
    }
    m_sections.clear();
    m_transitions.clear();
    m_sectionMarkers.clear();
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
            m_sectionMarkers.append(event);
        }
    }
    // Sections with equal timestamps keep stream order.
    std::stable_sort(m_sections.begin(), m_sections.end(),
                     [](const Midi& a, const Midi& b) { return a.timestamp < b.timestamp; });
    m_sectionsValid = true;
}

const QList<Midi>& PlayAlongModel::getMidiSections() const
{
    rebuildSections();
    return m_sections;
}

const QList<Midi>& PlayAlongModel::getTransitions() const
{
    rebuildSections();
    return m_transitions;
}

const QList<Midi>& PlayAlongModel::sectionMidiNotes() const
{
    rebuildSections();
    return m_sectionMarkers;
}

std::optional<Midi> PlayAlongModel::getMidiLoop(std::int64_t note, std::int64_t velocity) const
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

void PlayAlongModel::changeMidiSection(const Midi& section)
{
    CoursesAnalytics::sectionLoopChanged();
    if (m_selectedSection && m_selectedSection->timestamp == section.timestamp)
    {
        m_selectedSection.reset();
        if (m_sender)
        {
            m_sender->setSongSection(0.0, 0.0);
        }
    }
    else
    {
        m_selectedSection = section;
        if (m_sender)
        {
            m_sender->setSongSection(section.timestamp, section.duration);
        }
    }
    notifyListeners();
}

QString PlayAlongModel::getSectionLabel() const
{
    if (!m_selectedSection)
    {
        return QString();
    }
    const Midi& selected = *m_selectedSection;
    if (!isSectionStart(selected.note))
    {
        return selected.noteName();
    }
    // Each kind of section gets the next letter when first met; a repeated
    // kind repeats its letter.
    QList<std::int64_t> kinds;
    qsizetype position = 0;
    for (const Midi& section : getMidiSections())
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
    return QString(QChar(char16_t(u'A' + position))) + QLatin1Char(' ') + selected.noteName();
}

double PlayAlongModel::getBigScrubberPosition(double songPosition, double width) const
{
    const QList<Midi>& sections = getMidiSections();
    const double position = cutToHundredths(songPosition);
    for (qsizetype i = 0; i < sections.size(); ++i)
    {
        const double start = cutToHundredths(sections[i].timestamp);
        const double end = cutToHundredths(sections[i].timestamp + sections[i].duration);
        if (start <= position && position < end)
        {
            const double inner = (position - start) / (end - start) * kSectionWidth;
            if (i == 0)
            {
                return inner;
            }
            const double stripEnd = double(sections.size() - 2) * kSectionWidth + 400.0 - width;
            const double centred = double(i) * kSectionWidth - 80.0 + inner - width / 2.0;
            return std::min(stripEnd, centred);
        }
    }
    return 0.0;
}

double PlayAlongModel::getTimestampForValue(double fraction) const
{
    const QList<Midi>& sections = getMidiSections();
    if (sections.isEmpty())
    {
        return 0.0;
    }
    const Midi& last = sections.constLast();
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

void PlayAlongModel::createBarTimestamps(double songDuration)
{
    // Each step is one quarter beat at the song tempo. A bar starts when the
    // beats counted reach the signature's numerator; at a change of
    // signature the previous numerator ends the bar running into it. The bar
    // in progress at the end is completed, within a bound.
    m_barTimestamps = {0.0};
    const double duration = std::isfinite(songDuration) ? songDuration : 0.0;
    double t = 0.0;
    std::int64_t k = 0;
    const TimeSignature* previous = nullptr;
    int beatsPastEnd = 0;
    while (t < duration || k > 1)
    {
        if (t >= duration && ++beatsPastEnd > kMaxBeatsPastEnd)
        {
            break;
        }
        const TimeSignature* current = nullptr;
        for (const TimeSignature& signature : m_timeSignatures)
        {
            if (signature.time < t + 0.1)
            {
                current = &signature;
            }
        }
        double beat = 60.0 / getCurrentSongBpm(t);
        if (!(beat > 0.000001))
        {
            beat = 0.001;
        }
        if (!current)
        {
            t += beat;
            previous = nullptr;
            continue;
        }
        const double counted = double(k) * double(current->denominator) / 4.0;
        if ((previous && double(previous->numerator) == counted) || double(current->numerator) <= counted)
        {
            m_barTimestamps.append(t);
            k = 1;
        }
        else
        {
            ++k;
        }
        previous = current;
        t += beat;
    }
    // The notation follows the bars it was made from.
    if (m_sheetMusicItems)
    {
        calculateSheetMusic();
    }
}

} // namespace kadenzo
