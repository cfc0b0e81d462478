#pragma once

#include "bridge_fixture.h"
#include "services/localization/text_lookup.h"
#include "support/manual_clock.h"

#include "models/state/play_along_model.h"
#include "services/analytics/analytics_controller.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kadenzo::test
{

struct SongNote
{
    int index;
    double time;
    double duration;
    int note;
    int velocity;
};
struct SongSignature
{
    double time;
    int numerator;
    int denominator;
};
struct SongTempo
{
    double time;
    double bpm;
};

// Posts a whole song stream in the library's order, one native event at a
// time through `post` (from the fake library to the song models attached
// to the bridge).
void postSongStream(const std::function<void(const QVariantList& event)>& post,
                    const std::vector<SongNote>& notes, const std::vector<SongSignature>& signatures,
                    const std::vector<SongTempo>& tempos);

// A session model attached to the bridge on the fake library: the song is
// posted as native events, the model's native calls land in the fake's
// record. Texts come from a small English table; usage events are recorded.
class PlayAlongFixture : public BridgeFixture
{
protected:
    PlayAlongFixture();
    ~PlayAlongFixture() override;

    // A few English names by key; any other key reads as "?" and the key.
    TextLookup texts;

    // Starts the bridge (ready) and attaches a new session model.
    PlayAlongModel& startSession(PlayAlongMode mode = PlayAlongMode::performance);

    using SongNote = test::SongNote;
    using SongSignature = test::SongSignature;
    using SongTempo = test::SongTempo;
    // Posts a whole song stream in the library's order.
    void postSong(const std::vector<SongNote>& notes, const std::vector<SongSignature>& signatures,
                  const std::vector<SongTempo>& tempos);
    // The fake's calls of that name, from the session's start on.
    std::vector<FakeCall> nativeCalls(const std::string& name) const;

    ManualClock clock;
    QStringList usageEvents;
    // Where the session's settings are reported.
    AnalyticsController analytics{{}, MeasurementSettings()};
    std::unique_ptr<PlayAlongModel> model;
    int notifications = 0;

private:
    std::size_t m_firstCall = 0;
};

} // namespace kadenzo::test
