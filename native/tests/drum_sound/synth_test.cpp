// The drum synthesiser's hit rules: kit remapping, learn note, hi-hat pedal,
// choke, candidates and random pick, voices, gains and the device rate.
#include "audio/kadenzo_synth.h"
#include "devices/midi_device_handler.h"
#include "support/offline_audio_device.h"
#include "test_sounds.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

using namespace kadenzo;
using namespace kadenzo::test;

namespace
{
// Plays hits on a synthesiser without an audio device, in all but one of the fixture's tests, and
// judges them by the voices they start or the samples they render. Sounds enter through
// soundLoaded; a hit from noteOn waits in a queue until the next block, or startQueuedHits, gives
// it a voice. The channel decides how a note is treated: -10 is a pad hit, -11 a song drum, -12
// the metronome, and positive channels are device notes, which alone go through learn note and kit
// remapping. Changes of rate finish on another thread, so those tests wait with
// waitUntilSoundsMatchRate before looking at the result.
class SynthTest : public ::testing::Test
{
protected:
    void SetUp() override { synth.initialise(); }

    KadenzoSamplerSound::Ptr add(KadenzoSamplerSound::Ptr sound)
    {
        synth.soundLoaded(sound);
        return sound;
    }

    // Voices keep their place between calls, so successive renders are successive stretches of the
    // same audio.
    juce::AudioBuffer<float> render(int samples, int channels = 2)
    {
        juce::AudioBuffer<float> buffer(channels, samples);
        synth.renderBlock(buffer);
        return buffer;
    }

    // The voices as the next block finds them, with the hits queued so far.
    std::vector<KadenzoSynthesiserVoice*> activeVoices()
    {
        // Without this, hits made since the last block would still be in the queue and have no
        // voice. It starts them without moving time on.
        synth.startQueuedHits();
        std::vector<KadenzoSynthesiserVoice*> result;
        // The result is in the order of the voice indices. Tests that take voices[0] for the first
        // hit depend on hits filling free voices in that order.
        for (int i = 0; i < synth.getNumVoices(); ++i)
            if (auto* v = static_cast<KadenzoSynthesiserVoice*>(synth.getVoice(i)); v->isVoiceActive())
                result.push_back(v);
        return result;
    }

    // An empty string means that the voice has no sound, or one of another type.
    static juce::String soundOf(KadenzoSynthesiserVoice* voice)
    {
        auto* sound = dynamic_cast<KadenzoSamplerSound*>(voice->getCurrentlyPlayingSound().get());
        return sound != nullptr ? sound->getIdentifier() : juce::String();
    }

    // Pairs are the kit part first, then the device note that triggers it. Their order matters,
    // since the search takes the first valid match.
    void assign(std::initializer_list<std::pair<int, int>> partAndNote)
    {
        juce::ReferenceCountedArray<Assignment> list;
        for (auto [part, note] : partAndNote)
            list.add(new Assignment("Some Kit", part, note));
        synth.setAssignments(list);
    }

    KadenzoSynth synth;
};
} // namespace

TEST_F(SynthTest, KitPartsMapToTheirNotesAndInvalidPartsArePassedOver)
{
    // The index is the part number and the value the note it plays, so part 12 gives 36.
    const int expected[23] = {46, 46, 44, 42, 42, 51, 51, 53, 49, 49, 49, 38,
                              36, 50, 45, 41, 44, 38, 46, 42, 36, 46, 46};
    // Runs one step past both ends of the valid range 0 to 22. There the assigned note 60 comes
    // back unchanged.
    for (int part = -1; part <= 23; ++part)
    {
        assign({{part, 60}});
        const int want = part >= 0 && part <= 22 ? expected[part] : 60;
        EXPECT_EQ(synth.remapNote(60), want) << "part " << part;
        EXPECT_EQ(synth.remapNote(61), 61);
    }

    // The first valid match wins; an invalid part before it is skipped.
    assign({{30, 70}, {12, 70}, {11, 70}});
    // Part 30 is invalid, so part 12 decides and gives 36; part 11 would have given 38.
    EXPECT_EQ(synth.remapNote(70), 36);

    // While a pad is learnt, every device note is the learn note.
    synth.setAssignmentNote(57);
    EXPECT_EQ(synth.remapNote(70), 57);
    EXPECT_EQ(synth.remapNote(1), 57);
    // Zero ends the learning, and the assignments set before it apply again.
    synth.setAssignmentNote(0);
    EXPECT_EQ(synth.remapNote(70), 36);

    assign({});
    EXPECT_EQ(synth.remapNote(70), 70);
}

