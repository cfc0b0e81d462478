// The song's MIDI drum player on an injected millisecond counter.
#include "audio/midi_audio_player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace kadenzo;

namespace
{
class Played : public MidiAudioPlayer::Listener
{
public:
    void midiMessagePlayed(const juce::MidiMessage& m) override { times.push_back(m.getTimeStamp()); }
    std::vector<double> times;
};

// Note-ons every `step` seconds from 0 to `end`, plus note-offs that the player drops.
juce::MidiMessageSequence grid(double step, double end)
{
    juce::MidiMessageSequence s;
    for (double t = 0; t < end - 1e-9; t += step)
    {
        s.addEvent(juce::MidiMessage::noteOn(10, 38, (juce::uint8)100), t);
        s.addEvent(juce::MidiMessage::noteOff(10, 38), t + 0.01);
    }
    s.sort();
    return s;
}

struct Rig
{
    explicit Rig(const juce::MidiMessageSequence& s) : player(s) { player.addListener(&played); }
    // Ticks every 3 ms of counter time up to `untilMs`.
    void runTo(double untilMs)
    {
        while (now + 3 <= untilMs)
        {
            now += 3;
            player.tick(now);
        }
    }
    MidiAudioPlayer player;
    Played played;
    double now = 1000.0;
};
} // namespace

TEST(MidiAudioPlayer, KeepsNoteOnsOnlyAndPlaysTheFirstNote)
{
    Rig rig(grid(0.5, 2.0));
    EXPECT_EQ(rig.player.getNumNotes(), 4);
    rig.player.tick(rig.now); // first tick sets the reference
    rig.runTo(rig.now + 60);
    ASSERT_EQ(rig.played.times.size(), 1u);
    EXPECT_DOUBLE_EQ(rig.played.times[0], 0.0);
}

TEST(MidiAudioPlayer, ClockAdvancesByElapsedTimesSpeed)
{
    const std::vector<std::pair<double, double>> cases{{1.0, 0.003}, {2.0, 0.006}, {0.5, 0.0015}};
    for (const auto& [speed, perTick] : cases)
    {
        Rig rig(grid(1.0, 2.0));
        rig.player.setSpeed(speed);
        rig.player.tick(rig.now);
        rig.runTo(rig.now + 300);
        EXPECT_NEAR(rig.player.getPosition(), 100 * perTick, 1e-9) << speed;
    }
}

TEST(MidiAudioPlayer, ShortSeekPlaysSkippedNotesLongSeekNone)
{
    Rig rig(grid(0.1, 10.0));
    rig.player.sync(1.0, rig.now);
    rig.played.times.clear();

    rig.player.sync(1.3, rig.now); // notes sounding (file time + 0.05) in [1.0, 1.3)
    ASSERT_EQ(rig.played.times.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(rig.played.times[i], 1.0 + 0.1 * (double)i, 1e-9);

    rig.played.times.clear();
    rig.player.sync(3.3, rig.now);
    EXPECT_TRUE(rig.played.times.empty());

    // The walk starts again at the first note at or after the new position.
    rig.player.tick(rig.now);
    rig.runTo(rig.now + 120);
    ASSERT_FALSE(rig.played.times.empty());
    EXPECT_NEAR(rig.played.times.front(), 3.3, 1e-9);
}

TEST(MidiAudioPlayer, LoopSectionWrapsEarlyAndPlaysOnlyItsNotesOncePerLap)
{
    Rig rig(grid(0.25, 20.0));
    rig.player.setSection({10.0, 14.0, true});
    rig.player.sync(9.9, rig.now);
    rig.player.tick(rig.now);

    double maxPosition = 0;
    std::vector<double> wrapsAt;
    std::vector<size_t> lapStarts{0}; // index into the played notes where each lap begins
    double previous = rig.player.getPosition();
    for (int i = 0; i < 4000; ++i) // 12 s: three laps
    {
        rig.now += 3;
        const auto playedBefore = rig.played.times.size();
        rig.player.tick(rig.now);
        const auto position = rig.player.getPosition();
        if (position < previous)
        {
            wrapsAt.push_back(previous);
            // Notes of this tick belong to the new lap.
            lapStarts.push_back(playedBefore);
        }
        maxPosition = std::max(maxPosition, position);
        previous = position;
    }
    ASSERT_GE(wrapsAt.size(), 2u);
    for (auto w : wrapsAt)
        EXPECT_NEAR(w, 13.925, 0.0031);
    EXPECT_LT(maxPosition, 13.925);

    // Every note that sounds (file time + 0.05) inside the section, in order.
    std::vector<double> section;
    for (double t = 0; t < 20.0 - 1e-9; t += 0.25)
        if (t + 0.05 >= 10.0 && t + 0.05 < 13.925)
            section.push_back(t);
    ASSERT_EQ(section.size(), 16u);

    lapStarts.push_back(rig.played.times.size());
    const auto& played = rig.played.times;
    for (size_t lap = 0; lap + 1 < lapStarts.size(); ++lap)
    {
        const std::vector<double> notes(played.begin() + (long)lapStarts[lap],
                                        played.begin() + (long)lapStarts[lap + 1]);
        if (lap + 2 < lapStarts.size())
        {
            // A whole lap (the first one starts before the section): each note exactly once.
            EXPECT_EQ(notes, section) << "lap " << lap;
        }
        else
        {
            // The lap still running: a start of the section, no note twice.
            ASSERT_LE(notes.size(), section.size());
            EXPECT_TRUE(std::equal(notes.begin(), notes.end(), section.begin())) << "last lap";
        }
    }
}

TEST(MidiAudioPlayer, StalledTimerAdvancesTenMilliseconds)
{
    Rig rig(grid(1.0, 5.0));
    rig.player.tick(rig.now);
    rig.player.tick(rig.now + 2000);
    EXPECT_NEAR(rig.player.getPosition(), 0.010, 1e-9);
}

TEST(MidiAudioPlayer, SyncReadsTheInjectedClock)
{
    double clockMs = 5000.0;
    MidiAudioPlayer player(grid(1.0, 5.0), [&clockMs] { return clockMs; });
    player.tick(4000.0); // the first tick sets the reference
    player.sync(1.0);    // at the injected 5000 ms
    player.tick(5003.0);
    EXPECT_NEAR(player.getPosition(), 1.003, 1e-9);
}
