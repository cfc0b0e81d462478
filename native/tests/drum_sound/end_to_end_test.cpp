// The library on the paced output: a kit loaded through the exports sounds
// when a pad is hit.
#include "interface/interface_state.h"
#include "interface/user_action_handler.h"
#include "jack_server.h"
#include "standard_kit.h"
#include "support/event_recorder.h"
#include "test_sounds.h"

#include <gtest/gtest.h>

#include <thread>

using namespace kadenzo;
using namespace kadenzo::test;
using namespace std::chrono_literals;

// These declarations must match the library's exports by hand: C linkage carries no parameter
// types, so the linker would accept a wrong signature.
extern "C" int64_t InitializeLumoApi(const LumoApi*);
extern "C" void SetLumoApiMessagePort(int64_t);
extern "C" void loadInstruments(const char*);
extern "C" void playNote(int);

namespace
{
// Runs fn on the message thread and blocks until its result is there. The wait keeps the captured
// references valid. It must not be called from the message thread, which would then wait for
// itself, and fn has to return a value, which is why some callers return a plain true.
template <typename Fn> auto onMessageThread(Fn&& fn)
{
    std::promise<decltype(fn())> result;
    juce::MessageManager::callAsync([&] { result.set_value(fn()); });
    return result.get_future().get();
}

bool isProgress(const RecordedEvent& e, double value)
{
    // An exact comparison works for the final value 1.0, which marks the end of a load.
    return e.name == "handleDrumkitLoaded" && e.values.size() == 1 && e.values[0].asDouble == value;
}
} // namespace

TEST(DrumSoundEndToEnd, StandardKitThenPadHitGivesASnareOnset)
{
    ASSERT_EQ(InitializeLumoApi(EventRecorder::instance().api()), 0);
    SetLumoApiMessagePort(21);
    // The controller is read only after this event, since set-up goes on after the port is set.
    ASSERT_TRUE(EventRecorder::instance().waitForName("setupComplete"));
    auto& controller = *interfaceState().controller.load();
    auto* device = controller.getDeviceManager()->getCurrentAudioDevice();
    ASSERT_NE(device, nullptr) << missingJackServerMessage();

    const auto list = instrumentList(SampleLibrary::standard);
    loadInstruments(list.c_str());
    ASSERT_TRUE(
        EventRecorder::instance().waitFor([](const RecordedEvent& e) { return isProgress(e, 1.0); }, 60s));
    // One progress event for each of the library's 244 recordings.
    EXPECT_EQ(EventRecorder::instance().eventsNamed("handleDrumkitLoaded").size(), 244u);

    // Record what the synthesiser renders on the device.
    auto* recorder = controller.getSynth()->getRecorder();
    // createTempFile only picks an unused path; the directory is made in the next step.
    const auto folder = juce::File::createTempFile("kadenzo-drum-sound");
    ASSERT_TRUE(folder.createDirectory());
    recorder->setFolder(folder);
    // The device's own rate turns all the durations below into sample counts.
    const double rate = device->getCurrentSampleRate();
    ASSERT_TRUE(onMessageThread([&] { return recorder->prepare(rate); }));
    onMessageThread(
        [&]
        {
            recorder->start();
            return true;
        });

    // Paced by the server: wait for samples, not for time.
    const auto waitForSamples = [&](juce::int64 count)
    {
        // Polls at most 3000 times 5 ms, about 15 s, so a stalled output ends the wait and the
        // test fails instead of hanging.
        for (int i = 0; i < 3000 && recorder->getSamplesRecorded() < count; ++i)
            std::this_thread::sleep_for(5ms);
        return recorder->getSamplesRecorded() >= count;
    };
    // Records a stretch before the hit, 8820 samples at 44.1 kHz, which the onset check later
    // needs as silence.
    ASSERT_TRUE(waitForSamples(static_cast<juce::int64>(rate * 0.2))) << "the output stalled";
    // Drops the loading events, so the check for handleNoteOn covers just this hit.
    EventRecorder::instance().clear();
    // Read before playNote, so the count cannot already include part of the hit.
    const auto beforeHit = recorder->getSamplesRecorded();
    playNote(38);
    // The hit and the 0.6 s after it.
    ASSERT_TRUE(waitForSamples(beforeHit + static_cast<juce::int64>(rate * 0.6))) << "the output stalled";
    const auto path = onMessageThread([&] { return recorder->stop(); });
    ASSERT_TRUE(path.isNotEmpty());
    EXPECT_TRUE(EventRecorder::instance().eventsNamed("handleNoteOn").empty());

    juce::WavAudioFormat wav;
    // release() hands the stream to the reader, which then owns it.
    std::unique_ptr<juce::AudioFormatReader> reader(
        wav.createReaderFor(juce::File(path).createInputStream().release(), true));
    ASSERT_NE(reader, nullptr);
    juce::AudioBuffer<float> audio(static_cast<int>(reader->numChannels),
                                   static_cast<int>(reader->lengthInSamples));
    reader->read(&audio, 0, audio.getNumSamples(), 0, true, true);
    // The samples are in memory by now, and deleting here leaves no folder behind when a check
    // below ends the test.
    folder.deleteRecursively();

    int onset = -1;
    // Takes the first left-channel sample above 0.01. The hit came no earlier than 0.2 s into the
    // recording, so an onset in the first 0.1 s would be sound that was there before it.
    for (int i = 0; i < audio.getNumSamples() && onset < 0; ++i)
        if (std::abs(audio.getSample(0, i)) > 0.01f)
            onset = i;
    ASSERT_GE(onset, 0) << "no onset in " << audio.getNumSamples() << " samples";
    // Silence before the hit, a snare after it: loud at first, then decaying.
    EXPECT_GT(onset, static_cast<int>(rate * 0.1));
    // 441 samples at 44.1 kHz. The attack is the peak of the first 50 ms; the window from 300 to
    // 400 ms after the onset must stay below half of it.
    const int tenMs = static_cast<int>(rate * 0.01);
    const float attack = audio.getMagnitude(0, onset, tenMs * 5);
    EXPECT_GT(attack, 0.05f);
    // Keeps the decay window inside the recording.
    ASSERT_LT(onset + tenMs * 40, audio.getNumSamples());
    EXPECT_LT(audio.getMagnitude(0, onset + tenMs * 30, tenMs * 10), attack * 0.5f);
}

