#pragma once

#include "models/classes/midi.h"
#include "models/database/chapter.h"
#include "models/database/course.h"
#include "models/database/difficulty.h"
#include "models/enums/chapter_level.h"
#include "models/enums/play_along/play_along_mode.h"
#include "services/localization/text_lookup.h"

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace kadenzo
{

class AnalyticsController;
class AssetImageService;
class AudioModel;
class Clock;
class DurationModel;
class KadenzoInterop;
class KadenzoInteropSender;
class SongApiService;
class ModelRegistry;
class PlayAlongModel;
class PlaybackModel;
class Preferences;

// The three models of one loaded play-along session, attached to the bridge
// until the session's screen detaches them.
struct PlayAlongSession
{
    std::unique_ptr<PlaybackModel> playback;
    std::unique_ptr<DurationModel> duration;
    std::unique_ptr<PlayAlongModel> playAlong;

    PlayAlongSession();
    ~PlayAlongSession();

    // The three models of a session in `mode`, reaching the library through
    // `sender`; none is attached to the bridge yet. `preferences` and
    // `clock` may be none (not kept; the system clock), and so may
    // `analytics` (the session's settings are not reported).
    static std::shared_ptr<PlayAlongSession>
    create(PlayAlongMode mode, KadenzoInteropSender& sender, Preferences* preferences, Clock* clock,
           const Chapter& chapter, const Course& course, const Difficulty& difficulty,
           bool showPerfectHits = false, AudioModel* audio = nullptr, bool jazzLettering = false,
           AnalyticsController* analytics = nullptr);
};

// Loads one play-along session: the chapter stored, the kit switched, the
// song files downloaded, the hit animations decoded, the song handed to the
// library and its parse awaited, tracking started. The loading progress
// goes to the SongLoadingModel. A failure resets it and, while the calling
// view is shown, shows the toast "Could not start song, please try again";
// the result is then none. UI thread only.
class PlayAlongPresenter
{
public:
    // What loading reaches.
    struct Dependencies
    {
        ModelRegistry* models = nullptr;
        Preferences* preferences = nullptr;
        KadenzoInterop* interop = nullptr; // the bridge; required
        // Fetches the chapter (course id, chapter id) and stores it.
        std::function<QFuture<void>(std::int64_t, std::int64_t)> fetchChapter;
        // The stored level of a chapter, none when there is none.
        std::function<QFuture<std::optional<Difficulty>>(std::int64_t, ChapterLevel)> chapterDifficulty;
        // Shows over the calling view that the song could not start (the
        // shared toast with the song icon; logged while none is installed).
        std::function<void(QObject* view, const QString& text)> showToast;
        Clock* clock = nullptr; // the system clock when unset
        // The program's asset folder: the hit animations and the session's
        // pictures.
        QString assetsRoot;
        // The chapter's media; required.
        const SongApiService* songs = nullptr;
        // Where the started songs and the session's settings are reported
        // as usage events (none when unset).
        AnalyticsController* analytics = nullptr;
        // What decodes and keeps the session's pictures.
        AssetImageService* images = nullptr;
        // The current language's texts by key (unset: a key reads as itself).
        TextLookup texts;
    };

    // The view that asked: gone or hidden, it gets no toast and no images.
    struct CallingView
    {
        QPointer<QObject> view;
        std::function<bool()> isVisible; // always visible when unset
        double devicePixelRatio = 1.0;
        // Told why a load failed (an error of the server's calls, or of
        // another step), after the toast, while the view is shown.
        std::function<void(std::exception_ptr)> failed;

        bool isShown() const { return !view.isNull() && (!isVisible || isVisible()); }
    };

    // No stream from the library for this long fails the load.
    static constexpr int kStreamTimeoutMs = 30000;

    // Loads on `dependencies`, whose models must be set.
    static QFuture<std::shared_ptr<PlayAlongSession>> loadSession(const Dependencies& dependencies,
                                                                  const CallingView& caller,
                                                                  PlayAlongMode mode, const Course& course,
                                                                  const Chapter& chapter, ChapterLevel level,
                                                                  std::optional<Midi> section = std::nullopt);
};

} // namespace kadenzo
