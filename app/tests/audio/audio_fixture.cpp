#include "audio_fixture.h"

#include <sstream>

namespace kadenzo::test
{

AudioFixture::AudioFixture()
{
    startReady();
    m_seenCalls = fake.calls().size();
    AnalyticsController::setEventObserver([this](const QString& name, const AnalyticsParameters&)
                                          { usageEvents.append(name); });
}

AudioFixture::~AudioFixture()
{
    AnalyticsController::setEventObserver({});
}

std::vector<std::string> AudioFixture::takeAudioCalls()
{
    std::vector<std::string> result;
    const auto& calls = fake.calls();
    for (std::size_t i = m_seenCalls; i < calls.size(); ++i)
    {
        const FakeCall& call = calls[i];
        if (call.name != "setVolume" && call.name != "selectAudioSetup" &&
            call.name != "requestAudioSettings")
        {
            continue;
        }
        std::ostringstream text;
        text << call.name << "(";
        for (std::size_t v = 0; v < call.values.size(); ++v)
        {
            const FakeValue& value = call.values[v];
            text << (v > 0 ? ", " : "");
            if (value.kind == FakeValue::Kind::real)
                text << value.real;
            else if (value.kind == FakeValue::Kind::text)
                text << value.bytes;
            else
                text << value.integer;
        }
        text << ")";
        result.push_back(text.str());
    }
    m_seenCalls = calls.size();
    return result;
}

} // namespace kadenzo::test