TEST(HiHatRule, PedalPositionChoosesClosedHalfOpenOrOpen)
{
    struct Case
    {
        int note, pedal, expected;
    };
    // The two pedals run in opposite directions. With p = pedal + 128, a sensor closes below 10,
    // is half open from 10 to 29 and open from 30, so -119 (9) is closed and -118 (10) is not. The
    // electronic pedal is closed above 80, half open from 51 to 80 and open below that. It also
    // moves an open 46, which the sensor leaves alone.
    const Case cases[] = {// Sensor pedal (stored value - 128): p = pedal + 128.
                          {42, -120, 42},
                          {42, -119, 42},
                          {42, -118, 146},
                          {42, -100, 146},
                          {42, -99, 146},
                          {42, -98, 46},
                          {42, -90, 46},
                          {46, -120, 46},
                          {46, -90, 46},
                          {38, -90, 38},
                          // Electronic-kit pedal 0..127.
                          {42, 127, 42},
                          {42, 81, 42},
                          {42, 80, 146},
                          {42, 60, 146},
                          {42, 51, 146},
                          {42, 50, 46},
                          {42, 0, 46},
                          {46, 81, 42},
                          {46, 60, 146},
                          {46, 50, 46},
                          {44, 60, 44},
                          {146, 0, 146}};
    for (const auto& c : cases)
        EXPECT_EQ(KadenzoSynth::applyHiHatRule(c.note, c.pedal), c.expected)
            << "note " << c.note << " pedal " << c.pedal;
}

TEST_F(SynthTest, HalfOpenHitFallsBackToOpenSamplesWhenTheKitHasNone)
{
    add(makeConstantSound("open", 46, 5000));
    // A kit pedal at 60 is half open, so note 42 becomes 146, for which no sound exists yet.
    synth.setHiHatPedalValue(60);

    synth.noteOn(1, 42, 0.8f);
    auto voices = activeVoices();
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_EQ(soundOf(voices[0]), "open");
    // The voice keeps the note that was asked for, 146, although it borrows the sound of 46.
    EXPECT_EQ(voices[0]->getNote(), 146);
    EXPECT_EQ(voices[0]->getCurrentlyPlayingNote(), 146);

    add(makeConstantSound("half", 146, 5000));
    synth.noteOn(1, 42, 0.8f);
    voices = activeVoices();
    // The first voice is still ringing with the open sound; the new hit prefers the half-open one
    // now that it exists.
    ASSERT_EQ(voices.size(), 2u);
    EXPECT_EQ(soundOf(voices[1]), "half");
}

