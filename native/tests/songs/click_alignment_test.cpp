// The metronome against the backing track at the output. A song at 120 bpm
// whose instrumental MP3 (made by lame, with and without its tag) has a
// short burst on every beat plays with the metronome on, rendered through
// the offline device; every click starts with its beat's burst.
#include "audio/kadenzo_sampler_sound.h"
#include "songs/controller_rig.h"
#include "songs/song_fixtures.h"
#include "support/wait_until.h"

#include <algorithm>
#include <cmath>

using namespace kadenzo;
using namespace kadenzo::test;

namespace
{
constexpr double outputRate = 44100.0;
constexpr double beatSeconds = 0.5;
constexpr int beats = 32;
// Click and beat agree within this at the output.
constexpr double toleranceSeconds = 0.002;

// 120 bpm in 4/4, and no notes.
SharedBytes tempoMapOnly()
{
    juce::MidiMessageSequence conductor;
    conductor.addEvent(at(juce::MidiMessage::tempoMetaEvent(500000), 0));
    conductor.addEvent(at(juce::MidiMessage::timeSignatureMetaEvent(4, 4), 0));
    return midiFileBytes({conductor});
}

// The bursts on the left channel only, each channel encoded on its own: the
// right channel of the output carries the clicks alone.
SharedBytes beatTrack(const std::string& lameOptions)
{
    std::vector<double> times;
    for (int k = 0; k < beats; ++k)
        times.push_back(k * beatSeconds);
    return encodeMp3(burstTrack((beats + 1) * beatSeconds, outputRate, times, true), outputRate,
                     "-m s " + lameOptions);
}

class ClickAlignment : public ControllerTest
{
protected:
    static bool clicksLoaded()
    {
        auto* synth = controller().getSynth();
        const juce::ScopedLock sl(synth->getSoundLock());
        int found = 0;
        for (int i = 0; i < synth->getNumSounds(); ++i)
            if (auto* sound = dynamic_cast<KadenzoSamplerSound*>(synth->getSound(i).get()))
                found |= sound->getNote() == 75 ? 1 : sound->getNote() == 76 ? 2 : 0;
        return found == 3;
    }

    static void SetUpTestSuite()
    {
        ControllerTest::SetUpTestSuite();
        // An empty kit: the loader still loads the metronome's two clicks.
        run([](UserActionHandler& c) { c.loadInstruments("[]"); });
        ASSERT_TRUE(waitUntil(clicksLoaded));
        EventRecorder::instance().clear();
        run([](UserActionHandler& c) { c.sendMidiFile(tempoMapOnly()); });
        ASSERT_TRUE(EventRecorder::instance().waitForName("sentAllMidi"));
    }

    // Renders `seconds` a second at a time, each once the track's
    // read-ahead is full: far faster than real time it would fall behind, and
    // the track (with its clicks) would pause.
    static juce::AudioBuffer<float> renderSong(double seconds)
    {
        auto* device = offlineDevice();
        const int total = device->blocksFor(seconds), chunk = device->blocksFor(1.0);
        const int blockSize = device->getCurrentBufferSizeSamples();
        juce::AudioBuffer<float> out(2, total * blockSize);
        for (int done = 0; done < total; done += chunk)
        {
            EXPECT_TRUE(
                withMusic([](MusicHandler& m) { return m.getInstrumentals()->waitUntilBuffered(10000); }));
            juce::AudioBuffer<float> part;
            EXPECT_TRUE(device->pump(std::min(chunk, total - done), &part));
            for (int c = 0; c < 2; ++c)
                out.copyFrom(c, done * blockSize, part, c, 0, part.getNumSamples());
        }
        return out;
    }

    // The tests after these find no song and silent clicks.
    void TearDown() override
    {
        run(
            [](UserActionHandler& c)
            {
                c.stopSong();
                c.setSongSection(0.0, 0.0);
                c.setPlaybackSpeed(1.0);
                c.setVolume(2, 0.0);
            });
    }
};
} // namespace

TEST_F(ClickAlignment, EveryClickStartsWithItsBeatInTheTrack)
{
    struct Case
    {
        const char* what;
        std::string lameOptions;
        double speed;
        // A section to repeat (length 0: none).
        double sectionStart, sectionLength;
        // The program goes to the background and back as the song starts,
        // and the output with it.
        bool throughBackground;
    };
    const std::vector<Case> cases{
        {"MP3 with LAME's tag", "", 1.0, 0, 0, false},
        {"MP3 without a tag", "-t", 1.0, 0, 0, false},
        {"at three quarters speed", "", 0.75, 0, 0, false},
        {"a repeating section", "", 1.0, 4.0, 2.25, false},
        {"back from the background", "", 1.0, 0, 0, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto track = beatTrack(c.lameOptions);
        ASSERT_FALSE(track->empty()) << "lame did not encode the track";
        run([&](UserActionHandler& x) { x.sendMusicFiles(copyBytes(nullptr, 0), track, 0); });
        ASSERT_TRUE(controller().getMusicHandler()->waitUntilLoaded(10000));
        run(
            [&](UserActionHandler& x)
            {
                x.setVolume(1, 1.0); // instrumentals
                x.setVolume(2, 1.0); // metronome
                x.setPlaybackSpeed(c.speed);
                if (c.sectionLength > 0)
                    x.setSongSection(c.sectionStart, c.sectionLength);
                x.playSong();
                if (c.throughBackground)
                {
                    x.applicationMoveToBackground();
                    x.applicationMoveToForeground();
                }
            });
        ASSERT_TRUE(hasAudio());
        const auto out =
            renderSong(c.sectionLength > 0 ? 4 * c.sectionLength : beats * beatSeconds / c.speed);
        run(
            [](UserActionHandler& x)
            {
                x.stopSong();
                x.setSongSection(0.0, 0.0);
                x.setPlaybackSpeed(1.0);
            });

        // Right: the clicks. Left less right: the track.
        const int n = out.getNumSamples();
        std::vector<float> left(out.getReadPointer(0), out.getReadPointer(0) + n);
        for (int i = 0; i < n; ++i)
            left[size_t(i)] -= out.getSample(1, i);
        const int quiet = (int)(0.2 * beatSeconds / c.speed * outputRate);
        const auto clicks = onsets(out.getReadPointer(1), n, 0.3f * out.getMagnitude(1, 0, n), quiet);
        const auto bursts = onsets(left.data(), n, 0.15f, quiet);

        const auto expectedBeats =
            c.sectionLength > 0 ? (size_t)std::ceil(4 * c.sectionLength / beatSeconds) : (size_t)beats;
        ASSERT_GE(bursts.size(), expectedBeats - 1);
        ASSERT_EQ(clicks.size(), bursts.size());
        for (size_t k = 0; k < bursts.size(); ++k)
            EXPECT_NEAR((clicks[k] - bursts[k]) / outputRate, 0.0, toleranceSeconds)
                << "beat " << k << ": burst at " << bursts[k] << ", click at " << clicks[k];
    }
}
