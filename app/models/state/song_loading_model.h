#pragma once

#include "models/state/state_model.h"

#include <QLocale>
#include <QString>

#include <memory>
#include <optional>

namespace kadenzo
{

class Clock;
class ClockTimer;

// How far the loading of a play-along session has come: 0 when it starts,
// 0.1 with the chapter's data, 0.2 with the kit, 0.6 shared among the song
// files, 0.95 with the parsed song, 1.0 when the session starts (cleared a
// second later). The course screens show it as a percentage. Application-
// wide; UI thread only.
class SongLoadingModel : public StateModel
{
public:
    // `clock` times the clearing after the start (none: the system clock).
    explicit SongLoadingModel(Clock* clock = nullptr);
    ~SongLoadingModel() override;

    std::optional<double> progress() const { return m_progress; }
    // The share of the current file the host has reported, when it does.
    std::optional<double> downloadFraction() const { return m_downloadFraction; }
    // Song files to download: 2, or 3 with vocals. Set without notifying.
    int fileCount() const { return m_fileCount; }
    void setFileCount(int count) { m_fileCount = count; }

    void startHighwayLoading();
    void fetchedChapterDifficulty();
    void drumKitSet();
    void updateDownloadProgress(double fraction);
    void songDownloaded();
    void songLoaded();
    void songStarted();
    void resetLoading();
    void songEnded();

    // The progress (with the running download's share) as the language's
    // percentage, e.g. "43%".
    QString getHighwayLoadingProgressString(const QLocale& locale = QLocale()) const;

private:
    void setProgress(std::optional<double> progress);

    std::optional<double> m_progress;
    std::optional<double> m_downloadFraction;
    int m_fileCount = 0;
    std::unique_ptr<ClockTimer> m_clearTimer;
    Clock& m_clock;
};

} // namespace kadenzo
