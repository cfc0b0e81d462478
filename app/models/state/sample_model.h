#pragma once

#include "models/state/state_model.h"

#include <QString>
#include <QVector>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace kadenzo
{

class Clock;
class ClockTimer;

// The one short preview (a chapter's song, a glossary or kit-piece sample)
// that is loading or playing, and how far it has got, so that every view of
// it shows the same progress. The screens start and stop the sound
// themselves. Ids are the callers' own (a chapter id, or 0 for the glossary
// and kit-piece samples). UI thread only.
class SampleModel : public StateModel
{
    Q_OBJECT
public:
    explicit SampleModel(QObject* parent = nullptr);
    ~SampleModel() override;

    double currentTime() const { return m_currentTime; }
    double duration() const { return m_duration; }
    const std::optional<int>& loadingId() const { return m_loadingId; }
    const std::optional<int>& playingId() const { return m_playingId; }

    void startLoading(int id);
    void startPlaying(int id);
    // Starts `id` playing `delay` after now on `clock` if it still loads
    // then: `starting` runs first (it starts the sound), then startPlaying.
    // The wait is the model's, so it runs on when the view that asked goes;
    // a later call takes the place of a wait still running.
    void startPlayingAfter(int id, Clock& clock, std::chrono::milliseconds delay,
                           std::function<void()> starting);
    // Back to idle; listeners hear of it only when `notify` is set.
    void endPlaying(bool notify);
    // Position, length, section start and section length, in seconds: every
    // song time report, whatever plays.
    virtual void timeUpdated(const QVector<double>& values);

    // The time left as "-mm:ss", never below "-00:00" (a song that plays
    // meanwhile can move the position past the preview's length).
    QString timeRemainingFormatted() const;

private:
    double m_currentTime = 0.0;
    double m_duration = 0.0;
    std::optional<int> m_loadingId;
    std::optional<int> m_playingId;
    std::unique_ptr<ClockTimer> m_delayedStart;
};

} // namespace kadenzo