TEST_F(SynthTest, ClosedAndPedalHiHatsChokeOpenAndHalfOpenVoices)
{
    add(makeConstantSound("open", 46, 44100));
    add(makeConstantSound("half", 146, 44100));
    add(makeConstantSound("closed", 42, 44100));
    add(makeConstantSound("pedal", 44, 44100));
    add(makeConstantSound("snare", 38, 44100));

    struct Case
    {
        const char* what;
        int channel, note, pedal;
    };
    // At pedal -128 the hi-hat is closed. In the last case pedal 20 turns the device's 42 into 46,
    // and the hit chokes all the same, so the choice depends on the note that came in.
    const Case chokers[] = {{"closed pad hit", -10, 42, -128},
                            {"pedal hit", -10, 44, -128},
                            {"device 42 that the pedal opens to 46", 1, 42, 20}};
    for (const auto& c : chokers)
    {
        // Channel 0 addresses all channels and false cuts without a tail, which frees the voices
        // and lets the indices start at 0 again.
        synth.allNotesOff(0, false);
        // Put back before the open hits, as the previous case may have left another position.
        synth.setHiHatPedalValue(-128);
        synth.noteOn(-10, 46, 0.7f);
        synth.noteOn(-10, 146, 0.7f);
        synth.noteOn(-10, 38, 0.7f);
        synth.setHiHatPedalValue(c.pedal);
        synth.noteOn(c.channel, c.note, 0.7f);

        auto voices = activeVoices();
        ASSERT_EQ(voices.size(), 4u) << c.what;
        EXPECT_TRUE(voices[0]->isFading()) << c.what;
        EXPECT_TRUE(voices[1]->isFading()) << c.what;
        EXPECT_FALSE(voices[2]->isFading()) << c.what;
        // The choking hit must not fade itself, even where it ends up as an open 46.
        EXPECT_FALSE(voices[3]->isFading()) << c.what;

        // The choked voices end after the fade length; the others ring on.
        render(10593);
        // The sounds last 44100 samples, so the voices that end here end by fading. After 10593
        // samples both are still active and one more ends them, about 0.24 s at 44.1 kHz.
        EXPECT_EQ(activeVoices().size(), 4u) << c.what;
        render(1);
        EXPECT_EQ(activeVoices().size(), 2u) << c.what;
    }

    // A snare does not choke.
    synth.allNotesOff(0, false);
    synth.noteOn(-10, 46, 0.7f);
    synth.noteOn(-10, 38, 0.7f);
    EXPECT_FALSE(activeVoices()[0]->isFading());
}

TEST_F(SynthTest, HundredTwentyNinthVoiceIsDroppedNotStolen)
{
    // The level tells the position: sample i has the value (i + 1) / 1024, so a restarted voice
    // would show up in the sum.
    add(makeSound("ramp", 38, 1, 127, 2, 1000,
                  [](int, int i) { return static_cast<float>(i + 1) / 1024.0f; }));
    for (int i = 0; i < KadenzoSynth::numVoices; ++i)
        synth.noteOn(-10, 38, 1.0f);
    EXPECT_EQ(activeVoices().size(), 128u);
    render(10);

    synth.noteOn(-10, 38, 1.0f);
    EXPECT_EQ(activeVoices().size(), 128u);
    const auto out = render(1);
    // All 128 voices are at sample 10; a stolen one would have restarted.
    EXPECT_NEAR(out.getSample(0, 0), 128 * 11 / 1024.0f, 1.0e-4f);
}

TEST_F(SynthTest, VelocityRangeBoundsAreInclusive)
{
    add(makeConstantSound("soft", 38, 100, 0.5f, 33, 64));
    struct Case
    {
        float velocity;
        bool sounds;
    };
    // Written as n / 127 to land on the bounds themselves: 33 and 64 sound, 32 and 65 do not. 0.4
    // is 50.8 on that scale, well inside.
    const Case cases[] = {{33.0f / 127.0f, true},  {64.0f / 127.0f, true},  {0.4f, true},
                          {32.0f / 127.0f, false}, {65.0f / 127.0f, false}, {0.0f, false}};
    for (const auto& c : cases)
    {
        synth.allNotesOff(0, false);
        synth.noteOn(-10, 38, c.velocity);
        EXPECT_EQ(activeVoices().size(), c.sounds ? 1u : 0u) << c.velocity * 127.0f;
    }
}

TEST_F(SynthTest, SeededPickAmongCandidatesFollowsTheRandomSequence)
{
    add(makeConstantSound("a", 38, 100));
    add(makeConstantSound("b", 38, 100));
    add(makeConstantSound("c", 38, 100, 0.5f, 100, 127)); // outside the hits' velocity
    add(makeConstantSound("kick", 36, 100));

    synth.setRandomSeed(1234);
    // A twin generator with the same seed predicts the picks, which works as long as a hit draws
    // exactly one number from two candidates in the order they were added. "c" starts at 100 and
    // the hits are at 63.5, so it is no candidate.
    juce::Random expected(1234);
    for (int hit = 0; hit < 40; ++hit)
        synth.noteOn(-10, 38, 0.5f);
    const auto voices = activeVoices();
    ASSERT_EQ(voices.size(), 40u);
    int picked[2] = {};
    for (auto* voice : voices)
    {
        const auto want = expected.nextInt(2) == 0 ? "a" : "b";
        EXPECT_EQ(soundOf(voice), want);
        ++picked[soundOf(voice) == "a" ? 0 : 1];
    }
    // Shows that the sequence reaches both sounds, so the comparison above did not pass on one
    // alone.
    EXPECT_GT(picked[0], 0);
    EXPECT_GT(picked[1], 0);

    // One candidate: always that one.
    synth.allNotesOff(0, false);
    for (int hit = 0; hit < 5; ++hit)
        synth.noteOn(-10, 36, 0.5f);
    for (auto* voice : activeVoices())
        EXPECT_EQ(soundOf(voice), "kick");
}

