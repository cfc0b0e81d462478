// The capture on the runner's JACK server goes on counting periods however
// long it runs, and what it keeps of the latest ones reads back after its
// ring has gone round: a source of the test's own plays silence, then a
// known level, into it.
#include "jack_capture.h"
#include "jack_server.h"

#include <jack/jack.h>

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <set>
#include <string>

namespace kadenzo::test
{
namespace
{

// A JACK client with one output that plays `level` in every sample. The
// level is set on the test's thread and read on JACK's process thread.
class LevelSource
{
public:
    LevelSource()
    {
        jack_status_t status{};
        m_client = jack_client_open("kadenzo_capture_test_source", JackNoStartServer, &status);
        if (!m_client)
        {
            return;
        }
        m_output = jack_port_register(m_client, "out", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
        jack_set_process_callback(m_client, &LevelSource::process, this);
        jack_activate(m_client);
    }
    ~LevelSource()
    {
        if (m_client)
        {
            jack_deactivate(m_client);
            jack_client_close(m_client);
        }
    }
    LevelSource(const LevelSource&) = delete;
    LevelSource& operator=(const LevelSource&) = delete;

    bool isOpen() const { return m_client != nullptr && m_output != nullptr; }
    // The name the server gave the client.
    std::string name() const { return jack_get_client_name(m_client); }
    void setLevel(float level) { m_level.store(level, std::memory_order_relaxed); }

private:
    static int process(jack_nframes_t frames, void* self)
    {
        auto* source = static_cast<LevelSource*>(self);
        const float level = source->m_level.load(std::memory_order_relaxed);
        auto* samples = static_cast<float*>(jack_port_get_buffer(source->m_output, frames));
        for (jack_nframes_t i = 0; i < frames; ++i)
        {
            samples[i] = level;
        }
        return 0;
    }

    jack_client_t* m_client = nullptr;
    jack_port_t* m_output = nullptr;
    std::atomic<float> m_level{0.0f};
};

TEST(JackCaptureTest, CountsOnPastWhatItKeepsAndFindsALevelAfterItsRingWentRound)
{
    // A second kept: the ring goes round twice within seconds of the
    // server's audio.
    JackCapture capture(1.0);
    ASSERT_TRUE(capture.isOpen()) << missingJackServerMessage();
    const std::size_t kept = capture.keptPeriods();
    ASSERT_GE(double(kept) * capture.periodSeconds(), 1.0);
    LevelSource source;
    ASSERT_TRUE(source.isOpen());
    // The source's output alone.
    std::set<std::string> others = capture.outputClients();
    ASSERT_EQ(others.erase(source.name()), 1u);
    ASSERT_EQ(capture.connectNewOutputs(others), 1);

    // Silence until the ring has gone round twice: the count goes on. The
    // guard allows for the server's synchronous periods on a busy machine
    // (a tenth of the wall clock's pace has been seen).
    ASSERT_TRUE(waitForPeriods(capture, 2 * kept + 1, 30000)) << "the count stopped at " << capture.periods();
    EXPECT_TRUE(quietFor(capture, 0.1, 0.0f));

    // The level sounds from the period in progress when it is set, or the
    // next one; the slots the ring reuses hold it there.
    const std::size_t earliest = capture.periods();
    source.setLevel(0.5f);
    const std::size_t latest = capture.periods() + 1;
    ASSERT_TRUE(waitForPeriods(capture, latest + 4, 30000));
    const std::optional<std::size_t> onset = onsetAfter(capture, earliest, 0.25f);
    ASSERT_TRUE(onset.has_value()) << "the level was not captured";
    EXPECT_LE(*onset, latest);
    EXPECT_FLOAT_EQ(peakOver(capture, *onset, 4), 0.5f);
}

} // namespace
} // namespace kadenzo::test
