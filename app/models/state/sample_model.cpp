/*
 * Tracks one preview through idle, loading and playing, and notifies listeners as it moves.
 * startPlayingAfter puts a clock timer between loading and playing, and the loading id, checked
 * when the timer fires, decides whether the start still holds. endPlaying clears both ids and the
 * progress that timeUpdated fills in.
 */
#include "models/state/sample_model.h"

#include "services/clock/clock.h"

#include <cmath>

namespace kadenzo
{

SampleModel::SampleModel(QObject* parent) : StateModel(parent) {}

SampleModel::~SampleModel() = default;

void SampleModel::startLoading(int id)
{
    m_loadingId = id;
    notifyListeners();
}

void SampleModel::startPlaying(int id)
{
    m_loadingId.reset();
    m_playingId = id;
    notifyListeners();
}

void SampleModel::startPlayingAfter(int id, Clock& clock, std::chrono::milliseconds delay,
                                    std::function<void()> starting)
{
    m_delayedStart = clock.singleShot(delay,
                                      [this, id, starting = std::move(starting)]
                                      {
                                          // An empty optional differs from any id, so endPlaying
                                          // during the wait cancels the start, as does
                                          // startLoading or startPlaying with another id.
                                          if (m_loadingId != id)
                                          {
                                              return; // stopped meanwhile
                                          }
                                          if (starting)
                                          {
                                              starting();
                                          }
                                          startPlaying(id);
                                      });
}

void SampleModel::endPlaying(bool notify)
{
    m_loadingId.reset();
    m_playingId.reset();
    m_currentTime = 0.0;
    m_duration = 0.0;
    if (notify)
    {
        notifyListeners();
    }
}

void SampleModel::timeUpdated(const QVector<double>& values)
{
    // Both values are needed; a shorter report leaves the last progress standing.
    if (values.size() < 2)
    {
        return;
    }
    m_currentTime = values[0];
    m_duration = values[1];
    notifyListeners();
}

QString SampleModel::timeRemainingFormatted() const
{
    const double remaining = m_duration - m_currentTime;
    // Whole seconds, cut; NaN and anything below a second left read as 0.
    const long long seconds = remaining >= 1.0 ? (long long)std::trunc(std::min(remaining, 1e12)) : 0;
    // Minutes are not carried into hours: 75.9 s left is cut to 75 and reads "-01:15", 6000 s
    // reads "-100:00".
    return QStringLiteral("-%1:%2")
        .arg(seconds / 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace kadenzo
