/*
 * Measures playback speed by pairing the position reports with the audio clock's reading at the
 * moment they are posted, then fitting a least-squares line through the pairs. The event loop runs
 * until that clock has advanced far enough or the time-out ends the wait. The fit comes after the
 * observer's scope has closed, so the vector no longer grows while it is read.
 */
#include "song_rate.h"

#include "library_posts.h"

#include <QTest>

#include <vector>

namespace kadenzo::test
{

SongRate measureSongRate(const std::function<double()>& audioClock, double audioSeconds, int timeoutMs)
{
    struct Report
    {
        double seconds;
        double position;
    };
    // Written under the observer's lock on the library's thread, read here
    // once the observer is gone.
    std::vector<Report> reports;
    const double end = audioClock() + audioSeconds;
    SongRate result;
    {
        const LibraryPostObserver observer(
            [&](const QVariantList& message)
            {
                if (message.size() >= 2 && message[0].toString() == QLatin1String("musicTimeUpdated"))
                {
                    reports.push_back({audioClock(), message[1].toDouble()});
                }
            });
        result.completed = QTest::qWaitFor([&] { return audioClock() >= end; }, timeoutMs);
    }
    result.reports = reports.size();
    // With too few reports `from`, `to` and `rate` stay 0, while `reports` and `completed` are
    // already filled in.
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
    // Readings 10, 11, 12 with positions 5, 5.5, 6 give covariance 1 and variance 2, so 0.5. With
    // exactly three reports one point is left, the variance is 0 and the rate is 0.
    result.rate = variance > 0.0 ? covariance / variance : 0.0;
    return result;
}

} // namespace kadenzo::test
