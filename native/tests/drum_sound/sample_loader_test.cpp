// The sample loader: progress per list element, the metronome clicks after
// every list, newer lists taking over, and the decoded sound of one entry
// played through the synthesiser.
#include "audio/embedded_samples.h"
#include "audio/kadenzo_synth.h"
#include "audio/sample_loader.h"
#include "samples/sample_catalogue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace kadenzo;
using namespace std::chrono_literals;

namespace
{
// Drives a loader with three decoding threads and records what it hands over. Lists are built as
// JSON, queued with addRequest, and come back as sounds and progress values that tests read once
// the loader is idle. The listener can also hold chosen entries inside prepareSound: heldReached
// tells the test that a thread is waiting there, release lets it go, and othersPrepared counts the
// sounds that passed freely. That pins down an order of decoding which would otherwise depend on
// timing. The last test adds a synthesiser as a second listener and compares its output with a
// separate decode.
class RecordingListener : public SampleLoader::Listener
{
public:
    // Decoding threads call this several at once; those with a held entry
    // id wait for the release.
    void prepareSound(KadenzoSamplerSound& sound) override
    {
        const int id = sound.getIdentifier().getIntValue();
        // A click's identifier is text and reads as 0, so clicks are not held. The upper bound
        // keeps the shift within the 32 bits of the mask; with heldIds at 1 << 1, entry 1 waits
        // and entry 2 passes.
        if (id > 0 && id < 32 && ((heldIds.load() >> id) & 1u) != 0)
        {
            heldReached.signal();
            // Signalled before waiting, so the test knows that the thread is here. The limit of
            // five seconds keeps a failed test from hanging the decoding threads.
            release.wait(5000);
            return;
        }
        ++othersPrepared;
    }
    void soundLoaded(KadenzoSamplerSound::Ptr sound) override
    {
        const juce::ScopedLock sl(lock);
        sounds.add(sound);
    }
    void drumKitLoaded(double value) override
    {
        const juce::ScopedLock sl(lock);
        progress.push_back(value);
    }
    void loaderMessage(const juce::String&) override {}

    size_t progressCount()
    {
        // This is polled while the loader is still handing over, so it needs the lock that the
        // tests' direct reads do without.
        const juce::ScopedLock sl(lock);
        return progress.size();
    }

    juce::CriticalSection lock;
    juce::ReferenceCountedArray<KadenzoSamplerSound> sounds;
    std::vector<double> progress;
    std::atomic<juce::uint32> heldIds{0}; // bit n: entry id n
    std::atomic<int> othersPrepared{0};
    // heldReached resets itself after one wait. release is reset by hand: once signalled it lets
    // through whichever held threads arrive, until a test resets it.
    juce::WaitableEvent heldReached, release{true};
};

juce::String entry(int id, const std::string& name, int note, int low = 1, int high = 127)
{
    return juce::String::formatted("{\"id\":%d,\"velocity_min\":%d,\"velocity_max\":%d,\"sound_file\":\"", id,
                                   low, high) +
           juce::String(name) + juce::String::formatted("\",\"library_id\":1,\"midi_note\":%d}", note);
}

juce::String list(std::initializer_list<juce::String> entries)
{
    return "[" + juce::StringArray(entries).joinIntoString(",") + "]";
}

const std::string kick = "SampleLibraries_Standard_Kick_Kick_15_hard_flac";
const std::string snare = "SampleLibraries_Standard_Snare_Snare_01_xsoft_flac";
const std::string crash = "SampleLibraries_Standard_Crash_1_Crash_1_1_xsft_flac";

class SampleLoaderTest : public ::testing::Test
{
protected:
    void SetUp() override { loader.addListener(&listener); }

    // Polls the condition until it holds, for at most five seconds.
    template <typename Condition> static bool waitFor(Condition&& condition)
    {
        // The condition is evaluated once more after the loop, so one that comes true during the
        // last sleep still counts.
        for (int i = 0; i < 5000 && !condition(); ++i)
            std::this_thread::sleep_for(1ms);
        return condition();
    }

    void waitUntilIdle()
    {
        // An ended loader thread is the sign that the queued lists are finished, and notes() and
        // identifiers() rely on it when they read the sounds unlocked.
        ASSERT_TRUE(waitFor([this] { return !loader.isThreadRunning(); }));
    }

    std::vector<int> notes()
    {
        std::vector<int> result;
        for (auto* s : listener.sounds)
            result.push_back(s->getNote());
        return result;
    }

    std::vector<juce::String> identifiers()
    {
        std::vector<juce::String> result;
        for (auto* s : listener.sounds)
            result.push_back(s->getIdentifier());
        return result;
    }

