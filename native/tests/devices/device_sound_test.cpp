// Device MIDI into sound: hits of a connected kit go through the handler and
// the synthesiser's event path and are rendered offline, block by block, as
// the audio thread would render them.
#include "audio/kadenzo_synth.h"
#include "device_fixture.h"
#include "drum_sound/standard_kit.h"
#include "sim/kit_simulator.h"
#include "sim/vx1_simulator.h"

#include <atomic>
#include <cmath>
#include <set>

using namespace kadenzo;
using namespace kadenzo::test;

namespace
{
constexpr int blockSize = 128;

// The Standard kit's sounds, decoded once by the sample loader for all tests.
class KitSounds : private SampleLoader::Listener
{
public:
    static const KitSounds& get()
    {
        static const KitSounds sounds;
        return sounds;
    }

    // Every sound of the kit but those of the excluded notes.
    std::vector<KadenzoSamplerSound::Ptr> without(std::set<int> notes) const
    {
        std::vector<KadenzoSamplerSound::Ptr> result;
        for (const auto& sound : loaded)
            if (notes.count(sound->getNote()) == 0)
                result.push_back(sound);
        return result;
    }

private:
    KitSounds()
    {
        SampleLoader loader;
        loader.addListener(this);
        loader.addRequest(instrumentList(SampleLibrary::standard));
        for (int i = 0; i < 3000 && !done; ++i)
            juce::Thread::sleep(10);
    }
    void soundLoaded(KadenzoSamplerSound::Ptr sound) override
    {
        const std::lock_guard<std::mutex> lock(mutex);
        loaded.push_back(sound);
    }
    void drumKitLoaded(double progress) override { done = done || progress >= 1.0; }
    void loaderMessage(const juce::String&) override {}

    std::mutex mutex;
    std::vector<KadenzoSamplerSound::Ptr> loaded;
    std::atomic<bool> done{false};
};

struct SynthReports : KadenzoSynth::Listener
{
    struct Note
    {
        juce::String device;
        int channel, note;
        float velocity;
    };
    void drumKitLoaded(double) override {}
    void devicesChanged(juce::ReferenceCountedArray<MidiDeviceEntry>) override {}
    void devicesEmpty() override {}
    void hoverStateChanged(MidiDeviceEntry::Ptr, int, int) override {}
    void noteOn(const juce::String& device, int channel, int note, float velocity, double) override
    {
        notes.push_back({device, channel, note, velocity});
    }
    void controllerChanged(const juce::String&, int, int number, int value, double) override
    {
        controllers.push_back({number, value});
    }
    void logText(const juce::String&) override {}
    void sampleRateChanged(double) override {}

    std::vector<Note> notes;
    std::vector<std::pair<int, int>> controllers;
};

// Device hits rendered offline. A kit hit must sound once: the synthesiser's
// block buffer is emptied before each block is taken from the collector, which
// appends to whatever it is given.
class DeviceSound : public DeviceFixture
{
protected:
    void SetUp() override
    {
        DeviceFixture::SetUp();
        synth.initialise();
        synth.addListener(&reports);
        handler->addListener(&synth);
        handler->addPortThreadListener(&synth);
    }

    void loadKit(std::set<int> excludedNotes = {})
    {
        synth.removeAllSounds();
        for (const auto& sound : KitSounds::get().without(std::move(excludedNotes)))
            synth.soundLoaded(sound);
        ASSERT_GT(synth.getNumSounds(), 100);
    }

    // Renders `samples` in audio-device blocks, as the audio thread does.
    juce::AudioBuffer<float> render(int samples)
    {
        juce::AudioBuffer<float> out(2, samples);
        juce::AudioBuffer<float> block(2, blockSize);
        for (int start = 0; start < samples; start += blockSize)
        {
            const int n = juce::jmin(blockSize, samples - start);
            block.setSize(2, n, false, false, true);
            synth.renderBlock(block);
            for (int ch = 0; ch < 2; ++ch)
                out.copyFrom(ch, start, block, ch, 0, n);
        }
        return out;
    }

    // The notes of the sounds that the active voices play, and their own notes.
    std::vector<std::pair<int, int>> playing()
    {
        std::vector<std::pair<int, int>> result;
        for (int i = 0; i < synth.getNumVoices(); ++i)
            if (auto* v = synth.getVoice(i); v->isVoiceActive())
            {
                auto* sound = dynamic_cast<KadenzoSamplerSound*>(v->getCurrentlyPlayingSound().get());
                result.push_back({sound != nullptr ? sound->getNote() : -1, v->getCurrentlyPlayingNote()});
            }
        return result;
    }

    // Waits for the next reported note and renders right behind it.
    bool awaitNote(size_t count)
    {
        return pumpUntil([&] { return reports.notes.size() >= count; });
    }

    static int onsetOf(const juce::AudioBuffer<float>& audio, float threshold)
    {
        for (int i = 0; i < audio.getNumSamples(); ++i)
            if (std::abs(audio.getSample(0, i)) > threshold)
                return i;
        return -1;
    }