TEST_F(SynthTest, ChannelGainsDependOnInternalChannelsOnly)
{
    add(makeConstantSound("click", 76, 100, 0.5f));
    struct Case
    {
        const char* what;
        int channel;
        float metronomeGain, songDrumGain;
        float expected;
    };
    // The output is level times gain times velocity: 0.5 * 2 * 0.5 = 0.5 for the metronome at gain
    // 2, and 0.25 at gain 1. The note is 76 throughout, so the channel makes the difference;
    // device channels 11 and 12 must not be taken for the internal -11 and -12.
    const Case cases[] = {
        {"metronome hit at the initial gain 0", -12, 0.0f, 0.0f, 0.0f},
        {"metronome hit at gain 2", -12, 2.0f, 0.0f, 0.5f * 2.0f * 0.5f},
        {"song drum at the initial gain 0", -11, 0.0f, 0.0f, 0.0f},
        {"song drum at gain 1", -11, 0.0f, 1.0f, 0.25f},
        {"pad hit: drum gain", -10, 0.0f, 0.0f, 0.25f},
        {"device note on MIDI channel 12: drum gain", 12, 0.0f, 0.0f, 0.25f},
        {"device note on MIDI channel 11: drum gain", 11, 0.0f, 0.0f, 0.25f},
    };
    for (const auto& c : cases)
    {
        synth.allNotesOff(0, false);
        synth.setMetronomeGain(c.metronomeGain);
        synth.setSongDrumGain(c.songDrumGain);
        synth.noteOn(c.channel, 76, 0.5f);
        const auto out = render(8);
        EXPECT_FLOAT_EQ(out.getSample(0, 3), c.expected) << c.what;
        EXPECT_FLOAT_EQ(out.getSample(1, 3), c.expected) << c.what;
    }
}

TEST_F(SynthTest, LearnNoteAndKitRemapApplyToDeviceNotesOnly)
{
    add(makeConstantSound("kick", 36, 100));
    add(makeConstantSound("snare", 38, 100));
    add(makeConstantSound("closed", 42, 100));
    add(makeConstantSound("half", 146, 100));
    // Part 12 plays note 36.
    assign({{12, 42}}); // the kit's note 42 is its kick pad
    synth.setHiHatPedalValue(60);

    struct Case
    {
        const char* what;
        int learnNote, channel, note;
        const char* sound;
    };
    // The pedal at 60 would make any plain 42 half open. The first case leaves 42 through the kit
    // before that matters, and the third ends on 42 as the learn note, where the pedal is ignored.
    const Case cases[] = {
        {"device note remapped by the kit", 0, 1, 42, "kick"},
        {"pad hit not remapped, follows the pedal", 0, -10, 42, "half"},
        {"device note while learning: learn note, no pedal rule", 42, 1, 38, "closed"},
        {"pad hit while learning keeps its note", 38, -10, 36, "kick"},
        {"pad hit while learning still follows the pedal", 38, -10, 42, "half"},
    };
    for (const auto& c : cases)
    {
        synth.allNotesOff(0, false);
        synth.setAssignmentNote(c.learnNote);
        synth.noteOn(c.channel, c.note, 0.7f);
        const auto voices = activeVoices();
        ASSERT_EQ(voices.size(), 1u) << c.what;
        EXPECT_EQ(soundOf(voices[0]), c.sound) << c.what;
    }
}