    // Declared before the loader and therefore destroyed after it, so the loader's threads cannot
    // outlive the listener they call.
    RecordingListener listener;
    // More than one decoding thread on any machine, so that sounds finish
    // out of the list's order.
    SampleLoader loader{3};
};
} // namespace

TEST_F(SampleLoaderTest, ReportsProgressPerElementThenAddsTheTwoClicks)
{
    struct Case
    {
        const char* what;
        juce::String json;
        std::vector<double> progress;
        std::vector<int> notes;
    };
    // Element i of n reports i / (n - 1), so three give 0.0, 0.5 and 1.0, and a single one gives
    // 1.0. A skipped entry still takes its step: a kick and an unknown name report 0.0 and 1.0 but
    // add one sound. Notes 75 and 76 at the end are the clicks.
    const Case cases[] = {
        {"three entries",
         list({entry(1, kick, 36), entry(2, snare, 38), entry(3, crash, 49)}),
         {0.0, 0.5, 1.0},
         {36, 38, 49, 75, 76}},
        {"one entry reports 1.0 once", list({entry(1, snare, 38)}), {1.0}, {38, 75, 76}},
        {"empty list: only the clicks, no progress", "[]", {}, {75, 76}},
        {"not an array counts as empty", "{\"sound_file\": 1}", {}, {75, 76}},
        {"unknown names are skipped with progress",
         list({entry(1, "Nope_flac", 38), entry(2, "", 38), entry(3, "metronome", 75)}),
         {0.0, 0.5, 1.0},
         {75, 76}},
        {"one unknown among known",
         list({entry(1, kick, 36), entry(2, "Nope_flac", 38)}),
         {0.0, 1.0},
         {36, 75, 76}},
    };
    for (const auto& c : cases)
    {
        // Loader and listener are shared by the cases, so the previous results must go first.
        listener.sounds.clear();
        listener.progress.clear();
        loader.addRequest(c.json);
        waitUntilIdle();
        EXPECT_EQ(listener.progress, c.progress) << c.what;
        EXPECT_EQ(notes(), c.notes) << c.what;
    }

    const auto* click = listener.sounds.getLast().get();
    EXPECT_EQ(click->getIdentifier(), "metronome");
    EXPECT_EQ(click->getVelocityMin(), 1);
    EXPECT_EQ(click->getVelocityMax(), 127);
}

TEST_F(SampleLoaderTest, EntriesKeepTheirFieldsAndShareOnlyTheDecodedContent)
{
    loader.addRequest(list({entry(7, snare, 38, 1, 32), entry(8, snare, 40, 33, 64)}));
    waitUntilIdle();
    ASSERT_EQ(listener.sounds.size(), 4);
    auto* a = listener.sounds[0].get();
    auto* b = listener.sounds[1].get();
    EXPECT_EQ(a->getIdentifier(), "7");
    EXPECT_EQ(b->getIdentifier(), "8");
    EXPECT_EQ(a->getNote(), 38);
    EXPECT_EQ(b->getNote(), 40);
    EXPECT_EQ(a->getVelocityMax(), 32);
    EXPECT_EQ(b->getVelocityMin(), 33);
    EXPECT_TRUE(a->appliesToNote(38));
    EXPECT_FALSE(a->appliesToNote(40));
    const auto audioA = a->getRecording(), audioB = b->getRecording();
    ASSERT_EQ(audioA.numChannels, 2);
    ASSERT_EQ(audioB.numChannels, 2);
    ASSERT_EQ(audioA.numFrames, audioB.numFrames);
    // Fatal checks, so a difference stops at its first sample instead of reporting thousands.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < audioA.numFrames + 4; ++i)
            ASSERT_EQ(audioA.channels[size_t(ch)][i], audioB.channels[size_t(ch)][i]);
}

TEST_F(SampleLoaderTest, HandsSoundsAndProgressOverInTheListsOrderWhateverOrderTheyDecodeIn)
{
    // The first element is held until every other one is decoded.
    listener.heldIds = 1u << 1;
    loader.addRequest(list({entry(1, crash, 49), entry(2, kick, 36), entry(3, snare, 38), entry(4, kick, 35),
                            entry(5, snare, 40)}));
    ASSERT_TRUE(listener.heldReached.wait(5000));
    ASSERT_TRUE(waitFor([&] { return listener.othersPrepared == 6; })); // four elements and the clicks
    // Six sounds are ready, yet nothing has been reported: finished elements wait behind the
    // unfinished first one.
    EXPECT_EQ(listener.progressCount(), 0u);
    listener.release.signal();
    waitUntilIdle();

    EXPECT_EQ(identifiers(), (std::vector<juce::String>{"1", "2", "3", "4", "5", "metronome", "metronome"}));
    EXPECT_EQ(notes(), (std::vector<int>{49, 36, 38, 35, 40, 75, 76}));
    EXPECT_EQ(listener.progress, (std::vector<double>{0.0, 0.25, 0.5, 0.75, 1.0}));
}

