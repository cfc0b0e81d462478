/*
 * Sets up a play-along session against the fake library and feeds it a song as native events.
 * startSession comes first: it readies the bridge, builds the model on the fixture's clock and
 * analytics, and attaches it so that what postSong sends can reach it. The results are then read
 * from three places: notifications counts the model's changes, usageEvents holds its analytics
 * events, and nativeCalls picks calls out of the fake's record.
 */
#include "play_along_fixture.h"

#include "models/provider/interop_model_binding.h"
#include "services/analytics/analytics_controller.h"

#include <QHash>

namespace kadenzo::test
{

PlayAlongFixture::PlayAlongFixture()
{
    static const QHash<QString, QString> english{
        {"sectionIntro", "Intro"},
        {"sectionVerse", "Verse"},
        {"sectionVerseFills", "Verse Fills"},
        {"sectionChorus", "Chorus"},
        {"sectionTransition", "Transition"},
        {"hitMissed", "Missed"},
        {"hitEarly", "Early"},
        {"hitPerfect", "Perfect"},
        {"hitLate", "Late"},
        {"hitMisplayed", "Misplayed"},
        {"performanceModeTitle", "Performance Mode"},
        {"freePracticeModeName", "Free Practice"},
        {"tutorialMode", "Tutorial"},
    };
    texts = [](const QString& key) { return english.value(key, QStringLiteral("?") + key); };
    // The parameter count stands in for the values, so an event without parameters is kept as,
    // say, section_loop_changed(0).
    analytics.setEventObserver([this](const QString& name, const AnalyticsParameters& parameters)
                               { usageEvents.append(name + QStringLiteral("(%1)").arg(parameters.size())); });
}

PlayAlongFixture::~PlayAlongFixture()
{
    // The bridge lets go of the model before it is destroyed, so no late event can reach a dead
    // object. interop is unset when no bridge was started.
    if (interop)
    {
        resetSongModels(*interop);
    }
    model.reset();
}

PlayAlongModel& PlayAlongFixture::startSession(PlayAlongMode mode)
{
    KadenzoInterop& bridge = startReady();
    Chapter chapter;
    chapter.id = 7;
    chapter.bpm = 120.0;
    model = std::make_unique<PlayAlongModel>(false, nullptr, chapter, Course{}, Difficulty{}, false, mode,
                                             &bridge.sender(), &clock, &analytics);
    QObject::connect(model.get(), &StateModel::changed, [this]() { ++notifications; });
    setSongModels(bridge, model.get(), nullptr, nullptr);
    // Calls recorded while the bridge started and the model was attached lie below this index, so
    // nativeCalls leaves them out.
    m_firstCall = fake.calls().size();
    return *model;
}

void postSongStream(const std::function<void(const QVariantList& event)>& post,
                    const std::vector<SongNote>& notes, const std::vector<SongSignature>& signatures,
                    const std::vector<SongTempo>& tempos)
{
    post({"startSendingMidi"});
    for (const SongNote& n : notes)
    {
        post({"addMidiData", n.index, n.time, n.duration, n.note, n.velocity});
    }
    // Both lists are opened before either is filled, and both are closed before sentAllMidi ends
    // the stream.
    post({"startSendingTimeSignatures"});
    post({"startSendingTempos"});
    for (const SongSignature& s : signatures)
    {
        post({"addedTimeSignature", s.time, s.numerator, s.denominator});
    }
    for (const SongTempo& t : tempos)
    {
        post({"addedTempo", t.time, t.bpm});
    }
    post({"timeSignaturesSent"});
    post({"temposSent"});
    post({"sentAllMidi"});
}

void PlayAlongFixture::postSong(const std::vector<SongNote>& notes,
                                const std::vector<SongSignature>& signatures,
                                const std::vector<SongTempo>& tempos)
{
    postSongStream([this](const QVariantList& event) { post(event); }, notes, signatures, tempos);
}

std::vector<FakeCall> PlayAlongFixture::nativeCalls(const std::string& name) const
{
    std::vector<FakeCall> result;
    const auto& calls = fake.calls();
    for (std::size_t i = m_firstCall; i < calls.size(); ++i)
    {
        if (calls[i].name == name)
        {
            result.push_back(calls[i]);
        }
    }
    return result;
}

} // namespace kadenzo::test
