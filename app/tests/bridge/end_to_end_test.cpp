// The bridge on the real native library, playing into the paced JACK sink of
// the test runner: the operations queued before "setupComplete" are replayed,
// the library's events come back through the receive port, and a snare is
// heard on the library's own output ports.
#include "bridge_fixture.h"
#include "jack_server.h"

#include "models/state/audio_model.h"
#include "samples/sample_catalogue.h"
#include "utils/audio_settings_labels.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <jack/jack.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <set>
#include <string>

namespace kadenzo::test
{
namespace
{

// A JACK client of the test that listens to the output ports this process's
// audio device registered, and keeps the peak of every period.
class JackCapture
{
public:
    JackCapture()
    {
        jack_status_t status{};
        m_client = jack_client_open("kadenzo_bridge_capture", JackNoStartServer, &status);
        if (!m_client)
        {
            return;
        }
        m_inputs[0] = jack_port_register(m_client, "in_1", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
        m_inputs[1] = jack_port_register(m_client, "in_2", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
        m_peaks.assign(std::size_t(jack_get_sample_rate(m_client)) * 20 / jack_get_buffer_size(m_client),
                       0.0f);
        jack_set_process_callback(m_client, &JackCapture::process, this);
        jack_activate(m_client);
    }

    ~JackCapture()
    {
        if (m_client)
        {
            jack_deactivate(m_client);
            jack_client_close(m_client);
        }
    }

    bool isOpen() const { return m_client != nullptr; }
    double periodSeconds() const
    {
        return double(jack_get_buffer_size(m_client)) / jack_get_sample_rate(m_client);
    }

    // The clients that offer audio outputs, but for the server and this one.
    std::set<std::string> outputClients() const
    {
        std::set<std::string> clients;
        const char** ports = jack_get_ports(m_client, nullptr, JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput);
        for (int i = 0; ports && ports[i]; ++i)
        {
            const std::string port = ports[i];
            const std::string client = port.substr(0, port.find(':'));
            if (client != "system" && client != jack_get_client_name(m_client))
            {
                clients.insert(client);
            }
        }
        jack_free(ports);
        return clients;
    }

    // Connects every output port of the clients that are not in `known`:
    // the audio device this process opened since then.
    int connectNewOutputs(const std::set<std::string>& known)
    {
        int connected = 0;
        const char** ports = jack_get_ports(m_client, nullptr, JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput);
        for (int i = 0; ports && ports[i]; ++i)
        {
            const std::string port = ports[i];
            const std::string client = port.substr(0, port.find(':'));
            if (client != "system" && client != jack_get_client_name(m_client) && known.count(client) == 0)
            {
                jack_connect(m_client, ports[i], jack_port_name(m_inputs[connected % 2]));
                ++connected;
            }
        }
        jack_free(ports);
        return connected;
    }

    std::size_t periods() const { return m_count.load(); }
    float peak(std::size_t first, std::size_t count) const
    {
        const std::size_t end = std::min(first + count, periods());
        float result = 0.0f;
        for (std::size_t i = first; i < end; ++i)
        {
            result = std::max(result, m_peaks[i]);
        }
        return result;
    }
    // The first period from `first` on whose peak exceeds `level`.
    std::optional<std::size_t> onset(std::size_t first, float level) const
    {
        for (std::size_t i = first; i < periods(); ++i)
        {
            if (m_peaks[i] > level)
            {
                return i;
            }
        }
        return std::nullopt;
    }

private:
    static int process(jack_nframes_t frames, void* self)
    {
        auto* capture = static_cast<JackCapture*>(self);
        const std::size_t index = capture->m_count.load(std::memory_order_relaxed);
        if (index >= capture->m_peaks.size())
        {
            return 0;
        }
        float peak = 0.0f;
        for (jack_port_t* input : capture->m_inputs)
        {
            const auto* samples = static_cast<const float*>(jack_port_get_buffer(input, frames));
            for (jack_nframes_t i = 0; i < frames; ++i)
            {
                peak = std::max(peak, std::abs(samples[i]));
            }
        }
        capture->m_peaks[index] = peak;
        capture->m_count.store(index + 1, std::memory_order_release);
        return 0;
    }

    jack_client_t* m_client = nullptr;
    jack_port_t* m_inputs[2] = {nullptr, nullptr};
    std::vector<float> m_peaks;
    std::atomic<std::size_t> m_count{0};
};

// The snare recordings of the standard library as the kit database lists them.
QString snareSampleList()
{
    QJsonArray list;
    int id = 1;
    for (const SampleDescription& sample : sampleCatalogue())
    {
        if (sample.library == SampleLibrary::standard && sample.piece == DrumPiece::snare)
        {
            list.append(QJsonObject{{"id", id++},
                                    {"sound_file", QString::fromStdString(sample.resourceName)},
                                    {"midi_note", sample.midiNote},
                                    {"velocity_min", sample.velocityMin},
                                    {"velocity_max", sample.velocityMax},
                                    {"library_id", 1}});
        }
    }
    return QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact));
}

class LoadingDrumKitModel : public DrumKitModel
{
public:
    void drumKitLoaded(double value) override { loaded = value; }
    double loaded = 0.0;
};

class BridgeEndToEnd : public BridgeFixture
{
};

TEST_F(BridgeEndToEnd, QueuedKitAndPadHitAreReplayedAndTheSnareIsHeard)
{
    JackCapture capture;
    ASSERT_TRUE(capture.isOpen()) << missingJackServerMessage();
    ModelRegistry kitRegistry;
    kitRegistry.provide<DrumKitModel>([]() { return std::make_unique<LoadingDrumKitModel>(); });
    kitRegistry.setRootUiExists(true);
    auto& drumKit = static_cast<LoadingDrumKitModel&>(*kitRegistry.get<DrumKitModel>());
    environment.models = &kitRegistry;
    const QString samples = snareSampleList();
    environment.selectedLibrarySounds = [samples]() { return QtFuture::makeReadyFuture(samples); };

    const std::set<std::string> otherClients = capture.outputClients();
    KadenzoInterop& bridge = start(QString::fromUtf8(KADENZO_LIBRARY_PATH));
    ASSERT_TRUE(bridge.isLibraryUsable());
    bridge.sender().playNote(38); // queued behind the start requests' loadInstruments
    EXPECT_EQ(bridge.sender().pendingCallCount(), 2);

    ASSERT_TRUE(QTest::qWaitFor([&]() { return bridge.sender().isReady(); }, 10000)) << "no setupComplete";
    EXPECT_EQ(bridge.sender().pendingCallCount(), 0);
    // The replayed loadInstruments loads the kit; its progress comes back as events.
    ASSERT_TRUE(QTest::qWaitFor([&]() { return drumKit.loaded >= 1.0; }, 10000)) << "the kit did not load";

    ASSERT_TRUE(QTest::qWaitFor([&]() { return capture.connectNewOutputs(otherClients) > 0; }, 5000))
        << "the library opened no JACK output";
    // The library loads samples on its own thread, so the replayed note came
    // before the snare's samples and could not sound; once the kit is loaded
    // a hit on the same path does. Wait for a quiet stretch first.
    const std::size_t quietPeriods = std::size_t(0.2 / capture.periodSeconds());
    ASSERT_TRUE(QTest::qWaitFor(
        [&]()
        {
            const std::size_t now = capture.periods();
            return now > quietPeriods && capture.peak(now - quietPeriods, quietPeriods) < 0.01f;
        },
        3000))
        << "the output does not fall silent";
    const std::size_t hitAt = capture.periods();
    bridge.sender().playNote(38);
    QTest::qWait(700);

    const double period = capture.periodSeconds();
    const auto onset = capture.onset(hitAt, 0.01f);
    ASSERT_TRUE(onset.has_value()) << "no sound after playNote(38)";
    EXPECT_LT(double(*onset - hitAt) * period, 0.2);
    const std::size_t fiftyMs = std::size_t(0.05 / period) + 1;
    const float attack = capture.peak(*onset, fiftyMs);
    EXPECT_GT(attack, 0.05f);
    EXPECT_LT(capture.peak(*onset + 6 * fiftyMs, fiftyMs), attack * 0.5f) << "no snare decay";
}

TEST_F(BridgeEndToEnd, TheAudioModelLearnsTheOutputInUseAndForgetsWhatIsNotOffered)
{
    JackCapture capture;
    ASSERT_TRUE(capture.isOpen()) << missingJackServerMessage();
    preferences.setInt(AudioModel::kBufferSizeKey, 256);
    preferences.setString(AudioModel::kAudioOutputDeviceKey, QStringLiteral("No Such Output"));
    ModelRegistry audioRegistry;
    audioRegistry.provide<AudioModel>(
        [this]() { return std::make_unique<AudioModel>(preferences, interop->sender(), clock); });
    audioRegistry.setRootUiExists(true);
    environment.models = &audioRegistry;

    KadenzoInterop& bridge = start(QString::fromUtf8(KADENZO_LIBRARY_PATH));
    ASSERT_TRUE(bridge.isLibraryUsable());
    AudioModel& audio = *audioRegistry.get<AudioModel>();
    clock.advance(1000); // the model asks for the settings
    ASSERT_TRUE(QTest::qWaitFor([&]() { return audio.bufferSize().has_value(); }, 10000))
        << "no settings came";

    const auto period = int(capture.periodSeconds() * 44100.0 + 0.5);
    ASSERT_TRUE(audio.audioDevice().has_value());
    EXPECT_FALSE(audio.audioDevice()->isEmpty());
    EXPECT_TRUE(audio.audioDevices().contains(*audio.audioDevice()));
    EXPECT_EQ(audio.bufferSize(), period);
    EXPECT_EQ(bufferSizeItemLabel(*audio.bufferSize(), QStringLiteral(" Samples"), QStringLiteral("Default")),
              QStringLiteral("128 Samples (2.9 ms) "));
    EXPECT_FALSE(preferences.contains(AudioModel::kBufferSizeKey));
    EXPECT_FALSE(preferences.contains(AudioModel::kAudioOutputDeviceKey));
    interop.reset();
}

} // namespace
} // namespace kadenzo::test