TEST_F(SynthTest, NoteOffsAndZeroVelocityChangeNothing)
{
    add(makeConstantSound("snare", 38, 1000));
    juce::MidiBuffer messages;
    messages.addEvent(juce::MidiMessage::noteOn(1, 38, static_cast<juce::uint8>(100)), 0);
    messages.addEvent(juce::MidiMessage::noteOff(1, 38), 10);
    // A note-on with velocity 0 counts as a note-off in MIDI and must not start a second voice.
    messages.addEvent(juce::MidiMessage::noteOn(1, 38, static_cast<juce::uint8>(0)), 20);
    juce::AudioBuffer<float> out(2, 64);
    // Voices add to what the buffer holds, so it has to start silent.
    out.clear();
    synth.renderNextBlock(out, messages, 0, 64);
    EXPECT_EQ(activeVoices().size(), 1u);
    // Sample 63 lies behind both note-offs. An equal level means that neither started a fade or
    // added a voice.
    EXPECT_EQ(out.getSample(0, 63), out.getSample(0, 1));
}

TEST_F(SynthTest, SoundsFollowTheDeviceRateAndReturnExactlyAt44100)
{
    const int length = 4410;
    auto sound = add(makeSound("sine", 38, 1, 127, 2, length,
                               [](int, int i) { return std::sin(0.05f * static_cast<float>(i)); }));
    // Voices read the recording itself, or a copy of it.
    const auto playedData = [&] { return sound->getPlayback().channels[0]; };
    const auto* original = sound->getRecording().channels[0];
    // At the recording's own rate there is no copy: playback uses the recording's buffer.
    ASSERT_EQ(playedData(), original);

    synth.setPlaybackRate(48000.0);
    ASSERT_TRUE(synth.waitUntilSoundsMatchRate(10000));
    EXPECT_EQ(sound->getPlaybackRate(), 48000.0);
    // The four spare samples are resampled too: 4414 * 48000 / 44100 = 4804.35, rounded up to
    // 4805.
    EXPECT_EQ(sound->getLastSampleIndex() + 1, static_cast<int>(std::ceil((length + 4) * 48000.0 / 44100.0)));
    EXPECT_NE(playedData(), original);
    // The device restarting at the same rate keeps the resampled copy.
    const auto* resampled = playedData();
    synth.setPlaybackRate(48000.0);
    ASSERT_TRUE(synth.waitUntilSoundsMatchRate(10000));
    EXPECT_EQ(playedData(), resampled);
    // The factor is applied per sample, so it is scaled to make a fade last as long in seconds.
    // After one second both rates have reached 0.9995 to the power of 44100.
    for (int i = 0; i < synth.getNumVoices(); ++i)
        EXPECT_DOUBLE_EQ(static_cast<KadenzoSynthesiserVoice*>(synth.getVoice(i))->getFadeFactor(),
                         std::pow(0.9995, 44100.0 / 48000.0));

    // A sound loaded while the device runs at 48 kHz arrives resampled.
    auto later = add(makeConstantSound("later", 36, 441));
    EXPECT_EQ(later->getPlaybackRate(), 48000.0);
    // 445 * 48000 / 44100 = 484.35, rounded up to 485.
    EXPECT_EQ(later->getLastSampleIndex() + 1, 485);

    // At 48 kHz the sample's 0.1 s plays in 0.1 s of output.
    synth.noteOn(-10, 38, 1.0f);
    // The resampled data has 4805 frames, so the voice is still active after 4800 and has ended
    // eight frames later.
    render(4800);
    EXPECT_EQ(activeVoices().size(), 1u);
    render(8);
    EXPECT_TRUE(activeVoices().empty());

    synth.setPlaybackRate(44100.0);
    ASSERT_TRUE(synth.waitUntilSoundsMatchRate(10000));
    // The original buffer is used again, not the 48 kHz copy converted back, so returning to 44100
    // loses nothing.
    EXPECT_EQ(playedData(), original);
    EXPECT_EQ(sound->getLastSampleIndex(), length + 3);
    EXPECT_EQ(static_cast<KadenzoSynthesiserVoice*>(synth.getVoice(0))->getFadeFactor(), 0.9995);
}

