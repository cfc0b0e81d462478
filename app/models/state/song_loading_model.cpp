/*
 * Turns the milestones of a session's loading into one progress value and its percentage text. The
 * fixed steps set the value outright, while each finished song file adds an equal part of the
 * download share, so the file count has to be set before the downloads report. The running file's
 * fraction is kept apart from the progress and is added only when the text is made.
 */
#include "models/state/song_loading_model.h"

#include "services/clock/clock.h"
#include "utils/text/percent_format.h"

#include <cmath>

namespace kadenzo
{
namespace
{

constexpr double kDownloadShare = 0.6; // of the whole progress, over all files
constexpr std::chrono::milliseconds kClearDelay{1000};

} // namespace

SongLoadingModel::SongLoadingModel(Clock* clock) : m_clock(clockOrSystem(clock)) {}

SongLoadingModel::~SongLoadingModel() = default;

void SongLoadingModel::setProgress(std::optional<double> progress)
{
    m_progress = progress;
    notifyListeners();
}

void SongLoadingModel::startHighwayLoading()
{
    setProgress(0.0);
}

void SongLoadingModel::fetchedChapterDifficulty()
{
    setProgress(0.1);
}

void SongLoadingModel::drumKitSet()
{
    setProgress(0.2);
}

void SongLoadingModel::updateDownloadProgress(double fraction)
{
    m_downloadFraction = fraction;
    notifyListeners();
}

void SongLoadingModel::songDownloaded()
{
    // Dropped before the file's full share is added; otherwise listeners would see the running
    // fraction counted on top of it.
    m_downloadFraction.reset();
    // No file count (a caller that did not set it) adds nothing rather than infinity.
    const double share = m_fileCount > 0 ? kDownloadShare / m_fileCount : 0.0;
    // Two files add 0.3 each and three add 0.2 each; from 0.2 both end at 0.8.
    setProgress(m_progress.value_or(0.0) + share);
}

void SongLoadingModel::songLoaded()
{
    setProgress(0.95);
}

void SongLoadingModel::songStarted()
{
    setProgress(1.0);
    m_clearTimer = m_clock.singleShot(kClearDelay,
                                      [this]()
                                      {
                                          // A session that began loading within the delay has
                                          // moved the value off 1.0 and keeps its progress. The
                                          // exact comparison works because `songStarted` stores
                                          // the literal 1.0.
                                          if (m_progress == 1.0)
                                          {
                                              setProgress(std::nullopt);
                                          }
                                      });
}

void SongLoadingModel::resetLoading()
{
    m_progress.reset();
    m_downloadFraction.reset();
    notifyListeners();
}

void SongLoadingModel::songEnded()
{
    setProgress(std::nullopt);
}

QString SongLoadingModel::getHighwayLoadingProgressString(const QLocale& locale) const
{
    double value = m_progress.value_or(0.0);
    if (m_downloadFraction)
    {
        // Half of the first of two files, from 0.2: 0.2 + 0.5 * 0.6 / 2 = 0.35. With a file count
        // of 0 the text shows zero instead of dividing by it.
        value = m_fileCount == 0 ? 0.0 : value + *m_downloadFraction * kDownloadShare / m_fileCount;
    }
    value = std::round(value * 100.0) / 100.0; // half away from zero
    return formatPercent(value, locale);
}

} // namespace kadenzo
