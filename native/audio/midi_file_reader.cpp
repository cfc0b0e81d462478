/*
 * Checks a MIDI file held in memory, removes malformed events and rewrites its event times from
 * ticks to seconds. read() first has declaredLength() walk the chunk lengths, so the parser is
 * given nothing beyond the last declared track. The time division is checked and short tempo
 * events are dropped before the conversion, because it divides by the one and reads the data of
 * the other.
 */
#include "audio/midi_file_reader.h"

#include <algorithm>
#include <vector>

namespace kadenzo
{
namespace
{
uint32_t bigEndian32(const uint8_t* d)
{
    // Each byte is widened before its shift; as a plain int, a first byte of 0x80 or more would be
    // shifted into the sign bit.
    return (uint32_t)d[0] << 24 | (uint32_t)d[1] << 16 | (uint32_t)d[2] << 8 | d[3];
}

uint16_t bigEndian16(const uint8_t* d)
{
    return (uint16_t)(d[0] << 8 | d[1]);
}

// Packs four letters in the order bigEndian32() reads them, so the two can be compared: "MThd"
// gives 0x4D546864.
constexpr uint32_t fourCC(const char (&s)[5])
{
    return (uint32_t)(uint8_t)s[0] << 24 | (uint32_t)(uint8_t)s[1] << 16 | (uint32_t)(uint8_t)s[2] << 8 |
           (uint32_t)(uint8_t)s[3];
}

// Tempo and time-signature events shorter than their format.
bool isShortMeta(const juce::MidiMessage& m)
{
    // MidiHandler reads three bytes of a tempo event and two of a time signature without checking
    // their length, so shorter ones must stop here.
    return (MidiFileReader::isMeta(m, 0x51) && m.getMetaEventLength() < 3) ||
           (MidiFileReader::isMeta(m, 0x58) && m.getMetaEventLength() < 2);
}

// A channel event whose data bytes include one with the top bit set.
bool hasBadDataByte(const juce::MidiMessage& m)
{
    const auto* raw = m.getRawData();
    const int size = m.getRawDataSize();
    // Only statuses 0x80 to 0xEF are channel events; the data of meta events may hold any byte
    // value.
    if (size < 1 || raw[0] < 0x80 || raw[0] >= 0xF0)
        return false;
    for (int i = 1; i < size; ++i)
        if (raw[i] >= 0x80)
            return true;
    return false;
}

// Rebuilds each track without the events we refuse; linear in the events.
void dropRefusedEvents(juce::MidiFile& file)
{
    for (int t = 0; t < file.getNumTracks(); ++t)
    {
        auto* track = const_cast<juce::MidiMessageSequence*>(file.getTrack(t));
        bool any = false;
        for (const auto* holder : *track)
            if (isShortMeta(holder->message) || hasBadDataByte(holder->message))
            {
                any = true;
                break;
            }
        if (!any)
            continue;
        juce::MidiMessageSequence kept;
        for (const auto* holder : *track)
            if (!isShortMeta(holder->message) && !hasBadDataByte(holder->message))
                kept.addEvent(holder->message); // in order: appended at the end
        track->swapWith(kept);
    }
}

// The tempo map as points where the seconds-per-tick rate changes; the time
// at a tick is linear between points.
struct TempoPoint
{
    double tick;
    double seconds;
    double secondsPerTick;
};

std::vector<TempoPoint> tempoPoints(const juce::MidiFile& file, double tickLength)
{
    struct Change
    {
        double tick;
        double secondsPerQuarter;
    };
    std::vector<Change> changes;
    for (int t = 0; t < file.getNumTracks(); ++t)
        for (const auto* holder : *file.getTrack(t))
            if (holder->message.isTempoMetaEvent())
                changes.push_back(
                    {holder->message.getTimeStamp(), holder->message.getTempoSecondsPerQuarterNote()});
    // At one tick, the change read last wins.
    std::stable_sort(changes.begin(), changes.end(),
                     [](const Change& a, const Change& b) { return a.tick < b.tick; });

    // At 480 ticks a quarter, a change at tick 960 to 1 s per quarter adds a point at 1.0 s, and
    // tick 1440 then falls at 1.0 + 480 / 480 = 2.0 s.
    std::vector<TempoPoint> points{{0.0, 0.0, 0.5 * tickLength}}; // 120 bpm until the first change
    points.reserve(changes.size() + 1);
    for (const auto& c : changes)
    {
        auto& last = points.back();
        const auto rate = tickLength * c.secondsPerQuarter;
        // A change on the last point's tick replaces its rate, which is also how a tempo at tick 0
        // overrides the default.
        if (c.tick <= last.tick)
            last.secondsPerTick = rate;
        else
            points.push_back({c.tick, last.seconds + (c.tick - last.tick) * last.secondsPerTick, rate});
    }
    return points;
}

void convertTicksToSeconds(juce::MidiFile& file)
{
    const int timeFormat = file.getTimeFormat();
    if (timeFormat < 0)
    {
        // The high byte is the negated frame rate and the low byte the ticks per frame: 0xE728
        // means 25 * 40 = 1000 ticks a second. Tempo events play no part here.
        const double ticksPerSecond = (double)(-(timeFormat >> 8) * (timeFormat & 0xff));
        for (int t = 0; t < file.getNumTracks(); ++t)
            for (auto* holder : *const_cast<juce::MidiMessageSequence*>(file.getTrack(t)))
                holder->message.setTimeStamp(holder->message.getTimeStamp() / ticksPerSecond);
        return;
    }

    const auto points = tempoPoints(file, 1.0 / (timeFormat & 0x7fff));
    for (int t = 0; t < file.getNumTracks(); ++t)
        for (auto* holder : *const_cast<juce::MidiMessageSequence*>(file.getTrack(t)))
        {
            const auto tick = holder->message.getTimeStamp();
            // This finds the first point after the tick, so the one before it applies, and a tick
            // exactly on a point takes the new rate. Only a negative tick yields begin().
            auto it = std::upper_bound(points.begin(), points.end(), tick,
                                       [](double value, const TempoPoint& p) { return value < p.tick; });
            const auto& p = it == points.begin() ? points.front() : *(it - 1);
            holder->message.setTimeStamp(p.seconds + (tick - p.tick) * p.secondsPerTick);
        }
}

bool hasUsableDivision(short timeFormat)
{
    if (timeFormat > 0)
        return true;
    if (timeFormat == 0)
        return false;
    // This product is the divisor in convertTicksToSeconds(), so a low byte of 0 has to be
    // refused.
    return (-(timeFormat >> 8)) * (timeFormat & 0xff) > 0;
}
} // namespace

size_t MidiFileReader::declaredLength(const uint8_t* data, size_t size)
{
    if (data == nullptr || size < 4)
        return 0;
    // The header may sit in a RIFF wrapper, within its first eight words.
    size_t pos = 0;
    if (bigEndian32(data) != fourCC("MThd"))
    {
        if (bigEndian32(data) != fourCC("RIFF"))
            return 0;
        bool found = false;
        // The search starts at byte 4 and moves in steps of 4. In the usual wrapper the header is
        // at byte 20, found on the fifth step.
        for (int i = 0; i < 8 && !found; ++i)
        {
            pos += 4;
            if (pos + 4 > size)
                return 0;
            found = bigEndian32(data + pos) == fourCC("MThd");
        }
        if (!found)
            return 0;
    }
    // "MThd", its length, format, track count, division: the tracks follow.
    if (pos + 14 > size)
        return 0;
    const auto headerLength = bigEndian32(data + pos + 4);
    // The check above leaves at least 14 bytes after `pos`, so this subtraction cannot wrap,
    // whereas adding a huge length to `pos` could where size_t has 32 bits.
    if (headerLength > size - pos - 8)
        return 0;
    // A count of 0x8000 or more turns negative, so the loop below does not run and only the header
    // is counted.
    const int trackCount = (short)bigEndian16(data + pos + 10);
    pos += 14;
    for (int i = 0; i < trackCount; ++i)
    {
        // Each advance is checked before it is made, so `pos` never passes `size` and the
        // difference cannot wrap.
        if (size - pos < 8)
            return 0;
        const auto chunkLength = bigEndian32(data + pos + 4);
        pos += 8;
        if (size - pos < chunkLength)
            return 0;
        pos += chunkLength;
    }
    return pos;
}

bool MidiFileReader::read(const SharedBytes& bytes, juce::MidiFile& file)
{
    file.clear();
    if (bytes == nullptr || bytes->empty())
        return false;
    const auto length = declaredLength(bytes->data(), bytes->size());
    if (length == 0)
        return false;
    juce::MemoryInputStream stream(bytes->data(), length, false);
    // With false, JUCE does not match note-ons to note-offs; MidiHandler pairs them itself, across
    // tracks.
    if (!file.readFrom(stream, false))
    {
        file.clear();
        return false;
    }
    if (!hasUsableDivision(file.getTimeFormat()))
    {
        juce::Logger::writeToLog("MIDI file refused: its time division is " +
                                 juce::String((int)(uint16_t)file.getTimeFormat()));
        file.clear();
        return false;
    }
    dropRefusedEvents(file);
    convertTicksToSeconds(file);
    return true;
}

bool MidiFileReader::isMeta(const juce::MidiMessage& m, int type)
{
    return m.isMetaEvent() && m.getMetaEventType() == type;
}
} // namespace kadenzo