TEST_F(SynthTest, RateChangeResamplesOnItsOwnThreadWhileTheOldSoundsPlay)
{
    auto sound = add(makeSound("long", 38, 1, 127, 2, 441000,
                               [](int, int i) { return std::sin(0.05f * static_cast<float>(i)); }));
    const auto playedData = [&] { return sound->getPlayback().channels[0]; };
    const auto* original = playedData();
    {
        // With the lock held here, no other thread can swap a sound in:
        // the change returns without having resampled anything.
        const juce::ScopedLock sl(synth.getSoundLock());
        synth.setPlaybackRate(48000.0);
        EXPECT_EQ(synth.getPlaybackRate(), 48000.0);
        EXPECT_EQ(sound->getPlaybackRate(), 44100.0);
        EXPECT_EQ(playedData(), original);
        // The swap needs the lock held by this scope, so the wait has to run out. The lock is
        // re-entrant, which lets this thread go on calling the synthesiser.
        EXPECT_FALSE(synth.waitUntilSoundsMatchRate(50));
    }
    // Hits meanwhile play the sound as it was.
    synth.noteOn(-10, 38, 1.0f);
    EXPECT_EQ(activeVoices().size(), 1u);
    render(256);

    ASSERT_TRUE(synth.waitUntilSoundsMatchRate(10000));
    EXPECT_EQ(sound->getPlaybackRate(), 48000.0);
    EXPECT_NE(playedData(), original);
    EXPECT_EQ(sound->getLastSampleIndex() + 1, static_cast<int>(std::ceil((441000 + 4) * 48000.0 / 44100.0)));
    // The voice that started on the old data plays on.
    render(256);
    // The swap must not pull the data away from a voice in the middle of playing it.
    EXPECT_EQ(activeVoices().size(), 1u);
}

TEST_F(SynthTest, QuickRateChangesEndAtTheLastRate)
{
    auto sound = add(makeConstantSound("snare", 38, 44100));
    // The requests come faster than they need to be finished. The checks look at the final state
    // and leave open which rates in between were computed.
    for (const double rate : {48000.0, 96000.0, 22050.0, 88200.0, 48000.0})
        synth.setPlaybackRate(rate);
    ASSERT_TRUE(synth.waitUntilSoundsMatchRate(10000));
    EXPECT_EQ(sound->getPlaybackRate(), 48000.0);
    EXPECT_EQ(sound->getLastSampleIndex() + 1, static_cast<int>(std::ceil((44100 + 4) * 48000.0 / 44100.0)));
}

namespace
{
// A sound that tells when it is freed.
class TrackedSound : public KadenzoSamplerSound
{
public:
    TrackedSound(juce::AudioFormatReader& reader, bool& freedFlag)
        : KadenzoSamplerSound("tracked", reader, 38, 1, 127), freed(freedFlag)
    {
    }
    // Runs when the last reference is dropped, so the flag shows the moment at which the
    // synthesiser lets go.
    ~TrackedSound() override { freed = true; }

private:
    bool& freed;
};
} // namespace

TEST_F(SynthTest, RemovingAllSoundsSilencesNewHitsButLetsVoicesFinish)
{
    bool freed = false;
    {
        juce::AudioBuffer<float> audio(2, 1000);
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill(audio.getWritePointer(ch), 0.5f, 1000);
        BufferReader reader(audio);
        // The test keeps no reference of its own, so the sound's lifetime is up to the synthesiser
        // and its voices. Reader and buffer end with this scope.
        synth.soundLoaded(new TrackedSound(reader, freed));
    }
    synth.noteOn(-10, 38, 1.0f);
    EXPECT_EQ(activeVoices().size(), 1u);
    synth.removeAllSounds();
    EXPECT_EQ(synth.getNumSounds(), 0);
    synth.noteOn(-10, 38, 1.0f);
    // Still the voice from before the removal: the second hit finds no sound and starts nothing.
    EXPECT_EQ(activeVoices().size(), 1u);
    EXPECT_NE(render(16).getSample(0, 8), 0.0f);

    // The removed sound outlives its last voice, which ends on the audio
    // thread, and is freed when the next sound arrives.
    render(1000);
    // 16 + 1000 frames are more than the sound's 1004, spare samples included, so the voice has
    // run out.
    EXPECT_TRUE(activeVoices().empty());
    // The voice ended while rendering, and memory must not be freed there. The reference is kept
    // until a sound is loaded.
    EXPECT_FALSE(freed);
    add(makeConstantSound("kick", 36, 8));
    EXPECT_TRUE(freed);

    // The list keeps its room: more sounds than the initial room still fit.
    for (int i = 0; i < 600; ++i)
        add(makeConstantSound("tick", 80, 8));
    EXPECT_EQ(synth.getNumSounds(), 601);
}

