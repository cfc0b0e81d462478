// The audio thread while a song plays with everything going on: backing
// track, MIDI drums, metronome, pad hits, device hits, a seek, a repeating
// section, a speed change and a kit change. Not one heap allocation or free
// happens inside the audio callback. The program counts them with its own
// malloc (support/allocation_counter.h).
#include "drum_sound/standard_kit.h"
#include "songs/controller_rig.h"
#include "songs/song_fixtures.h"
#include "support/allocation_counter.h"

#include <chrono>
#include <thread>

using namespace kadenzo;
using namespace kadenzo::test;
using namespace std::chrono_literals;

namespace
{
// 120 bpm, 4/4: eighth hi-hats, kick on 1 and 3, snare on 2 and 4.
SharedBytes drumSong(double seconds)
{
    juce::MidiMessageSequence conductor, drums;
    conductor.addEvent(at(juce::MidiMessage::tempoMetaEvent(500000), 0));
    conductor.addEvent(at(juce::MidiMessage::timeSignatureMetaEvent(4, 4), 0));
    const int eighth = ticksPerQuarter / 2;
    for (int i = 0; i < (int)(seconds * 4); ++i)
    {
        const auto add = [&](int note, int velocity)
        {
            drums.addEvent(at(juce::MidiMessage::noteOn(10, note, (juce::uint8)velocity), i * eighth));
            drums.addEvent(at(juce::MidiMessage::noteOff(10, note), i * eighth + eighth / 2));
        };
        add(42, 80);
        if (i % 4 == 0)
            add(36, 110);
        if (i % 4 == 2)
            add(38, 100);
    }
    return midiFileBytes({conductor, drums});
}

class AudioThreadAllocations : public ControllerTest
{
protected:
    static void loadKit(SampleLibrary library)
    {
        EventRecorder::instance().clear();
        const auto list = juce::String(instrumentList(library));
        run([list](UserActionHandler& c) { c.loadInstruments(list); });
        ASSERT_TRUE(EventRecorder::instance().waitFor(
            [](const RecordedEvent& e)
            { return e.name == "handleDrumkitLoaded" && !e.values.empty() && e.values[0].asDouble >= 1.0; }));
    }

    // Renders `seconds` with hits between the blocks: a pad hit and a device
    // hit every 50 ms.
    static void renderWithHits(double seconds, VirtualMidiDevice& kit)
    {
        static const int notes[] = {36, 38, 42, 46, 49};
        for (int i = 0; i * 0.05 < seconds; ++i)
        {
            const int note = notes[i % 5];
            run([note](UserActionHandler& c) { c.playNote(note); });
            kit.send(juce::MidiMessage::noteOn(10, notes[(i + 2) % 5], (juce::uint8)(60 + i % 60)));
            render(0.05);
        }
    }
};
} // namespace

TEST_F(AudioThreadAllocations, NoneWhileASongPlaysWithEverythingGoingOn)
{
    ASSERT_TRUE(hasAudio());
    loadKit(SampleLibrary::standard);

    run([](UserActionHandler& c) { c.sendMidiFile(drumSong(12.0)); });
    ASSERT_TRUE(EventRecorder::instance().waitForName("sentAllMidi"));
    const auto track = mp3Bytes(12.0, 44100.0, 0.2f);
    ASSERT_FALSE(track->empty()) << "lame did not encode the backing track";
    run([track](UserActionHandler& c) { c.sendMusicFiles(copyBytes(nullptr, 0), track, 0); });
    ASSERT_TRUE(controller().getMusicHandler()->waitUntilLoaded(10000));

    auto kit = virtualPorts()->addDevice("Counting Kit", "counting-kit-1");
    run([](UserActionHandler&)
        { MidiDeviceHandler::getInstance().connectDevice("Counting Kit", "counting-kit-1"); });
    for (int i = 0; i < 500 && !kit->isInputOpen(); ++i)
        std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(kit->isInputOpen());

    run(
        [](UserActionHandler& c)
        {
            c.setVolume(2, 1.0); // metronome
            c.setVolume(4, 1.0); // the song's drums
            c.playSong();
        });

    auto* device = offlineDevice();
    // The device manager sizes its mixing buffer in the first block after
    // the device opens: once, when the program starts, before any song.
    render(0.01);
    allocations::resetCounts();
    device->setCallbackScope([](bool inside) { allocations::setCountingOnThisThread(inside); });

    renderWithHits(1.0, *kit);
    // A seek far ahead, then back.
    run([](UserActionHandler& c) { c.setSongPosition(9.0); });
    renderWithHits(0.5, *kit);
    run([](UserActionHandler& c) { c.setSongPosition(1.0); });
    renderWithHits(0.5, *kit);
    // A section of half a second that wraps four times.
    run([](UserActionHandler& c) { c.setSongSection(2.0, 0.5); });
    renderWithHits(2.0, *kit);
    const auto inSection =
        withMusic([](MusicHandler& m) { return m.getInstrumentals()->getPositionSeconds(); });
    run([](UserActionHandler& c) { c.setSongSection(0.0, 0.0); });
    run([](UserActionHandler& c) { c.setPlaybackSpeed(1.5); });
    renderWithHits(0.5, *kit);
    // A kit change while everything plays.
    const auto list = juce::String(instrumentList(SampleLibrary::jazz));
    EventRecorder::instance().clear();
    run([list](UserActionHandler& c) { c.loadInstruments(list); });
    for (int i = 0; i < 100 && EventRecorder::instance().eventsNamed("handleDrumkitLoaded").empty(); ++i)
        renderWithHits(0.05, *kit);
    renderWithHits(1.0, *kit);
    // Before the last half second: the new kit has loaded (its loader is idle
    // when the program ends) and the track is decoded ahead, so it sounds
    // however busy the machine is.
    ASSERT_TRUE(EventRecorder::instance().waitFor(
        [](const RecordedEvent& e)
        { return e.name == "handleDrumkitLoaded" && !e.values.empty() && e.values[0].asDouble >= 1.0; }));
    auto* instrumentals = withMusic([](MusicHandler& m) { return m.getInstrumentals(); });
    ASSERT_NE(instrumentals, nullptr);
    ASSERT_TRUE(instrumentals->waitUntilBuffered(10000));
    juce::AudioBuffer<float> last;
    ASSERT_TRUE(device->pump(device->blocksFor(0.5), &last));

    device->setCallbackScope(nullptr);
    const auto allocated = allocations::allocationsCounted();
    const auto freed = allocations::freesCounted();
    run([](UserActionHandler& c) { c.stopSong(); });
    run([](UserActionHandler&)
        { MidiDeviceHandler::getInstance().disconnectDevice("Counting Kit", "counting-kit-1"); });

    EXPECT_EQ(allocated, 0);
    EXPECT_EQ(freed, 0);
    // It did play: the section held the song and the output is not silent.
    EXPECT_GE(inSection, 2.0);
    EXPECT_LT(inSection, 2.5);
    EXPECT_GT(last.getMagnitude(0, last.getNumSamples()), 0.01f);
}
