// Song operations against the controller on the offline audio device.
#include "songs/controller_rig.h"
#include "songs/song_fixtures.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

using namespace kadenzo;
using namespace kadenzo::test;
using namespace std::chrono_literals;

namespace
{
const SharedBytes& fourSecondTrack()
{
    static const auto bytes = mp3Bytes(4.0);
    return bytes;
}

class SongOperations : public ControllerTest
{
protected:
    // Loads the instrumentals and waits for the report of the new track.
    void load(int preview = 0)
    {
        ASSERT_FALSE(fourSecondTrack()->empty()) << "lame did not encode the fixture";
        run([&](UserActionHandler& c)
            { c.sendMusicFiles(copyBytes(nullptr, 0), fourSecondTrack(), preview); });
        ASSERT_TRUE(controller().getMusicHandler()->waitUntilLoaded(10000));
        ASSERT_TRUE(EventRecorder::instance().waitForName("musicTimeUpdated"));
    }
    static double instrumentalsGain()
    {
        return withMusic([](MusicHandler& m)
                         { return m.getInstrumentals() ? m.getInstrumentals()->getGain() : -1.0; });
    }
    static double position()
    {
        return withMusic(
            [](MusicHandler& m)
            { return m.getInstrumentals() ? m.getInstrumentals()->getPositionSeconds() : -1.0; });
    }
    // The song fades read this clock, moved by the test; the fade's timer
    // still ticks on the message thread and takes every step that is due.
    static std::atomic<double>& fadeNow()
    {
        static std::atomic<double> now{0};
        return now;
    }
    static void useFadeClock()
    {
        fadeNow() = 0;
        run([](UserActionHandler& c) { c.getSongFade().setClock([] { return fadeNow().load(); }); });
    }
    void TearDown() override
    {
        run([](UserActionHandler& c) { c.getSongFade().setClock(&GainFade::systemClockMs); });
    }
    // Waits for the instrumentals to reach `gain` (-1: gone).
    static bool awaitGain(double gain)
    {
        const auto end = std::chrono::steady_clock::now() + 10s;
        while (std::abs(instrumentalsGain() - gain) > 1e-6)
        {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }
};
} // namespace

TEST_F(SongOperations, MidiFileStreamsTheSongDataInItsFixedOrder)
{
    juce::MidiMessageSequence conductor, drums;
    conductor.addEvent(at(juce::MidiMessage::tempoMetaEvent(500000), 0));
    conductor.addEvent(at(juce::MidiMessage::timeSignatureMetaEvent(4, 4), 0));
    conductor.addEvent(at(juce::MidiMessage::tempoMetaEvent(400000), 1920));
    drums.addEvent(at(juce::MidiMessage::noteOn(10, 36, (juce::uint8)100), 0));
    drums.addEvent(at(juce::MidiMessage::noteOff(10, 36), 240));
    drums.addEvent(at(juce::MidiMessage::noteOn(10, 38, (juce::uint8)90), 480));
    drums.addEvent(at(juce::MidiMessage::noteOff(10, 38), 720));
    const auto file = midiFileBytes({conductor, drums});

    run([&](UserActionHandler& c) { c.sendMidiFile(file); });
    ASSERT_TRUE(EventRecorder::instance().waitForName("sentAllMidi"));
    const auto events = EventRecorder::instance().events();
    std::vector<std::string> names;
    for (const auto& e : events)
        names.push_back(e.name);
    const std::vector<std::string> expected{
        "startSendingMidi",   "addMidiData",        "addMidiData", "startSendingTimeSignatures",
        "startSendingTempos", "addedTimeSignature", "addedTempo",  "addedTempo",
        "timeSignaturesSent", "temposSent",         "sentAllMidi"};
    ASSERT_EQ(names, expected);
    EXPECT_GE(events[5].arrival - events[4].arrival, 50ms);
    EXPECT_GE(events[8].arrival - events[7].arrival, 50ms);
    EXPECT_NEAR(events[2].values[1].asDouble, 0.5, 1e-9);
    EXPECT_NEAR(events[7].values[1].asDouble, 150.0, 1e-9);

    // The drum track became the MIDI song player.
    EXPECT_EQ(
        withMusic([](MusicHandler& m) { return m.getMidiPlayer() ? m.getMidiPlayer()->getNumNotes() : -1; }),
        2);
}

// Each track sent is loaded, also one sent the moment the loader has
// handed over the one before: from the message thread as it takes that one
// over, while the loader, with nothing left to do, rests. Tracks of no
// bytes load at once, so the loader comes to that point again and again.
TEST_F(SongOperations, EveryTrackSentIsLoadedAlsoAsTheLoaderFinishesTheOneBefore)
{
    // A handler of the test's own, made and ended on the message thread.
    std::unique_ptr<MusicHandler> music;
    std::atomic<int> sent{0};
    constexpr int tracks = 300;
    const auto send = [&]
    {
        ++sent;
        music->addMusic(copyBytes(nullptr, 0), copyBytes(nullptr, 0), 0);
    };
    run(
        [&](UserActionHandler&)
        {
            music = std::make_unique<MusicHandler>();
            music->setBeforeTracksReplaced(
                [&]
                {
                    if (sent < tracks)
                    {
                        send();
                    }
                });
            send();
        });
    EXPECT_TRUE(music->waitUntilLoaded(10000)) << sent << " tracks sent";
    EXPECT_EQ(sent, tracks);
    run([&](UserActionHandler&) { music.reset(); });
}

TEST_F(SongOperations, VolumeBeforePlayAfterPlayAndAfterPause)
{
    load();
    run([](UserActionHandler& c) { c.setVolume(1, 0.5); });
    EXPECT_EQ(instrumentalsGain(), 1.0); // stored only until the song starts
    run([](UserActionHandler& c) { c.setVolume(7, 0.1); });
    run([](UserActionHandler& c) { c.playSong(); });
    EXPECT_EQ(instrumentalsGain(), 0.5);
    run([](UserActionHandler& c) { c.setVolume(1, 0.7); });
    EXPECT_EQ(instrumentalsGain(), 0.7);
    run([](UserActionHandler& c) { c.pauseSong(); });
    run([](UserActionHandler& c) { c.setVolume(1, 0.2); });
    EXPECT_EQ(instrumentalsGain(), 0.2);
    run([](UserActionHandler& c) { c.setVolume(1, 1.0); });
}

TEST_F(SongOperations, PlayTwiceRunsOnceAndPauseKeepsThePosition)
{
    ASSERT_TRUE(hasAudio());
    load();
    run([](UserActionHandler& c) { c.playSong(); });
    run([](UserActionHandler& c) { c.playSong(); });
    EventRecorder::instance().clear();
    render(1.0);
    // The song time is reported while it plays.
    ASSERT_TRUE(EventRecorder::instance().waitForName("musicTimeUpdated"));
    run([](UserActionHandler& c) { c.pauseSong(); });
    const auto paused = position();
    EXPECT_GT(paused, 0.95);
    EXPECT_LT(paused, 1.05); // one clock, not two
    render(0.2);
    EXPECT_EQ(position(), paused);

    run([](UserActionHandler& c) { c.playSong(); });
    render(0.3);
    EXPECT_GT(position(), paused + 0.25);
}

TEST_F(SongOperations, FadeOutStepsDownOnItsClockAndLaterOperationsWait)
{
    ASSERT_TRUE(hasAudio());
    load();
    useFadeClock();
    run([](UserActionHandler& c) { c.playSong(); });
    EventRecorder::instance().clear();

    run([](UserActionHandler& c) { c.stopSongWithFadeOut(2); }); // 40 steps of 20 ms
    // Arrives during the fade: runs after the stop, so it reports nothing.
    run([](UserActionHandler& c) { c.setSongPosition(1.0); });
    // The fade holds no thread: with its clock standing still, other work
    // (device hits) still runs on the message thread.
    run([](UserActionHandler&) {});
    EXPECT_EQ(instrumentalsGain(), 1.0);

    const struct
    {
        double clockMs, gain;
    } steps[] = {{20, 39.0 / 40}, {5 * 20 + 7, 35.0 / 40}, {799, 1.0 / 40}};
    for (const auto& step : steps)
    {
        fadeNow() = step.clockMs;
        EXPECT_TRUE(awaitGain(step.gain)) << step.clockMs << " ms: " << instrumentalsGain();
    }
    fadeNow() = 800;
    EXPECT_TRUE(awaitGain(-1.0)) << "the last step stops the song";
    run([](UserActionHandler&) {}); // the deferred position change has run
    for (const auto& e : named("musicTimeUpdated"))
        EXPECT_LT(e.values[0].asDouble, 0.99);
}

TEST_F(SongOperations, CrossFadeRisesToFullGain)
{
    load();
    useFadeClock();
    run([](UserActionHandler& c) { c.playSong(); });
    run([](UserActionHandler& c) { c.startTutorialCrossFade(); }); // 20 steps of 20 ms
    run([](UserActionHandler&) {});
    EXPECT_EQ(instrumentalsGain(), 1.0); // the stored volume until the first step

    const struct
    {
        double clockMs, gain;
    } steps[] = {{20, 1.0 / 20}, {10 * 20 + 5, 10.0 / 20}, {400, 1.0}};
    for (const auto& step : steps)
    {
        fadeNow() = step.clockMs;
        EXPECT_TRUE(awaitGain(step.gain)) << step.clockMs << " ms: " << instrumentalsGain();
    }
    bool running = true;
    run([&](UserActionHandler& c) { running = c.getSongFade().isRunning(); });
    EXPECT_FALSE(running);
}

TEST_F(SongOperations, SectionIsReportedAndClearedByZeroZero)
{
    load();
    run([](UserActionHandler& c) { c.setSongSection(1.0, 1.5); });
    auto last = named("musicTimeUpdated").back();
    EXPECT_NEAR(last.values[0].asDouble, 1.0, 1e-6);
    EXPECT_NEAR(last.values[2].asDouble, 1.0, 1e-9);
    EXPECT_NEAR(last.values[3].asDouble, 1.5, 1e-9);

    run([](UserActionHandler& c) { c.setSongSection(0.0, 0.0); });
    last = named("musicTimeUpdated").back();
    EXPECT_NEAR(last.values[0].asDouble, 1.0, 1e-6); // stays where it was
    EXPECT_EQ(last.values[2].asDouble, 0.0);
    EXPECT_EQ(last.values[3].asDouble, 0.0);
    EXPECT_NEAR(last.values[1].asDouble, 4.0, 0.1); // the track's length at its own rate
}

TEST_F(SongOperations, PreviewTracksLoop)
{
    load(1);
    EXPECT_TRUE(withMusic([](MusicHandler& m) { return m.getInstrumentals()->isLooping(); }));
    load(0);
    EXPECT_FALSE(withMusic([](MusicHandler& m) { return m.getInstrumentals()->isLooping(); }));
}

TEST_F(SongOperations, AudioSettingsListTheCurrentDeviceTwice)
{
    ASSERT_TRUE(hasAudio());
    run([](UserActionHandler& c) { c.requestAudioSettings(); });
    const auto devices = named("sendAudioOutputDevices");
    const auto sizes = named("sendBufferSizes");
    ASSERT_EQ(devices.size(), 1u);
    ASSERT_EQ(sizes.size(), 1u);
    const auto items = juce::StringArray::fromTokens(devices[0].values[0].asString, ",", "");
    ASSERT_GE(items.size(), 2);
    EXPECT_GE(items.indexOf(items[0], false, 1), 1);
    const auto setup = controller().getDeviceManager()->getAudioDeviceSetup();
    EXPECT_TRUE(juce::String(sizes[0].values[0].asString).startsWith(juce::String(setup.bufferSize) + ","));
}

TEST_F(SongOperations, NoOpenOutputIsReportedUntilADeviceOpens)
{
    ASSERT_TRUE(hasAudio());
    run([](UserActionHandler& c) { c.getDeviceManager()->closeAudioDevice(); });
    run([](UserActionHandler& c) { c.requestAudioSettings(); });
    // A change broadcast still queued may report it too.
    const auto unavailable = named("audioOutputUnavailable").size();
    EXPECT_GE(unavailable, 1u);
    EXPECT_TRUE(named("sendAudioOutputDevices").empty());

    // The device manager's change broadcast reports the device that opens.
    run([](UserActionHandler& c) { c.getDeviceManager()->restartLastAudioDevice(); });
    ASSERT_TRUE(hasAudio());
    ASSERT_TRUE(EventRecorder::instance().waitForName("sendAudioOutputDevices"));
    EXPECT_EQ(named("audioOutputUnavailable").size(), unavailable);

    // Closed for the background on purpose: nothing to report.
    EventRecorder::instance().clear();
    run([](UserActionHandler& c) { c.applicationMoveToBackground(); });
    run([](UserActionHandler& c) { c.requestAudioSettings(); });
    run([](UserActionHandler& c) { c.applicationMoveToForeground(); });
    ASSERT_TRUE(hasAudio());
    ASSERT_TRUE(EventRecorder::instance().waitForName("sendAudioOutputDevices"));
    EXPECT_TRUE(named("audioOutputUnavailable").empty());
}

TEST_F(SongOperations, BackgroundKeepsTheDeviceWhileAKitIsConnected)
{
    ASSERT_TRUE(hasAudio());
    auto& manager = *controller().getDeviceManager();

    // Foreground without a release changes nothing.
    run([](UserActionHandler& c) { c.applicationMoveToForeground(); });
    EXPECT_NE(manager.getCurrentAudioDevice(), nullptr);

    virtualPorts()->addDevice("E-Kit", "ekit-1");
    run([](UserActionHandler&) { MidiDeviceHandler::getInstance().connectDevice("E-Kit", "ekit-1"); });
    for (int i = 0; i < 500 && MidiDeviceHandler::getInstance().getDeviceEntry("E-Kit") == nullptr; ++i)
        std::this_thread::sleep_for(10ms);
    ASSERT_NE(MidiDeviceHandler::getInstance().getDeviceEntry("E-Kit"), nullptr);
    run([](UserActionHandler& c) { c.applicationMoveToBackground(); });
    EXPECT_NE(manager.getCurrentAudioDevice(), nullptr);

    run([](UserActionHandler&) { MidiDeviceHandler::getInstance().disconnectDevice("E-Kit", "ekit-1"); });
    run([](UserActionHandler& c) { c.applicationMoveToBackground(); });
    EXPECT_EQ(manager.getCurrentAudioDevice(), nullptr);
    run([](UserActionHandler& c) { c.applicationMoveToForeground(); });
    EXPECT_NE(manager.getCurrentAudioDevice(), nullptr);
}

extern "C" void sendMidiFile(const char* bytes, int length);
extern "C" void sendMusicFiles(const char* vocals, int vocalsLength, const char* instrumentals,
                               int instrumentalsLength, int preview);
extern "C" void sendSessionRequest(const uint8_t* data, unsigned length);
extern "C" void startFota(const uint8_t* image, unsigned length, int firmwareType, int version);

namespace
{
// A heap copy of `bytes` that the caller scribbles over and frees right after
// handing it to the library; under AddressSanitizer a later read aborts.
struct CallerBuffer
{
    explicit CallerBuffer(const std::vector<uint8_t>& bytes)
        : data(new uint8_t[bytes.size()]), size(bytes.size())
    {
        std::copy(bytes.begin(), bytes.end(), data);
    }
    void release()
    {
        std::fill(data, data + size, uint8_t(0xA5));
        delete[] data;
        data = nullptr;
    }
    ~CallerBuffer() { delete[] data; }
    const char* chars() const { return reinterpret_cast<const char*>(data); }
    uint8_t* data;
    size_t size;
};
} // namespace

TEST_F(SongOperations, ExportsThatTakeBytesCopyThemBeforeReturning)
{
    juce::MidiMessageSequence drums;
    drums.addEvent(at(juce::MidiMessage::noteOn(10, 36, (juce::uint8)100), 0));
    drums.addEvent(at(juce::MidiMessage::noteOn(10, 38, (juce::uint8)90), 480));
    drums.addEvent(at(juce::MidiMessage::noteOn(10, 42, (juce::uint8)80), 960));
    CallerBuffer midi(*midiFileBytes({drums}));
    sendMidiFile(midi.chars(), (int)midi.size);
    midi.release();
    ASSERT_TRUE(EventRecorder::instance().waitForName("sentAllMidi"));
    EXPECT_EQ(
        withMusic([](MusicHandler& m) { return m.getMidiPlayer() ? m.getMidiPlayer()->getNumNotes() : -1; }),
        3);

    ASSERT_FALSE(fourSecondTrack()->empty());
    CallerBuffer track(*fourSecondTrack());
    sendMusicFiles(nullptr, 0, track.chars(), (int)track.size, 0);
    track.release();
    run([](UserActionHandler&) {}); // the load has started before this runs
    ASSERT_TRUE(controller().getMusicHandler()->waitUntilLoaded(10000));
    EXPECT_NEAR(withMusic([](MusicHandler& m)
                          { return m.getInstrumentals() ? m.getInstrumentals()->getLengthSeconds() : -1.0; }),
                4.0, 0.1);

    // No sensor set is connected: these are dropped, but only after their
    // operation has run on the message thread with the library's own copy.
    CallerBuffer session({0x01, 0x02, 0x03, 0x04});
    sendSessionRequest(session.data, (unsigned)session.size);
    session.release();
    CallerBuffer image(std::vector<uint8_t>(4096, 0x5A));
    startFota(image.data, (unsigned)image.size, 1, 2);
    image.release();
    run([](UserActionHandler&) {}); // both operations have run before this one
}