TEST_F(SynthTest, BlocksRenderWithTheirQueuedHitsWhileAnotherThreadHoldsTheSoundLock)
{
    add(makeConstantSound("snare", 38, 1000));
    test::OfflineAudioIODevice device(44100.0, 128);
    ASSERT_TRUE(device.open({}, {}, 44100.0, 128).isEmpty());
    device.start(&synth);

    // Another thread holds the lock that sounds are loaded and swapped under
    // until the test lets it go.
    std::promise<void> held, release;
    // The promise is fulfilled after the lock is taken, so once the wait below returns the lock is
    // certain to be held.
    std::thread holder(
        [&]
        {
            const juce::ScopedLock sl(synth.getSoundLock());
            held.set_value();
            release.get_future().wait();
        });
    held.get_future().wait();

    // The app's hit and the next block, on a thread of their own.
    juce::AudioBuffer<float> out(2, 0);
    // Run on a separate thread with a future, so that a hit or block stuck on the lock shows up as
    // a timeout instead of hanging the test.
    std::packaged_task<bool()> hitAndBlock(
        [&]
        {
            synth.noteOn(-10, 38, 1.0f);
            return device.pump(1, &out);
        });
    auto done = hitAndBlock.get_future();
    std::thread audio(std::move(hitAndBlock));
    const bool finished = done.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    // Comes before the checks, whatever the outcome. A stuck audio thread ends only after this,
    // and leaving the test with an unjoined std::thread would terminate the process.
    release.set_value();
    holder.join();
    audio.join();

    EXPECT_TRUE(finished) << "the hit or the block waited for the thread that held the lock";
    ASSERT_TRUE(done.get());
    ASSERT_EQ(out.getNumSamples(), 128);
    // A full level on the first and last frames shows that the hit went into this very block and
    // not a later one.
    EXPECT_FLOAT_EQ(out.getSample(0, 0), 0.5f);
    EXPECT_FLOAT_EQ(out.getSample(1, 127), 0.5f);
    device.close();
}

TEST_F(SynthTest, HitsFromTheAppSoundInTheirOrderFromTheStartOfTheNextBlock)
{
    // The three levels differ and add up to 0.7, so one output sample tells which sounds are
    // playing and how loud.
    add(makeConstantSound("open", 46, 44100, 0.1f));
    add(makeConstantSound("closed", 42, 44100, 0.2f));
    add(makeConstantSound("snare", 38, 44100, 0.4f));
    struct Case
    {
        const char* what;
        std::vector<int> notes;
        bool openChoked;
    };
    const Case cases[] = {{"open then closed: the closed hit chokes the open one", {46, 38, 42}, true},
                          {"closed then open: the open one rings", {42, 38, 46}, false}};
    for (const auto& c : cases)
    {
        synth.allNotesOff(0, false);
        render(16);
        for (const int note : c.notes)
            synth.noteOn(-10, note, 1.0f);
        const auto out = render(128);
        // Every hit starts on the block's first sample.
        EXPECT_NEAR(out.getSample(0, 0), 0.7f, 1.0e-4f) << c.what;
        // Over 128 frames the fade brings 0.1 down to about 0.0938, for a sum near 0.694 instead
        // of 0.7. A single fade step is 0.00005, which the tolerance covers.
        const float openAtEnd = c.openChoked ? 0.1f * std::pow(0.9995f, 128.0f) : 0.1f;
        EXPECT_NEAR(out.getSample(0, 127), 0.6f + openAtEnd, 1.0e-4f) << c.what;
    }
}

