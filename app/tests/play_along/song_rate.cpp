#include "song_rate.h"

#include "models/state/duration_model.h"

#include <QTest>

#include <vector>

namespace kadenzo::test
{

SongRate measureSongRate(DurationModel& duration, const std::function<double()>& audioClock, double audioSeconds,
                         int timeoutMs)
{
    struct Report
    {
        double seconds;
        double position;
    };
    std::vector<Report> reports;
    const QMetaObject::Connection listener =
        QObject::connect(&duration, &StateModel::changed, &duration,
                         [&] { reports.push_back({audioClock(), duration.position()}); });
    const double end = audioClock() + audioSeconds;
    SongRate result;
    result.completed = QTest::qWaitFor([&] { return audioClock() >= end; }, timeoutMs);
    QObject::disconnect(listener);
    result.reports = reports.size();
    if (reports.size() < 3)
    {
        return result;
    }
    result.from = reports.front().position;
    result.to = reports.back().position;
    double meanT = 0.0;
    double meanP = 0.0;
    const std::size_t n = reports.size() - 2;
    for (std::size_t i = 2; i < reports.size(); ++i)
    {
        meanT += reports[i].seconds / double(n);
        meanP += reports[i].position / double(n);
    }
    double covariance = 0.0;
    double variance = 0.0;
    for (std::size_t i = 2; i < reports.size(); ++i)
    {
        covariance += (reports[i].seconds - meanT) * (reports[i].position - meanP);
        variance += (reports[i].seconds - meanT) * (reports[i].seconds - meanT);
    }
    result.rate = variance > 0.0 ? covariance / variance : 0.0;
    return result;
}

} // namespace kadenzo::test
