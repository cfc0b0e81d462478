// Recording the drum output to WAV through the controller.
#include "drum_sound/test_sounds.h"
#include "songs/controller_rig.h"
#include "songs/song_fixtures.h"
#include "support/wait_until.h"

#include <dirent.h>
#include <fstream>
#include <thread>

using namespace kadenzo;
using namespace kadenzo::test;
using namespace std::chrono_literals;

namespace
{
class Recording : public ControllerTest
{
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        // A folder name not yet in use lets each test start without earlier recordings, which the
        // exact file names expected below depend on. Nothing here creates the folder.
        folder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                     .getNonexistentChildFile("kadenzo-recordings", "", false);
        run([this](UserActionHandler& c) { c.getRecorder()->setFolder(folder); });
    }
    void TearDown() override { folder.deleteRecursively(); }

    // Makes one recording and returns the path reported for it. `during` runs once recording has
    // started, and `length` is then rendered on the offline device, so 400ms gives 0.4 s of audio.
    std::string record(const std::function<void(UserActionHandler&)>& during,
                       std::chrono::milliseconds length)
    {
        // Otherwise the wait below could be met by the report of an earlier recording.
        EventRecorder::instance().clear();
        run([](UserActionHandler& c) { c.prepareRecording(); });
        run([](UserActionHandler& c) { c.startRecording(); });
        run(during);
        render(std::chrono::duration<double>(length).count());
        run([](UserActionHandler& c) { c.stopRecording(); });
        const auto event = EventRecorder::instance().waitForName("stoppedAudioRecording");
        EXPECT_TRUE(event);
        return event ? event->values[0].asString : std::string("<none>");
    }

    juce::File folder;
};

// Threads of this process with the given name.
int threadsNamed(const std::string& name)
{
    int count = 0;
    if (DIR* tasks = opendir("/proc/self/task"))
    {
        while (const dirent* task = readdir(tasks))
        {
            // Linux keeps at most 15 characters of a thread's name, so a longer one would never
            // match; "kadenzo-record" has 14. A thread that ends before its file is read is not
            // counted.
            std::ifstream comm(std::string("/proc/self/task/") + task->d_name + "/comm");
            std::string line;
            if (std::getline(comm, line) && line == name)
                ++count;
        }
        closedir(tasks);
    }
    return count;
}

} // namespace

TEST_F(Recording, HoldsAPadHitAndNoBackingTrack)
{
    ASSERT_TRUE(hasAudio());
    controller().getSynth()->addSound(makeConstantSound("test-snare", 38, 4410, 0.5f));
    // The sine peaks at 0.25 and the pad's sound is a constant 0.5, so a threshold of 0.3 tells
    // them apart.
    const auto track = mp3Bytes(2.0, 44100, 0.25f);
    ASSERT_FALSE(track->empty());
    run([&](UserActionHandler& c) { c.sendMusicFiles(copyBytes(nullptr, 0), track, 0); });
    // Without a loaded track, its absence from the recording would prove nothing.
    ASSERT_TRUE(controller().getMusicHandler()->waitUntilLoaded(10000));

    const auto path = record(
        [](UserActionHandler& c)
        {
            c.playSong();
            c.playNote(38);
        },
        400ms);
    run([](UserActionHandler& c) { c.stopSong(); });

    const juce::File file(path);
    EXPECT_EQ(file.getFileName(), "Recording.wav");
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader(
        wav.createReaderFor(new juce::FileInputStream(file), true));
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->numChannels, 1u);
    EXPECT_EQ(reader->bitsPerSample, 16u);
    EXPECT_EQ(reader->sampleRate,
              controller().getDeviceManager()->getCurrentAudioDevice()->getCurrentSampleRate());
    juce::AudioBuffer<float> audio(1, (int)reader->lengthInSamples);
    reader->read(&audio, 0, audio.getNumSamples(), 0, true, false);

    int hit = 0, other = 0;
    for (int i = 0; i < audio.getNumSamples(); ++i)
    {
        const auto v = std::abs(audio.getSample(0, i));
        // At 44100 Hz, 400 ms is 17640 samples, and a sine of 0.25 is above 0.01 in about 97 of
        // 100. Mixed in, it would far exceed the 50 allowed below, which leave room for the edges
        // of the hit.
        if (v > 0.3f)
            ++hit;
        else if (v > 0.01f)
            ++other; // the sine of the backing track would land here
    }
    EXPECT_GT(hit, 2000);
    EXPECT_LT(other, 50);
}

TEST_F(Recording, TwoRecordingsGetTwoNamesAndStopWhileIdleRepeatsThePath)
{
    const auto first = record([](UserActionHandler&) {}, 50ms);
    const auto second = record([](UserActionHandler&) {}, 50ms);
    EXPECT_EQ(juce::File(first).getFileName(), "Recording.wav");
    EXPECT_EQ(juce::File(second).getFileName(), "Recording(2).wav");
    EXPECT_TRUE(juce::File(second).existsAsFile());

    EventRecorder::instance().clear();
    run([](UserActionHandler& c) { c.stopRecording(); });
    // Checked without a wait: an idle stop has to report within its own operation.
    ASSERT_EQ(named("stoppedAudioRecording").size(), 1u);
    EXPECT_EQ(named("stoppedAudioRecording")[0].values[0].asString, second);
}

TEST_F(Recording, FileThatCannotBeCreatedReportsAnEmptyPath)
{
    // No folder can be made under /proc, whatever the user's rights.
    run([](UserActionHandler& c) { c.getRecorder()->setFolder(juce::File("/proc/kadenzo-no-such-folder")); });
    EXPECT_EQ(record([](UserActionHandler&) {}, 20ms), "");
}

// An idle writing thread wakes twice a second: it runs only while a file is open.
TEST_F(Recording, TheWritingThreadRunsOnlyWhileAFileIsOpen)
{
    EXPECT_EQ(threadsNamed("kadenzo-record"), 0);
    run([](UserActionHandler& c) { c.prepareRecording(); });
    run([](UserActionHandler& c) { c.startRecording(); });
    // The writing thread names itself once it runs, a moment after it starts.
    EXPECT_TRUE(waitUntil([] { return threadsNamed("kadenzo-record") == 1; }));
    run([](UserActionHandler& c) { c.stopRecording(); });
    EXPECT_TRUE(EventRecorder::instance().waitForName("stoppedAudioRecording"));
    // No wait here either: the thread must have ended by the time the stop is reported.
    EXPECT_EQ(threadsNamed("kadenzo-record"), 0);
}