TEST_F(SampleLoaderTest, NewerListAbandonsTheCurrentOneAtItsNextElement)
{
    struct Case
    {
        const char* what;
        juce::uint32 held;
        std::vector<double> progress;
        std::vector<int> notes;
    };
    // Both lists of expectations end with the third list's own values, 0.0 and 1.0 with notes 38
    // and 57. The second case starts with one more 0.0 and note 36, for the kick that was handed
    // over before the newer lists came.
    const Case cases[] = {
        {"while its first element decodes", 1u << 1, {0.0, 1.0}, {38, 57, 75, 76}},
        {"after its first element", 1u << 2, {0.0, 0.0, 1.0}, {36, 38, 57, 75, 76}},
    };
    for (const auto& c : cases)
    {
        listener.sounds.clear();
        listener.progress.clear();
        // The second list's first element is held too: it hands nothing
        // over before the third list comes, whenever it starts.
        listener.heldIds = c.held | 1u << 4;
        // Entry 4 may have signalled this in the previous round with nobody waiting for it, and
        // release is still set from then. Without both resets the next round would not stop at its
        // held element.
        listener.heldReached.reset();
        listener.release.reset();
        loader.addRequest(list({entry(1, kick, 36), entry(2, snare, 38), entry(3, crash, 49)}));
        ASSERT_TRUE(listener.heldReached.wait(5000)) << c.what;
        // What comes before the held element has been handed over.
        const auto before = c.progress.size() - 2;
        // The newer lists must not come earlier than this, or the first element of the second case
        // could be abandoned too.
        ASSERT_TRUE(waitFor([&] { return listener.progressCount() == before; })) << c.what;

        // Two more lists arrive while the held element decodes.
        loader.addRequest(list({entry(4, kick, 36), entry(5, kick, 35)}));
        loader.addRequest(list({entry(6, snare, 38), entry(7, crash, 57)}));
        listener.release.signal();
        waitUntilIdle();

        // Only the newest list adds sounds and clicks and reports progress.
        EXPECT_EQ(listener.progress, c.progress) << c.what;
        EXPECT_EQ(notes(), c.notes) << c.what;
    }
}

TEST_F(SampleLoaderTest, OneEntryListPlaysExactlySevenTenthsOfTheDecodedSample)
{
    KadenzoSynth synth;
    synth.initialise();
    loader.addListener(&synth);
    loader.addRequest(list({entry(19, snare, 38)}));
    waitUntilIdle();
    // The snare and the two clicks.
    ASSERT_EQ(synth.getNumSounds(), 3);

    // Decode the embedded stream on its own for the reference.
    int size = 0;
    const void* data = findEmbeddedSample(snare.c_str(), size);
    juce::FlacAudioFormat flac;
    std::unique_ptr<juce::AudioFormatReader> reader(
        flac.createReaderFor(new juce::MemoryInputStream(data, static_cast<size_t>(size), false), true));
    ASSERT_NE(reader, nullptr);
    const int frames = static_cast<int>(reader->lengthInSamples);
    juce::AudioBuffer<float> reference(2, frames + 4);
    // A new buffer's contents are undefined, and the four frames behind the decoded ones have to
    // be silent for the comparison.
    reference.clear();
    reader->read(&reference, 0, frames, 0, true, true);

    synth.noteOn(-10, 38, 0.7f);
    const int total = frames + 4;
    // The extra 256 frames show what follows the end of the sound.
    juce::AudioBuffer<float> out(2, total + 256);
    synth.renderBlock(out);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < total; ++i)
            ASSERT_EQ(out.getSample(ch, i), reference.getSample(ch, i) * 0.7f) << ch << ":" << i;
    // Guards against a comparison of silence with silence, which the loop above would accept.
    EXPECT_GT(out.getMagnitude(0, frames), 0.0f);

    // The voice held for exactly the sound's buffer and is free again.
    for (int i = 0; i < synth.getNumVoices(); ++i)
        EXPECT_FALSE(synth.getVoice(i)->isVoiceActive());
    for (int i = total; i < out.getNumSamples(); ++i)
        ASSERT_EQ(out.getSample(0, i), 0.0f);
}
