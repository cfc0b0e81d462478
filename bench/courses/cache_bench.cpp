// Measuring a media cache of 10,000 files: the UI thread's CPU time from
// the request to the notified size (goal: at most 16 ms in all; the walk
// runs on the worker pool), and the wall time of the whole measurement.
// `--smoke`: 200 files, one run.
#include "models/state/cache_model.h"
#include "support/smoke.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace
{
double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double wallMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Runs the event loop until the model has finished measuring.
void waitForMeasurement(kadenzo::CacheModel& model)
{
    QEventLoop loop;
    QObject::connect(&model, &kadenzo::StateModel::changed, &loop,
                     [&]
                     {
                         if (!model.isCalculating())
                         {
                             loop.quit();
                         }
                     });
    if (model.isCalculating())
    {
        loop.exec();
    }
}
} // namespace

int main(int argc, char** argv)
{
    const bool smoke = kadenzo::bench::takeSmokeFlag(argc, argv);
    QCoreApplication application(argc, argv);
    const int files = smoke ? 200 : 10000;
    QTemporaryDir root;
    const QStringList folders = kadenzo::CacheModel::cacheFolders();
    qint64 expected = 0;
    for (int i = 0; i < files; ++i)
    {
        // Song folders of 20 files each, spread over the three cache folders.
        const QString folder = root.path() + '/' + folders[i % 3] + '/' + QString::number(i / 20);
        if (i % 20 < 3)
        {
            QDir().mkpath(folder);
        }
        QFile file(folder + '/' + QString::number(i));
        file.open(QIODevice::WriteOnly);
        const qint64 bytes = 100 + i % 900;
        file.write(QByteArray(bytes, 'x'));
        expected += bytes;
    }

    kadenzo::CacheModel model([path = root.path()] { return path; });
    waitForMeasurement(model);
    const int runs = smoke ? 1 : 20;
    std::vector<double> uiTimes;
    std::vector<double> wallTimes;
    for (int run = 0; run < runs; ++run)
    {
        const double cpuStart = threadCpuMs();
        const double wallStart = wallMs();
        model.calculateCacheSize();
        waitForMeasurement(model);
        uiTimes.push_back(threadCpuMs() - cpuStart);
        wallTimes.push_back(wallMs() - wallStart);
    }
    std::sort(uiTimes.begin(), uiTimes.end());
    std::sort(wallTimes.begin(), wallTimes.end());
    std::printf("%d cached files (%s): UI-thread CPU median %.3f ms, max %.3f ms (goal 16 ms); "
                "whole measurement median %.1f ms\n",
                files, qPrintable(model.formatCacheSize()), uiTimes[uiTimes.size() / 2], uiTimes.back(),
                wallTimes[wallTimes.size() / 2]);
    const bool sane =
        kadenzo::bench::smokeCheck(model.cacheSize() == expected, "the size is not the files' sum");
    return smoke && !sane ? 1 : 0;
}