TEST(DrumSoundEndToEnd, KitOperationsReachTheSynthesiser)
{
    // Start-up is repeated, so this test does not depend on the one before it.
    ASSERT_EQ(InitializeLumoApi(EventRecorder::instance().api()), 0);
    SetLumoApiMessagePort(21);
    ASSERT_TRUE(EventRecorder::instance().waitForName("setupComplete"));
    auto& controller = *interfaceState().controller.load();
    auto* synth = controller.getSynth();

    // Pad hits: metronome notes on the metronome channel, the rest on the
    // pads' channel, both without a note event. The sounds (silent, a second
    // long) keep their voices busy while the test looks for them.
    onMessageThread(
        [&]
        {
            // Clears any kit still loaded, leaving one known sound for each of the three notes.
            synth->removeAllSounds();
            for (int note : {38, 76, 75})
            {
                juce::AudioBuffer<float> silence(2, 44100);
                silence.clear();
                test::BufferReader reader(silence);
                synth->soundLoaded(new KadenzoSamplerSound("t", reader, note, 1, 127));
            }
            return true;
        });
    struct Case
    {
        int note, channel;
    };
    for (const auto& c : {Case{38, 10}, Case{76, 12}, Case{75, 12}})
    {
        // Cleared for each note, so a note event from an earlier hit cannot fail this case.
        EventRecorder::instance().clear();
        onMessageThread(
            [&]
            {
                controller.playNote(c.note);
                return true;
            });
        // The hit starts with the audio thread's next block.
        const auto playing = [&]
        {
            for (int i = 0; i < synth->getNumVoices(); ++i)
                if (auto* v = synth->getVoice(i);
                    v->getCurrentlyPlayingNote() == c.note && v->isPlayingChannel(c.channel))
                    return true;
            return false;
        };
        // Gives the audio thread up to five seconds. The condition is then checked afresh, so a
        // hit that arrives at the deadline still counts.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!playing() && std::chrono::steady_clock::now() < end)
            std::this_thread::yield();
        EXPECT_TRUE(playing()) << c.note;
        EXPECT_TRUE(EventRecorder::instance().eventsNamed("handleNoteOn").empty());
    }

    // Assignment lists: replaced as a whole; invalid text empties the list.
    struct AssignmentCase
    {
        const char* json;
        int note, expected;
    };
    // The rows run in order against one synthesiser. Part 12 turns note 60 into 36, and the second
    // row gets 60 back because the first list is gone. An entry without a part or without a note
    // changes nothing. The last row asks for 61, which the row before had mapped to 38, so it
    // shows that invalid text discards that mapping.
    const AssignmentCase cases[] = {
        {R"([{"device_name":"Kit","assignment_part_id":12,"midi_note":60}])", 60, 36},
        {R"([{"device_name":"Kit","midi_note":60}])", 60, 60},
        {R"([{"device_name":"Kit","assignment_part_id":12}])", 12, 12},
        {"[]", 60, 60},
        {R"([{"assignment_part_id":11,"midi_note":61}])", 61, 38},
        {"not json", 61, 61},
    };
    for (const auto& c : cases)
    {
        // Setting the list and asking for the note happen in one call on the message thread, so no
        // other message comes in between.
        const int remapped = onMessageThread(
            [&]
            {
                controller.sendDrumKitAssignment(c.json);
                return synth->remapNote(c.note);
            });
        EXPECT_EQ(remapped, c.expected) << c.json;
    }

    // Learn steps; 0 is the same as stopping.
    EXPECT_EQ(onMessageThread(
                  [&]
                  {
                      // While a learn step is active, another note comes out as the step's note:
                      // 60 becomes 44.
                      controller.sendAssignmentStarted(44);
                      return synth->remapNote(60);
                  }),
              44);
    EXPECT_EQ(onMessageThread(
                  [&]
                  {
                      controller.sendAssignmentStopped();
                      // Unchanged again, as the last assignment case left the list empty.
                      return synth->remapNote(60);
                  }),
              60);
    EXPECT_EQ(onMessageThread(
                  [&]
                  {
                      // Taken as a learn step, 0 would turn note 60 into note 0.
                      controller.sendAssignmentStarted(0);
                      return synth->remapNote(60);
                  }),
              60);
}
