/*
 * Starts the bridge with the fake library ready, marks the calls already made as seen so that
 * tests get the later ones, and records the name of each usage event.
 */
#include "audio_fixture.h"
#include "fake_call_text.h"

namespace kadenzo::test
{

AudioFixture::AudioFixture()
{
    startReady();
    m_seenCalls = fake.calls().size();
    analytics.setEventObserver([this](const QString& name, const AnalyticsParameters&)
                               { usageEvents.append(name); });
}

AudioFixture::~AudioFixture() = default;

std::vector<std::string> AudioFixture::takeAudioCalls()
{
    return takeFakeCallTexts(fake.calls(), m_seenCalls,
                             {"setVolume", "selectAudioSetup", "requestAudioSettings"});
}

} // namespace kadenzo::test
