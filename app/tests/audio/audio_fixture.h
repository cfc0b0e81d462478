#pragma once

#include "bridge_fixture.h"

#include "services/analytics/analytics_controller.h"

#include <QSignalSpy>

#include <string>
#include <vector>

namespace kadenzo::test
{

// The audio models against the fake library (ready), with temporary
// preferences, a manual clock and a recorder of usage events.
class AudioFixture : public BridgeFixture
{
protected:
    AudioFixture();
    ~AudioFixture() override;

    KadenzoInteropSender& sender() { return interop->sender(); }
    // The audio calls the fake got since the last look, as
    // "setVolume(3, 1)", "selectAudioSetup(512, Out A)", "requestAudioSettings()".
    std::vector<std::string> takeAudioCalls();

    QStringList usageEvents;
    // Where the models under test report their usage events.
    AnalyticsController analytics{{}, MeasurementSettings()};

private:
    std::size_t m_seenCalls = 0;
};

} // namespace kadenzo::test