    KadenzoSynth synth;
    SynthReports reports;
};

TEST_F(DeviceSound, KitSnareHitIsReportedAndSoundsAsASnare)
{
    loadKit();
    KitSimulator kit(*ports, "Kit", "kit-1");
    ASSERT_NE(connect("Kit", "kit-1"), nullptr);
    EXPECT_EQ(onsetOf(render(4 * blockSize), 0.0f), -1);

    ASSERT_TRUE(kit.hit(38, 100));
    ASSERT_TRUE(awaitNote(1));
    EXPECT_EQ(reports.notes[0].device, "");
    EXPECT_EQ(reports.notes[0].channel, 10);
    EXPECT_EQ(reports.notes[0].note, 38);
    EXPECT_FLOAT_EQ(reports.notes[0].velocity, 100.0f);

    const int tenMs = 441;
    auto audio = render(2 * blockSize);
    EXPECT_EQ(playing(), (std::vector<std::pair<int, int>>{{38, 38}}));
    const auto rest = render(45 * tenMs);
    audio.setSize(2, 2 * blockSize + rest.getNumSamples(), true);
    for (int ch = 0; ch < 2; ++ch)
        audio.copyFrom(ch, 2 * blockSize, rest, ch, 0, rest.getNumSamples());
    const int onset = onsetOf(audio, 0.01f);
    ASSERT_GE(onset, 0) << "no sound in the output";
    EXPECT_LT(onset, 2 * blockSize); // in the first block or the one after
    // A snare: loud at first, then decaying.
    const float attack = audio.getMagnitude(0, onset, 5 * tenMs);
    EXPECT_GT(attack, 0.05f);
    EXPECT_LT(audio.getMagnitude(0, onset + 30 * tenMs, 10 * tenMs), attack * 0.5f);
}

// The pedal value of the last controller 4 picks closed, half-open or open
// for hi-hat 42; a kit without half-open samples plays the open ones.
TEST_F(DeviceSound, KitPedalChoosesTheHiHatThatSounds)
{
    KitSimulator kit(*ports, "Kit", "kit-1");
    ASSERT_NE(connect("Kit", "kit-1"), nullptr);
    struct Case
    {
        bool halfOpenSamples;
        int pedal, reported, soundNote;
    };
    const Case cases[] = {{true, 100, 42, 42},
                          {true, 60, 146, 146},
                          {false, 60, 146, 46},
                          {false, 20, 46, 46},
                          {false, 100, 42, 42}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "pedal " << c.pedal << (c.halfOpenSamples ? "" : ", no 146"));
        loadKit(c.halfOpenSamples ? std::set<int>{} : std::set<int>{146});
        synth.allNotesOff(0, false);
        reports.notes.clear();
        render(blockSize);

        ASSERT_TRUE(kit.pedal(c.pedal));
        ASSERT_TRUE(kit.hit(42, 90));
        ASSERT_TRUE(awaitNote(1));
        EXPECT_EQ(reports.notes[0].note, c.reported);
        const auto audio = render(8 * blockSize);
        EXPECT_EQ(playing(), (std::vector<std::pair<int, int>>{{c.soundNote, c.reported}}));
        EXPECT_GT(audio.getMagnitude(0, 0, audio.getNumSamples()), 0.01f);
    }
}

// A device hit reaches the audio thread from its port's thread: it sounds
// while the message thread is busy elsewhere, and the pedal that came before
// it already holds for its sound.
TEST_F(DeviceSound, HitSoundsBeforeTheMessageThreadHearsOfIt)
{
    loadKit({146});
    KitSimulator kit(*ports, "Kit", "kit-1");
    auto entry = connect("Kit", "kit-1");
    ASSERT_NE(entry, nullptr);
    render(blockSize);

    ASSERT_TRUE(kit.pedal(60));
    ASSERT_TRUE(kit.hit(42, 90));
    // No message loop runs here: only the port's thread can bring the hit.
    const auto end = juce::Time::getMillisecondCounter() + 5000;
    while (playing().empty() && juce::Time::getMillisecondCounter() < end)
    {
        juce::Thread::sleep(1);
        render(blockSize);
    }
    EXPECT_EQ(playing(), (std::vector<std::pair<int, int>>{{46, 146}}));
    EXPECT_TRUE(reports.notes.empty());
    ASSERT_TRUE(awaitNote(1));
    EXPECT_EQ(reports.notes[0].note, 146);
}

// Controller 4 of a VX1 sensor that reported its versions is stored less 128;
// a plain kit's as it comes.
TEST_F(DeviceSound, SensorPedalIsStoredWithItsOffset)
{
    KitSimulator kit(*ports, "Kit", "kit-1");
    Vx1Simulator sensor(*ports, "VX1 Pedal", "vx1-a");
    ASSERT_NE(connect("Kit", "kit-1"), nullptr);
    auto entry = connect(sensor.device().getName(), "vx1-a");
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return entry->getState() == MidiDeviceEntry::stateVX1Answering; }));
    ASSERT_TRUE(entry->getHardware().isNotEmpty());

    struct Case
    {
        VirtualMidiDevice& device;
        int value, stored;
    };
    const Case cases[] = {{sensor.device(), 100, -28},
                          {kit.device(), 100, 100},
                          {sensor.device(), 5, -123},
                          {sensor.device(), 127, -1},
                          {kit.device(), 0, 0}};
    for (const auto& c : cases)
    {
        reports.controllers.clear();
        ASSERT_TRUE(c.device.send(juce::MidiMessage::controllerEvent(10, 4, c.value)));
        ASSERT_TRUE(pumpUntil([&] { return !reports.controllers.empty(); }));
        EXPECT_EQ(reports.controllers[0], std::make_pair(4, c.value));
        EXPECT_EQ(synth.getHiHatPedalValue(), c.stored) << c.device.getName() << " " << c.value;
    }
}
} // namespace