// Metronome clicks come from the audio thread for frames of the next block:
// each sounds from its own frame, one past the block's end in the block
// after, and those handed over before the metronome stopped not at all.
TEST_F(SynthTest, MetronomeClicksSoundFromTheirOwnFrame)
{
    add(makeConstantSound("click", 75, 44100, 0.25f));
    add(makeConstantSound("high click", 76, 44100, 0.5f));
    synth.setMetronomeGain(1.0f);
    render(16);

    // Handed over later frame first, so the clicks must be placed by frame and not by arrival.
    // Frame 200 falls in the second block, at 200 - 128 = 72.
    synth.metronomeClick(-12, 76, 1.0f, 200);
    synth.metronomeClick(-12, 75, 1.0f, 40);
    const auto first = render(128);
    EXPECT_EQ(first.getSample(0, 39), 0.0f);
    EXPECT_FLOAT_EQ(first.getSample(0, 40), 0.25f);
    EXPECT_FLOAT_EQ(first.getSample(1, 127), 0.25f);
    const auto second = render(128);
    EXPECT_FLOAT_EQ(second.getSample(0, 71), 0.25f);
    // The low click is still ringing, so the sum is 0.25 + 0.5.
    EXPECT_FLOAT_EQ(second.getSample(0, 72), 0.75f);

    synth.allNotesOff(0, false);
    render(16);
    synth.metronomeClick(-12, 76, 1.0f, 10);
    synth.metronomeClick(-12, 76, 1.0f, 300);
    // Drops both waiting clicks, the one in the next block and the one at frame 300. The click
    // handed over after it still sounds.
    synth.metronomeStopped();
    synth.metronomeClick(-12, 75, 1.0f, 20);
    const auto afterStop = render(128);
    EXPECT_EQ(afterStop.getSample(0, 19), 0.0f);
    EXPECT_FLOAT_EQ(afterStop.getSample(0, 20), 0.25f);
    const auto later = render(256);
    // These are frames 128 to 383, which include 300. A high click left over would raise the peak
    // to 0.75.
    EXPECT_FLOAT_EQ(later.getMagnitude(0, 256), 0.25f);
}

TEST(KadenzoSamplerSound, ResampledCopyKeepsPitchAndTiming)
{
    // 1 kHz at 44.1 kHz, played at 48 kHz and 96 kHz: still 1 kHz, not delayed.
    const float w = 2.0f * juce::MathConstants<float>::pi * 1000.0f;
    auto sound = makeSound("sine", 38, 1, 127, 1, 4410,
                           [w](int, int i) { return std::sin(w * static_cast<float>(i) / 44100.0f); });
    for (const double rate : {48000.0, 96000.0, 22050.0})
    {
        const auto data = sound->makePlaybackData(rate);
        ASSERT_NE(data, nullptr);
        float worst = 0.0f;
        // The first eight frames and those after 0.09 s are left out, so the edges of the
        // recording do not enter into it. Frame j is compared with the sine at j / rate seconds.
        // At 48 kHz a delay of one frame would cause an error of up to 0.13, far above the limit
        // of 0.002.
        for (int j = 8; j < static_cast<int>(0.09 * rate); ++j)
            worst =
                std::max(worst, std::abs(data->getSample(0, j) - std::sin(w * static_cast<float>(j / rate))));
        EXPECT_LT(worst, 2.0e-3f) << rate;
    }
    // At the recording's own rate, the recording itself.
    const auto own = sound->makePlaybackData(44100.0);
    ASSERT_NE(own, nullptr);
    // The same address, so no copy was made.
    EXPECT_EQ(own->getReadPointer(0), sound->getRecording().channels[0]);
}

// A synthesiser that never listened to the devices leaves the process's
// device handler unmade when it goes: making it then would start its port
// threads while the process may be ending.
TEST(SynthLifetime, OneNeverInitialisedLeavesTheDeviceHandlerUnmade)
{
    // In this style the child process starts the test program afresh instead of continuing a copy
    // of this one, so a device handler made by an earlier test is not there to spoil the check.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The inner scope destroys the synthesiser before the question is asked, and the answer
    // travels as the exit code. _Exit ends the process without running static destructors, so
    // nothing made or torn down at exit can affect it.
    EXPECT_EXIT(
        {
            {
                KadenzoSynth synth;
            }
            std::_Exit(MidiDeviceHandler::instanceExists() ? 1 : 0);
        },
        testing::ExitedWithCode(0), "");
}
