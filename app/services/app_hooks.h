#pragma once

#include <QFuture>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <memory>

class QWidget;

namespace kadenzo
{

class ModelRegistry;
class PlayAlongModel;
struct PlayAlongSession;

// The calls the shell makes into parts that other subsystems build. Each
// hook starts as a stand-in that logs one line naming what is missing and
// completes at once; a subsystem installs its own function, and tests set
// recorders. UI thread.
struct AppHooks
{
    // Backend client: refresh the token headers from the stored tokens,
    // replay the stored failed requests, fetch the signed-in user's data.
    std::function<void()> getTokenHeaders;
    std::function<QFuture<void>()> syncFailedRequests;
    std::function<QFuture<void>()> fetchAllData;
    // Device state: the electronic kit presets.
    std::function<QFuture<void>()> getElectronicDrumKits;
    // Launch steps: the screen that announces a newly detected electronic kit.
    std::function<void()> presentDeviceDetected;
    // Display wake lock: a sign of playing (the device list changed).
    std::function<void()> updateWakeLock;
    // APIs: a course's stored chapters, the stored glossary tooltips, and
    // the course fetched and stored from the backend.
    std::function<QFuture<QVariantList>(const QVariant& course)> getChapters;
    std::function<QFuture<QVariantList>()> getTooltips;
    std::function<QFuture<void>(const QVariant& course)> getCourse;
    // Courses: the metal course, and the chapters handed to the course model.
    std::function<QFuture<QVariant>()> loadMetalCourse;
    std::function<void(const QVariantList& chapters)> updateChapters;
    // Launch steps and tutorials: the dialogs after the shell's first frame;
    // a tutorial page shown from the bottom, `closed` runs when it goes.
    std::function<void(QWidget* context)> presentAppLaunchDialogs;
    std::function<void(QWidget* context, const QString& page, std::function<void()> closed)>
        BottomTutorialDialog;
    // Launch steps and tutorials: the practice tutorial's popovers over
    // `context` (the tempo, volume and loop controls); `closed` runs when
    // the popover goes.
    std::function<void(QWidget* context, std::function<void()> closed)> showTempoDialog;
    std::function<void(QWidget* context, std::function<void()> closed)> showVolumeDialog;
    std::function<void(QWidget* context, std::function<void()> closed)> showLoopDialog;
    // Courses: the page that asks a guest to create an account after the
    // tutorial, shown modally over `context`; `closed` runs when it goes.
    std::function<void(QWidget* context, std::function<void()> closed)> TutorialCreateAccountScreen;
    // Audio settings and play-along: the content of the volume and tempo sheets.
    std::function<QWidget*()> VolumeSettingsPopup;
    std::function<QWidget*(PlayAlongModel* playAlong)> MetronomeSettingsWidget;
    // Shared UI: the notification banner (title, message) in the overlay
    // nearest to `context`; a tap on it does nothing.
    std::function<void(QWidget* context, const QString& title, const QString& message)> KadenzoNotification;
    // Shared UI: a toast with `text` in the overlay nearest to `context`.
    std::function<void(QWidget* context, const QString& text)> showToast;
    // Shared UI: the address of a page of ours that no browser opened, in a
    // dialog on the navigator of `context` that can copy it.
    std::function<void(QWidget* context, const QUrl& address)> showUnopenedAddress;
    // Device connection: the connection screen on the navigator that holds
    // `context`; `fromOnboarding` when the first-run guide asks for it.
    std::function<void(QWidget* context, bool fromOnboarding)> showConnectionScreen;
    // Free play: the connection status button at the right of the area.
    std::function<QWidget*()> ConnectionButtonWidget;
    // First-run guide: prepares the player of the instruction videos.
    std::function<void()> initializeVideoPlayer;
    // Tutorials: one popover of the session summary's tour ("showSummaryProgressDialog",
    // "showSongSection", "showTimingAccuracy", "showDynamicConsistency") at the vertical
    // position `y`; `closed` runs when the learner has closed it.
    std::function<void(QWidget* context, const QString& popover, double y, std::function<void()> closed)>
        TutorialDialogs;
    // Accounts: the account-creation screen, shown as a modal page (null: none yet).
    std::function<QWidget*()> CreateAccountScreen;
    // Play-along screen: the screen hosting a loaded session (null: none yet).
    std::function<QWidget*(std::shared_ptr<PlayAlongSession> session)> PlayAlongScreen;
    // Drum kit choice: the first tab's screen on the tab shell's models; null
    // keeps the tab's named stand-in page.
    std::function<QWidget*(ModelRegistry& models, QWidget* parent)> DrumKitGridScreen;
};

// The hooks of the process, the stand-ins until something else is set.
AppHooks& appHooks();
// Every hook back to its stand-in.
void resetAppHooks();

} // namespace kadenzo
